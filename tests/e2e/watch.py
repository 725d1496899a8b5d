"""Waiting on the program under test, without fixed times.

A busy machine can make a program take minutes to show its window, so a wait
for the program's window lasts as long as the program is alive (up to a
generous bound), and every wait gives up at once when the program has died.
Whoever gives up says whether the program died, and what it printed.
"""

import os
import time

# How long a program that is still alive may take to show its window.
STARTUP_BOUND = 300.0
# How much of the program's output a report shows.
TAIL = 2000


class Program:
    """A started program and the files its output goes to."""

    def __init__(self, process, *logs):
        self.process = process
        self.logs = logs

    def report(self):
        """Whether the program is running or how it ended, and its output's tail."""
        code = self.process.poll()
        state = "the program is still running" if code is None else \
            f"the program ended with exit code {code}"
        parts = [state]
        for log in self.logs:
            try:
                with open(log, "rb") as file:
                    file.seek(max(0, os.path.getsize(log) - TAIL))
                    text = file.read().decode(errors="replace").strip()
            except OSError as error:
                text = f"(unreadable: {error})"
            parts.append(f"{os.path.basename(log)}: {text or '(nothing)'}")
        return "; ".join(parts)


# The program of the test that runs now: what every wait watches.
watched = None


def wait_for(what, condition, timeout, interval, pump=None):
    """Polls condition() until it returns something true, and returns that.

    Gives up after timeout seconds, or as soon as the watched program has
    ended, saying which and what the program printed.
    """
    deadline = time.monotonic() + timeout
    while True:
        if pump is not None:
            pump()
        program = watched
        try:
            result = condition()
        except Exception as error:
            if program is not None and program.process.poll() is not None:
                raise AssertionError(
                    f"gave up waiting for {what} ({error}): {program.report()}") from error
            raise
        if result:
            return result
        if program is not None and program.process.poll() is not None:
            raise AssertionError(f"gave up waiting for {what}: {program.report()}")
        if time.monotonic() > deadline:
            report = f" after {timeout:.0f} s: {program.report()}" if program else \
                f" after {timeout:.0f} s"
            raise AssertionError(f"gave up waiting for {what}{report}")
        time.sleep(interval)
