#!/usr/bin/env node
// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The web page's benchmark, in headless Chromium on a local server:
// - transfer size: every file the page fetched until its first frame (and the sound font
//   it fetches after), each gzip-compressed as a server would send it; the sound data
//   (the sound font) is counted apart. Goal: the rest at most 1.5 MB.
// - first paint: navigation to the first painted frame of the game, as a multiple of a
//   minimal emscripten page with one canvas (bench/web/minimal.c), the two loaded in
//   turn in the same run. Goal: at most 3.
// usage: node bench/web_page.mjs [SITE_DIR] [RUNS]   (SITE_DIR: build-web/site)
import { gzipSync } from "node:zlib";
import { readFile, mkdir, copyFile } from "node:fs/promises";
import { execFileSync } from "node:child_process";
import { join, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { serve, launch } from "../tests/web/harness.mjs";

const root = join(dirname(fileURLToPath(import.meta.url)), "..");
const site = process.argv[2] || join(root, "build-web", "site");
const runs = Math.max(3, Number(process.argv[3]) || 5);
const minimalDir = join(root, "build-web", "bench-minimal");

async function buildMinimal() {
  await mkdir(minimalDir, { recursive: true });
  execFileSync("emcc", ["-O2", join(root, "bench", "web", "minimal.c"), "-o", join(minimalDir, "minimal.js")], {
    stdio: "inherit",
    env: { ...process.env, NODE_PATH: process.env.NODE_PATH || "/usr/share/nodejs" },
  });
  await copyFile(join(root, "bench", "web", "minimal.html"), join(minimalDir, "index.html"));
}

// Milliseconds from navigation to the page's "tessvan-first-paint" mark.
async function firstPaint(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setCacheEnabled(false);
  await page.goto(url, { waitUntil: "domcontentloaded" });
  const ms = await page.waitForFunction(() => {
    const m = performance.getEntriesByName("tessvan-first-paint")[0];
    return m ? m.startTime : 0;
  }, { timeout: 60000, polling: 5 }).then((h) => h.jsonValue());
  await context.close();
  return ms;
}

const stats = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const mid = s.length >> 1;
  return { median: s.length % 2 ? s[mid] : (s[mid - 1] + s[mid]) / 2, min: s[0], max: s.at(-1) };
};
const fmt = (x, d = 1) => x.toFixed(d);

await buildMinimal();
const game = await serve(site);
const minimal = await serve(minimalDir);
const chrome = await launch();
try {
  // Transfer size: one load that also lets the sound font come in.
  const context = await chrome.browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(game.url);
  await page.waitForFunction(() => performance.getEntriesByName("tessvan-first-paint").length, { timeout: 60000 });
  await new Promise((r) => setTimeout(r, 3000));
  await context.close();
  let code = 0, sound = 0;
  const rows = [];
  for (const path of game.served.keys()) {
    const bytes = await readFile(join(site, path.endsWith("/") ? path + "index.html" : path)).catch(() => null);
    if (!bytes) continue;
    const gz = gzipSync(bytes).length;
    rows.push([path, bytes.length, gz]);
    if (path.startsWith("/sf2/")) sound += gz; else code += gz;
  }
  for (const [p, raw, gz] of rows.sort((a, b) => b[2] - a[2])) console.log(`  ${p}: ${raw} bytes, ${gz} gzipped`);
  console.log(`transfer (gzip) without the sound font: ${fmt(code / 1e6, 3)} MB (goal <= 1.5 MB)`);
  console.log(`sound font (gzip): ${fmt(sound / 1e6, 3)} MB`);

  // First paint, the two pages in turn.
  const pageMs = [], minimalMs = [], ratios = [];
  for (let i = 0; i < runs; i++) {
    const m = await firstPaint(chrome.browser, minimal.url);
    const g = await firstPaint(chrome.browser, game.url);
    minimalMs.push(m); pageMs.push(g); ratios.push(g / m);
  }
  const [p, m, r] = [stats(pageMs), stats(minimalMs), stats(ratios)];
  console.log(`first paint, page: median ${fmt(p.median)} ms (${fmt(p.min)}..${fmt(p.max)}), ` +
              `minimal emscripten page: median ${fmt(m.median)} ms (${fmt(m.min)}..${fmt(m.max)}), ${runs} runs`);
  console.log(`first paint ratio: median ${fmt(r.median, 2)} (${fmt(r.min, 2)}..${fmt(r.max, 2)}) (goal <= 3)`);
} finally {
  await chrome.close();
  await game.close();
  await minimal.close();
}
