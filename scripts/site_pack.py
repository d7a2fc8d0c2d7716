#!/usr/bin/env python3
"""Makes the built site one version, named by its content: every file the page asks for
(the page's modules bundled into few by esbuild, its styles, the engine's script, worker and
WebAssembly, the glyph sheet, the app's manifest and icons) goes into the folder v-HASH/,
HASH from all their bytes, and index.html names that folder as its base, with a preload for
each file the start needs. A visit after an update thus gets all of one version, never a mix of two: a new
index.html names a new folder, and an old one still loading finds its own folder's files.
The service worker (isolation-worker.js) is given the version and its files to keep.

    site_pack.py SITE WEB

SITE holds the build's files (what the site's rules put there); WEB is the page's source
folder, whose index.html and isolation-worker.js are written into SITE with the version.
"""

import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

import glyph_sheet
import site_icons

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
UNVERSIONED = ("index.html", "isolation-worker.js")
ENGINE = ("zarnkevot.js", "zarnkevot.wasm", "zarnkevot.worker.js")
# The bundle's entries: the page, and the hooks that other parts and tests import by name
# (their own file, sharing the page's modules, not a second copy of them).
ENTRIES = ("page.js", "hooks.js")
IMPORTED = re.compile(r"""\b(?:import|from)\s*["']\./([\w.-]+\.js)["']""")
SITE_LINE = re.compile(r"^const site = .*;$", re.M)
# The bundle's chunk of the signalling library (web-vendor.sh's trystero.js).
ON_DEMAND = "trystero"


def app_files(site):
    """The manifest and icons, name to bytes."""
    with open(os.path.join(site, "unifont-cp437.png"), "rb") as f:
        glyphs = glyph_sheet.read_sheet(f.read())
    files = {f"icon-{size}.png": site_icons.icon_png(glyphs, size) for size in (192, 512)}
    manifest = {
        "name": "ZARN KEVOT 2011", "short_name": "ZARN KEVOT",
        "description": "A fighting game for two people sharing one keyboard.",
        "start_url": "../", "scope": "../", "display": "fullscreen",
        "background_color": "#000000", "theme_color": "#0000aa",
        "icons": [{"src": name, "sizes": name[5:-4] + "x" + name[5:-4], "type": "image/png",
                   "purpose": "any maskable"} for name in sorted(files)],
    }
    files["manifest.webmanifest"] = json.dumps(manifest, indent=1).encode()
    return files


def bundle(site):
    """The page's modules (the site's, beside the tables the build wrote there) in few files:
    name to bytes."""
    esbuild = os.path.join(ROOT, "node_modules", ".bin", "esbuild")
    if not os.access(esbuild, os.X_OK):
        sys.exit("site_pack.py: no esbuild: run `npm install` in the source folder")
    with tempfile.TemporaryDirectory(prefix="zk-bundle-") as out:
        subprocess.run([esbuild, "--bundle", "--splitting", "--format=esm", "--minify",
                        "--target=es2022", "--log-level=warning", f"--outdir={out}",
                        *(os.path.join(site, name) for name in ENTRIES)], check=True)
        files = {}
        for name in sorted(os.listdir(out)):
            with open(os.path.join(out, name), "rb") as f:
                files[name] = f.read()
        return files


def version_files(site):
    """Every file of the version, name to bytes: the engine's, the bundle, the styles and
    pictures, the app's."""
    files = {}
    for name in sorted(os.listdir(site)):
        path = os.path.join(site, name)
        bundled = name.endswith(".js") and name not in ENGINE
        if os.path.isfile(path) and name not in UNVERSIONED and not bundled:
            with open(path, "rb") as f:
                files[name] = f.read()
    files.update(bundle(site))
    files.update(app_files(site))
    return files


def version_of(files):
    digest = hashlib.sha256()
    for name, data in sorted(files.items()):
        digest.update(f"{name}\0{len(data)}\0".encode())
        digest.update(data)
    return digest.hexdigest()[:16]


def module_graph(files, entry):
    """The modules the entry imports, directly or not, itself first."""
    found, todo = [], [entry]
    while todo:
        name = todo.pop(0)
        if name in found or name not in files:
            continue
        found.append(name)
        todo += IMPORTED.findall(files[name].decode())
    return found


def head_links(files, folder):
    """What index.html's head gains: the version's folder as its base, the app's manifest,
    and preloads so that the engine and every module are asked for at once."""
    links = [f'<base href="{folder}/">',
             '<link rel="manifest" href="manifest.webmanifest">',
             '<link rel="icon" href="icon-192.png" type="image/png">',
             '<link rel="apple-touch-icon" href="icon-192.png">',
             '<link rel="preload" href="zarnkevot.js" as="script">',
             '<link rel="preload" href="zarnkevot.wasm" as="fetch" crossorigin>',
             '<link rel="preload" href="unifont-cp437.png" as="image">']
    links += [f'<link rel="modulepreload" href="{name}">'
              for name in module_graph(files, "page.js")]
    return "\n".join(links) + "\n"


def write_version(site, folder, files):
    """The folder of the version, whole before anything names it; older ones removed."""
    final = os.path.join(site, folder)
    if not os.path.isdir(final):
        partial = final + ".part"
        shutil.rmtree(partial, ignore_errors=True)
        os.makedirs(partial)
        for name, data in files.items():
            with open(os.path.join(partial, name), "wb") as f:
                f.write(data)
        os.rename(partial, final)
    for name in os.listdir(site):
        if name.startswith("v-") and name != folder:
            shutil.rmtree(os.path.join(site, name))


def write_text(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    site, web = sys.argv[1], sys.argv[2]
    files = version_files(site)
    missing = [name for name in ENGINE[:2] + ("page.js",) if name not in files]
    if missing:
        sys.exit(f"site_pack.py: {site} has no {', '.join(missing)}")
    version = version_of(files)
    folder = f"v-{version}"
    write_version(site, folder, files)
    with open(os.path.join(web, "index.html"), encoding="utf-8") as f:
        page = f.read()
    # The base first in the head: every relative address after it is the version's.
    page = page.replace('<meta charset="utf-8">\n',
                        '<meta charset="utf-8">\n' + head_links(files, folder), 1)
    page = re.sub(r'<link rel="icon" href="data:,">\n', "", page)
    with open(os.path.join(web, "isolation-worker.js"), encoding="utf-8") as f:
        worker = f.read()
    # The signalling library is loaded only when network play is opened, which wants a network
    # anyway: kept when first asked for, not fetched by every visit.
    kept = {"version": version, "folder": folder,
            "files": sorted(name for name in files if not name.startswith(ON_DEMAND))}
    worker, count = SITE_LINE.subn(f"const site = {json.dumps(kept)};", worker, 1)
    if count != 1:
        sys.exit("site_pack.py: isolation-worker.js has no line `const site = ...;`")
    # The worker first: a page that names the new folder finds a worker that keeps it.
    write_text(os.path.join(site, "isolation-worker.js"), worker)
    write_text(os.path.join(site, "index.html"), page)
    print(f"site version {version}")


if __name__ == "__main__":
    main()
