"""A network of its own for the network-play tests, made as root and removed after.

Each page gets a network namespace: loopback, where its own copy of the site is served on
127.0.0.1 (so the page is a secure context and can be cross-origin isolated), and one tap
device with a documentation address on a VDE switch. The host's side (the host's page, the
signalling broker) and the far side (the guest's, the watchers') are two switches joined
through a wirefilter, which gives the delay and the loss: the kernel here has no netem. There
is no route between namespaces but that one, so whatever WebRTC finds crosses the wirefilter.

The browsers and their drivers are reached from the test's own namespace without any network
between: chromedriver runs here and talks to its Chromium over a pipe, and Firefox's remote
protocol is reached through a socket that a thread makes inside the page's namespace. The
switches' control sockets are files, reachable from every namespace."""

import atexit
import base64
import contextlib
import ctypes
import ipaddress
import os
import secrets
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import unittest
import zlib

from browser import ROOT, SITE, TIMEOUT, Browser, poll_until
import firefox
import websockets

# Documentation networks; the lab takes the first one this machine has no address in.
NETWORKS = ("198.51.100.0/24", "203.0.113.0/24", "192.0.2.0/24")
TOOLS = ("ip", "vde_switch", "wirefilter", "vde_plug2tap", "mosquitto")
SIDES = ("near", "far")
FIRST_HOST = {"near": 1, "far": 11}
TAP = "lab0"
BROKER_PORT = 9001  # inside the broker's own namespace, where nothing else listens

# WebRTC's candidates as plain addresses: the lab's, not mDNS names that need a responder.
CHROMIUM_FLAGS = ("--disable-features=WebRtcHideLocalIpsWithMdns", "--remote-debugging-pipe")
FIREFOX_PREFS = {"media.peerconnection.ice.obfuscate_host_addresses": False}

CLONE_NEWNET = 0x40000000
_libc = ctypes.CDLL(None, use_errno=True)

_open_labs = set()


@atexit.register
def _close_open_labs():
    for lab in list(_open_labs):
        lab.close()


def _stop_cleanly_on_sigterm():
    """A run stopped with SIGTERM (timeout(1), a CI's end) still removes its labs: the signal
    is taken as an interrupt, which unwinds to the exit handlers."""
    if (threading.current_thread() is threading.main_thread() and
            signal.getsignal(signal.SIGTERM) is signal.SIG_DFL):
        signal.signal(signal.SIGTERM, signal.default_int_handler)


def unavailable():
    """Why the lab cannot be made here, or None."""
    if os.geteuid() != 0:
        return "the network lab needs root (network namespaces)"
    missing = [tool for tool in TOOLS if not shutil.which(tool)]
    if missing:
        return "the network lab needs " + ", ".join(missing)
    if not os.path.exists("/dev/net/tun"):
        return "the network lab needs /dev/net/tun"
    probe = f"zkprobe{os.getpid()}{secrets.token_hex(2)}"
    if subprocess.run(["ip", "netns", "add", probe], capture_output=True).returncode:
        return "ip netns add is refused here"
    subprocess.run(["ip", "netns", "del", probe], capture_output=True)
    return None


def wait_until(predicate, what, timeout=TIMEOUT, interval=0.02):
    return poll_until(predicate, lambda: f"the lab timed out waiting for {what}", timeout,
                      interval)


def machine_networks():
    out = subprocess.run(["ip", "-o", "-4", "addr", "show"], capture_output=True, text=True,
                         check=True).stdout
    return [ipaddress.ip_interface(field.split()[3]).network
            for field in out.splitlines() if len(field.split()) > 3]


def free_network():
    taken = machine_networks()
    for name in NETWORKS:
        network = ipaddress.ip_network(name)
        if not any(network.overlaps(other) for other in taken):
            return network
    raise RuntimeError("this machine has an address in every documentation network")


def in_namespace(name, action):
    """action() run on a thread of its own that has entered namespace name; a socket it makes
    stays there."""
    result = {}

    def body():
        try:
            with open(f"/run/netns/{name}") as handle:
                if _libc.setns(handle.fileno(), CLONE_NEWNET) != 0:
                    raise OSError(ctypes.get_errno(), f"setns into {name}")
            result["value"] = action()
        except BaseException as error:  # handed to the caller
            result["error"] = error

    thread = threading.Thread(target=body, daemon=True)
    thread.start()
    thread.join()
    if "error" in result:
        raise result["error"]
    return result["value"]


def stop(process, grace=5):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    for pipe in (process.stdin, process.stdout):
        if pipe:
            pipe.close()


class Namespace:
    """One page's network: loopback and one tap on a side's switch."""

    def __init__(self, lab, role, side, address):
        self.lab, self.role, self.side = lab, role, side
        self.name = f"{lab.tag}-{role}"
        self.address = str(address)
        self.site_url = None

    def create(self):
        self.lab.run(["ip", "netns", "add", self.name])
        self.lab.namespaces.append(self.name)
        self.lab.run(["ip", "-n", self.name, "link", "set", "lo", "up"])
        plug = self.start(["vde_plug2tap", "-s", self.lab.switch(self.side), TAP])
        wait_until(lambda: plug.poll() is not None or subprocess.run(
            ["ip", "-n", self.name, "link", "show", TAP], capture_output=True).returncode == 0,
            f"the tap device in {self.name}")
        if plug.poll() is not None:
            raise RuntimeError(f"vde_plug2tap ended in {self.name}: {self.lab.log_of(plug)}")
        prefix = self.lab.network.prefixlen
        self.lab.run(["ip", "-n", self.name, "addr", "add", f"{self.address}/{prefix}",
                      "dev", TAP])
        self.lab.run(["ip", "-n", self.name, "link", "set", TAP, "up"])
        # Browsers gather no WebRTC candidate on a machine with no default route. This one
        # leads only onto the lab's switch: there is nothing else there to reach.
        self.lab.run(["ip", "-n", self.name, "route", "add", "default", "dev", TAP])
        return self

    def command(self, argv):
        return ["ip", "netns", "exec", self.name, *argv]

    def start(self, argv, **popen):
        return self.lab.start(self.command(argv), **popen)

    def connect(self, address, port):
        return in_namespace(self.name, lambda: socket.create_connection((address, port), 2))

    def serve_site(self, port=0):
        """The built site on 127.0.0.1 inside this namespace; its address."""
        server = self.start([sys.executable, os.path.join(ROOT, "scripts", "web_server.py"),
                             SITE, str(port)], stdout=subprocess.PIPE, text=True)
        self.site_url = server.stdout.readline().strip()
        if not self.site_url.startswith("http://"):
            raise RuntimeError(f"the web server did not start in {self.name}")
        return self.site_url

    def wrapper(self, program):
        """A script that runs program in this namespace, writing its process id first (the
        program keeps that id: each step execs the next)."""
        path = os.path.join(self.lab.dir, f"{self.role}-{os.path.basename(program)}")
        pid_file = path + ".pid"
        with open(path, "w") as script:
            script.write(f"#!/bin/sh\necho $$ > {pid_file}\n"
                         f"exec ip netns exec {self.name} {program} \"$@\"\n")
        os.chmod(path, 0o755)
        return path, pid_file


class Broker:
    """Mosquitto over WebSockets on the lab's network: the signalling network's stand-in."""

    def __init__(self, namespace):
        self.namespace = namespace
        self.url = f"ws://{namespace.address}:{BROKER_PORT}/mqtt"
        self.process = None

    def start(self):
        lab = self.namespace.lab
        config = os.path.join(lab.dir, "mosquitto.conf")
        # Mosquitto 2.0 refuses to start with no plain listener ("Unable to start any
        # listening sockets"): it counts only those. One on loopback that nothing uses.
        with open(config, "w") as out:
            out.write(f"listener 1883 127.0.0.1\nlistener {BROKER_PORT} "
                      f"{self.namespace.address}\nprotocol websockets\n"
                      "allow_anonymous true\npersistence false\n")
        os.chmod(config, 0o644)
        self.process = self.namespace.start(["mosquitto", "-c", config])
        wait_until(self._listening, "the broker to listen")
        return self

    def _listening(self):
        if self.process.poll() is not None:
            raise RuntimeError("mosquitto ended: " + self.namespace.lab.log_of(self.process))
        try:
            self.namespace.connect(self.namespace.address, BROKER_PORT).close()
            return True
        except OSError:
            return False

    def stop(self):
        if self.process:
            stop(self.process)


class LabChromium(Browser):
    """Headless Chromium with its page inside a namespace; chromedriver stays here."""

    def __init__(self, namespace, downloads):
        self.namespace = namespace
        binary, self.pid_file = namespace.wrapper("/usr/bin/chromium")
        super().__init__(downloads, CHROMIUM_FLAGS, binary=binary)

    def kill(self):
        """Ends the browser as a crash would: no goodbye to its peers."""
        with open(self.pid_file) as handle:
            os.kill(int(handle.read()), signal.SIGKILL)

    def quit(self):
        with contextlib.suppress(Exception):
            super().quit()


class LabFirefox(firefox.Firefox):
    """Headless Firefox inside a namespace, its remote protocol reached through a socket
    made there."""

    def __init__(self, namespace):
        self.namespace = namespace
        binary, self.pid_file = namespace.wrapper(firefox.firefox_path())
        super().__init__(binary=binary, prefs=FIREFOX_PREFS)

    def _connect(self, url):
        port = int(url.rsplit(":", 1)[1].split("/")[0])
        inside = self.namespace.connect("127.0.0.1", port)
        return websockets.connect(url, sock=inside, max_size=None, open_timeout=TIMEOUT)

    def kill(self):
        os.kill(self.process.pid, signal.SIGKILL)

    def quit(self):
        with contextlib.suppress(Exception):
            super().quit()


class Lab:
    """Two switches joined through a wirefilter of round_trip_ms delay (half each way) and
    loss_percent loss each way; namespaces are added with namespace()."""

    def __init__(self, round_trip_ms=0, loss_percent=0):
        self.tag = f"zk{os.getpid() % 100000}{secrets.token_hex(2)}"
        self.dir = tempfile.mkdtemp(prefix="zk-lab-")
        os.chmod(self.dir, 0o755)  # mosquitto reads its configuration as its own user
        self.processes, self.namespaces, self.logs = [], [], {}
        self.taken = {side: 0 for side in SIDES}
        self.round_trip_ms, self.loss_percent = round_trip_ms, loss_percent
        _stop_cleanly_on_sigterm()
        _open_labs.add(self)
        try:
            self.network = free_network()
            for side in SIDES:
                switch = self.start(["vde_switch", "-s", self.switch(side)])
                wait_until(lambda: switch.poll() is not None or
                           os.path.exists(os.path.join(self.switch(side), "ctl")),
                           f"the {side} switch")
            self.wirefilter = self.start(self.wirefilter_command())
        except BaseException:
            self.close()
            raise

    def wirefilter_command(self):
        command = ["wirefilter", "-N", "-v", f"{self.switch('near')}:{self.switch('far')}"]
        if self.round_trip_ms:
            command += ["-d", str(self.round_trip_ms / 2)]
        if self.loss_percent:
            command += ["-l", str(self.loss_percent)]
        return command

    def switch(self, side):
        return os.path.join(self.dir, f"switch-{side}")

    def run(self, argv):
        subprocess.run(argv, check=True, capture_output=True)

    def start(self, argv, **popen):
        """A process of the lab, ended by close(); its error output kept in a file. Its input
        stays an open pipe: VDE's programs read a console there and end at its end."""
        log = open(os.path.join(self.dir, f"log-{len(self.processes)}"), "w+")
        popen.setdefault("stdout", log)
        process = subprocess.Popen(argv, stdin=subprocess.PIPE, stderr=log, **popen)
        self.processes.append(process)
        self.logs[process.pid] = log
        return process

    def log_of(self, process):
        log = self.logs[process.pid]
        log.flush()
        log.seek(0)
        return log.read()

    def namespace(self, role, side):
        self.taken[side] += 1
        address = self.network[FIRST_HOST[side] + self.taken[side] - 1]
        return Namespace(self, role, side, address).create()

    def close(self):
        for process in reversed(self.processes):
            stop(process)
        for name in self.namespaces:
            self._end_what_is_left(name)
            subprocess.run(["ip", "netns", "del", name], capture_output=True)
        for log in self.logs.values():
            log.close()
        self.processes, self.namespaces = [], []
        shutil.rmtree(self.dir, ignore_errors=True)
        _open_labs.discard(self)

    @staticmethod
    def _end_what_is_left(name):
        """Browser helpers still in the lab's namespace: all of them the lab's own."""
        out = subprocess.run(["ip", "netns", "pids", name], capture_output=True, text=True)
        for pid in out.stdout.split():
            with contextlib.suppress(ProcessLookupError):
                os.kill(int(pid), signal.SIGKILL)


def offer_addresses(link):
    """The addresses of the WebRTC candidates in a host's copy-and-paste link."""
    text = link.split("#zk-join=zk1o.", 1)[1]
    sdp = zlib.decompress(base64.urlsafe_b64decode(text + "=" * (-len(text) % 4)), -15)
    return [line.split()[4] for line in sdp.decode().splitlines()
            if line.startswith("a=candidate:")]


class Pages:
    """The pages of a lab: namespaces with the site served in each on one port (the host's
    link then opens on the guest's own copy), their browsers, and the broker; close() ends
    them all."""

    def __init__(self, lab):
        self.lab = lab
        self.port = 0
        self.ends = []

    def namespace(self, role, side):
        namespace = self.lab.namespace(role, side)
        self.port = int(namespace.serve_site(self.port).rstrip("/").rsplit(":", 1)[1])
        return namespace

    def chromium(self, namespace):
        downloads = tempfile.mkdtemp(prefix=f"downloads-{namespace.role}-", dir=self.lab.dir)
        return self._kept(LabChromium(namespace, downloads))

    def firefox(self, namespace):
        return self._kept(LabFirefox(namespace))

    def broker(self):
        broker = Broker(self.lab.namespace("broker", "near")).start()
        self.ends.append(broker.stop)
        return broker

    def _kept(self, browser):
        self.ends.append(browser.quit)
        return browser

    def close(self):
        for end in reversed(self.ends):
            end()
        self.ends = []


_unavailable = []


class LabTest(unittest.TestCase):
    """A test with a lab of its own (self.lab, its pages self.pages), made in setUp and
    removed after, even when the test fails; skipped where no lab can be made."""

    round_trip_ms = 0
    loss_percent = 0

    def setUp(self):
        if not _unavailable:
            _unavailable.append(unavailable())
        if _unavailable[0]:
            self.skipTest(_unavailable[0])
        self.lab = Lab(self.round_trip_ms, self.loss_percent)
        self.addCleanup(self.lab.close)
        self.pages = Pages(self.lab)
        self.addCleanup(self.pages.close)
