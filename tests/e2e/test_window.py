"""The real identstrip program on a real X server, driven by keys and clicks."""

import os
import signal
import subprocess
import tempfile
import unittest

from desktop import CHOOSER_TITLES, Desktop, wait_for
from e2e_files import SLICE, numbered_lines, read, write

PROGRAM = os.environ["IDENTSTRIP"]
DATA = os.environ["IDENTSTRIP_TEST_DATA"]


class WindowTest(unittest.TestCase):
    window_manager = False

    def setUp(self):
        self.desktop = Desktop(PROGRAM, window_manager=self.window_manager)
        self.addCleanup(self.desktop.close)
        self.folder = self.desktop.folder

    def path(self, name):
        return os.path.join(self.folder, name)

    def start(self, *arguments, **options):
        return self.desktop.start(*arguments, **options)


class ConversionTest(WindowTest):
    def test_converts_typed_names_on_enter_and_returns_to_the_idle_look(self):
        desktop = self.start()
        self.assertEqual(desktop.entry_texts(), ["", ""])
        self.assertFalse(desktop.progress_showing())
        for source, expected in (("customers.txd", "customers_expected.txd"),
                                 ("orders.txa", "orders_expected.txa")):
            with self.subTest(source):
                write(self.path(source), read(os.path.join(DATA, source)))
                output = self.path("converted-" + source)
                desktop.fill_in(self.path(source), output)
                desktop.key("Return")
                wait_for("the idle look", lambda: desktop.entry_texts() == ["", ""])
                self.assertFalse(desktop.progress_showing())
                self.assertEqual(desktop.focused_entry(), 0)
                self.assertEqual(read(output), read(os.path.join(DATA, expected)))
        desktop.key("Escape")
        self.assertEqual(desktop.wait_exit(), 0)

    def test_choosing_the_input_proposes_the_output_beside_it(self):
        os.mkdir(self.path("data.old"))
        source = self.path("data.old/Sales.txd")
        write(source, read(os.path.join(DATA, "customers.txd")))
        desktop = self.start()
        desktop.choose_file(0, source)
        wait_for("the proposal", lambda: desktop.entry_texts() == [
            source, self.path("data.old/SalesNI.txd")])
        desktop.click_button("Convert File")
        wait_for("the idle look", lambda: desktop.entry_texts() == ["", ""])
        self.assertEqual(read(self.path("data.old/SalesNI.txd")),
                         read(os.path.join(DATA, "customers_expected.txd")))
        desktop.click_button("Cancel/Exit")
        self.assertEqual(desktop.wait_exit(), 0)

    def test_a_failed_start_shows_its_message_and_keeps_both_names(self):
        write(self.path("Sales.txd"), read(os.path.join(DATA, "customers.txd")))
        sales = self.path("Sales.txd")
        cases = [
            ("missing input", self.path("Missing.txd"), self.path("SalesNI.txd"),
             ["File not found!"]),
            ("output in a missing folder", sales, self.path("NoFolder/SalesNI.txd"),
             ["An unexpected Error: 3 occured,",
              "opening: " + self.path("NoFolder/SalesNI.txd") + "!"]),
            ("output onto the input", sales, sales,
             ["An unexpected Error: 5 occured,", "opening: " + sales + "!"]),
        ]
        desktop = self.start()
        for name, input_name, output_name, text in cases:
            with self.subTest(name):
                desktop.fill_in(input_name, output_name)
                desktop.key("Return")
                caption, lines = wait_for("the message box", desktop.message)
                self.assertEqual(caption, "Convert file")
                self.assertEqual(lines, text)
                desktop.dismiss_message()
                self.assertEqual(desktop.entry_texts(), [input_name, output_name])
                self.assertFalse(desktop.progress_showing())
                wait_for("the focus back in the input entry",
                         lambda: desktop.focused_entry() == 0)
                self.assertFalse(os.path.exists(self.path("SalesNI.txd")))
                self.assertEqual(read(sales), read(os.path.join(DATA, "customers.txd")))
        desktop.key("Escape")
        self.assertEqual(desktop.wait_exit(), 0)


class DesktopUserTest(WindowTest):
    def test_typing_before_and_after_a_window_switch_converts_the_typed_file(self):
        os.mkdir(self.path("x"))
        write(self.path("x/Big.txd"), read(os.path.join(DATA, "customers.txd")))
        desktop = self.start()
        desktop.type(self.path("x/Bi"))
        desktop.switch_to_another_window_and_back()
        desktop.type("g.txd")
        wait_for("the whole name", lambda: desktop.entry_texts()[0] == self.path("x/Big.txd"))
        desktop.click_entry(1)
        desktop.type(self.path("x/BigNI.txd"))
        desktop.key("Return")
        wait_for("the idle look", lambda: desktop.entry_texts() == ["", ""])
        self.assertIsNone(desktop.message())
        self.assertEqual(read(self.path("x/BigNI.txd")),
                         read(os.path.join(DATA, "customers_expected.txd")))
        desktop.key("Escape")
        self.assertEqual(desktop.wait_exit(), 0)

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
        desktop.key("Escape")
        self.assertEqual(desktop.wait_exit(), 0)

    def test_opened_with_a_file_it_shows_both_names_and_enter_converts(self):
        write(self.path("Sales.txd"), read(os.path.join(DATA, "customers.txd")))
        desktop = self.start("Sales.txd")
        self.assertEqual(desktop.entry_texts(), [self.path("Sales.txd"), self.path("SalesNI.txd")])
        desktop.focus_window()
        desktop.key("Return")
        wait_for("the idle look", lambda: desktop.entry_texts() == ["", ""])
        self.assertEqual(read(self.path("SalesNI.txd")),
                         read(os.path.join(DATA, "customers_expected.txd")))
        desktop.key("Escape")
        self.assertEqual(desktop.wait_exit(), 0)


class NamesTest(WindowTest):
    """The window uses the names it shows, whole, and only those."""

    def long_path(self, length, name):
        """A path of `length` bytes to `name`, in a folder of its own."""
        folder = self.path("d" * (length - len(self.folder) - 2 - len(name)))
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, name)
        self.assertEqual(len(path), length)
        return path

    def test_a_text_set_by_a_screen_reader_is_what_a_press_converts(self):
        for name in ("A.txd", "B.txa"):
            write(self.path(name), read(os.path.join(DATA, "orders.txa")))
        desktop = self.start()
        for press in ("action", "mouse"):
            with self.subTest(press):
                desktop.fill_in(self.path("A.txd"), self.path("AOut.txd"))
                desktop.set_entry_text(0, self.path("B.txa"))
                desktop.set_entry_text(1, self.path("Shown.txa"))
                if press == "action":
                    desktop.press_by_action("Convert File")
                else:
                    desktop.click_button("Convert File")
                wait_for("the idle look", lambda: desktop.entry_texts() == ["", ""])
                self.assertEqual(read(self.path("Shown.txa")),
                                 read(os.path.join(DATA, "orders_expected.txa")))
                self.assertFalse(os.path.exists(self.path("AOut.txd")))
                os.remove(self.path("Shown.txa"))
        desktop.key("Escape")
        self.assertEqual(desktop.wait_exit(), 0)

    def test_an_output_name_that_would_be_cut_is_not_proposed(self):
        source = self.long_path(253, "abcdef.txa")
        write(source, read(os.path.join(DATA, "orders.txa")))
        # What the proposal "abcdefNI.txa" (255 bytes) was once cut to.
        unrelated = source[:-len("abcdef.txa")] + "abcdefNI.tx"
        write(unrelated, b"unrelated\r\n")
        desktop = self.start(source)
        self.assertEqual(desktop.entry_texts(), [source, ""])
        desktop.focus_window()
        desktop.key("Return")
        wait_for("the focus in the output entry", lambda: desktop.focused_entry() == 1)
        self.assertEqual(read(unrelated), b"unrelated\r\n")
        self.assertEqual(sorted(os.listdir(os.path.dirname(source))),
                         ["abcdef.txa", "abcdefNI.tx"])
        desktop.key("Escape")
        self.assertEqual(desktop.wait_exit(), 0)

    def test_a_name_that_does_not_fit_or_a_folder_is_not_taken_and_the_user_is_told(self):
        # B fits the entry's 254 bytes; A, one byte longer, was once cut into B.
        shorter = self.long_path(254, "B")
        write(shorter, read(os.path.join(DATA, "orders.txa")))
        longer = shorter + "2"
        write(longer, read(os.path.join(DATA, "orders.txa")))
        os.mkdir(self.path("sub dir"))
        for opened, first_line in ((longer, "This name is longer than the 254 characters"),
                                   ("sub dir", "This is a folder, not a file")):
            with self.subTest(opened):
                desktop = self.start(opened, focus_in_input=False)
                caption, lines = wait_for("the message box", desktop.message)
                self.assertEqual(caption, "Convert file")
                self.assertTrue(lines[0].startswith(first_line), lines)
                desktop.dismiss_message()
                self.assertEqual(desktop.entry_texts(), ["", ""])
                desktop.key("Escape")
                self.assertEqual(desktop.wait_exit(), 0)
        self.assertEqual(sorted(os.listdir(os.path.dirname(shorter))), ["B", "B2"])


class FocusDuringARunTest(WindowTest):
    LINES = 40_000  # some hundred ticks: time enough for a few keys during the run

    def test_enter_after_convert_file_pressed_leaves_the_run_going_to_its_end(self):
        write(self.path("Big.txa"), numbered_lines(self.LINES))
        output = self.path("BigNI.txa")
        desktop = self.start()
        # "Convert File" has the focus as the running look disables it.
        for how, press in (("clicked", lambda: desktop.click_button("Convert File")),
                           ("Space after Tab", lambda: desktop.key("Tab", "Tab", "space"))):
            with self.subTest(how):
                desktop.fill_in(self.path("Big.txa"), output)
                press()
                wait_for("the running look", desktop.progress_showing)
                wait_for("the focus in the output entry", lambda: desktop.focused_entry() == 1)
                # Out of habit: Enter presses the disabled "Convert File", not "Cancel/Exit".
                desktop.key("Return")
                desktop.key("Return")
                self.assertTrue(desktop.progress_showing(), "the keys came during the run")
                wait_for("the idle look", lambda: desktop.entry_texts() == ["", ""], timeout=120)
                self.assertIsNone(desktop.process.poll(), "the window stayed open")
                self.assertEqual(read(output), numbered_lines(self.LINES))
        desktop.key("Escape")
        self.assertEqual(desktop.wait_exit(), 0)


class ClosingTest(WindowTest):
    LINES = 300_000  # some thousand ticks: far longer than the test needs to close

    def close_mid_run(self, close):
        write(self.path("Big.txa"), numbered_lines(self.LINES))
        output = self.path("BigNI.txa")
        desktop = self.start()
        desktop.fill_in(self.path("Big.txa"), output)
        desktop.key("Return")
        wait_for("the running look", desktop.progress_showing)
        wait_for("a few slices", lambda: os.path.getsize(output) > 0 if os.path.exists(
            output) else False)
        close(desktop)
        self.assertEqual(desktop.wait_exit(), 0)
        self.assertEqual(desktop.errors(), b"")
        kept = read(output)
        lines = kept.count(b"\r\n")
        self.assertGreater(lines, 0)
        self.assertLess(lines, self.LINES, "closing must not wait for the end of the job")
        self.assertEqual(lines % SLICE, 0, "whole slices only")
        self.assertEqual(kept, numbered_lines(lines))

    def test_escape_in_the_middle_of_a_large_conversion(self):
        self.close_mid_run(lambda desktop: desktop.key("Escape"))

    def test_cancel_exit_in_the_middle_of_a_large_conversion(self):
        self.close_mid_run(lambda desktop: desktop.click_button("Cancel/Exit"))

    # From the output entry, where the run leaves the focus, Tab passes over
    # the disabled "Convert File" to "Cancel/Exit".
    def test_enter_on_cancel_exit_reached_with_tab_in_the_middle_of_a_large_conversion(self):
        self.close_mid_run(lambda desktop: desktop.key("Tab", "Tab", "Return"))

    def test_space_on_cancel_exit_reached_with_tab_in_the_middle_of_a_large_conversion(self):
        self.close_mid_run(lambda desktop: desktop.key("Tab", "Tab", "space"))

    # Logging out sends SIGTERM, a closed terminal SIGHUP, Ctrl+C SIGINT.
    def test_a_closing_signal_in_the_middle_of_a_large_conversion(self):
        for signal_number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            with self.subTest(signal_number.name):
                self.close_mid_run(lambda desktop: desktop.process.send_signal(signal_number))

    def test_a_closing_signal_dismisses_an_open_message_box_and_ends(self):
        desktop = self.start()
        desktop.fill_in(self.path("Missing.txd"), self.path("MissingNI.txd"))
        desktop.key("Return")
        wait_for("the message box", desktop.message)
        desktop.process.send_signal(signal.SIGTERM)
        self.assertEqual(desktop.wait_exit(), 0)
        self.assertEqual(desktop.errors(), b"")


class ClosingWithWindowManagerTest(ClosingTest):
    window_manager = True

    def test_alt_f4_in_the_middle_of_a_large_conversion(self):
        self.close_mid_run(lambda desktop: desktop.key("alt+F4"))

    def test_the_close_box_in_the_middle_of_a_large_conversion(self):
        self.close_mid_run(lambda desktop: desktop.click_close_box())

    # The window's own close requests are covered without a window manager.
    test_escape_in_the_middle_of_a_large_conversion = None
    test_cancel_exit_in_the_middle_of_a_large_conversion = None
    test_enter_on_cancel_exit_reached_with_tab_in_the_middle_of_a_large_conversion = None
    test_space_on_cancel_exit_reached_with_tab_in_the_middle_of_a_large_conversion = None
    test_a_closing_signal_in_the_middle_of_a_large_conversion = None
    test_a_closing_signal_dismisses_an_open_message_box_and_ends = None


class CommandLineTest(unittest.TestCase):
    def run_program(self, *arguments):
        # Answered before any window is opened: no display is needed.
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        return subprocess.run([PROGRAM, *arguments], env=env, capture_output=True, text=True,
                              timeout=30)

    def test_help_and_version_answer_on_standard_output(self):
        for option, first_line in (("--help", "Usage: identstrip [FILE]"),
                                   ("--version", "identstrip 1.3.0.0")):
            with self.subTest(option):
                result = self.run_program(option)
                self.assertEqual(result.returncode, 0)
                self.assertEqual(result.stderr, "")
                self.assertEqual(result.stdout.splitlines()[0], first_line)

    def test_help_and_version_that_cannot_be_written_fail_with_a_message(self):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        for option in ("--help", "--version"):
            with self.subTest(option), open("/dev/full", "wb") as full:
                result = subprocess.run([PROGRAM, option], env=env, stdout=full,
                                        stderr=subprocess.PIPE, text=True, timeout=30)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr,
                                 "identstrip: write error: No space left on device\n")

    def test_anything_but_one_file_is_a_usage_error(self):
        for arguments in (["a.txd", "b.txd"], ["--bogus"], ["-x.txd"], ["--"], ["--help", "a"]):
            with self.subTest(arguments):
                result = self.run_program(*arguments)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, "")
                self.assertIn("identstrip --help", result.stderr)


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
