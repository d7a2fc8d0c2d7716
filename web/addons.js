// Parts of the page that attach through hooks.js, one import a line.
