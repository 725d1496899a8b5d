"""identstrip.exe under Wine on a private X server, driven by keys and clicks."""

import os
import subprocess
import unittest

from wine_desktop import WineDesktop, wait_for, windows_path
from e2e_files import SLICE, numbered_lines, read, write

DATA = os.environ["IDENTSTRIP_TEST_DATA"]


class WineDesktopTest(unittest.TestCase):
    def setUp(self):
        self.desktop = WineDesktop(os.environ["IDENTSTRIP_EXE"], os.environ["WINDOW_PROBE"],
                                   os.environ["WINE_RUN"], os.environ["WINE_GUI_PREFIX"])
        self.addCleanup(self.desktop.close)

    def path(self, name):
        return self.desktop.path(name)


class WineWindowTest(WineDesktopTest):
    def test_converts_typed_names_on_enter_and_returns_to_the_idle_look(self):
        desktop = self.desktop.start()
        self.assertEqual(desktop.entry_texts(), ["", ""])
        self.assertFalse(desktop.progress_showing())
        for source, expected in (("customers.txd", "customers_expected.txd"),
                                 ("orders.txa", "orders_expected.txa")):
            with self.subTest(source):
                write(self.path(source), read(os.path.join(DATA, source)))
                output = "converted-" + source
                desktop.fill_in(windows_path(self.path(source)), windows_path(self.path(output)))
                desktop.key("Return")
                wait_for("the idle look", lambda: desktop.entry_texts() == ["", ""])
                self.assertFalse(desktop.progress_showing())
                self.assertEqual(desktop.focused_entry(), 0)
                self.assertEqual(read(self.path(output)), read(os.path.join(DATA, expected)))
        desktop.key("Escape")
        self.assertEqual(desktop.wait_exit(), 0)

    def test_typing_before_and_after_a_window_switch_converts_the_typed_file(self):
        os.mkdir(self.path("x"))
        write(self.path("x/Big.txd"), read(os.path.join(DATA, "customers.txd")))
        desktop = self.desktop.start()
        desktop.type(windows_path(self.path("x/Bi")))
        desktop.switch_to_another_window_and_back()
        desktop.type("g.txd")
        wait_for("the whole name", lambda: desktop.entry_texts()[0] == windows_path(
            self.path("x/Big.txd")))
        desktop.key("Tab", "Tab")
        desktop.type(windows_path(self.path("x/BigNI.txd")))
        desktop.key("Return")
        wait_for("the idle look", lambda: desktop.entry_texts() == ["", ""])
        self.assertEqual(read(self.path("x/BigNI.txd")),
                         read(os.path.join(DATA, "customers_expected.txd")))
        desktop.key("Escape")
        self.assertEqual(desktop.wait_exit(), 0)

    def test_opened_with_a_file_it_shows_both_names_and_enter_converts(self):
        write(self.path("Sales.txd"), read(os.path.join(DATA, "customers.txd")))
        # A second name, as Explorer may pass, is ignored.
        desktop = self.desktop.start("Sales.txd", "Other.txd")
        self.assertEqual(desktop.entry_texts(), [windows_path(self.path("Sales.txd")),
                                                 windows_path(self.path("SalesNI.txd"))])
        desktop.key("Return")
        wait_for("the idle look", lambda: desktop.entry_texts() == ["", ""])
        self.assertEqual(read(self.path("SalesNI.txd")),
                         read(os.path.join(DATA, "customers_expected.txd")))
        desktop.key("Escape")
        self.assertEqual(desktop.wait_exit(), 0)

    def test_a_missing_input_shows_file_not_found_and_keeps_both_names(self):
        desktop = self.desktop.start()
        names = [windows_path(self.path("Missing.txd")), windows_path(self.path("MissingNI.txd"))]
        desktop.fill_in(*names)
        desktop.key("Return")
        caption, lines = wait_for("the message box", desktop.message)
        self.assertEqual(caption, "Convert file")
        self.assertEqual(lines, ["File not found!"])
        desktop.key("Return")
        wait_for("the message box to close", lambda: desktop.message() is None)
        wait_for("the focus back in the input entry", lambda: desktop.focused_entry() == 0)
        self.assertEqual(desktop.entry_texts(), names)
        self.assertFalse(desktop.progress_showing())
        self.assertFalse(os.path.exists(self.path("MissingNI.txd")))
        desktop.click_button("Cancel/Exit")
        self.assertEqual(desktop.wait_exit(), 0)

    def test_choosing_the_input_proposes_the_output_beside_it(self):
        os.mkdir(self.path("data.old"))
        source = self.path("data.old/Sales.txd")
        write(source, read(os.path.join(DATA, "customers.txd")))
        desktop = self.desktop.start()
        desktop.choose_file(0, windows_path(source))
        wait_for("the proposal", lambda: desktop.entry_texts() == [
            windows_path(source), windows_path(self.path("data.old/SalesNI.txd"))])
        desktop.click_button("Convert File")
        wait_for("the idle look", lambda: desktop.entry_texts() == ["", ""])
        self.assertEqual(read(self.path("data.old/SalesNI.txd")),
                         read(os.path.join(DATA, "customers_expected.txd")))
        desktop.key("Escape")
        self.assertEqual(desktop.wait_exit(), 0)

    def test_enter_after_convert_file_pressed_leaves_the_run_going_to_its_end(self):
        lines_in = 60_000  # some hundred ticks: time enough for a few keys during the run
        write(self.path("Big.txa"), numbered_lines(lines_in))
        output = self.path("BigNI.txa")
        desktop = self.desktop.start()
        # "Convert File" has the focus as the running look disables it.
        for how, press in (("clicked", lambda: desktop.click_button("Convert File")),
                           ("Space after Tab", lambda: desktop.key("Tab", "Tab", "space"))):
            with self.subTest(how):
                desktop.fill_in(windows_path(self.path("Big.txa")), windows_path(output))
                press()
                wait_for("the running look", desktop.progress_showing)
                wait_for("the focus in the output entry", lambda: desktop.focused_entry() == 1)
                # Out of habit: Enter presses the disabled "Convert File", not "Cancel/Exit".
                desktop.key("Return")
                desktop.key("Return")
                self.assertTrue(desktop.progress_showing(), "the keys came during the run")
                wait_for("the idle look", lambda: desktop.entry_texts() == ["", ""], timeout=180)
                self.assertIsNone(desktop.process.poll(), "the window stayed open")
                self.assertEqual(read(output), numbered_lines(lines_in))
        desktop.key("Escape")
        self.assertEqual(desktop.wait_exit(), 0)

    def close_mid_run(self, close):
        lines_in = 200_000  # some thousand ticks: far longer than the test needs to close
        write(self.path("Big.txa"), numbered_lines(lines_in))
        output = self.path("BigNI.txa")
        desktop = self.desktop.start()
        desktop.fill_in(windows_path(self.path("Big.txa")), windows_path(output))
        desktop.key("Return")
        wait_for("the running look", desktop.progress_showing)
        wait_for("a few slices", lambda: os.path.exists(output) and os.path.getsize(output) > 0)
        close(desktop)
        kept = read(output)
        count = kept.count(b"\r\n")
        self.assertGreater(count, 0)
        self.assertLess(count, lines_in, "closing must not wait for the end of the job")
        self.assertEqual(count % SLICE, 0, "whole slices only")
        self.assertEqual(kept, numbered_lines(count))

    def test_the_close_box_in_the_middle_of_a_large_conversion(self):
        def close(desktop):
            desktop.click_close_box()
            self.assertEqual(desktop.wait_exit(), 0)
        self.close_mid_run(close)

    # Wine's own end of the session: WM_QUERYENDSESSION and WM_ENDSESSION to
    # every window, after which the process may be ended at any moment.
    def test_the_end_of_the_session_in_the_middle_of_a_large_conversion(self):
        def end_session(desktop):
            subprocess.run(["wine", "wineboot", "--end-session"],
                           env=dict(desktop.env, WINEPREFIX=desktop.prefix),
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
            desktop.wait_exit()
        self.close_mid_run(end_session)


class WineNamesTest(WineDesktopTest):
    """The window uses the names it shows, whole, and only those."""

    def long_path(self, length, name):
        """A path that Windows counts `length` characters long, to `name` in a folder of
        its own; returned as the Linux path."""
        windows_length = len(windows_path(self.desktop.folder))
        folder = self.path("d" * (length - windows_length - 2 - len(name)))
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, name)
        self.assertEqual(len(windows_path(path)), length)
        return path

    def test_a_text_set_by_another_program_is_what_a_press_converts(self):
        for name in ("A.txd", "B.txa"):
            write(self.path(name), read(os.path.join(DATA, "orders.txa")))
        desktop = self.desktop.start()
        for press in ("default action", "mouse"):
            with self.subTest(press):
                desktop.fill_in(windows_path(self.path("A.txd")),
                                windows_path(self.path("AOut.txd")))
                desktop.set_entry_text(0, windows_path(self.path("B.txa")))
                desktop.set_entry_text(1, windows_path(self.path("Shown.txa")))
                if press == "mouse":
                    desktop.click_button("Convert File")
                else:
                    desktop.press_by_action()
                wait_for("the idle look", lambda: desktop.entry_texts() == ["", ""])
                self.assertEqual(read(self.path("Shown.txa")),
                                 read(os.path.join(DATA, "orders_expected.txa")))
                self.assertFalse(os.path.exists(self.path("AOut.txd")))
                os.remove(self.path("Shown.txa"))
        desktop.key("Escape")
        self.assertEqual(desktop.wait_exit(), 0)

    def test_an_output_name_that_would_be_cut_is_not_proposed(self):
        # The proposal for a 253-character abcdef.txa needs 255: cut, it named
        # the unrelated abcdefNI.tx.
        source = self.long_path(253, "abcdef.txa")
        write(source, read(os.path.join(DATA, "orders.txa")))
        unrelated = source[:-len("abcdef.txa")] + "abcdefNI.tx"
        write(unrelated, b"unrelated\r\n")
        desktop = self.desktop.start(windows_path(source))
        self.assertEqual(desktop.entry_texts(), [windows_path(source), ""])
        desktop.key("Return")
        wait_for("the focus in the output entry", lambda: desktop.focused_entry() == 1)
        self.assertEqual(read(unrelated), b"unrelated\r\n")
        self.assertEqual(sorted(os.listdir(os.path.dirname(source))),
                         ["abcdef.txa", "abcdefNI.tx"])
        desktop.key("Escape")
        self.assertEqual(desktop.wait_exit(), 0)

    def test_a_name_that_does_not_fit_or_a_folder_is_not_taken_and_the_user_is_told(self):
        # 257 characters to abc.txa were cut to "abc." and, without the dot,
        # converted the file abc.
        source = self.long_path(257, "abc.txa")
        write(source, read(os.path.join(DATA, "orders.txa")))
        write(source[:-len(".txa")], b"unrelated\r\n")
        os.mkdir(self.path("sub dir"))
        for opened, first_line in ((windows_path(source), "This name is longer than the 254"),
                                   ("sub dir", "This is a folder, not a file")):
            with self.subTest(opened):
                desktop = self.desktop.start(opened, focus_in_input=False)
                caption, lines = wait_for("the message box", desktop.message)
                self.assertEqual(caption, "Convert file")
                self.assertTrue(lines[0].startswith(first_line), lines)
                desktop.key("Return")
                wait_for("the message box to close", lambda: desktop.message() is None)
                self.assertEqual(desktop.entry_texts(), ["", ""])
                desktop.key("Escape")
                self.assertEqual(desktop.wait_exit(), 0)
        self.assertEqual(sorted(os.listdir(os.path.dirname(source))), ["abc", "abc.txa"])

    def test_a_name_after_two_dashes_is_the_file_even_outside_the_code_page(self):
        write(self.path("日本.txa"), read(os.path.join(DATA, "orders.txa")))
        desktop = self.desktop.start("--", "日本.txa")
        self.assertEqual(desktop.entry_texts(), [windows_path(self.path("日本.txa")),
                                                 windows_path(self.path("日本NI.txa"))])
        desktop.key("Escape")
        self.assertEqual(desktop.wait_exit(), 0)

    def test_help_and_version_are_answered_without_a_window(self):
        for arguments, first_line in ((["--help"], "Usage: identstrip [FILE]"),
                                      (["/?"], "Usage: identstrip [FILE]"),
                                      (["--version"], "identstrip 1.3.0.0")):
            with self.subTest(arguments):
                code, out, err = self.desktop.run(*arguments)
                self.assertEqual(code, 0, err)
                self.assertEqual(out.splitlines()[0], first_line)
        code, out, err = self.desktop.run("--bogus")
        self.assertEqual(code, 2)
        self.assertIn("identstrip --help", err)


if __name__ == "__main__":
    unittest.main()
