// Showing frames: the engine's, copied out of shared memory when it says one is ready, or a
// frame from elsewhere handed in whole. Each shown frame goes to the canvas, to the screen's
// text element, and to every frame listener.
import { drawCells, colourOf, fitCells } from "./cells.js";
import { copyFrame, frameText } from "./frame.js";
import { page, $ } from "./state.js";
import { frameLayout } from "./tables.js";

const frameListeners = new Set();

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
  if (before !== `${frame.width}x${frame.height}`) layout();
  drawFrame();
  $("screen").textContent = frameText(frame);
  for (const listener of shownListeners) listener(frame);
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
  document.body.style.background = colourOf(frame, 0);
  drawCells($("canvas"), frame);
}

// The picture at the largest size the window allows, in whole device pixels for each of the
// font's pixels where one at least fits (cells.js), with what is said below it in view,
// unless that would leave the cells smaller than the font's 8 x 16 pixels: then the picture
// takes the window's whole height and the words follow below it.
export function layout() {
  const frame = page.frame;
  const canvas = $("canvas");
  const room = $("stage").getBoundingClientRect();
  const ratio = window.devicePixelRatio || 1;
  const fullscreen = Boolean(document.fullscreenElement);
  const below = fullscreen ? 0 : $("below").offsetHeight + 8;
  const across = Math.max(160, room.width - (fullscreen ? 0 : 8));
  const high = room.height - (fullscreen ? 0 : 8);
  let fit = fitCells(frame, across, Math.max(100, high - below), ratio);
  if (fit.scale < 1) {
    const alone = fitCells(frame, across, Math.max(100, high), ratio);
    if (alone.scale > fit.scale) fit = alone;
  }
  const width = fit.cssWidth;
  const height = fit.cssHeight;
  canvas.style.width = `${width}px`;
  canvas.style.height = `${height}px`;
  canvas.width = fit.deviceWidth;
  canvas.height = fit.deviceHeight;
  const screen = $("screen");
  if (frame && frame.width) {
    const cellHeight = height / frame.height;
    screen.style.fontSize = `${cellHeight * 0.8}px`;
    screen.style.lineHeight = `${cellHeight}px`;
    screen.style.transform = "none";
    const natural = screen.scrollWidth || 1;
    screen.style.transform = `scaleX(${width / natural})`;
    screen.style.height = `${height}px`;
  }
}
