#!/usr/bin/env python3
"""Measures playing with someone far away through the tests' network lab (tests/web/
netlab.py, as root): the host's page and the guest's in namespaces of their own, meeting by
the room code through the lab's MQTT broker, joined through a wirefilter that gives 0, 50
and 150 ms of round-trip delay and 2% loss each way. For each it prints the time from
opening the link to both pages playing, the guest's key to the guest's screen and the host's
key to the host's screen (median, p99), and the bytes a second the host sends during a
stretch of bout to one guest and then to one guest and three watchers, beside what the
terminal's renderer writes for the same frames (build/bench/terminal/render_bench after a
native build).

Every wait is on something the pages show, bounded by ZK_WEB_TIMEOUT (60 s) with a message
naming what did not come. Usage: netplay_net.py [RUNS] (the table is printed after each)."""

import base64
import os
import statistics
import subprocess
import sys
import time
import types

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
from browser import Keys  # noqa: E402
import netlab  # noqa: E402
from test_netplay import Player  # noqa: E402

CONDITIONS = (("0 ms", 0, 0), ("50 ms", 50, 0), ("150 ms", 150, 0), ("2% loss", 0, 2))
GUEST_STEPS = 30
HOST_STEPS = 20
# After each step is shown: a quick person's pace, far under the host's limit for a guest.
FRAME_GAP = 0.15
STRETCH = ["s", "5", "d", "4", "s", "5", "q", "7", "x", "e", "9", "s", "5"]
STRETCH_GAP = 0.8
RENDER_BENCH = os.environ.get("ZK_RENDER_BENCH",
                              os.path.join(ROOT, "build", "bench", "terminal", "render_bench"))

# Each frame the page shows, as render_bench --frames reads them.
RECORD_FRAMES = """
const done = arguments[arguments.length - 1];
import("./hooks.js").then((hooks) => {
  window.zkBenchFrames = [];
  window.zkBenchStop = hooks.onFrame((f) => {
    const bytes = new Uint8Array(4 + f.cells.length);
    bytes.set([f.mode, f.width, f.height, f.background]);
    bytes.set(f.cells, 4);
    zkBenchFrames.push(bytes);
  });
  done(true);
}, (error) => done(String(error)));
"""
RECORDED = """
zkBenchStop();
let binary = "";
for (const frame of zkBenchFrames) for (const b of frame) binary += String.fromCharCode(b);
return btoa(binary);
"""


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


def join(host, guest):
    """The guest's page opened from the host's link, the room code met through the lab's
    broker; the milliseconds from opening the link to both pages playing."""
    host.open(host.url)
    host.browser.wait_text("GAME MENU")
    host.click("far-host")
    link = host.browser.wait_for(lambda: "#zk-room=" in host.value("far-link") and
                                 host.value("far-link"), "the host's link with its code")
    guest.use_lab_settings()
    start = time.monotonic()
    guest.go(link)
    guest.browser.wait_text("GAME MENU")
    host.wait_status("is connected")
    return (time.monotonic() - start) * 1000, link


def watch(host, watchers, link):
    for watcher in watchers:
        watcher.use_lab_settings()
        watcher.go(link)
    for watcher in watchers:
        watcher.wait_status("you are watching")
    host.browser.wait_for(lambda: len(host.people()) == 1 + len(watchers),
                          f"the host's panel to list {1 + len(watchers)} people")


def start_bout(host, guest):
    host.browser.keys("1")
    for name in ("ALICE", "BOB", "Y"):
        host.browser.wait_for(lambda: host.state("zkPage.frame.mark.shape"), "a prompt")
        host.browser.type_line(name)
        host.browser.wait_for(lambda: not host.state("zkPage.frame.mark.shape") or
                              host.state("zkPage.frame.mark.row") > 4, "the next line")
    for page in (host, guest):
        page.browser.wait_for(page.heads, "both fighters standing")


def steps(player, keys, fighter, count, figure):
    """count steps of fighter from player's keyboard, each waited for on its screen; the
    page's own key-to-screen figures (figure, a list in the page) for them."""
    player.state(f"{figure}.length = 0")
    for i in range(count):
        before = player.browser.wait_for(player.heads, "both fighters standing")
        player.browser.keys(keys[i % 2])
        player.browser.wait_for(
            lambda: (player.heads() or before)[fighter] != before[fighter],
            f"step {i + 1} of fighter {fighter + 1} on its player's screen")
        player.browser.wait_for(lambda: player.state(f"{figure}.length") > i,
                                f"the key-to-screen figure of step {i + 1}")
        time.sleep(FRAME_GAP)
    return player.state(figure)


def sent(host):
    """The host's time and the bytes it has sent to each peer."""
    return host.state("[performance.now(), [...zkNetplay.hosting.peers.values()]"
                      ".map((p) => p.session.figures.bytes)]")


def stretch(host, guest):
    """A stretch of bout with steps, hits and a DA JUE; the seconds, the bytes the host sent
    and the frames its page showed."""
    error = host.browser.driver.execute_async_script(RECORD_FRAMES)
    if error is not True:
        raise RuntimeError(f"could not watch the host's frames: {error}")
    before = sent(host)
    for key in STRETCH:
        (guest if key.isdigit() else host).browser.keys(key)
        time.sleep(STRETCH_GAP)
    after = sent(host)
    frames = base64.b64decode(host.browser.driver.execute_script(RECORDED))
    if len(after[1]) != len(before[1]):
        raise RuntimeError("someone joined or left during the stretch")
    return (after[0] - before[0]) / 1000, sum(after[1]) - sum(before[1]), frames


def terminal_bytes(frames, lab):
    """What render_bench says the terminal's renderer writes for frames, or None."""
    if not os.access(RENDER_BENCH, os.X_OK):
        return None
    path = os.path.join(lab.dir, "frames")
    with open(path, "wb") as out:
        out.write(frames)
    out = subprocess.run([RENDER_BENCH, "--frames", path], capture_output=True, text=True,
                         check=True).stdout
    return int(out.split()[2])


def measure(round_trip_ms, loss_percent):
    lab = netlab.Lab(round_trip_ms, loss_percent)
    run = types.SimpleNamespace(pages=netlab.Pages(lab))
    try:
        run.broker = run.pages.broker()
        host = Player(run, "host", "near")
        guest = Player(run, "guest")
        joined, link = join(host, guest)
        start_bout(host, guest)
        guest_ms = steps(guest, (Keys.NUMPAD4, "6"), 1, GUEST_STEPS,
                         "zkNetplay.session.figures.keyToScreen")
        host_ms = steps(host, ("d", "a"), 0, HOST_STEPS, "zkPage.figures.keyToScreen")
        seconds, one, frames = stretch(host, guest)
        terminal = terminal_bytes(frames, lab)
        watch(host, [Player(run, f"watcher{i}") for i in range(1, 4)], link)
        watched_seconds, four, watched_frames = stretch(host, guest)
        watched_terminal = terminal_bytes(watched_frames, lab)
    finally:
        run.pages.close()
        lab.close()
    return {"joined": joined, "guest": guest_ms, "host": host_ms,
            "sent": one / seconds, "terminal": per_second(terminal, seconds),
            "watched": four / watched_seconds,
            "watched terminal": per_second(watched_terminal, watched_seconds)}


def per_second(count, seconds):
    return count / seconds if count is not None else None


def beside(sent, terminal, peers=1):
    """Sent bytes a second, the terminal renderer's for the same frames, and their ratio for
    each peer."""
    if not terminal:
        return f"{sent:6.0f} |      - |     -"
    return f"{sent:6.0f} | {terminal:6.0f} | {sent / peers / terminal:5.2f}x"


def row(label, figures):
    g, h = figures["guest"], figures["host"]
    return (f"| {label:8} | {figures['joined']:7.0f} | {statistics.median(g):6.1f} / "
            f"{percentile(g, 99):6.1f} | {statistics.median(h):5.1f} / {percentile(h, 99):5.1f} "
            f"| {beside(figures['sent'], figures['terminal'])} "
            f"| {beside(figures['watched'], figures['watched terminal'], 4)} |")


def main():
    reason = netlab.unavailable()
    if reason:
        sys.exit(f"netplay_net.py: {reason}")
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 1
    for run in range(1, runs + 1):
        wall = time.monotonic()
        print(f"Run {run} of {runs}: headless Chromiums in the network lab, no STUN; "
              f"{GUEST_STEPS} guest and {HOST_STEPS} host steps, stretches of bout of "
              f"{len(STRETCH) * STRETCH_GAP:.0f} s for the bytes")
        print("| path | link to playing, ms | guest key to guest screen, ms, median / p99 "
              "| host key to host screen | host sends to 1 guest, B/s | terminal renderer, "
              "B/s | ratio | to 1 guest + 3 watchers, B/s | terminal renderer, B/s "
              "| ratio a peer |")
        print("|---|---|---|---|---|---|---|---|---|---|")
        for label, delay, loss in CONDITIONS:
            print(row(label, measure(delay, loss)), flush=True)
        print(f"run took {time.monotonic() - wall:.0f} s", flush=True)


if __name__ == "__main__":
    main()
