// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Ways to play beyond the keyboard, all turned into the game's own keys: swipes and taps
// on the board, game controllers (the Gamepad API), and a pause when the page is hidden
// or loses the focus. Also the board's whole-number scale and fullscreen on black.

export const VK_RETURN = 0x0d;
export const VK_LEFT = 0x25;
export const VK_UP = 0x26;
export const VK_RIGHT = 0x27;
export const VK_DOWN = 0x28;

// A swipe at least this far (CSS pixels) turns; a shorter, quick touch is a tap.
const SWIPE = 24;
const TAP_MS = 300;

// The direction key of a movement, or 0 when it is too short to be a swipe.
export function swipeKey(dx, dy, min = SWIPE) {
  if (Math.max(Math.abs(dx), Math.abs(dy)) < min) return 0;
  if (Math.abs(dx) >= Math.abs(dy)) return dx < 0 ? VK_LEFT : VK_RIGHT;
  return dy < 0 ? VK_UP : VK_DOWN;
}

// Touch on the board: each swipe sends one arrow key (a long swipe that bends sends the
// new direction once it has gone far enough again); a tap sends Enter.
export function attachTouch(target, sendKey, { now = () => performance.now() } = {}) {
  let start = null;
  target.style.touchAction = "none";
  target.addEventListener("pointerdown", (e) => {
    if (e.pointerType === "mouse") return;
    e.preventDefault();
    start = { x: e.clientX, y: e.clientY, t: now(), id: e.pointerId, turned: 0 };
    target.setPointerCapture?.(e.pointerId);
  });
  target.addEventListener("pointermove", (e) => {
    if (!start || e.pointerId !== start.id) return;
    e.preventDefault();
    const key = swipeKey(e.clientX - start.x, e.clientY - start.y);
    if (key) {
      if (key !== start.turned) sendKey(key);
      start = { x: e.clientX, y: e.clientY, t: start.t, id: e.pointerId, turned: key };
    }
  });
  const end = (e) => {
    if (!start || e.pointerId !== start.id) return;
    e.preventDefault();
    const key = swipeKey(e.clientX - start.x, e.clientY - start.y);
    if (key && key !== start.turned) sendKey(key);
    else if (!key && !start.turned && now() - start.t < TAP_MS) sendKey(VK_RETURN);
    start = null;
  };
  target.addEventListener("pointerup", end);
  target.addEventListener("pointercancel", () => { start = null; });
  // No page scroll or pinch zoom while a finger is on the board.
  for (const type of ["touchstart", "touchmove", "gesturestart"])
    target.addEventListener(type, (e) => e.preventDefault(), { passive: false });
}

// The standard mapping: buttons 12..15 are the d-pad, 9 is Start, 0 is A; axes 0 and 1
// are the left stick.
const STICK = 0.5;
export function padKeys(pad) {
  const b = (i) => !!(pad.buttons[i] && pad.buttons[i].pressed);
  const x = pad.axes[0] || 0;
  const y = pad.axes[1] || 0;
  return {
    [VK_UP]: b(12) || y < -STICK,
    [VK_DOWN]: b(13) || y > STICK,
    [VK_LEFT]: b(14) || x < -STICK,
    [VK_RIGHT]: b(15) || x > STICK,
    [VK_RETURN]: b(9) || b(0),
  };
}

// Polls the controllers each animation frame and sends a key when one goes down.
export function attachGamepads(sendKey, { getPads = () => navigator.getGamepads?.() || [], frame = requestAnimationFrame } = {}) {
  const held = new Map();
  const poll = () => {
    for (const pad of getPads()) {
      if (!pad) continue;
      const was = held.get(pad.index) || {};
      const now = padKeys(pad);
      for (const vk of Object.keys(now)) if (now[vk] && !was[vk]) sendKey(Number(vk));
      held.set(pad.index, now);
    }
    frame(poll);
  };
  frame(poll);
  return poll;
}

// The game pauses (as when its window loses the focus on the desktop) when the tab is
// hidden or the page loses the focus.
export function attachFocus(win, setFocus) {
  let has = win.document.hasFocus() && !win.document.hidden;
  const update = () => {
    const now = win.document.hasFocus() && win.document.visibilityState === "visible";
    if (now !== has) { has = now; setFocus(now); }
  };
  win.addEventListener("blur", update);
  win.addEventListener("focus", update);
  win.document.addEventListener("visibilitychange", update);
}

// The largest whole factor at which a w x h board fits into the space given; on a
// screen narrower than the board itself (a phone), the fraction that fits.
export function wholeScale(availW, availH, w = 590, h = 310) {
  const fit = Math.min(availW / w, availH / h);
  return fit >= 1 ? Math.floor(fit) : Math.max(0.25, fit);
}

export function fitCanvas(canvas, box) {
  const rect = box.getBoundingClientRect();
  const k = wholeScale(rect.width, rect.height, canvas.width, canvas.height);
  canvas.style.width = `${canvas.width * k}px`;
  canvas.style.height = `${canvas.height * k}px`;
  canvas.dataset.scale = String(k);
  return k;
}

export function toggleFullscreen(doc, element) {
  if (doc.fullscreenElement) return doc.exitFullscreen();
  return element.requestFullscreen({ navigationUI: "hide" }).then(() => {
    // In fullscreen a browser lets the page have the game's shortcuts (Ctrl+N).
    navigator.keyboard?.lock?.(["KeyN", "KeyO", "KeyW"]).catch(() => {});
  });
}
