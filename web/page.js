// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The page around the game: it builds the menu bar, the dialogs, the sound, the replay
// list and the extra controls, publishes them to the program as globalThis.TessvanPage,
// and then loads the program itself (tessvan.js and its WebAssembly).

import { MenuBar } from "./menu.js";
import { runDialog, messageBox, openDialogs } from "./dialogs.js";
import { GameAudio, spessaSynthLoader } from "./audio.js";
import { ReplayStore, ReplayPanel } from "./replays.js";
import { attachTouch, attachGamepads, attachFocus, fitCanvas, toggleFullscreen } from "./input.js";

const doc = document;
const canvas = doc.getElementById("canvas");
const stage = doc.getElementById("stage");
const params = new URLSearchParams(location.search);

// The program's exports, once it runs; calls made before then are dropped.
function call(name, ...args) {
  const M = globalThis.Module;
  const f = M && M[`_${name}`];
  if (typeof f !== "function") return undefined;
  return f(...args);
}

function ccall(name, types, args) {
  const M = globalThis.Module;
  if (!M || typeof M.ccall !== "function" || typeof M[`_${name}`] !== "function") return false;
  M.ccall(name, null, types, args);
  return true;
}

const audio = new GameAudio({
  loadSynth: spessaSynthLoader({
    processorUrl: new URL("lib/spessasynth_processor.min.js", location.href).href,
    soundFontUrl: new URL("sf2/TimGM6mb.sf2", location.href).href,
  }),
});

// The first key press or click anywhere starts the sound.
for (const type of ["keydown", "pointerdown", "touchend"])
  addEventListener(type, () => audio.unlock(), { capture: true, once: false });

const menu = new MenuBar(doc.getElementById("menubar"), {
  command: (id) => { focusBoard(); call("tessvan_command", id); },
  isEnabled: (id) => {
    const r = call("tessvan_command_enabled", id);
    return r === undefined ? true : !!r;
  },
});

const store = new ReplayStore();
const panel = new ReplayPanel(doc.getElementById("replays"), store, {
  play: (name, bytes) => playReplay(name, bytes),
  refuse: (text) => messageBox(doc, text, "Tessvan", 0x10),
});
panel.acceptDrops(doc.documentElement);
const listReplays = () => panel.refresh().catch((err) => console.warn("tessvan: replays unavailable:", err));

function playReplay(name, bytes) {
  focusBoard();
  if (!ccall("tessvan_play_replay", ["string", "array", "number"], [name, bytes, bytes.length]))
    messageBox(doc, `Cannot play ${name}: the game is not loaded yet`, "Tessvan", 0x10);
}

// The game's keys go to the board: after a click on one of the page's own buttons the
// keyboard goes back to it.
function focusBoard() {
  canvas.focus({ preventScroll: true });
}

function sendKey(vk) {
  if (!takesKeys()) return;
  call("tessvan_key", vk, 1);
  call("tessvan_key", vk, 0);
}

// False while a menu or a dialog has the keyboard.
function takesKeys() {
  return menu.open < 0 && openDialogs(doc) === 0;
}

attachTouch(canvas, sendKey);
attachFocus(window, (has) => call("tessvan_focus", has ? 1 : 0));

const fit = () => fitCanvas(canvas, stage);
addEventListener("resize", fit);
doc.addEventListener("fullscreenchange", () => {
  doc.body.classList.toggle("fullscreen", !!doc.fullscreenElement);
  fit();
});
doc.getElementById("fullscreen").addEventListener("click", () => {
  focusBoard();
  toggleFullscreen(doc, stage);
});
addEventListener("keydown", (e) => {
  if (e.key === "F11") {
    e.preventDefault();
    toggleFullscreen(doc, stage);
  }
}, true);
fit();

// What the board's first picture does not need waits until it is on the screen: the
// menu bar's texts (laying out Chinese means looking up and loading the CJK font; the
// bar's height is kept meanwhile by the style sheet, so nothing moves), the replay list
// (opening the browser's storage) and the controllers' polling.
let painted = false;
let waitingMenus = null;
function showDeferred() {
  if (painted) return;
  painted = true;
  if (waitingMenus) menu.set(waitingMenus);
  waitingMenus = null;
  listReplays();
  attachGamepads(sendKey);
}

let firstFrameSeen = false;
globalThis.TessvanPage = {
  setMenu: (menus) => {
    if (painted) menu.set(menus);
    else waitingMenus = menus;
  },
  runDialog: (desc) => runDialog(doc, desc),
  messageBox: (text, caption, type) => messageBox(doc, text, caption, type),
  takesKeys,
  firstFrame() {
    if (firstFrameSeen) return;
    firstFrameSeen = true;
    performance.mark("tessvan-first-frame");
    // The synthesizer and its sound font are loaded once the board is painted, as the
    // desktop opens its sound after the first frame.
    requestAnimationFrame(() => requestAnimationFrame(() => {
      performance.mark("tessvan-first-paint");
      showDeferred();
      setTimeout(() => audio.loadSynth(), 0);
    }));
  },
  gameFinished(bytes, info = {}) {
    return panel.add(bytes, info).catch((err) => console.warn("tessvan: replay not kept:", err));
  },
  playSound: (name, bytes, flags) => audio.playSound(name, bytes, flags),
  musicPlay: (bytes) => audio.musicPlay(bytes, () => call("tessvan_music_ended")),
  musicReplay: () => audio.musicReplay(),
  musicClose: () => audio.musicClose(),
  // For tests and curious players.
  audio,
  store,
  panel,
  playReplay,
  sendKey,
};

// The program: a stand-in page (tests) may ask for none.
if (params.get("game") === "none") showDeferred();
else {
  globalThis.Module = Object.assign(globalThis.Module || {}, {
    canvas,
    // A program that stops after giving its menus still leaves them in the bar.
    onAbort: showDeferred,
    locateFile: (path) => new URL(path, location.href).href,
  });
  const s = doc.createElement("script");
  s.src = "tessvan.js";
  s.async = true;
  doc.body.append(s);
}
