"""Runs the terminal build in a pseudo-terminal, for comparing its saved games with the
page's: keys in, and the text it shows searched with the escape sequences taken out."""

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
    def __init__(self, program, directory):
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 30, 100, 0, 0))
        env = dict(os.environ, TERM="xterm-256color", LC_ALL="C.UTF-8")
        env.pop("NO_COLOR", None)
        self.process = subprocess.Popen([program], cwd=directory, stdin=slave, stdout=slave,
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

    def wait_text(self, text, since, timeout=60):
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
            self.pump(0.1)

    def send(self, text):
        os.write(self.master, text.encode())

    def stop(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
        self.process.wait(timeout=10)
        os.close(self.master)
