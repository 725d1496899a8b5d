"""What every end-to-end desktop shares: a private X server, the program
started on it with its output in files, the user's keys and clicks through
xdotool, and waiting on the program without fixed times.

A desktop of its own (desktop.py for the Qt window, wine_desktop.py for the
Win32 window under Wine) supplies how the program is started and how its
window is read: its entries, its buttons, its message box and its chooser.
"""

import os
import shutil
import subprocess
import tempfile

import watch

WINDOW_CAPTION = "Strip IDENTs from TXD/TXA"
MESSAGE_CAPTION = "Convert file"
CHOOSER_TITLES = ("Choose an Input TXD/TXA Clarion Text File",
                  "Choose an Output TXD Text Dictionary File")


class XDesktop:
    # How long one step of a test may take on a busy machine, and how often a
    # wait looks again.
    TIMEOUT = 60.0
    POLL_INTERVAL = 0.05

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="identstrip-e2e-")
        self._processes = []
        self.process = None
        try:
            self._start_x_server()
            self._prepare()
        except BaseException:
            # The caller never gets the desktop to close: nothing may outlive it.
            self.close()
            raise

    # -- the X server ----------------------------------------------------------

    def _start_x_server(self):
        read_end, write_end = os.pipe()
        server = subprocess.Popen(
            # -noreset: without it the server resets when its last client
            # leaves, and a program started again at that moment (a test
            # opening the window twice, with no window manager holding on)
            # cannot connect.
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        self._processes.append(server)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise AssertionError("Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=":" + number)
        self.env.pop("WAYLAND_DISPLAY", None)

    def _prepare(self):
        """Readies the desktop for the program once its X server runs."""

    def close(self):
        """Ends every process the desktop started, the X server last, and
        removes its folder."""
        watch.watched = None
        for process in reversed(self._processes):
            if process.poll() is None:
                process.kill()
            process.wait()
            for stream in (process.stdout, process.stderr):
                if stream is not None:
                    stream.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    # -- waiting ---------------------------------------------------------------

    def _pump(self):
        """Takes in what the desktop's readers learn between two looks."""

    def wait_for(self, what, condition, timeout=None):
        """Polls condition() until it returns something true, and returns that;
        gives up early if the program has ended (see watch.wait_for)."""
        return watch.wait_for(what, condition, timeout or self.TIMEOUT, self.POLL_INTERVAL,
                              self._pump)

    # -- the program ---------------------------------------------------------

    def _command(self, arguments):
        """The command line that starts the program with these arguments."""
        raise NotImplementedError

    def _wait_for_window(self, focus_in_input):
        raise NotImplementedError

    def path(self, name):
        return os.path.join(self.folder, name)

    def shown_path(self, path):
        """The path as the program takes it on its command line and shows it."""
        return path

    def start(self, *arguments, focus_in_input=True):
        """Starts the program in the desktop's folder and waits for its window,
        and for the focus in its input entry unless told otherwise (a message
        box shown at once holds the focus)."""
        # Its output goes to files, which a pipe nobody reads cannot stop.
        self.stdout_path, self.stderr_path = self.path("program.out"), self.path("program.err")
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            self.process = subprocess.Popen(
                self._command(arguments), cwd=self.folder, env=self.env,
                stdin=subprocess.DEVNULL, stdout=out, stderr=err)
        self._processes.append(self.process)
        watch.watched = watch.Program(self.process, self.stdout_path, self.stderr_path)
        self._wait_for_window(focus_in_input)
        return self

    def _command_line_env(self):
        """The environment of a run that opens no window."""
        return self.env

    def run(self, *arguments):
        """Runs the program to its end with its standard streams in files;
        returns (exit code, standard output, standard error)."""
        out_path, err_path = self.path("run.out"), self.path("run.err")
        with open(out_path, "wb") as out, open(err_path, "wb") as err:
            code = subprocess.run(self._command(arguments), cwd=self.folder,
                                  env=self._command_line_env(), stdin=subprocess.DEVNULL,
                                  stdout=out, stderr=err, timeout=self.TIMEOUT).returncode
        return code, _read_text(out_path), _read_text(err_path)

    def _find_main_window(self):
        """What the desktop reads of the main window, or None."""
        raise NotImplementedError

    def _main_window(self):
        window = self._find_main_window()
        if window is None:
            raise AssertionError("the main window is gone")
        return window

    def wait_exit(self, timeout=None):
        return self.process.wait(timeout=timeout or self.TIMEOUT)

    def errors(self):
        """What the program wrote to its standard error."""
        with open(self.stderr_path, "rb") as err:
            return err.read()

    # -- the user's hands ------------------------------------------------------

    def _xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True)

    def _x_window(self, name):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"],
                               env=self.env, capture_output=True, text=True).stdout.split()
        return found[0] if found else None

    def key(self, *keys):
        self._xdotool("key", *keys)

    def type(self, text):
        self._xdotool("type", "--delay", "5", text)

    def click_at(self, x, y):
        self._xdotool("mousemove", "--sync", str(x), str(y), "click", "1")

    def go_to_entry(self, index):
        """Puts the keyboard in the input entry (0) or the output entry (1)."""
        raise NotImplementedError

    def fill_in(self, input_name, output_name):
        """Types both names into their entries, each emptied first."""
        for index, name in enumerate((input_name, output_name)):
            self.go_to_entry(index)
            self.key("ctrl+a", "BackSpace")
            self.type(name)
        self.wait_for("both names typed", lambda: self.entry_texts() == [input_name, output_name])

    def _has_keyboard(self):
        """Whether the main window has the keyboard."""
        raise NotImplementedError

    def _take_keyboard_back(self):
        raise NotImplementedError

    def switch_to_another_window_and_back(self):
        """Gives the keyboard to another program's window, then back to the main window."""
        other = subprocess.Popen(["xmessage", "-name", "other", "another window"], env=self.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self._processes.append(other)
        other_id = self.wait_for("the other window", lambda: self._x_window("other"))
        self._xdotool("windowfocus", "--sync", other_id)
        self.wait_for("the main window to lose the keyboard", lambda: not self._has_keyboard())
        self._take_keyboard_back()
        self.wait_for("the keyboard back in the main window", self._has_keyboard)
        # Gone, it can stand in the way of no click.
        other.kill()


def _read_text(path):
    with open(path, "rb") as file:
        return file.read().decode("utf-8", errors="replace")
