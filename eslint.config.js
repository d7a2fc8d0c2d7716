// The lint of the page's modules and their node tests (scripts/web-test.sh runs it). The
// page's own files know the browser's globals alone; node's are the tests' and this file's.
import js from "@eslint/js";
import globals from "globals";

const rules = {
  "no-unused-vars": ["error", { caughtErrors: "none" }],
  eqeqeq: "error",
  "prefer-const": "error",
  "no-var": "error",
};

export default [
  js.configs.recommended,
  {
    files: ["web/**/*.js"],
    languageOptions: { ecmaVersion: 2022, sourceType: "module", globals: globals.browser },
    rules,
  },
  {
    // The page's own service worker.
    files: ["web/isolation-worker.js"],
    languageOptions: { globals: globals.serviceworker },
  },
  {
    files: ["tests/web/**/*.js", "eslint.config.js"],
    languageOptions: { ecmaVersion: 2022, sourceType: "module", globals: globals.node },
    rules,
  },
];
