// The page around the engine: it mounts the saved games, draws the frames the engine
// publishes, writes keys into the engine's key ring, and offers the saves for download and
// upload. The engine runs on a worker thread (zarnkevot.js starts it), so nothing here waits
// for a frame of the game.
import "./addons.js";
import { showSelections } from "./display.js";
import { watchForFaults } from "./ends.js";
import { refuseEngine, startEngine } from "./engine.js";
import { startEngineUnlessHeld } from "./hooks.js";
import { listenToKeyboard } from "./input.js";
import { becomeIsolated, isolationNeeds } from "./isolation.js";
import { showSavedGames } from "./sidebar.js";
import { fitWindow } from "./window.js";

listenToKeyboard();
fitWindow();
showSelections();
watchForFaults();
showSavedGames();
const isolation = await becomeIsolated();
if (isolation === "isolated") startEngineUnlessHeld(startEngine);
else if (isolation !== "reloading") refuseEngine(isolationNeeds[isolation]);
