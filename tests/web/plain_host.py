"""A plain static host, as a player puts the site on one: Python's http.server in a folder
of the test's own on a free port, with no headers of ours (no isolation, no Cache-Control:
only Last-Modified, from which the browser guesses how long a file stays fresh); and
versions of the built site that differ, made from its files with a marker planted in the
engine's script and in one of the page's modules."""

import os
import re
import shutil
import subprocess
import sys

from browser import ROOT, SITE

UNVERSIONED = ("index.html", "isolation-worker.js")


class PlainHost:
    def __init__(self, folder):
        self.folder = folder
        self.process = subprocess.Popen(
            [sys.executable, "-u", "-m", "http.server", "--bind", "127.0.0.1",
             "--directory", folder, "0"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        found = re.search(r"port (\d+)", self.process.stdout.readline())
        if not found:
            raise RuntimeError("the static host did not start")
        self.url = f"http://127.0.0.1:{found.group(1)}/"

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        self.process.stdout.close()


def make_version(folder, marker):
    """The built site's files in folder with the marker planted, made one version by the
    build's own step; returns the version's folder name (v-HASH)."""
    os.makedirs(folder)
    for name in os.listdir(SITE):
        path = os.path.join(SITE, name)
        if os.path.isfile(path) and name not in UNVERSIONED:
            shutil.copyfile(path, os.path.join(folder, name))
    plants = {"zarnkevot.js": "zkEngineMarker", "state.js": "zkPageMarker"}
    for name, variable in plants.items():
        with open(os.path.join(folder, name), "a") as f:
            f.write(f"\nglobalThis.{variable} = {marker!r};\n")
    out = subprocess.run(
        [sys.executable, os.path.join(ROOT, "scripts", "site_pack.py"), folder,
         os.path.join(ROOT, "web")], check=True, capture_output=True, text=True).stdout
    return "v-" + out.split()[-1]


def copy_over(source, target):
    """As a player copies a new version onto the host: new files, new modification times,
    nothing removed."""
    shutil.copytree(source, target, dirs_exist_ok=True, copy_function=shutil.copyfile)


# What the page has asked for so far, and the markers of the engine's script and the page.
SEEN = """({
  urls: performance.getEntriesByType('resource').map((e) => e.name),
  engine: globalThis.zkEngineMarker, page: globalThis.zkPageMarker,
  controlled: !!navigator.serviceWorker.controller,
})"""

KEPT = "caches.keys()"
