// The lint of the page's modules and their node tests (scripts/web-test.sh runs it).
import js from "@eslint/js";

const browser = {
  window: "readonly", document: "readonly", navigator: "readonly", location: "readonly",
  performance: "readonly", console: "readonly", setTimeout: "readonly",
  clearTimeout: "readonly", URL: "readonly", Blob: "readonly", AudioContext: "readonly",
  BroadcastChannel: "readonly", indexedDB: "readonly", HTMLInputElement: "readonly", HTMLButtonElement: "readonly",
  Atomics: "readonly", SharedArrayBuffer: "readonly", globalThis: "readonly",
  self: "readonly", caches: "readonly", fetch: "readonly", Response: "readonly",
  Headers: "readonly", requestAnimationFrame: "readonly", TextEncoder: "readonly",
  matchMedia: "readonly", ResizeObserver: "readonly",
  // playing with someone far away
  RTCPeerConnection: "readonly", CompressionStream: "readonly",
  DecompressionStream: "readonly", TextDecoder: "readonly", btoa: "readonly", atob: "readonly",
  localStorage: "readonly", crypto: "readonly", WebSocket: "readonly", setInterval: "readonly",
  clearInterval: "readonly",
  // the computer player's panel
  Option: "readonly",
};

export default [
  js.configs.recommended,
  {
    files: ["web/**/*.js", "tests/web/**/*.js"],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: "module",
      globals: { ...browser, process: "readonly" },
    },
    rules: {
      "no-unused-vars": ["error", { caughtErrors: "none" }],
      eqeqeq: "error",
      "prefer-const": "error",
      "no-var": "error",
    },
  },
];
