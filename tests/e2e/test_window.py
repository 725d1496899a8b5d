"""The Qt window on a private X server, driven by keys and clicks: the
window suite, and what only this desktop has (the accessibility bus, closing
signals, a display that cannot be reached)."""

import os
import signal
import subprocess
import tempfile
import unittest

from desktop import CHOOSER_TITLES, Desktop
from e2e_files import read, write
from window_suite import ClosingMidRun, OnADesktop, cases_on, data

PROGRAM = os.environ["IDENTSTRIP"]
DRAG_SOURCE = os.environ["TEXT_DRAG_SOURCE"]


class OnQt(OnADesktop):
    """The Qt window, under openbox where it needs a frame."""

    # Here a second name is an error, where Windows ignores it.
    USAGE_ERRORS = (["a.txd", "b.txd"], ["--bogus"], ["-x.txd"], ["--"], ["--help", "a"])

    def make_desktop(self):
        return Desktop(PROGRAM, window_manager=self.needs_frame)


globals().update(cases_on(OnQt))


class ScreenReaderTest(OnQt, unittest.TestCase):
    def test_a_screen_reader_tells_the_controls_apart(self):
        desktop = self.start()
        # Found as the main window only by the dialog role and the caption.
        self.assertIsNotNone(desktop._find_main_window())
        entries = desktop.named("text")
        self.assertEqual(sorted(entries), ['"New" filename', '"Old" filename:'])
        for name, entry in entries.items():
            self.assertEqual(desktop.labels_of(entry), [name])
        self.assertEqual(sorted(desktop.named("push button")), sorted([
            "Cancel/Exit", "Convert File", *CHOOSER_TITLES]))
        self.assertEqual(list(desktop.named("progress bar")), ["Converting:"])
        self.close_with_escape()


class SignalClosingTest(OnQt, ClosingMidRun, unittest.TestCase):
    # Logging out sends SIGTERM, a closed terminal SIGHUP, Ctrl+C SIGINT.
    def test_a_closing_signal_in_the_middle_of_a_large_conversion(self):
        for signal_number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            with self.subTest(signal_number.name):
                self.close_mid_run(lambda desktop: desktop.process.send_signal(signal_number))

    def test_a_closing_signal_dismisses_an_open_message_box_and_ends(self):
        desktop = self.start()
        desktop.fill_in(self.path("Missing.txd"), self.path("MissingNI.txd"))
        desktop.key("Return")
        self.wait_for("the message box", desktop.message)
        desktop.process.send_signal(signal.SIGTERM)
        self.assertEqual(desktop.wait_exit(), 0)
        self.assertEqual(desktop.errors(), b"")


class TextDragTest(OnQt, unittest.TestCase):
    """Plain text dragged from another program onto an entry is the user's
    edit: the entry keeps it when the window is left and entered again, and
    the conversion uses it."""

    def test_names_dragged_onto_the_entries_are_kept_and_converted_to(self):
        write(self.path("Sales.txd"), data("customers.txd"))
        names = [self.shown("Sales.txd"), self.shown("Dragged NI.txd")]
        desktop = self.start()
        for index, name in enumerate(names):
            desktop.drag_text_onto_entry(DRAG_SOURCE, index, name)
            try:
                self.wait_for(f"the dragged text in entry {index}",
                              lambda: desktop.entry_texts()[index] == name)
            except AssertionError as error:
                # Text that landed elsewhere shows in the entries.
                texts = desktop.entry_texts()
                raise AssertionError(f"{error}; the entries show {texts}") from error
        desktop.switch_to_another_window_and_back()
        self.assertEqual(desktop.entry_texts(), names)
        desktop.key("Return")
        self.wait_for_the_idle_look()
        self.assertEqual(read(self.path("Dragged NI.txd")), data("customers_expected.txd"))
        self.assertFalse(os.path.exists(self.path("SalesNI.txd")))
        self.close_with_escape()


class UnwritableAnswerTest(unittest.TestCase):
    def test_help_and_version_that_cannot_be_written_fail_with_a_message(self):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        for option in ("--help", "--version"):
            with self.subTest(option), open("/dev/full", "wb") as full:
                result = subprocess.run([PROGRAM, option], env=env, stdout=full,
                                        stderr=subprocess.PIPE, text=True, timeout=30)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr,
                                 "identstrip: write error: No space left on device\n")


class NoDisplayTest(unittest.TestCase):
    """Where the window cannot open, the installed program says so in one line
    meant for its users, and exits 1, as its man page says."""

    CASES = {
        "no display named": {},
        "an X display that cannot be reached": {"DISPLAY": ":65000"},
        "a platform plugin that is not there": {"QT_QPA_PLATFORM": "no-such-platform"},
    }

    def test_the_program_says_so_in_one_line_and_exits_1(self):
        bare = {k: v for k, v in os.environ.items()
                if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        for case, display in self.CASES.items():
            with self.subTest(case):
                result = subprocess.run([PROGRAM], env={**bare, **display},
                                        capture_output=True, text=True, timeout=30)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(result.stdout, "")
                lines = result.stderr.splitlines()
                self.assertEqual(len(lines), 1, result.stderr)
                self.assertTrue(lines[0].startswith("identstrip: "), lines[0])
                self.assertIn("identstrip-cli", lines[0])
                self.assertNotIn("make ", lines[0])

    def test_a_wayland_display_that_cannot_be_reached_is_named(self):
        bare = {k: v for k, v in os.environ.items()
                if k not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM")}
        with tempfile.TemporaryDirectory() as runtime:
            cases = {
                "a name in the runtime folder": (
                    {"WAYLAND_DISPLAY": "wayland-65000", "XDG_RUNTIME_DIR": runtime},
                    "wayland-65000 (" + runtime + "/wayland-65000: "),
                "a whole path": ({"WAYLAND_DISPLAY": runtime + "/w"}, runtime + "/w ("),
                "a name without a runtime folder": (
                    {"WAYLAND_DISPLAY": "wayland-0"}, "wayland-0 (XDG_RUNTIME_DIR is not set)"),
            }
            for case, (display, named) in cases.items():
                with self.subTest(case):
                    env = {k: v for k, v in bare.items() if k != "XDG_RUNTIME_DIR"}
                    result = subprocess.run([PROGRAM], env={**env, **display},
                                            capture_output=True, text=True, timeout=30)
                    self.assertEqual(result.returncode, 1, result.stderr)
                    self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
                    self.assertIn("cannot reach the Wayland display " + named, result.stderr)
                    self.assertNotIn("plugin", result.stderr)
                    self.assertIn("identstrip-cli", result.stderr)


if __name__ == "__main__":
    unittest.main()
