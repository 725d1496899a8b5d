"""identstrip.exe under Wine on a private X server, driven by keys and clicks:
the window suite, and what only Windows has (the end of a session)."""

import os
import unittest

from wine_desktop import WineDesktop
from window_suite import ClosingMidRun, OnADesktop, cases_on


class OnWine(OnADesktop):
    """The Win32 window under Wine, which draws its frame itself."""

    # Explorer may pass a second name, which the program ignores.
    OPENED_WITH = ("Sales.txd", "Other.txd")
    ANSWERED = ((["--help"], "Usage: identstrip [FILE]"),
                (["/?"], "Usage: identstrip [FILE]"),
                (["--version"], "identstrip 1.3.0.0"))
    # How many lines keep a run going long enough under Wine.
    LINES_DURING_A_RUN = 60_000
    RUN_TIMEOUT = 180
    LINES_TO_CLOSE_ON = 200_000

    def make_desktop(self):
        return WineDesktop(os.environ["IDENTSTRIP_EXE"], os.environ["WINDOW_PROBE"],
                           os.environ["WINE_RUN"], os.environ["WINE_GUI_PREFIX"])


globals().update(cases_on(OnWine))


class SessionEndTest(OnWine, ClosingMidRun, unittest.TestCase):
    def test_the_end_of_the_session_in_the_middle_of_a_large_conversion(self):
        self.close_mid_run(lambda desktop: desktop.end_session(), exit_code=None)


if __name__ == "__main__":
    unittest.main()
