// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The page's sound in headless Chromium, measured on the page's Web Audio graph: the
// effects and the music reach the output once the first click allows sound, what was
// asked for before that joins in time (not lost, not late), and the music's end is
// reported to the program so it can start it again.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { execFileSync } from "node:child_process";
import { join, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { serve, launch, until, stagePage } from "./harness.mjs";

const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
let server, chrome;
const data = {};

before(async () => {
  const site = stagePage("audio");
  for (const f of ["sound/Eat.wav", "sound/gameover.wav", "sound/pass.wav", "music/music.mid"])
    data[f] = Array.from(await readFile(join(root, "data", f)));
  server = await serve(site);
  chrome = await launch();
});
after(async () => {
  await chrome?.close();
  await server?.close();
});

async function openPage() {
  const page = await chrome.browser.newPage();
  await page.evaluateOnNewDocument(() => {
    globalThis.calls = [];
    globalThis.Module = { _tessvan_music_ended: () => calls.push("music-ended") };
  });
  await page.goto(`${server.url}?game=none`);
  await until(page, () => !!globalThis.TessvanPage);
  await page.evaluate((d) => {
    globalThis.wav = Object.fromEntries(Object.entries(d).map(([k, v]) => [k, new Uint8Array(v)]));
  }, data);
  return page;
}

// Highest level a bus reaches while polled for ms.
function peak(page, bus, ms) {
  return page.evaluate(async (bus, ms) => {
    let best = 0;
    const end = performance.now() + ms;
    while (performance.now() < end) {
      best = Math.max(best, TessvanPage.audio.levels()[bus]);
      await new Promise((r) => setTimeout(r, 10));
    }
    return best;
  }, bus, ms);
}

test("the music and the eat sound reach the output after the first click, and not before", async () => {
  const page = await openPage();
  await page.evaluate(() => {
    TessvanPage.firstFrame();
    TessvanPage.musicPlay(wav["music/music.mid"]);
  });
  assert.equal(await peak(page, "master", 300), 0, "silent before any gesture");
  await page.mouse.click(5, 5);
  assert.ok(await until(page, () => TessvanPage.audio.levels().musicPlaying, undefined, 30000));
  assert.ok(await peak(page, "music", 3000) > 0.005, "the music is heard");
  await page.evaluate(() => TessvanPage.playSound("sound\\Eat.wav", wav["sound/Eat.wav"], 1));
  assert.ok(await peak(page, "effects", 150) > 0.01, "the eat sound is heard");
  await page.close();
});

test("a sound asked for before the first key joins where it would be; one already over stays over", async () => {
  const page = await openPage();
  await page.evaluate(() => TessvanPage.playSound("sound\\Eat.wav", wav["sound/Eat.wav"], 1));
  await new Promise((r) => setTimeout(r, 400));
  await page.keyboard.press("Shift");
  await until(page, () => TessvanPage.audio.levels().state === "running");
  // The eat sound is 0.12 s long: 0.4 s later it is over and is not played late.
  assert.equal(await page.evaluate(() => TessvanPage.audio.levels().effect), null);
  assert.equal(await peak(page, "effects", 200), 0);

  const page2 = await openPage();
  await page2.evaluate(() => TessvanPage.playSound("sound\\gameover.wav", wav["sound/gameover.wav"], 1));
  await new Promise((r) => setTimeout(r, 500));
  await page2.keyboard.press("Shift");
  await until(page2, () => TessvanPage.audio.levels().effect !== null);
  const offset = await page2.evaluate(() => TessvanPage.audio.levels().effectOffset);
  assert.ok(offset >= 0.45 && offset < 1.5, `joined at ${offset} s`);
  assert.ok(await peak(page2, "effects", 300) > 0.005);
  // A new effect cuts it off; a null name stops a looping one.
  await page2.evaluate(() => TessvanPage.playSound("sound\\pass.wav", wav["sound/pass.wav"], 9));
  assert.equal(await page2.evaluate(() => TessvanPage.audio.levels().effect), "sound\\pass.wav");
  await page2.evaluate(() => TessvanPage.playSound(null, null, 0));
  assert.equal(await page2.evaluate(() => TessvanPage.audio.levels().effect), null);
  await page.close();
  await page2.close();
});

test("the music's end is reported once; a missing WAV gives the default beep", async () => {
  const page = await openPage();
  await page.mouse.click(5, 5);
  // A one-note file a quarter of a second long.
  const tiny = [0x4d, 0x54, 0x68, 0x64, 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
    0x4d, 0x54, 0x72, 0x6b, 0, 0, 0, 13, 0, 0x90, 60, 100, 48, 0x80, 60, 0, 0, 0xff, 0x2f, 0];
  await page.evaluate((t) => { TessvanPage.firstFrame(); TessvanPage.musicPlay(new Uint8Array(t)); }, tiny);
  await until(page, () => calls.includes("music-ended"), undefined, 30000);
  await new Promise((r) => setTimeout(r, 500));
  assert.deepEqual(await page.evaluate(() => calls), ["music-ended"]);
  await page.evaluate(() => TessvanPage.musicReplay());
  await until(page, () => calls.length === 2, undefined, 10000);
  await page.evaluate(() => TessvanPage.playSound("sound\\nothing.wav", null, 1));
  assert.ok(await peak(page, "effects", 150) > 0.01);
  await page.close();
});
