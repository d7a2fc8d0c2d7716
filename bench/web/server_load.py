#!/usr/bin/env python3
"""The local server under idle connections and a burst of connects, before and after: the
server as it was at a given commit (default: the one before it was bounded) beside the one
in this tree, in one run. Prints threads and memory with N idle connections, how many of
them the server had closed after a few seconds, and how long a burst of 300 connects took
to be answered (the slowest and the median).

Usage: bench/web/server_load.py [--idle N] [--before COMMIT]"""

import argparse
import os
import socket
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def start(server_file, site):
    process = subprocess.Popen([sys.executable, server_file, site, "0"],
                               stdout=subprocess.PIPE, text=True)
    port = int(process.stdout.readline().strip().rstrip("/").rsplit(":", 1)[1])
    return process, port


def status_of(pid):
    fields = {}
    with open(f"/proc/{pid}/status") as file:
        for line in file:
            name, _, value = line.partition(":")
            fields[name] = value.strip()
    return int(fields["Threads"]), int(fields["VmRSS"].split()[0]) / 1024


def still_open(connection):
    connection.setblocking(False)
    try:
        return connection.recv(1) != b""
    except BlockingIOError:
        return True
    except OSError:
        return False


def burst(port, count=300):
    """Seconds from each connect to its reply's first byte."""
    started, connections = [], []
    for _ in range(count):
        started.append(time.monotonic())
        connection = socket.socket()
        connection.settimeout(30)
        connection.connect(("127.0.0.1", port))
        connection.sendall(b"GET /index.html HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
        connections.append(connection)
    waits = []
    for begun, connection in zip(started, connections):
        connection.recv(1)
        waits.append(time.monotonic() - begun)
        connection.close()
    return max(waits), statistics.median(waits)


def descriptors(pid):
    return len(os.listdir(f"/proc/{pid}/fd"))


def open_idle(pid, port, count, batch=4, bound=10.0):
    """count silent connections, each taken by the server (its descriptors show it) before
    the next few are made: a server with a short backlog would otherwise leave the rest in
    the kernel's retries, and neither threads nor memory would show them."""
    made, base = [], descriptors(pid)
    while len(made) < count:
        for _ in range(min(batch, count - len(made))):
            made.append(socket.create_connection(("127.0.0.1", port)))
        deadline = time.monotonic() + bound
        while descriptors(pid) < base + len(made):
            if time.monotonic() > deadline:
                raise RuntimeError(f"the server took only {descriptors(pid) - base} "
                                   f"of {len(made)} connections")
            time.sleep(0.001)
    return made


def measure(name, server_file, site, idle_count):
    process, port = start(server_file, site)
    idle = []
    try:
        idle = open_idle(process.pid, port, idle_count)
        threads, rss = status_of(process.pid)
        slowest, median = burst(port)
        time.sleep(6.0)
        closed = sum(1 for connection in idle if not still_open(connection))
        return name, threads, rss, closed, slowest, median
    finally:
        for connection in idle:
            connection.close()
        process.kill()
        process.wait()
        process.stdout.close()


def main():
    options = argparse.ArgumentParser()
    options.add_argument("--idle", type=int, default=3000)
    options.add_argument("--before", default="f223afd")
    args = options.parse_args()
    import resource
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    with tempfile.TemporaryDirectory() as scratch:
        before = os.path.join(scratch, "web_server_before.py")
        with open(before, "w") as file:
            file.write(subprocess.check_output(
                ["git", "-C", ROOT, "show", f"{args.before}:scripts/web_server.py"], text=True))
        site = os.path.join(scratch, "site")
        os.mkdir(site)
        with open(os.path.join(site, "index.html"), "w") as file:
            file.write("<!doctype html><title>x</title>\n")
        rows = [measure(f"before ({args.before})", before, site, args.idle),
                measure("now", os.path.join(ROOT, "scripts", "web_server.py"), site, args.idle)]
    print(f"{args.idle} idle connections, then a burst of 300 connects")
    print(f"{'server':<20} {'threads':>8} {'RSS MB':>8} {'idle closed after 7 s':>22} "
          f"{'burst slowest s':>16} {'burst median s':>15}")
    for name, threads, rss, closed, slowest, median in rows:
        print(f"{name:<20} {threads:>8} {rss:>8.1f} {closed:>22} {slowest:>16.3f} {median:>15.4f}")
    (_, t0, r0, _, s0, _), (_, t1, r1, _, s1, _) = rows
    print(f"ratios before/now: threads {t0 / t1:.0f}x, memory {r0 / r1:.1f}x, "
          f"slowest burst reply {s0 / max(s1, 1e-6):.1f}x")


if __name__ == "__main__":
    main()
