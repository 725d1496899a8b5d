"""How the end-to-end harnesses wait on a program, and what they say when they give up."""

import os
import subprocess
import sys
import tempfile
import unittest

import watch


class WatchTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.log = os.path.join(folder.name, "program.log")
        self.addCleanup(setattr, watch, "watched", None)

    def start(self, code):
        with open(self.log, "wb") as log:
            process = subprocess.Popen([sys.executable, "-c", code], stdout=log, stderr=log)
        self.addCleanup(process.wait)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        watch.watched = watch.Program(process, self.log)
        return process

    def test_giving_up_says_whether_the_program_died_and_what_it_printed(self):
        cases = [
            # A dead program ends even a long wait at once.
            ("import sys; print('cannot open display'); sys.exit(3)", 300,
             ("exit code 3", "cannot open display")),
            ("import time; print('still starting', flush=True); time.sleep(60)", 0.5,
             ("still running", "still starting")),
        ]
        for code, timeout, expected in cases:
            with self.subTest(code):
                self.start(code)
                with self.assertRaises(AssertionError) as raised:
                    watch.wait_for("the window", lambda: False, timeout=timeout, interval=0.01)
                for part in ("the window",) + expected:
                    self.assertIn(part, str(raised.exception))

    def test_a_condition_met_is_returned(self):
        self.start("import time; time.sleep(60)")
        answers = iter([None, None, "found"])
        self.assertEqual(watch.wait_for("it", lambda: next(answers), timeout=10, interval=0.01),
                         "found")

    def test_a_condition_that_fails_because_the_program_died_says_so(self):
        process = self.start("import sys; sys.exit(134)")
        process.wait()

        def window_gone():
            raise AssertionError("the main window is gone")
        with self.assertRaises(AssertionError) as raised:
            watch.wait_for("the idle look", window_gone, timeout=10, interval=0.01)
        self.assertIn("exit code 134", str(raised.exception))
        self.assertIn("the main window is gone", str(raised.exception))


if __name__ == "__main__":
    unittest.main()
