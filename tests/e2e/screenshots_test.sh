#!/bin/sh
# Usage: screenshots_test.sh SCREENSHOTS GAME CHECKER GLYPH_SHEET
# Makes the README's pictures in a scratch folder and checks that each shows its screen.
set -eu
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
"$1" "$2" "$dir" "$4" >/dev/null
python3 "$3" "$dir" "$4"
