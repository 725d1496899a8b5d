"""The Qt window on a private X desktop.

The program runs natively; the desktop reads what its window shows through
the accessibility bus, as a screen reader would, and can start a light window
manager to draw the window's frame. The accessibility bus comes from the
D-Bus session that the test runs in.
"""

import subprocess

import gi

import watch
from e2e_files import read
from x_desktop import CHOOSER_TITLES, MESSAGE_CAPTION, WINDOW_CAPTION, XDesktop

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402
import pyatspi  # noqa: E402

TIMEOUT = 60.0


def _pump_accessibility_events():
    # The accessibility client learns of new programs and windows from bus
    # signals, which it takes in only while its main loop turns.
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(what, condition, timeout=TIMEOUT, interval=0.05):
    """Polls condition() until it returns something true, and returns that;
    gives up early if the program has ended (see watch.wait_for)."""
    return watch.wait_for(what, condition, timeout, interval, _pump_accessibility_events)


def _walk(node):
    yield node
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            yield from _walk(child)


def _showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


class Desktop(XDesktop):
    TIMEOUT = TIMEOUT

    def __init__(self, program, window_manager=False):
        self.program = program
        self.window_manager = window_manager
        self.app = None
        self._drag_source = None
        super().__init__()

    def _prepare(self):
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env.update({
            "XDG_RUNTIME_DIR": self.folder,
            # Qt speaks to the accessibility bus only when asked or when a
            # screen reader is running.
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        })
        if self.window_manager:
            self._start_window_manager()

    def _pump(self):
        _pump_accessibility_events()

    def _start_window_manager(self):
        # On a loaded machine openbox now and then gives up while it starts;
        # a window manager that has exited is started again rather than
        # waited for in vain.
        log_path = self.path("openbox.log")
        for attempt in range(3):
            with open(log_path, "w") as log:
                manager = subprocess.Popen(
                    ["openbox", "--sm-disable"], env=self.env,
                    stdout=subprocess.DEVNULL, stderr=log)
            self._processes.append(manager)
            running = self.wait_for("the window manager", lambda: (
                manager.poll() is not None and "exited" or
                "window id" in subprocess.run(
                    ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                    capture_output=True, text=True).stdout and "running"))
            if running == "running":
                return
        with open(log_path) as log:
            raise AssertionError("the window manager did not start: " + log.read())

    # -- the program ---------------------------------------------------------

    def _command(self, arguments):
        return [self.program, *arguments]

    def _command_line_env(self):
        # Answered before any window is opened: no display is needed.
        return {k: v for k, v in self.env.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}

    def _wait_for_window(self, focus_in_input):
        self.window_id = self.wait_for("the window on the X server", lambda: self._x_window(
            WINDOW_CAPTION), timeout=watch.STARTUP_BOUND)
        self.app = self.wait_for("the program on the accessibility bus", self._find_app,
                                 timeout=watch.STARTUP_BOUND)
        self.wait_for("the main window on the accessibility bus", self._find_main_window,
                      timeout=watch.STARTUP_BOUND)
        if focus_in_input:
            self.wait_for("the input entry to have the focus",
                          lambda: self.focused_entry() == 0, timeout=watch.STARTUP_BOUND)
            # Without a window manager nobody else hands it the keyboard.
            self.focus_window()

    def _find_app(self):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "identstrip":
                return app
        return None

    # -- what the window shows -----------------------------------------------

    def _nodes(self):
        self.app.clearCache()
        return list(_walk(self.app))

    def _find_main_window(self):
        """The main window's node on the accessibility bus, or None."""
        for node in self._nodes():
            if node.getRoleName() == "dialog" and node.name == WINDOW_CAPTION:
                return node
        return None

    def _entries(self):
        entries = [n for n in _walk(self._main_window()) if n.getRoleName() == "text"]
        return sorted(entries, key=lambda n: n.queryComponent().getExtents(
            pyatspi.DESKTOP_COORDS).y)

    def entry_texts(self):
        """The texts shown by the input entry and the output entry."""
        return [n.queryText().getText(0, -1) for n in self._entries()]

    def focused_entry(self):
        """0 for the input entry, 1 for the output entry, None for neither."""
        for index, node in enumerate(self._entries()):
            if node.getState().contains(pyatspi.STATE_FOCUSED):
                return index
        return None

    def progress_showing(self):
        return any(n.getRoleName() == "progress bar" and _showing(n)
                   for n in _walk(self._main_window()))

    def message(self):
        """(caption, lines of text) of the message box on screen, or None."""
        for node in self._nodes():
            if (node.getRoleName() in ("alert", "dialog") and node.name != WINDOW_CAPTION
                    and _showing(node)):
                labels = [n.name for n in _walk(node) if n.getRoleName() == "label" and n.name]
                return node.name, "\n".join(labels).splitlines()
        return None

    def named(self, role):
        """{name: node} of the main window's controls in that role."""
        return {n.name: n for n in _walk(self._main_window()) if n.getRoleName() == role}

    def labels_of(self, node):
        """The names of the nodes that label this one."""
        names = []
        for relation in node.getRelationSet():
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
        return names

    # -- the user's hands ------------------------------------------------------

    def click(self, node):
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        self.click_at(box.x + box.width // 2, box.y + box.height // 2)

    def click_entry(self, index):
        self.click(self._entries()[index])
        self.wait_for("the entry to take the focus", lambda: self.focused_entry() == index)

    def go_to_entry(self, index):
        self.focus_window()
        self.click_entry(index)

    def click_button(self, text):
        for node in _walk(self._main_window()):
            if node.getRoleName() == "push button" and node.name == text:
                self.click(node)
                return
        raise AssertionError(f"no button {text!r}")

    def press_by_action(self, text):
        """Presses a button by its accessible action, as a screen reader or
        voice control does, without moving the focus."""
        button = self.named("push button")[text]
        names = [Atspi.Action.get_action_name(button, i)
                 for i in range(Atspi.Action.get_n_actions(button))]
        Atspi.Action.do_action(button, names.index("Press"))

    def set_entry_text(self, index, text):
        """Sets an entry's text from outside, as a screen reader's "set value"
        does (AT-SPI setTextContents)."""
        Atspi.EditableText.set_text_contents(self._entries()[index], text)
        self.wait_for("the text set", lambda: self.entry_texts()[index] == text)

    def choose_file(self, chooser, path):
        """Presses a folder button (0 input, 1 output) and names the file in the chooser."""
        title = CHOOSER_TITLES[chooser]
        self.focus_window()
        # A folder button is named by the title of the chooser it opens.
        self.click(self.named("push button")[title])
        dialog = self.wait_for("the file chooser", lambda: self._x_window(title))
        self.focus_window(dialog)
        self.type(path)
        self.key("Return")
        self.wait_for("the chooser to close", lambda: self._x_window(title) is None)

    def drag_text_onto_entry(self, drag_source, index, text):
        """Drags plain text from another program's window (drag_source, which
        starts a drag of its text as the button goes down on it) onto the
        entry with the mouse: press on the source, move onto the entry, wait
        until the entry answers that it takes the text, and let go there.

        The pointer goes to the entry in one motion. A drag source tells the
        window under the pointer one position at a time and passes over the
        motions made while its last position is unanswered; after a path in
        steps the window may never hear of the point where the button goes
        up, and the text lands where it last heard of the pointer, in the
        other entry when the path crossed it. With one motion the answer
        waited for is about that very point."""
        if self._drag_source is not None:
            self._drag_source.kill()
            self._drag_source.wait()
        log_path = self.path(f"drag-source-{index}.out")
        with open(log_path, "wb") as log:
            source = subprocess.Popen([drag_source, text], env=self.env, stdin=subprocess.DEVNULL,
                                      stdout=log, stderr=subprocess.STDOUT)
        self._processes.append(source)
        self._drag_source = source

        def source_said():
            return read(log_path).decode("utf-8", "replace").strip() or "(nothing)"

        def said(step):
            return step in source_said().splitlines()

        def wait_for_source(what, condition):
            try:
                return self.wait_for(what, condition)
            except AssertionError as error:
                raise AssertionError(f"{error}; the drag source said: {source_said()}") from error

        source_id = wait_for_source("the drag source's window",
                                    lambda: self._x_window("text drag source"))
        geometry = dict(line.split("=") for line in subprocess.run(
            ["xdotool", "getwindowgeometry", "--shell", source_id], env=self.env,
            capture_output=True, text=True, check=True).stdout.split())
        start = (int(geometry["X"]) + int(geometry["WIDTH"]) // 2,
                 int(geometry["Y"]) + int(geometry["HEIGHT"]) // 2)
        box = self._entries()[index].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        end = (box.x + box.width // 2, box.y + box.height // 2)

        self._xdotool("mousemove", "--sync", *map(str, start), "mousedown", "1")
        wait_for_source("the drag to start", lambda: said("drag started"))
        self._xdotool("mousemove", "--sync", *map(str, end))
        wait_for_source("the entry to take the dragged text", lambda: said("taken here"))
        self._xdotool("mouseup", "1")
        ended = wait_for_source("the drop to end", lambda: (
            said("drag dropped") and "dropped" or said("drag refused") and "refused"))
        # The source stays: the entry fetches the dropped text from it after
        # the drop. The next drag ends it.
        if ended != "dropped":
            raise AssertionError(f"the entry refused the drop; the drag source said: {source_said()}")

    def _has_keyboard(self):
        return self.focused_entry() is not None

    def _take_keyboard_back(self):
        self.focus_window()

    def click_close_box(self):
        """Clicks the close box that the window manager draws at the right of the title bar."""
        extents = subprocess.run(["xprop", "-id", self.window_id, "_NET_FRAME_EXTENTS"],
                                 env=self.env, capture_output=True, text=True).stdout
        _, right, top, _ = (int(v) for v in extents.split("=")[1].split(","))
        box = self._main_window().queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        # The button is about as wide as the title bar is high.
        self.click_at(box.x + box.width + right - top // 2, box.y - top // 2)

    def focus_window(self, window_id=None):
        self._xdotool("windowfocus", "--sync", window_id or self.window_id)

    def dismiss_message(self):
        box = self.wait_for("the message box's window", lambda: self._x_window(MESSAGE_CAPTION))
        self.focus_window(box)
        self.key("Return")
        self.wait_for("the message box to close", lambda: self.message() is None)
        # Without a window manager nobody hands the keyboard back to the main
        # window when the box goes away.
        self.focus_window()
