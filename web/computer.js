// The computer player's control beside the screen: who the computer plays, and how well.
// The engine plays it itself (src/computer/): the page only tells the engine the setting,
// as its command line, when it starts it. The setting is kept in this browser, so a reload
// keeps it; a change takes effect when the game starts again.
import { addPanel, engineArguments, holdSeat } from "./hooks.js";
import { defaultStrength, strengthNames as strengths } from "./tables.js";

const storageKey = "zk-computer";
const sides = [
  ["", "nobody"], ["2", "player 2"], ["1", "player 1"], ["both", "both players"],
];

function storedSetting() {
  try {
    const setting = JSON.parse(localStorage.getItem(storageKey) || "{}");
    return {
      side: sides.some(([value]) => value === setting.side) ? setting.side : "",
      strength: strengths.includes(setting.strength) ? setting.strength : defaultStrength,
    };
  } catch (error) {
    return { side: "", strength: defaultStrength };  // no storage here: the computer stays out
  }
}

function store(setting) {
  try {
    localStorage.setItem(storageKey, JSON.stringify(setting));
    return true;
  } catch (error) {
    return false;
  }
}

// As zarnkevot --computer [1|2] --strength NAME would be started.
export function argumentsOf(setting) {
  const players = setting.side === "both" ? ["1", "2"] : setting.side ? [setting.side] : [];
  if (!players.length) return [];
  return [...players.flatMap((p) => ["--computer", p]), "--strength", setting.strength];
}

function select(id, options, chosen) {
  const element = document.createElement("select");
  element.id = id;
  for (const [value, text] of options) {
    const option = new Option(text, value);
    option.selected = value === chosen;
    element.append(option);
  }
  return element;
}

function labelled(text, control) {
  const label = document.createElement("label");
  label.append(text, " ", control);
  return label;
}

function buildPanel(started) {
  const section = document.createElement("section");
  section.id = "computer";
  const heading = document.createElement("h2");
  heading.textContent = "Computer player";
  const side = select("computer-side", sides, started.side);
  const strength = select("computer-strength", strengths.map((s) => [s, s]), started.strength);
  const note = document.createElement("p");
  note.id = "computer-note";
  note.setAttribute("role", "status");
  const restart = document.createElement("button");
  restart.type = "button";
  restart.id = "computer-restart";
  restart.textContent = "Start again with this";
  restart.hidden = true;
  restart.addEventListener("click", () => location.reload());
  const changed = () => {
    const now = { side: side.value, strength: strength.value };
    const same = now.side === started.side && (!now.side || now.strength === started.strength);
    if (!store(now)) {
      note.textContent = "This browser keeps no settings for this page.";
    } else {
      note.textContent = same ? "" : "Takes effect when the game starts again.";
    }
    restart.hidden = same;
  };
  // Focus goes back to the page, so the game's keys do not turn the choice.
  for (const control of [side, strength]) {
    control.addEventListener("change", () => { changed(); control.blur(); });
  }
  const help = document.createElement("p");
  help.textContent = "Type both names as usual; the computer presses its keys only in bouts.";
  section.append(heading, labelled("Plays", side), labelled("Strength", strength), help, note,
    restart);
  return section;
}

const started = storedSetting();
engineArguments(argumentsOf(started));
// The sides the computer plays are not for this page's touch pads and gamepads.
for (const side of started.side === "both" ? [1, 2] : started.side ? [Number(started.side)] : []) {
  holdSeat(side, "computer");
}
addPanel(buildPanel(started));
