// The built site, whose modules the node tests import: the page's own beside the tables the
// build made (ZK_WEB_SITE, or build-web/site of this tree).
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..", "..");
export const site = process.env.ZK_WEB_SITE || path.join(root, "build-web", "site");

export function fromSite(file) {
  return import(pathToFileURL(path.join(site, file)).href);
}
