// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The built web site (scripts/web.sh, build-web/site) in headless Chromium: the golden
// recordings give the desktop's per-step digests and final pictures; a game played by
// clicks and keys matches the desktop's render of the recording the page kept; the
// music and the eat sound reach the page's audio output; replays survive a reload and a
// damaged one is refused while the page plays on; swipes turn the creature.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { readFile, mkdtemp, rm, writeFile } from "node:fs/promises";
import { existsSync } from "node:fs";
import { execFileSync } from "node:child_process";
import { join, dirname } from "node:path";
import { tmpdir } from "node:os";
import { fileURLToPath } from "node:url";
import { serve, launch, until } from "./harness.mjs";
import { parseTvr } from "./tvr.mjs";

const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const site = process.env.TESSVAN_WEB_SITE || join(root, "build-web", "site");
const desktop = process.env.TESSVAN_DESKTOP || join(root, "build", "tessvan");
const built = existsSync(join(site, "tessvan.js")) && existsSync(join(site, "index.html"));
const skip = built ? false : `no web build in ${site} (scripts/web.sh makes it)`;
const GOLDEN = ["replay_game_over", "replay_sequences", "replay_won"];
let server, chrome;

before(async () => {
  if (skip) return;
  server = await serve(site);
  chrome = await launch();
});
after(async () => {
  await chrome?.close();
  await server?.close();
});

// The viewport is set before the page loads: changing whether it has touch reloads it.
async function openGame(viewport = { width: 1400, height: 900 }) {
  const page = await chrome.browser.newPage();
  await page.setViewport(viewport);
  await page.evaluateOnNewDocument(() => {
    globalThis.finished = [];
    globalThis.sounds = [];
    const hook = () => {
      const P = globalThis.TessvanPage;
      if (!P) return setTimeout(hook, 1);
      const gameFinished = P.gameFinished, playSound = P.playSound;
      P.gameFinished = (bytes, info) => { finished.push({ bytes: Array.from(bytes), info }); return gameFinished(bytes, info); };
      P.playSound = (name, bytes, flags) => { sounds.push(name); return playSound(name, bytes, flags); };
    };
    hook();
  });
  await page.goto(server.url);
  // The program's first frame, and the menu bar the page fills once that is painted.
  await until(page, () => globalThis.Module && Module.tessvanReady && document.querySelector(".menu-title"),
    undefined, 60000);
  await page.focus("#canvas");
  return page;
}

// The canvas's pixels as 0xRRGGBB, and a PNG's, decoded by the browser without any
// colour conversion.
const PIXELS = `async (source) => {
  let img = source;
  if (typeof source === "string") {
    const blob = await (await fetch(source)).blob();
    img = await createImageBitmap(blob, { colorSpaceConversion: "none", premultiplyAlpha: "none" });
  } else img = document.getElementById("canvas");
  const c = new OffscreenCanvas(img.width, img.height);
  const g = c.getContext("2d", { colorSpace: "srgb" });
  g.drawImage(img, 0, 0);
  const d = g.getImageData(0, 0, img.width, img.height).data;
  const out = new Array(img.width * img.height);
  for (let i = 0; i < out.length; i++) out[i] = (d[4 * i] << 16) | (d[4 * i + 1] << 8) | d[4 * i + 2];
  return out;
}`;
const canvasPixels = (page) => page.evaluate(`(${PIXELS})(null)`);
const pngPixels = (page, bytes) =>
  page.evaluate(`(${PIXELS})("data:image/png;base64,${Buffer.from(bytes).toString("base64")}")`);

// Waits until the game has drawn a new picture (a step), polling the canvas.
async function nextPicture(page, ms = 20000) {
  const sum = `(() => { const c = document.getElementById("canvas");
    const g = new OffscreenCanvas(c.width, c.height).getContext("2d"); g.drawImage(c, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data; let h = 0;
    for (let i = 0; i < d.length; i += 4) h = (Math.imul(h, 31) + d[i] + (d[i + 1] << 8) + (d[i + 2] << 16)) | 0;
    return h; })()`;
  const was = await page.evaluate(sum);
  await page.waitForFunction(`${sum} !== ${was}`, { timeout: ms, polling: 20 });
}

function differing(a, b) {
  assert.equal(a.length, b.length);
  let n = 0;
  for (let i = 0; i < a.length; i++) if ((a[i] & 0xffffff) !== (b[i] & 0xffffff)) n++;
  return n;
}

test("the golden recordings give the desktop's per-step digests and final pictures", { skip, timeout: 300000 }, async () => {
  const page = await openGame();
  for (const name of GOLDEN) {
    const tvr = await readFile(join(root, "tests", "golden", `${name}.tvr`));
    const want = (await readFile(join(root, "tests", "golden", `${name}_steps.txt`), "utf8")).trim();
    const got = await page.evaluate((b) => Module.ccall("tessvan_render_replay", "string",
      ["array", "number"], [new Uint8Array(b), b.length]), Array.from(tvr));
    assert.equal(got.trim(), want, `${name}: per-step digests`);
    const final = await page.evaluate(() => {
      const p = Module.ccall("tessvan_render_final", "number", [], []);
      return p ? Array.from(Module.HEAPU32.subarray(p >> 2, (p >> 2) + 590 * 310)) : null;
    });
    const png = await pngPixels(page, await readFile(join(root, "tests", "golden", `${name}_final.png`)));
    assert.equal(differing(final, png), 0, `${name}: final picture`);
  }
  await page.close();
});

// Is this pixel of the creature's green?
const greenish = (p) => { const r = p >> 16, g = (p >> 8) & 255, b = p & 255; return g > r + 40 && g > b + 40; };
// Counted on the creature's starting row (cells of y 150..160, no wall of level 1 lies
// there), along which its nine segments come out of the left wall in the first steps.
const countIn = (pixels, pred) => {
  let n = 0;
  for (let y = 150; y < 160; y++) for (let x = 10; x < 580; x++) if (pred(pixels[y * 590 + x])) n++;
  return n;
};

test("settings by clicks change the next game; a game played by keys matches the desktop's render of its recording", { skip }, async () => {
  const page = await openGame();
  // Settings > Game Settings: Green and Hard, OK.
  await page.click(".menu:nth-child(2) .menu-title");
  assert.equal(await page.$eval('.menu-item[data-command="32771"]', (b) => b.disabled), false);
  await page.click('.menu-item[data-command="32771"]');
  await page.waitForSelector("dialog[open]");
  assert.deepEqual(await page.$$eval("dialog[open] input:checked", (r) => r.map((x) => x.parentNode.textContent)), ["Yellow", "Normal"]);
  await page.click('dialog[open] input[data-id="1007"]');
  await page.click('dialog[open] input[data-id="1005"]');
  await page.click('dialog[open] [data-id="1"]');
  await until(page, () => !document.querySelector("dialog[open]"));
  await page.focus("#canvas");

  await page.keyboard.down("Control");
  await page.keyboard.press("KeyN");
  await page.keyboard.up("Control");
  // Settings is grey during the game.
  await page.click(".menu:nth-child(2) .menu-title");
  assert.equal(await page.$eval('.menu-item[data-command="32771"]', (b) => b.disabled), true);
  await page.keyboard.press("Escape");
  await page.focus("#canvas");
  // Steps until a few segments are out (a busy machine may show the first steps late).
  for (let i = 0; i < 40 && countIn(await canvasPixels(page), greenish) <= 200; i++) await nextPicture(page);
  await page.keyboard.press("Enter"); // pause
  const paused = await canvasPixels(page);
  assert.ok(countIn(paused, greenish) > 200, `a green creature on the board (${countIn(paused, greenish)} green pixels)`);
  await page.keyboard.press("Enter"); // resume
  await page.keyboard.press("ArrowUp"); // into the top wall: a death
  // Three deaths end the game: the page keeps its recording.
  await until(page, () => finished.length > 0, undefined, 90000);
  const shown = await canvasPixels(page);
  const [{ bytes, info }] = await page.evaluate(() => finished);
  const rec = parseTvr(bytes);
  assert.equal(rec.period, 100);
  assert.equal(rec.colour, 3);
  assert.equal(rec.ended, 2, "game over");
  assert.ok(rec.keys.includes(0x26) && rec.keys.filter((k) => k === 0x0d).length >= 2, `keys ${rec.keys}`);
  assert.ok(info && info.level >= 1);

  if (existsSync(desktop)) {
    const dir = await mkdtemp(join(tmpdir(), "tessvan-web-"));
    await writeFile(join(dir, "page.tvr"), Buffer.from(bytes));
    try {
      execFileSync(desktop, ["--data", join(root, "data"), "--replay", join(dir, "page.tvr"), "--render", join(dir, "final.png")],
        { env: { ...process.env, QT_QPA_PLATFORM: "offscreen", SDL_AUDIODRIVER: "dummy" }, stdio: "pipe" });
    } catch (err) {
      await writeFile(join(root, "build-web", "page-game.tvr"), Buffer.from(bytes));
      assert.fail(`the desktop cannot render the page's recording (kept as build-web/page-game.tvr): ${err.stderr}`);
    }
    const png = await pngPixels(page, await readFile(join(dir, "final.png")));
    if (differing(shown, png) !== 0) {
      await writeFile(join(root, "build-web", "page-game.tvr"), Buffer.from(bytes));
      await writeFile(join(root, "build-web", "page-game-shown.png"), await (await page.$("#canvas")).screenshot());
    }
    assert.equal(differing(shown, png), 0, "the page's last picture is the desktop's (build-web/page-game.*)");
    await rm(dir, { recursive: true, force: true });
  } else {
    test.diagnostic?.(`no desktop build at ${desktop}: picture not compared`);
  }
  await page.close();
});

test("the music and the eat sound of a game reach the page's audio output", { skip }, async () => {
  const page = await openGame();
  await page.keyboard.down("Control");
  await page.keyboard.press("KeyN"); // the first key: sound may start
  await page.keyboard.up("Control");
  await until(page, () => TessvanPage.audio.levels().musicPlaying, undefined, 60000);
  const musicPeak = await page.evaluate(async () => {
    let best = 0;
    for (let i = 0; i < 300 && best < 0.005; i++) {
      best = Math.max(best, TessvanPage.audio.levels().music);
      await new Promise((r) => setTimeout(r, 10));
    }
    return best;
  });
  assert.ok(musicPeak > 0.005, `music level ${musicPeak}`);
  // A recording that eats: its eat sound is heard while it plays back.
  const tvr = await readFile(join(root, "tests", "golden", "replay_won.tvr"));
  await page.evaluate((b) => TessvanPage.playReplay("replay_won.tvr", new Uint8Array(b)), Array.from(tvr));
  const eatPeak = await page.evaluate(async () => {
    let best = 0;
    for (let i = 0; i < 6000 && best < 0.01; i++) {
      const l = TessvanPage.audio.levels();
      if (l.effect === "sound\\Eat.wav") best = Math.max(best, l.effects);
      await new Promise((r) => setTimeout(r, 10));
    }
    return best;
  });
  assert.ok(eatPeak > 0.01, `eat sound level ${eatPeak}; sounds asked for: ${await page.evaluate(() => sounds)}`);
  await page.close();
});

test("a kept replay survives a reload and plays; a damaged file is refused and the page plays on", { skip }, async () => {
  const page = await openGame();
  const keptCount = (await page.evaluate(() => TessvanPage.panel.refresh())).length;
  await page.keyboard.down("Control");
  await page.keyboard.press("KeyN");
  await page.keyboard.up("Control");
  await nextPicture(page);
  await page.keyboard.down("Control");
  await page.keyboard.press("KeyO"); // End Game: the game is kept
  await page.keyboard.up("Control");
  await until(page, () => finished.length === 1, undefined, 20000);
  const keptBytes = await page.evaluate(() => finished[0].bytes);
  await until(page, (n) => document.querySelectorAll(".replay-list li[data-id]").length === n,
    keptCount + 1); // stored
  await page.reload();
  await until(page, () => globalThis.Module && Module.tessvanReady, undefined, 60000);
  await until(page, (n) => document.querySelectorAll(".replay-list li[data-id]").length === n, keptCount + 1);
  const kept = await page.evaluate(async () => Array.from((await TessvanPage.store.list())[0].bytes));
  assert.deepEqual(kept, keptBytes);
  assert.equal(parseTvr(kept).ended, 1);
  await page.click(".replay-list li[data-id] .play");
  assert.equal(await page.$("dialog[open]"), null, "a good replay is not refused");

  const damaged = Buffer.from(await readFile(join(root, "tests", "golden", "replay_game_over.tvr")));
  damaged[20] ^= 0xff;
  const dir = await mkdtemp(join(tmpdir(), "tessvan-bad-"));
  await writeFile(join(dir, "damaged.tvr"), damaged);
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click("#replay-open")]);
  await chooser.accept([join(dir, "damaged.tvr")]);
  await page.waitForSelector("dialog[open].message-box", { timeout: 20000 });
  assert.match(await page.$eval("dialog[open] p", (p) => p.textContent), /damaged\.tvr/);
  await page.click("dialog[open] button");
  await rm(dir, { recursive: true, force: true });
  // The page goes on: a new game starts and its picture changes (Esc first ends the
  // kept game's playback if it is still running, as the program ignores New Game then).
  await page.focus("#canvas");
  await page.keyboard.press("Escape");
  const still = await canvasPixels(page);
  await page.keyboard.down("Control");
  await page.keyboard.press("KeyN");
  await page.keyboard.up("Control");
  await nextPicture(page);
  assert.ok(differing(still, await canvasPixels(page)) > 0);
  await page.close();
});

test("swipes in the four directions turn the creature", { skip }, async () => {
  const page = await openGame({ width: 1400, height: 900, hasTouch: true });
  await page.keyboard.down("Control");
  await page.keyboard.press("KeyN");
  await page.keyboard.up("Control");
  const box = await (await page.$("#canvas")).boundingBox();
  const cx = box.x + box.width / 2, cy = box.y + box.height / 2;
  const cdp = await page.createCDPSession();
  const touch = (type, x, y) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: type === "touchEnd" ? [] : [{ x, y }] });
  // Up, left, down, right: each a turn the creature can make from the one before.
  for (const [dx, dy] of [[0, -80], [-80, 0], [0, 80], [80, 0]]) {
    await touch("touchStart", cx, cy);
    for (let i = 1; i <= 4; i++) await touch("touchMove", cx + (dx * i) / 4, cy + (dy * i) / 4);
    await touch("touchEnd");
    await nextPicture(page); // one turn per step
    await nextPicture(page);
  }
  await page.keyboard.down("Control");
  await page.keyboard.press("KeyO");
  await page.keyboard.up("Control");
  await until(page, () => finished.length === 1, undefined, 20000);
  const rec = parseTvr(await page.evaluate(() => finished[0].bytes));
  assert.deepEqual(rec.keys.filter((k) => k >= 0x25 && k <= 0x28), [0x26, 0x25, 0x28, 0x27]);
  await page.close();
});
