#!/usr/bin/env python3
"""The CPU a bout takes with no computer player, with one and with two, in the terminal build
(in a pseudo-terminal) and in the page (headless Chromium: its workers, and its whole renderer
process), for each build given, in one run: the builds take turns at every row, so the load of
the machine falls on all of them alike. A person's side presses a key every 0.3 s, as a
person who fights would: steps in, QUAN, JIAN, DA JUE (which needs 40 EP) in turn; a
computer's side is the computer's, at the strength given.

    computer_cpu.py [--seconds N] [--strength NAME] [--rounds N] [--gap S] LABEL=CHECKOUT ...

--gap sets a person's time between keys (0.3 s by default).

CHECKOUT is a tree with the terminal build in build/src/zarnkevot and the page in
build-web/site (scripts/web-build.sh); without any, this checkout as "this"."""

import argparse
import os
import stat
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import web_pace  # noqa: E402  (puts tests/web and bench/pacing on the path)
import browser as page_driver  # noqa: E402
import pty_pace  # noqa: E402
from selenium.webdriver.support.ui import Select  # noqa: E402

PRESS_GAP = 0.3
# Who the computer plays: the command line's words and the page's setting.
SEATS = [("no computer", [], ""), ("computer as player 2", ["--computer", "2"], "2"),
         ("computer on each side", ["--computer", "1", "--computer", "2"], "both")]
# Each person's keys in turn: three steps in, two QUAN, a DA JUE, a JIAN.
FIGHTING = {0: "dddssxq", 1: "4445527"}


def people_of(side):
    """The sides people play, for the page's setting of the computer's side."""
    return {"": [0, 1], "2": [0], "1": [1], "both": []}[side]


def press_as_people(send, wait, people, seconds, gap):
    """Each person's next key in turn, every `gap` seconds a side."""
    end = time.monotonic() + seconds
    turn = 0
    while time.monotonic() < end:
        if people:
            keys = FIGHTING[people[turn % len(people)]]
            send(keys[(turn // len(people)) % len(keys)])
            turn += 1
        wait(gap / max(1, len(people)))


def terminal_share(checkout, arguments, people, seconds, gap):
    """The terminal game's threads during `seconds` of a bout, as a share of one core."""
    directory = tempfile.mkdtemp(prefix="zk-computer-cpu-")
    program = os.path.join(checkout, "build", "src", "zarnkevot")
    # The game with the seat's options, as the one program pty_pace starts.
    wrapper = os.path.join(directory, "zarnkevot")
    with open(wrapper, "w") as script:
        script.write(f'#!/bin/sh\nexec "{program}" {" ".join(arguments)} "$@"\n')
    os.chmod(wrapper, stat.S_IRWXU)
    game = pty_pace.PtyGame(wrapper, directory, os.path.join(directory, "bout.cast"))
    try:
        game.start_bout()
        game.keep_reading(0.3)
        cpu0, wall0 = game.cpu_seconds(), time.monotonic()
        press_as_people(game.send, game.keep_reading, people, seconds, gap)
        return (game.cpu_seconds() - cpu0) / (time.monotonic() - wall0)
    finally:
        game.stop()


def page_share(checkout, side, strength, people, seconds, gap):
    """The page's workers and its renderer process during `seconds` of a bout."""
    page_driver.SITE = os.path.join(checkout, "build-web", "site")
    server = page_driver.Server()
    browser = page_driver.Browser(tempfile.mkdtemp(prefix="zk-computer-cpu-"))
    keypad = page_driver.Keys
    digits = {"2": keypad.NUMPAD2, "4": keypad.NUMPAD4, "5": keypad.NUMPAD5, "7": keypad.NUMPAD7}
    try:
        browser.driver.get(server.url)
        browser.wait_text("GAME MENU")
        if side:
            Select(browser.driver.find_element("id", "computer-side")).select_by_value(side)
            Select(browser.driver.find_element("id", "computer-strength")).select_by_value(
                strength)
            browser.driver.refresh()
            browser.wait_text("GAME MENU")
        browser.start_bout()
        time.sleep(0.3)
        workers0, renderer0 = web_pace.worker_cpu_seconds(browser)
        wall0 = time.monotonic()
        press_as_people(lambda key: browser.keys(digits.get(key, key)), time.sleep, people,
                        seconds, gap)
        workers1, renderer1 = web_pace.worker_cpu_seconds(browser)
        wall = time.monotonic() - wall0
        return (workers1 - workers0) / wall, (renderer1 - renderer0) / wall
    finally:
        browser.quit()
        server.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seconds", type=float, default=8.0)
    parser.add_argument("--strength", default="strong")
    parser.add_argument("--rounds", type=int, default=1)
    parser.add_argument("--gap", type=float, default=PRESS_GAP)
    parser.add_argument("builds", nargs="*", help="LABEL=CHECKOUT")
    args = parser.parse_args()
    builds = [b.split("=", 1) for b in args.builds] or [["this", page_driver.ROOT]]
    print(f"CPU of {args.seconds:.0f} s of a bout, as a share of one core; a computer plays "
          f"{args.strength}; a person presses a key every {args.gap} s")
    print("  load average before: %.1f %.1f %.1f" % os.getloadavg())
    print(f"  {'seats':24} {'build':10} {'terminal':>9} {'page workers':>13} {'renderer':>9}")
    for _ in range(args.rounds):
        for label, arguments, side in SEATS:
            people = people_of(side)
            for name, checkout in builds:
                strength = ["--strength", args.strength] if arguments else []
                terminal = terminal_share(checkout, arguments + strength, people, args.seconds,
                                          args.gap)
                workers, renderer = page_share(checkout, side, args.strength, people,
                                               args.seconds, args.gap)
                print(f"  {label:24} {name:10} {terminal * 100:8.2f}% {workers * 100:12.2f}% "
                      f"{renderer * 100:8.1f}%", flush=True)
    print("  load average after: %.1f %.1f %.1f" % os.getloadavg())


if __name__ == "__main__":
    main()
