#!/usr/bin/env python3
"""Plays a bout of continuous moves in each given build of the game, one after another in a
pseudo-terminal, and prints side by side: the game's CPU as a share of one core during the
bout, the length of its action frames and delay units (median, p1, p99) from the times of its
writes to the terminal (its own --record), and the lengths computed from its speed test.

    pty_pace.py [--seconds N] LABEL=PROGRAM[@CPUS] ...

@CPUS runs the program under taskset -c CPUS. Also imported by bench/web/web_pace.py, which
plays the same bout in the page."""

import argparse
import json
import os
import re
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                "web"))
import terminal_game  # noqa: E402
from terminal_game import TerminalGame  # noqa: E402

# The recording's writes are text: the same escape sequences, taken out of it.
ESCAPES = re.compile(terminal_game.ESCAPES.pattern.decode())

# The bout: both players punch without a pause (a key every KEY_GAP seconds, alternately), so
# every frame is an action frame; between the punching, each player's DA JUE twice, whose
# beam steps are 0.3 + 0.5 delay units each while the other stands at the start.
KEY_GAP = 0.03
PUNCHES = ("s", "5")
SPECIALS = ("x", "2", "x", "2")
BEAM_UNITS = 0.8
SPECIAL_GAP = 0.25


class PtyGame(TerminalGame):
    """The game in a pseudo-terminal, its writes recorded with their times (--record)."""

    def __init__(self, program, directory, record, cpus=None):
        super().__init__(program, directory, ("--record", record), cpus)


def play_bout(send, pump, seconds):
    """The bout's keys for at least `seconds`: punching, with a special move now and then."""
    specials = list(SPECIALS)
    stretch = seconds / (len(specials) + 1)
    start = time.monotonic()
    turn = 0
    next_special = start + stretch
    while time.monotonic() - start < seconds:
        if specials and time.monotonic() >= next_special:
            send(specials.pop(0))
            next_special += stretch
            # A later command in the same frame would replace the special move.
            pump(SPECIAL_GAP)
        else:
            send(PUNCHES[turn % 2])
            turn += 1
        pump(KEY_GAP)


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, max(0, round(share * (len(ordered) - 1))))]


def spread(values):
    return statistics.median(values), percentile(values, 0.01), percentile(values, 0.99)


def read_record(path):
    """The writes of a recording: (seconds, text) each."""
    writes = []
    with open(path) as record:
        next(record)  # the header
        for line in record:
            seconds, kind, text = json.loads(line)
            if kind == "o":
                writes.append((seconds, ESCAPES.sub("", text).replace(" ", "")))
    return writes


def kinds_of_writes(writes):
    """What each terminal write is: a DA JUE's banner (with its beam's first step), a later
    step of the beam, or the start of an action frame. A write holds only what changed."""
    marks = []
    for t, text in writes:
        kind = "banner" if "USEDAJUE" in text else "step" if "#" in text else "frame"
        marks.append((t, kind))
    return marks


def speed_test_seconds(writes):
    """From the speed test's text showing to the bout screen showing."""
    tested = next(t for t, text in writes if "Testingspeed" in text)
    return next(t for t, text in writes if t > tested) - tested


def pace_of(marks, bout_from, bout_to):
    """The action frames and delay units (ms) between the times bout_from and bout_to, from
    (seconds, kind) marks: each interval up to a frame's start or a banner is an action frame;
    each from a banner or step to the next step is a beam step, BEAM_UNITS delay units; the
    one after a beam's last step holds that step and the rest of its frame, so it is neither."""
    frames, units = [], []
    beam = False
    for (t0, _), (t1, kind) in zip(marks, marks[1:]):
        if t1 > bout_to:
            break
        if t0 >= bout_from:
            if kind == "banner" and not beam:
                frames.append((t1 - t0) * 1000)  # the frame before the special move
            elif kind in ("banner", "step"):
                units.append((t1 - t0) * 1000 / BEAM_UNITS)
            elif not beam:
                frames.append((t1 - t0) * 1000)
        beam = kind in ("banner", "step")
    return frames, units


def last_write(record):
    with open(record) as r:
        return json.loads(r.readlines()[-1])[0]


def run_terminal(program, seconds, cpus=None):
    """One build: CPU share, frames, units and the speed test's seconds."""
    directory = tempfile.mkdtemp(prefix="zk-pty-pace-")
    record = os.path.join(directory, "bout.cast")
    game = PtyGame(program, directory, record, cpus)
    try:
        game.start_bout()
        game.keep_reading(0.3)
        bout_from = last_write(record) + 0.25
        cpu0, wall0 = game.cpu_seconds(), time.monotonic()
        play_bout(game.send, game.pump, seconds)
        game.keep_reading(0.5)
        cpu = (game.cpu_seconds() - cpu0) / (time.monotonic() - wall0)
        bout_to = last_write(record)  # before the writes that give the terminal back
    finally:
        game.stop()
    writes = read_record(record)
    frames, units = pace_of(kinds_of_writes(writes), bout_from, bout_to)
    return cpu, frames, units, speed_test_seconds(writes)


def row(label, cpu, frames, units, tested):
    frame_ms, unit_ms = tested * 1000 / 50, tested * 1000 / 100
    fm, f1, f99 = spread(frames)
    um, u1, u99 = spread(units)
    worst = max(abs(v / frame_ms - 1) for v in (f1, f99))
    worst_unit = max(abs(v / unit_ms - 1) for v in (u1, u99))
    return (f"  {label:22} {cpu * 100:5.1f}%  {fm:6.1f} {f1:6.1f} {f99:6.1f}  {frame_ms:6.2f}"
            f"  {um:5.1f} {u1:5.1f} {u99:5.1f}  {unit_ms:5.2f}  {worst * 100:4.1f}% {worst_unit * 100:4.1f}%"
            f"  {len(frames):4d} {len(units):4d}"), fm, um


HEADER = ("  build                    CPU   frame: median    p1    p99  computed"
          "  unit: med    p1   p99  comp.  off p1/p99   frames units")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seconds", type=float, default=15.0)
    parser.add_argument("runs", nargs="+", help="LABEL=PROGRAM[@CPUS]")
    args = parser.parse_args()
    print(f"Pace of a bout of continuous moves, {args.seconds:.0f} s in a pseudo-terminal "
          "(ms; CPU as a share of one core;")
    print("  computed = the speed test's seconds / 50 and / 100; off = the farther of p1 and p99 "
          "from it)")
    print("  load average before: %.1f %.1f %.1f" % os.getloadavg())
    print(HEADER)
    medians = []
    for run in args.runs:
        label, program = run.split("=", 1)
        cpus = label.split("@", 1)[1] if "@" in label else None
        line, fm, um = row(label, *run_terminal(program, args.seconds, cpus))
        medians.append((fm, um))
        print(line, flush=True)
    if len(medians) > 1:
        frames = [m[0] for m in medians]
        units = [m[1] for m in medians]
        print(f"  slowest / fastest median: frame {max(frames) / min(frames):.3f}x, "
              f"unit {max(units) / min(units):.3f}x")
    print("  load average after: %.1f %.1f %.1f" % os.getloadavg())


if __name__ == "__main__":
    sys.exit(main())
