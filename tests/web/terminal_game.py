"""Runs the terminal build in a pseudo-terminal: keys in, and the text it shows searched with
the escape sequences taken out. The page's tests compare its saved games with the page's; the
pace benchmarks (bench/pacing/pty_pace.py) time its bouts and its CPU."""

import fcntl
import os
import re
import select
import signal
import struct
import subprocess
import termios
import time

ESCAPES = re.compile(rb"\x1b\[[0-9;?<>=:]*[ -/]*[@-~]|\x1b[>=78]|\x1b\][^\x07\x1b]*(?:\x07|\x1b\\)")


class TerminalGame:
    def __init__(self, program, directory, arguments=(), cpus=None):
        """The program started in directory with arguments; under taskset -c cpus if given."""
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 30, 100, 0, 0))
        env = dict(os.environ, TERM="xterm-256color", LC_ALL="C.UTF-8")
        env.pop("NO_COLOR", None)
        command = [os.path.abspath(program), *arguments]
        if cpus:
            command = ["taskset", "-c", cpus] + command
        self.process = subprocess.Popen(command, cwd=directory, stdin=slave, stdout=slave,
                                        stderr=slave, env=env, start_new_session=True)
        os.close(slave)
        self.master = master
        self.shown = b""
        self.arrivals = []  # when each read came, for the pace figures

    def pump(self, seconds):
        ready, _, _ = select.select([self.master], [], [], seconds)
        if ready:
            try:
                data = os.read(self.master, 65536)
            except OSError:
                data = b""
            if data:
                self.arrivals.append(time.monotonic())
            # The renderer moves over unchanged cells, blanks included: text is kept without
            # spaces, and searched for so.
            self.shown += ESCAPES.sub(b"", data).replace(b" ", b"")

    def keep_reading(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            self.pump(max(0.0, end - time.monotonic()))

    def wait_text(self, text, since=0, timeout=60):
        """Waits until text shows after the first `since` bytes; returns where it ends."""
        wanted = text.replace(" ", "").encode()
        deadline = time.monotonic() + timeout
        while True:
            at = self.shown.find(wanted, since)
            if at >= 0:
                return at + len(wanted)
            if time.monotonic() > deadline or self.process.poll() is not None:
                raise AssertionError(f"the terminal game never showed {text!r}:\n"
                                     f"{self.shown[-2000:].decode(errors='replace')}")
            self.pump(0.05)

    def send(self, text):
        os.write(self.master, text.encode())

    def start_bout(self, names=("ALICE", "BOB"), since=0):
        """From the game menu to a bout's first frame: a new game, both names, yes. Returns
        where the bout's first text ends."""
        at = self.wait_text("GAME MENU", since)
        self.send("1")
        for name in names:
            at = self.wait_text("NAME:", at)
            self.send(name + "\r")
        at = self.wait_text("(Y/N):", at)
        self.send("Y\r")
        return self.wait_text("Press 'P'", at)

    def cpu_seconds(self):
        """CPU time of all the game's threads so far (the scheduler's own count); taskset
        executes the game in its own process."""
        total = 0
        for task in os.listdir(f"/proc/{self.process.pid}/task"):
            try:
                with open(f"/proc/{self.process.pid}/task/{task}/schedstat") as stat:
                    total += int(stat.read().split()[0])
            except OSError:
                pass
        return total / 1e9

    def stop(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
        self.process.wait(timeout=10)
        os.close(self.master)
