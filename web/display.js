// Showing frames: the engine's, copied out of shared memory when it says one is ready, or a
// frame from elsewhere handed in whole. Each shown frame goes to the canvas, to the screen's
// text element, and to every frame listener.
import { drawCells, colourOf, fitCells } from "./cells.js";
import { copyFrame, frameLines } from "./frame.js";
import { page, $ } from "./state.js";
import { frameLayout } from "./tables.js";

const frameListeners = new Set();
const shownLines = [];  // the screen's text element: a text node and its line for each row
let shownBackground = null;  // the page's background as last set: the style reads it back as rgb()

// listener(frame) after each frame the page shows; returns a function that stops it.
export function onFrame(listener) {
  frameListeners.add(listener);
  return () => frameListeners.delete(listener);
}

// The engine said a frame is ready.
export function showEngineFrame() {
  Atomics.store(page.frameWords, frameLayout.notice, 0);
  const frame = copyFrame(page.frameWords, page.frameBytes);
  if (!frame) {
    setTimeout(showEngineFrame, 0);  // torn by the next frame: read that one instead
    return;
  }
  showFrame(frame);
  noteFigures();
  for (const listener of frameListeners) listener(frame);
}

// listener(frame) after each frame drawn, the engine's or one from elsewhere (what a page's
// controls follow to know the screen); returns a function that stops it.
const shownListeners = new Set();

export function onShown(listener) {
  shownListeners.add(listener);
  return () => shownListeners.delete(listener);
}

// A frame that did not come from this page's engine: drawn as the engine's would be.
export function showFrame(frame) {
  const before = page.frame && `${page.frame.width}x${page.frame.height}`;
  page.frame = frame;
  showLines(frameLines(frame));
  if (before !== `${frame.width}x${frame.height}`) layout();
  drawFrame();
  for (const listener of shownListeners) listener(frame);
}

// The screen's text, one text node a row (its line break included), so a frame lays out only
// the rows whose text changed: most frames of a bout move a fighter across a few rows.
function showLines(lines) {
  const screen = $("screen");
  if (lines.length !== shownLines.length) {
    shownLines.length = 0;
    screen.replaceChildren(...lines.map(() => {
      const node = document.createTextNode("");
      shownLines.push({ node, line: null });
      return node;
    }));
  }
  lines.forEach((line, row) => {
    const shown = shownLines[row];
    if (shown.line === line) return;
    shown.node.data = row + 1 < lines.length ? `${line}\n` : line;
    shown.line = line;
  });
}

function noteFigures() {
  const now = performance.now();
  const figures = page.figures;
  if (!figures.firstFrame) figures.firstFrame = now;
  figures.frames.push(now);
  if (figures.frames.length > 4000) figures.frames.splice(0, 2000);
  if (figures.lastKeyAt) {
    figures.keyToScreen.push(performance.now() - figures.lastKeyAt);
    if (figures.keyToScreen.length > 4000) figures.keyToScreen.splice(0, 2000);
    figures.lastKeyAt = 0;
  }
}

export function drawFrame() {
  const frame = page.frame;
  if (!frame) return;
  const background = colourOf(frame, 0);
  if (background !== shownBackground) {
    document.body.style.background = background;
    shownBackground = background;
  }
  drawCells($("canvas"), frame);
}

// The room the picture may take, in CSS pixels: the stage less what is said below it, unless
// that would leave the picture much smaller than the stage's whole height gives it: then it
// takes the whole height and the words follow below it (a phone held sideways).
function fitRoom(frame, ratio) {
  const room = $("stage").getBoundingClientRect();
  const fullscreen = Boolean(document.fullscreenElement);
  const below = fullscreen ? 0 : $("below").offsetHeight + 8;
  const across = Math.max(160, room.width - (fullscreen ? 0 : 8));
  const high = room.height - (fullscreen ? 0 : 8);
  const fit = fitCells(frame, across, Math.max(100, high - below), ratio);
  const alone = fitCells(frame, across, Math.max(100, high), ratio);
  return fit.most < 0.8 * alone.most ? alone : fit;
}

// The picture at the largest size the stage allows (cells.js), with what is said below it in
// view where that leaves it large enough.
export function layout() {
  const frame = page.frame;
  const canvas = $("canvas");
  const fit = fitRoom(frame, window.devicePixelRatio || 1);
  const width = fit.cssWidth;
  const height = fit.cssHeight;
  canvas.style.width = `${width}px`;
  canvas.style.height = `${height}px`;
  canvas.classList.toggle("smooth", fit.smooth);
  // A canvas given a size is cleared, even the size it has: only where it changes.
  if (canvas.width !== fit.canvasWidth) canvas.width = fit.canvasWidth;
  if (canvas.height !== fit.canvasHeight) canvas.height = fit.canvasHeight;
  const screen = $("screen");
  if (frame && frame.width) {
    const cellHeight = height / frame.height;
    screen.style.fontSize = `${cellHeight * 0.8}px`;
    screen.style.lineHeight = `${cellHeight}px`;
    screen.style.transform = "none";
    screen.style.width = "";
    const natural = screen.scrollWidth || 1;
    // A fixed size: with the style's containment, a row's new text is laid out inside the
    // element alone.
    screen.style.width = `${natural}px`;
    screen.style.transform = `scaleX(${width / natural})`;
    screen.style.height = `${height}px`;
  }
}

// The screen's text shown (page.css) only while some of it is selected.
export function showSelections() {
  document.addEventListener("selectionchange", () => {
    const selection = document.getSelection();
    const selected = selection && !selection.isCollapsed &&
      $("screen").contains(selection.anchorNode);
    $("screen").classList.toggle("selected", Boolean(selected));
  });
}

// The picture fitted again whenever the room around it changes: the window, the panel
// folded, full screen, or what other parts of the page put below it.
export function fitToRoom() {
  const refit = () => {
    layout();
    drawFrame();
  };
  // At the next frame: a picture that brings a scroll bar along changes the room again, and
  // refitting inside the observer's call would be a loop the browser reports as an error.
  let pending = false;
  const observer = new ResizeObserver(() => {
    if (pending) return;
    pending = true;
    requestAnimationFrame(() => {
      pending = false;
      refit();
    });
  });
  observer.observe($("stage"));
  observer.observe($("below"));
  return refit;
}
