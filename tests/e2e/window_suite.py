"""The window program end to end, the same tests on every desktop.

Each suite here is a mix-in; a test module binds them to its desktop with
cases_on(), giving a class that starts that desktop (make_desktop) and says
the little that differs between the programs: the arguments a file manager
passes, the options the command line answers and refuses, and how much work
keeps a run going long enough on that desktop.
"""

import os
import unittest

from e2e_files import SLICE, numbered_lines, read, write

DATA = os.environ["IDENTSTRIP_TEST_DATA"]


def data(name):
    return read(os.path.join(DATA, name))


class OnADesktop:
    """Starts a fresh desktop for each test; the class it is mixed into says which."""

    # Whether the tests need the window's frame (title bar, close box, Alt+F4),
    # which on some desktops only a window manager gives.
    needs_frame = False

    def make_desktop(self):
        raise NotImplementedError

    def setUp(self):
        self.desktop = self.make_desktop()
        self.addCleanup(self.desktop.close)
        self.folder = self.desktop.folder

    def path(self, name):
        return os.path.join(self.folder, name)

    def shown(self, name):
        """The file's path as the program takes and shows it."""
        return self.desktop.shown_path(self.path(name))

    def start(self, *arguments, **options):
        return self.desktop.start(*arguments, **options)

    def wait_for(self, what, condition, timeout=None):
        return self.desktop.wait_for(what, condition, timeout)

    def wait_for_the_idle_look(self, timeout=None):
        self.wait_for("the idle look", lambda: self.desktop.entry_texts() == ["", ""], timeout)

    def close_with_escape(self):
        self.desktop.key("Escape")
        self.assertEqual(self.desktop.wait_exit(), 0)


class ConversionSuite(OnADesktop):
    def test_converts_typed_names_on_enter_and_returns_to_the_idle_look(self):
        desktop = self.start()
        self.assertEqual(desktop.entry_texts(), ["", ""])
        self.assertFalse(desktop.progress_showing())
        for source, expected in (("customers.txd", "customers_expected.txd"),
                                 ("orders.txa", "orders_expected.txa")):
            with self.subTest(source):
                write(self.path(source), data(source))
                output = "converted-" + source
                desktop.fill_in(self.shown(source), self.shown(output))
                desktop.key("Return")
                self.wait_for_the_idle_look()
                self.assertFalse(desktop.progress_showing())
                self.assertEqual(desktop.focused_entry(), 0)
                self.assertEqual(read(self.path(output)), data(expected))
        self.close_with_escape()

    def test_choosing_the_input_proposes_the_output_beside_it(self):
        os.mkdir(self.path("data.old"))
        write(self.path("data.old/Sales.txd"), data("customers.txd"))
        desktop = self.start()
        desktop.choose_file(0, self.shown("data.old/Sales.txd"))
        self.wait_for("the proposal", lambda: desktop.entry_texts() == [
            self.shown("data.old/Sales.txd"), self.shown("data.old/SalesNI.txd")])
        desktop.click_button("Convert File")
        self.wait_for_the_idle_look()
        self.assertEqual(read(self.path("data.old/SalesNI.txd")), data("customers_expected.txd"))
        desktop.click_button("Cancel/Exit")
        self.assertEqual(desktop.wait_exit(), 0)

    def test_a_failed_start_shows_its_message_and_keeps_both_names(self):
        write(self.path("Sales.txd"), data("customers.txd"))
        sales = self.shown("Sales.txd")
        cases = [
            ("missing input", self.shown("Missing.txd"), self.shown("SalesNI.txd"),
             ["File not found!"]),
            ("output in a missing folder", sales, self.shown("NoFolder/SalesNI.txd"),
             ["An unexpected Error: 3 occured,",
              "opening: " + self.shown("NoFolder/SalesNI.txd") + "!"]),
            ("output onto the input", sales, sales,
             ["An unexpected Error: 5 occured,", "opening: " + sales + "!"]),
        ]
        desktop = self.start()
        for name, input_name, output_name, text in cases:
            with self.subTest(name):
                desktop.fill_in(input_name, output_name)
                desktop.key("Return")
                caption, lines = self.wait_for("the message box", desktop.message)
                self.assertEqual(caption, "Convert file")
                self.assertEqual(lines, text)
                desktop.dismiss_message()
                self.assertEqual(desktop.entry_texts(), [input_name, output_name])
                self.assertFalse(desktop.progress_showing())
                self.wait_for("the focus back in the input entry",
                              lambda: desktop.focused_entry() == 0)
                self.assertFalse(os.path.exists(self.path("SalesNI.txd")))
                self.assertEqual(read(self.path("Sales.txd")), data("customers.txd"))
        self.close_with_escape()

    def test_typing_before_and_after_a_window_switch_converts_the_typed_file(self):
        os.mkdir(self.path("x"))
        write(self.path("x/Big.txd"), data("customers.txd"))
        desktop = self.start()
        desktop.type(self.shown("x/Bi"))
        desktop.switch_to_another_window_and_back()
        desktop.type("g.txd")
        self.wait_for("the whole name",
                      lambda: desktop.entry_texts()[0] == self.shown("x/Big.txd"))
        desktop.go_to_entry(1)
        desktop.type(self.shown("x/BigNI.txd"))
        desktop.key("Return")
        self.wait_for_the_idle_look()
        self.assertIsNone(desktop.message())
        self.assertEqual(read(self.path("x/BigNI.txd")), data("customers_expected.txd"))
        self.close_with_escape()

    # What a file manager passes when the user opens Sales.txd with the program.
    OPENED_WITH = ("Sales.txd",)

    def test_opened_with_a_file_it_shows_both_names_and_enter_converts(self):
        write(self.path("Sales.txd"), data("customers.txd"))
        desktop = self.start(*self.OPENED_WITH)
        self.assertEqual(desktop.entry_texts(),
                         [self.shown("Sales.txd"), self.shown("SalesNI.txd")])
        desktop.key("Return")
        self.wait_for_the_idle_look()
        self.assertEqual(read(self.path("SalesNI.txd")), data("customers_expected.txd"))
        self.close_with_escape()

    def test_a_name_after_two_dashes_is_the_file_even_outside_the_code_page(self):
        write(self.path("日本.txa"), data("orders.txa"))
        desktop = self.start("--", "日本.txa")
        self.assertEqual(desktop.entry_texts(),
                         [self.shown("日本.txa"), self.shown("日本NI.txa")])
        self.close_with_escape()


class NamesSuite(OnADesktop):
    """The window uses the names it shows, whole, and only those."""

    def long_path(self, length, name):
        """A path to `name`, in a folder of its own, that the program counts
        `length` long; returned as this system's path."""
        shown_length = len(self.desktop.shown_path(self.folder))
        folder = self.path("d" * (length - shown_length - 2 - len(name)))
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, name)
        self.assertEqual(len(self.desktop.shown_path(path)), length)
        return path

    def test_a_text_set_by_another_program_is_what_a_press_converts(self):
        for name in ("A.txd", "B.txa"):
            write(self.path(name), data("orders.txa"))
        desktop = self.start()
        presses = {"action": lambda: desktop.press_by_action("Convert File"),
                   "mouse": lambda: desktop.click_button("Convert File")}
        for how, press in presses.items():
            with self.subTest(how):
                desktop.fill_in(self.shown("A.txd"), self.shown("AOut.txd"))
                desktop.set_entry_text(0, self.shown("B.txa"))
                desktop.set_entry_text(1, self.shown("Shown.txa"))
                press()
                self.wait_for_the_idle_look()
                self.assertEqual(read(self.path("Shown.txa")), data("orders_expected.txa"))
                self.assertFalse(os.path.exists(self.path("AOut.txd")))
                os.remove(self.path("Shown.txa"))
        self.close_with_escape()

    def test_an_output_name_that_would_be_cut_is_not_proposed(self):
        source = self.long_path(253, "abcdef.txa")
        write(source, data("orders.txa"))
        # What the proposal "abcdefNI.txa" (255 long) was once cut to.
        unrelated = source[:-len("abcdef.txa")] + "abcdefNI.tx"
        write(unrelated, b"unrelated\r\n")
        desktop = self.start(self.desktop.shown_path(source))
        self.assertEqual(desktop.entry_texts(), [self.desktop.shown_path(source), ""])
        desktop.key("Return")
        self.wait_for("the focus in the output entry", lambda: desktop.focused_entry() == 1)
        self.assertEqual(read(unrelated), b"unrelated\r\n")
        self.assertEqual(sorted(os.listdir(os.path.dirname(source))),
                         ["abcdef.txa", "abcdefNI.tx"])
        self.close_with_escape()

    def test_a_name_that_does_not_fit_or_a_folder_is_not_taken_and_the_user_is_told(self):
        # B fits the entry's 254; B2, one longer, was once cut into B.
        fits = self.long_path(254, "B")
        one_too_long = fits + "2"
        # abc.txa, 257 long, was once cut to "abc." and, the dot dropped,
        # converted the file abc.
        cut_at_the_dot = self.long_path(257, "abc.txa")
        for path in (fits, one_too_long, cut_at_the_dot):
            write(path, data("orders.txa"))
        write(cut_at_the_dot[:-len(".txa")], b"unrelated\r\n")
        os.mkdir(self.path("sub dir"))
        too_long = "This name is longer than the 254 characters"
        for opened, first_line in ((self.desktop.shown_path(one_too_long), too_long),
                                   (self.desktop.shown_path(cut_at_the_dot), too_long),
                                   ("sub dir", "This is a folder, not a file")):
            with self.subTest(opened):
                desktop = self.start(opened, focus_in_input=False)
                caption, lines = self.wait_for("the message box", desktop.message)
                self.assertEqual(caption, "Convert file")
                self.assertTrue(lines[0].startswith(first_line), lines)
                desktop.dismiss_message()
                self.assertEqual(desktop.entry_texts(), ["", ""])
                self.close_with_escape()
        self.assertEqual(sorted(os.listdir(os.path.dirname(fits))), ["B", "B2"])
        self.assertEqual(sorted(os.listdir(os.path.dirname(cut_at_the_dot))), ["abc", "abc.txa"])
        self.assertEqual(read(cut_at_the_dot[:-len(".txa")]), b"unrelated\r\n")


class DuringARunSuite(OnADesktop):
    # Some hundred ticks: time enough for a few keys during the run.
    LINES_DURING_A_RUN = 40_000
    RUN_TIMEOUT = 120

    def test_enter_after_convert_file_pressed_leaves_the_run_going_to_its_end(self):
        write(self.path("Big.txa"), numbered_lines(self.LINES_DURING_A_RUN))
        desktop = self.start()
        # "Convert File" has the focus as the running look disables it.
        presses = {"clicked": lambda: desktop.click_button("Convert File"),
                   "Space after Tab": lambda: desktop.key("Tab", "Tab", "space")}
        for how, press in presses.items():
            with self.subTest(how):
                desktop.fill_in(self.shown("Big.txa"), self.shown("BigNI.txa"))
                press()
                self.wait_for("the running look", desktop.progress_showing)
                self.wait_for("the focus in the output entry",
                              lambda: desktop.focused_entry() == 1)
                # Out of habit: Enter presses the disabled "Convert File", not "Cancel/Exit".
                desktop.key("Return")
                desktop.key("Return")
                self.assertTrue(desktop.progress_showing(), "the keys came during the run")
                self.wait_for_the_idle_look(timeout=self.RUN_TIMEOUT)
                self.assertIsNone(desktop.process.poll(), "the window stayed open")
                self.assertEqual(read(self.path("BigNI.txa")),
                                 numbered_lines(self.LINES_DURING_A_RUN))
        self.close_with_escape()


class ClosingMidRun(OnADesktop):
    # Some thousand ticks: far longer than a test needs to close.
    LINES_TO_CLOSE_ON = 300_000

    def close_mid_run(self, close, exit_code=0):
        """Starts a large conversion, closes the window with close(desktop)
        after a few slices, and checks that the output kept whole slices.
        exit_code None: the system may end the program at any moment."""
        write(self.path("Big.txa"), numbered_lines(self.LINES_TO_CLOSE_ON))
        output = self.path("BigNI.txa")
        desktop = self.start()
        desktop.fill_in(self.shown("Big.txa"), self.shown("BigNI.txa"))
        desktop.key("Return")
        self.wait_for("the running look", desktop.progress_showing)
        self.wait_for("a few slices",
                      lambda: os.path.exists(output) and os.path.getsize(output) > 0)
        close(desktop)
        code = desktop.wait_exit()
        if exit_code is not None:
            self.assertEqual(code, exit_code)
            self.assertEqual(desktop.errors(), b"")
        kept = read(output)
        lines = kept.count(b"\r\n")
        self.assertGreater(lines, 0)
        self.assertLess(lines, self.LINES_TO_CLOSE_ON,
                        "closing must not wait for the end of the job")
        self.assertEqual(lines % SLICE, 0, "whole slices only")
        self.assertEqual(kept, numbered_lines(lines))


class ClosingSuite(ClosingMidRun):
    """The window's own close requests."""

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


class FrameClosingSuite(ClosingMidRun):
    """Close requests that come through the window's frame."""

    needs_frame = True

    def test_alt_f4_in_the_middle_of_a_large_conversion(self):
        self.close_mid_run(lambda desktop: desktop.key("alt+F4"))

    def test_the_close_box_in_the_middle_of_a_large_conversion(self):
        self.close_mid_run(lambda desktop: desktop.click_close_box())


class CommandLineSuite(OnADesktop):
    # (arguments, first line of standard output)
    ANSWERED = ((["--help"], "Usage: identstrip [FILE]"),
                (["--version"], "identstrip 1.3.0.0"))
    USAGE_ERRORS = (["--bogus"], ["-x.txd"], ["--"])

    def test_help_and_version_answer_on_standard_output_without_a_window(self):
        for arguments, first_line in self.ANSWERED:
            with self.subTest(arguments):
                code, out, err = self.desktop.run(*arguments)
                self.assertEqual(code, 0, err)
                self.assertEqual(err, "")
                self.assertEqual(out.splitlines()[0], first_line)

    def test_anything_but_one_file_is_a_usage_error(self):
        for arguments in self.USAGE_ERRORS:
            with self.subTest(arguments):
                code, out, err = self.desktop.run(*arguments)
                self.assertEqual(code, 2, err)
                self.assertEqual(out, "")
                self.assertIn("identstrip --help", err)


SUITES = (ConversionSuite, NamesSuite, DuringARunSuite, ClosingSuite, FrameClosingSuite,
          CommandLineSuite)


def cases_on(desktop_case):
    """{name: TestCase class} of every suite on the desktop of desktop_case,
    named as the suite with "Test" for "Suite", for a test module's globals."""
    cases = {}
    for suite in SUITES:
        name = suite.__name__.replace("Suite", "Test")
        cases[name] = type(name, (desktop_case, suite, unittest.TestCase),
                           {"__module__": desktop_case.__module__})
    return cases

