// The page's modules as the node tests import them: the sources in web/ as they are now,
// beside the modules the build makes (tables.js, and whatever else the site has that web/
// has not). They are put together once per test process in a folder of its own, so that an
// edit in web/ is tested without a rebuild. The built modules come from ZK_WEB_SITE, else the
// newer of build-web/site (the browser build) and build/page (the host build's tables).
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import process from "node:process";
import { fileURLToPath, pathToFileURL } from "node:url";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..", "..");
const sources = path.join(root, "web");

function builtFolder() {
  if (process.env.ZK_WEB_SITE) return process.env.ZK_WEB_SITE;
  const candidates = [path.join(root, "build-web", "site"), path.join(root, "build", "page")]
    .filter((folder) => fs.existsSync(path.join(folder, "tables.js")));
  if (!candidates.length) {
    throw new Error("no tables.js: build the game (cmake --build build) or the site first");
  }
  const age = (folder) => fs.statSync(path.join(folder, "tables.js")).mtimeMs;
  return candidates.sort((a, b) => age(b) - age(a))[0];
}

function mirror() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "zk-page-"));
  process.on("exit", () => fs.rmSync(folder, { recursive: true, force: true }));
  const built = builtFolder();
  for (const name of fs.readdirSync(built)) {
    if (name.endsWith(".js") && !fs.existsSync(path.join(sources, name))) {
      fs.copyFileSync(path.join(built, name), path.join(folder, name));
    }
  }
  for (const name of fs.readdirSync(sources)) {
    if (name.endsWith(".js")) fs.copyFileSync(path.join(sources, name), path.join(folder, name));
  }
  return folder;
}

export const site = mirror();

export function fromSite(file) {
  return import(pathToFileURL(path.join(site, file)).href);
}
