// Parts of the page that attach through hooks.js, one import a line.
import "./computer.js";
import "./netplay.js";
import "./touch.js";
import "./gamepad.js";
import "./visibility.js";
