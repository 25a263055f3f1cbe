// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the browser tests share: a static server for a site folder on 127.0.0.1 and the
// system's Chromium, headless, with a profile of its own.
import http from "node:http";
import { readFile, mkdtemp, rm, stat } from "node:fs/promises";
import { join, extname, normalize, resolve } from "node:path";
import { tmpdir } from "node:os";
import { execFileSync } from "node:child_process";
import puppeteer from "puppeteer-core";

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".mjs": "text/javascript",
  ".css": "text/css", ".wasm": "application/wasm", ".json": "application/json",
  ".png": "image/png", ".jpg": "image/jpeg", ".wav": "audio/wav", ".mid": "audio/midi",
  ".sf2": "application/octet-stream", ".data": "application/octet-stream",
};

// Serves root read-only; every request is counted in `served` (path -> bytes).
export async function serve(root) {
  const base = resolve(root);
  const served = new Map();
  const server = http.createServer(async (req, res) => {
    const path = decodeURIComponent(new URL(req.url, "http://x").pathname);
    const file = normalize(join(base, path.endsWith("/") ? path + "index.html" : path));
    if (!file.startsWith(base)) { res.writeHead(403).end(); return; }
    try {
      if (!(await stat(file)).isFile()) throw new Error("not a file");
      const body = await readFile(file);
      served.set(path, body.length);
      res.writeHead(200, { "content-type": TYPES[extname(file)] || "application/octet-stream",
                           "cache-control": "no-store" });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
  const url = `http://127.0.0.1:${server.address().port}/`;
  return { url, served, close: () => new Promise((ok) => server.close(ok)) };
}

export const CHROMIUM = process.env.CHROMIUM || "/usr/bin/chromium";

export async function launch(extraArgs = []) {
  // A Chromium just started on a busy machine now and then drops the first session it is
  // asked for ("Session with given id not found"): it is tried with a page and a context
  // before it is handed out, and started again (at most three times) when that fails.
  for (let attempt = 1; ; attempt++) {
    const profile = await mkdtemp(join(tmpdir(), "tessvan-chromium-"));
    let browser = null;
    const close = async () => {
      if (browser) await browser.close().catch(() => {});
      await rm(profile, { recursive: true, force: true });
    };
    try {
      browser = await puppeteer.launch({
        executablePath: CHROMIUM,
        headless: true,
        userDataDir: profile,
        protocolTimeout: 600000,
        args: [
          "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
          "--disable-background-networking", "--disable-component-update", "--disable-sync",
          "--disable-dev-shm-usage", ...extraArgs,
        ],
      });
      const page = await browser.newPage();
      await page.close();
      const context = await browser.createBrowserContext();
      await context.close();
      return { browser, profile, close };
    } catch (error) {
      await close();
      if (attempt >= 3) throw error;
      console.error(`chromium: started again after: ${error.message}`);
    }
  }
}

// Polls fn in the page until it returns something truthy (or throws after ms).
export async function until(page, fn, arg, ms = 10000) {
  try {
    const handle = await page.waitForFunction(fn, { timeout: ms, polling: 50 }, arg);
    return await handle.jsonValue();
  } catch (err) {
    err.message = `${err.message}: waiting for ${fn}`;
    throw err;
  }
}

// Stages the page (web/stage.mjs) into a folder of build-web/ of the caller's own.
export function stagePage(name) {
  const root = join(import.meta.dirname ?? new URL(".", import.meta.url).pathname, "..", "..");
  const site = join(root, "build-web", `page-test-${name}`);
  execFileSync(process.execPath, [join(root, "web", "stage.mjs"), site], { stdio: "inherit" });
  return site;
}
