"""The Win32 window under Wine on a private X desktop.

The program runs in a Wine prefix of the tests' own; the desktop reads what
its windows show with window_probe.exe, a small Windows program run in the
same prefix (the accessibility bus does not see Windows programs). Wine draws
the window's frame itself. When the desktop closes, it ends the prefix's Wine
processes before the X server.
"""

import subprocess

import watch
from x_desktop import CHOOSER_TITLES, MESSAGE_CAPTION, WINDOW_CAPTION, XDesktop

INPUT_ENTRY, INPUT_CHOOSER, OUTPUT_ENTRY, OUTPUT_CHOOSER, PROGRESS_BAR = 102, 103, 105, 106, 108
TIMEOUT = 120.0


def wait_for(what, condition, timeout=TIMEOUT, interval=0.1):
    """Polls condition() until it returns something true, and returns that;
    gives up early if the program has ended (see watch.wait_for)."""
    return watch.wait_for(what, condition, timeout, interval)


def windows_path(path):
    """The path as Windows programs under Wine see it: drive Z: is the root."""
    return "Z:" + path.replace("/", "\\")


class Control:
    def __init__(self, fields):
        self.id = int(fields[1])
        self.kind = fields[2]
        self.visible, self.enabled, self.focused = (f == "1" for f in fields[3:6])
        self.left, self.top, self.width, self.height = (int(v) for v in fields[6].split())
        self.text = fields[7] if len(fields) > 7 else ""

    def middle(self):
        return self.left + self.width // 2, self.top + self.height // 2


class Shown:
    """One reading of a window: its place, whether it is active, its controls."""

    def __init__(self, lines):
        head = lines[0].split("\t")
        self.left, self.top, self.width, self.height = (int(v) for v in head[1].split())
        self.active = head[2] == "1"
        self.caption = head[3] if len(head) > 3 else ""
        self.controls = {}
        for line in lines[1:]:
            control = Control(line.split("\t"))
            self.controls.setdefault(control.id, control)


class WineDesktop(XDesktop):
    TIMEOUT = TIMEOUT
    POLL_INTERVAL = 0.1

    def __init__(self, program, probe, wine_run, prefix):
        self.program, self.probe, self.wine_run, self.prefix = program, probe, wine_run, prefix
        super().__init__()

    def _prepare(self):
        # A Wine server left from an earlier run would still speak to its display.
        self._wineserver_kill()

    def _wineserver_kill(self):
        subprocess.run(["wineserver", "-k"], env=dict(self.env, WINEPREFIX=self.prefix),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def close(self):
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if hasattr(self, "env"):
            self._wineserver_kill()
        super().close()

    # -- the program ---------------------------------------------------------

    def _wine(self, program, *arguments):
        return [self.wine_run, "--prefix=" + self.prefix, program, *arguments]

    def _command(self, arguments):
        return self._wine(self.program, *arguments)

    def shown_path(self, path):
        return windows_path(path)

    def _wait_for_window(self, focus_in_input):
        if focus_in_input:
            self.wait_for("the window with the focus in the input entry",
                          lambda: self.focused_entry() == 0, timeout=watch.STARTUP_BOUND)
        else:
            self.wait_for("the window", lambda: self.show() is not None,
                          timeout=watch.STARTUP_BOUND)

    def end_session(self):
        """Ends Wine's session: WM_QUERYENDSESSION and WM_ENDSESSION to every
        window, after which the process may be ended at any moment."""
        subprocess.run(["wine", "wineboot", "--end-session"],
                       env=dict(self.env, WINEPREFIX=self.prefix), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=self.TIMEOUT)

    # -- what the windows show -------------------------------------------------

    def show(self, caption=WINDOW_CAPTION):
        """A reading of the top-level window with that caption, or None."""
        done = subprocess.run(self._wine(self.probe, "show", caption), env=self.env,
                              stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              errors="replace")
        lines = [line for line in done.stdout.replace("\r", "").split("\n") if line]
        if done.returncode != 0 or not lines:
            return None
        return Shown(lines)

    def _find_main_window(self):
        return self.show()

    def entry_texts(self):
        controls = self._main_window().controls
        return [controls[INPUT_ENTRY].text, controls[OUTPUT_ENTRY].text]

    def focused_entry(self):
        """0 for the input entry, 1 for the output entry, None for neither."""
        shown = self.show()
        if shown is None:
            return None
        for index, number in enumerate((INPUT_ENTRY, OUTPUT_ENTRY)):
            if shown.controls[number].focused:
                return index
        return None

    def progress_showing(self):
        return self._main_window().controls[PROGRESS_BAR].visible

    def message(self):
        """(caption, lines of text) of the message box, or None."""
        box = self.show(MESSAGE_CAPTION)
        if box is None:
            return None
        texts = [c.text for c in box.controls.values() if c.kind.lower() == "static" and c.text]
        # The probe writes line breaks as \r and \n.
        text = "\n".join(texts).replace("\\r", "").replace("\\n", "\n")
        return box.caption, text.splitlines()

    # -- other programs ----------------------------------------------------------

    def _probe(self, *arguments):
        subprocess.run(self._wine(self.probe, *arguments), env=self.env,
                       stdin=subprocess.DEVNULL, capture_output=True, check=True)

    def set_entry_text(self, index, text):
        """Sets an entry's text with WM_SETTEXT, as AutoHotkey, voice control or
        a screen reader's "set value" does."""
        self._probe("settext", WINDOW_CAPTION, str((INPUT_ENTRY, OUTPUT_ENTRY)[index]), text)
        self.wait_for("the text set", lambda: self.entry_texts()[index] == text)

    def press_by_action(self, text="Convert File"):
        """Presses a button by its default action (BM_CLICK), without moving the focus."""
        self._probe("press", WINDOW_CAPTION, str(self._button(text).id))

    # -- the user's hands ------------------------------------------------------

    def _button(self, text):
        for control in self._main_window().controls.values():
            if control.kind.lower() == "button" and control.text == text:
                return control
        raise AssertionError(f"no button {text!r}")

    def click_button(self, text):
        self.click_at(*self._button(text).middle())

    def click_control(self, number):
        self.click_at(*self._main_window().controls[number].middle())

    def go_to_entry(self, index):
        """The input entry is where the window puts the focus when it opens,
        after a run and after a message; the output entry is two Tabs on."""
        if index == 1 and self.focused_entry() == 0:
            self.key("Tab", "Tab")
        self.wait_for(("the focus in the input entry", "the focus in the output entry")[index],
                      lambda: self.focused_entry() == index)

    def choose_file(self, chooser, path):
        """Presses a folder button (0 input, 1 output) and names the file in the chooser."""
        self.click_control((INPUT_CHOOSER, OUTPUT_CHOOSER)[chooser])
        title = CHOOSER_TITLES[chooser]
        self.wait_for("the file chooser", lambda: self.show(title) is not None)
        # The chooser opens with the focus in its name box.
        self.type(path)
        self.key("Return")
        self.wait_for("the chooser to close", lambda: self.show(title) is None)

    def dismiss_message(self):
        # The box holds the keyboard, and gives it back to the main window.
        self.key("Return")
        self.wait_for("the message box to close", lambda: self.message() is None)

    def click_close_box(self):
        """Clicks the close box that Wine draws at the right of the title bar."""
        shown = self._main_window()
        self.click_at(shown.left + shown.width - 12, shown.top + 12)

    def _has_keyboard(self):
        return self._main_window().active

    def _take_keyboard_back(self):
        # As a user comes back: a click on the title bar, which leaves the
        # caret where it was.
        shown = self._main_window()
        self.click_at(shown.left + shown.width // 2, shown.top + 10)
