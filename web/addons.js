// Parts of the page that attach through hooks.js, one import a line.
import "./opponent.js";
import "./netplay.js";
import "./visibility.js";
