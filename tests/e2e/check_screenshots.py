"""Checks the pictures in a folder: each is well-formed SVG with one text line per row of
its screen, and the rows hold the texts that screen shows.

Usage: python3 check_screenshots.py FOLDER
"""
import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

SVG = "{http://www.w3.org/2000/svg}"

# Picture, rows of its screen, texts it must show.
EXPECTED = {
    "title.svg": (25, ["          Z A R N   K E V O T", "             VER  2011(3.00)",
                       "             GAME  START..."]),
    "help.svg": (30, ["HELP FOR THE GAME:", "   x : DA JUE              |     2 : DA JUE",
                      ">>>>>>>>>>>>PRESS ANY KEYS TO RETURN."]),
    "da-jue.svg": (25, ["USE DA JUE ZHAO!", "############", "ALICE       VS      BOB"]),
    "quan.svg": (25, ["\u263b", "ALICE       VS      BOB", "Press 'P' to pause"]),
    "result.svg": (25, ["ALICE  IS THE WINNER!", "WINNER'S SCORE :", "4.EXIT"]),
}


def rows_of(path):
    root = ElementTree.parse(path).getroot()
    if root.tag != SVG + "svg":
        raise ValueError(f"{path.name}: the root is {root.tag}, not an SVG picture")
    return ["".join(t.itertext()).replace("\u00a0", " ") for t in root.iter(SVG + "text")]


def main():
    folder = Path(sys.argv[1])
    failures = []
    for name, (height, texts) in EXPECTED.items():
        try:
            rows = rows_of(folder / name)
        except (OSError, ElementTree.ParseError, ValueError) as error:
            failures.append(f"{name}: {error}")
            continue
        if len(rows) != height:
            failures.append(f"{name}: {len(rows)} text rows, not {height}")
        screen = "\n".join(rows)
        failures += [f"{name}: no {text!r} in\n{screen}" for text in texts if text not in screen]
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
