// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The replay list in headless Chromium: finished games are kept across a reload (the
// last 20, newest first), download byte for byte as kept, and play back by handing the
// same bytes to the program; a file chosen or dropped plays the same way.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { readFile, mkdtemp, readdir, rm } from "node:fs/promises";
import { execFileSync } from "node:child_process";
import { join, dirname } from "node:path";
import { tmpdir } from "node:os";
import { fileURLToPath } from "node:url";
import { serve, launch, until, stagePage } from "./harness.mjs";

const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
let server, chrome, golden;

before(async () => {
  const site = stagePage("replays");
  golden = await readFile(join(root, "tests", "golden", "replay_game_over.tvr"));
  server = await serve(site);
  chrome = await launch();
});
after(async () => {
  await chrome?.close();
  await server?.close();
});

async function openPage(page) {
  page = page || await chrome.browser.newPage();
  await page.evaluateOnNewDocument(() => {
    globalThis.played = [];
    globalThis.Module = {
      _tessvan_play_replay: () => {},
      ccall: (name, ret, types, args) => played.push([args[0], Array.from(args[1])]),
    };
  });
  await page.goto(`${server.url}?game=none`);
  await until(page, () => !!globalThis.TessvanPage);
  return page;
}

test("kept games survive a reload, the last 20 newest first, download equal, play back", async () => {
  const page = await openPage();
  await page.evaluate(async (bytes) => {
    for (let i = 1; i <= 22; i++) {
      const b = new Uint8Array(bytes);
      b[b.length - 5] = i; // a different game each time
      await TessvanPage.gameFinished(b, { level: i % 5 + 1, score: i * 10 });
    }
  }, Array.from(golden));
  await page.reload();
  await until(page, () => document.querySelectorAll(".replay-list li[data-id]").length === 20);
  const shown = await page.$$eval(".replay-list li[data-id] .what", (w) => w.map((x) => x.textContent));
  assert.equal(shown[0], "level 3 · 220");
  assert.equal(shown[19], "level 4 · 30");

  // Download the newest: the file is the kept bytes.
  const dir = await mkdtemp(join(tmpdir(), "tessvan-dl-"));
  const cdp = await page.createCDPSession();
  await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: dir });
  await page.click(".replay-list li[data-id] .download");
  let files = [];
  for (let i = 0; i < 100 && !files.some((f) => f.endsWith(".tvr")); i++) {
    await new Promise((r) => setTimeout(r, 100));
    files = await readdir(dir);
  }
  const name = files.find((f) => f.endsWith(".tvr"));
  assert.match(name, /^tessvan-\d{8}-\d{6}\.tvr$/);
  const want = Buffer.from(golden);
  want[want.length - 5] = 22;
  assert.deepEqual(await readFile(join(dir, name)), want);
  await rm(dir, { recursive: true, force: true });

  // Play: the program gets the same bytes.
  await page.click(".replay-list li[data-id] .play");
  const [[playedName, bytes]] = await page.evaluate(() => played);
  assert.equal(playedName, name);
  assert.deepEqual(Buffer.from(bytes), want);
  await page.close();
});

test("a chosen or dropped .tvr plays; one over 16 MiB is refused with a message", async () => {
  const page = await openPage();
  const dir = await mkdtemp(join(tmpdir(), "tessvan-up-"));
  const file = join(dir, "mine.tvr");
  await (await import("node:fs/promises")).writeFile(file, golden);
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click("#replay-open")]);
  await chooser.accept([file]);
  await until(page, () => played.length === 1);
  const [[n, b]] = await page.evaluate(() => played);
  assert.equal(n, "mine.tvr");
  assert.deepEqual(Buffer.from(b), golden);

  // A drop: a DataTransfer made in the page with the same bytes.
  await page.evaluate((bytes) => {
    const dt = new DataTransfer();
    dt.items.add(new File([new Uint8Array(bytes)], "dropped.tvr"));
    document.documentElement.dispatchEvent(new DragEvent("drop", { dataTransfer: dt, bubbles: true, cancelable: true }));
  }, Array.from(golden));
  await until(page, () => played.length === 2);
  assert.equal(await page.evaluate(() => played[1][0]), "dropped.tvr");

  await page.evaluate(() => {
    const dt = new DataTransfer();
    dt.items.add(new File([new Uint8Array(16 * 1024 * 1024 + 1)], "huge.tvr"));
    document.documentElement.dispatchEvent(new DragEvent("drop", { dataTransfer: dt, bubbles: true, cancelable: true }));
  });
  await page.waitForSelector("dialog[open].message-box");
  assert.equal(await page.$eval("dialog[open] p", (p) => p.textContent),
    "Cannot play huge.tvr: it is too large to be a recording (16777217 bytes)");
  assert.equal(await page.evaluate(() => played.length), 2);
  await rm(dir, { recursive: true, force: true });
  await page.close();
});
