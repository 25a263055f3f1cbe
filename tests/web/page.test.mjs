// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The page's own parts in headless Chromium, on the page without the program
// (?game=none): the program's side is played by small stand-ins that record what the
// page asks of it. Run: node --test tests/web/page.test.mjs (after npm ci; the page is
// staged into build-web/page-test-page).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { readFile, mkdtemp, readdir, rm } from "node:fs/promises";
import { execFileSync } from "node:child_process";
import { join, dirname } from "node:path";
import { tmpdir } from "node:os";
import { fileURLToPath } from "node:url";
import { serve, launch, until, stagePage } from "./harness.mjs";

const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
let server;
let chrome;

const MENUS = [
  { text: "游戏(&G)", items: [
    { id: 57600, text: "新游戏(&N)\tCtrl+N" },
    { id: 32772, text: "结束游戏(&O)\tCtrl+O" },
    { separator: true },
    { id: 57665, text: "退出(&X)" },
  ] },
  { text: "设定(&O)", items: [{ id: 32771, text: "游戏设定" }] },
  { text: "帮助(&H)", items: [{ id: 57664, text: "关于 Tessvan(&A)..." }] },
];

// The settings dialog's template as the program passes it.
const GROUP = 0x20000, RADIO = 0x9, BOX = 0x7, DEF = 0x1, TAB = 0x10000;
const SETTINGS = {
  caption: "游戏设定", cx: 115, cy: 101,
  items: [
    { cls: "BUTTON", text: "初始颜色", id: -1, x: 7, y: 7, cx: 42, cy: 63, style: BOX },
    { cls: "BUTTON", text: "Red", id: 1000, x: 13, y: 18, cx: 29, cy: 10, style: RADIO | GROUP },
    { cls: "BUTTON", text: "Blue", id: 1001, x: 13, y: 30, cx: 31, cy: 10, style: RADIO },
    { cls: "BUTTON", text: "Yellow", id: 1002, x: 13, y: 42, cx: 35, cy: 10, style: RADIO },
    { cls: "BUTTON", text: "Green", id: 1007, x: 13, y: 55, cx: 30, cy: 10, style: RADIO },
    { cls: "BUTTON", text: "难度系数", id: -1, x: 53, y: 7, cx: 55, cy: 63, style: BOX },
    { cls: "BUTTON", text: "Very Easy", id: 1003, x: 58, y: 17, cx: 49, cy: 10, style: RADIO | GROUP },
    { cls: "BUTTON", text: "Easy", id: 1008, x: 58, y: 29, cx: 33, cy: 10, style: RADIO },
    { cls: "BUTTON", text: "Normal", id: 1004, x: 58, y: 42, cx: 40, cy: 10, style: RADIO },
    { cls: "BUTTON", text: "Hard", id: 1005, x: 58, y: 55, cx: 32, cy: 10, style: RADIO },
    { cls: "BUTTON", text: "确定", id: 1, x: 7, y: 79, cx: 40, cy: 15, style: DEF | TAB },
    { cls: "BUTTON", text: "取消", id: 2, x: 55, y: 79, cx: 40, cy: 15, style: TAB },
  ],
  checked: [1002, 1004],
};

before(async () => {
  const site = stagePage("page");
  server = await serve(site);
  chrome = await launch();
});
after(async () => {
  await chrome?.close();
  await server?.close();
});

// A fresh page with stand-ins for the program's exports; `calls` records them.
async function openPage(query = "game=none") {
  const page = await chrome.browser.newPage();
  await page.evaluateOnNewDocument(() => {
    globalThis.calls = [];
    globalThis.Module = {
      _tessvan_command: (id) => calls.push(["command", id]),
      _tessvan_command_enabled: (id) => (id === 32771 ? (globalThis.playing ? 0 : 1) : 1),
      _tessvan_key: (vk, down) => down && calls.push(["key", vk]),
      _tessvan_focus: (has) => calls.push(["focus", has]),
      _tessvan_music_ended: () => calls.push(["music-ended"]),
      _tessvan_play_replay: () => {},
      ccall: (name, ret, types, args) => calls.push(["replay", args[0], Array.from(args[1])]),
    };
  });
  await page.goto(`${server.url}?${query}`);
  await until(page, () => !!globalThis.TessvanPage);
  return page;
}

test("the menu bar: the game's texts, mnemonics, shortcuts, greyed settings, commands", async () => {
  const page = await openPage();
  await page.evaluate((m) => TessvanPage.setMenu(m), MENUS);
  const titles = await page.$$eval(".menu-title", (b) => b.map((x) => [x.textContent, x.querySelector("u").textContent]));
  assert.deepEqual(titles, [["游戏(G)", "G"], ["设定(O)", "O"], ["帮助(H)", "H"]]);

  await page.click(".menu:nth-child(1) .menu-title");
  const items = await page.$$eval(".menu:nth-child(1) .menu-item", (b) =>
    b.map((x) => [x.querySelector(".label").textContent, x.querySelector(".shortcut").textContent]));
  assert.deepEqual(items, [["新游戏(N)", "Ctrl+N"], ["结束游戏(O)", "Ctrl+O"], ["退出(X)", ""]]);
  await page.click('.menu-item[data-command="57600"]');
  assert.deepEqual(await page.evaluate(() => calls), [["command", 57600]]);
  assert.equal(await page.$eval(".menu:nth-child(1) .menu-list", (l) => l.hidden), true);

  // Settings is asked for its state each time its menu opens.
  for (const [playing, disabled] of [[true, true], [false, false]]) {
    await page.evaluate((p) => { globalThis.playing = p; }, playing);
    await page.click(".menu:nth-child(2) .menu-title");
    assert.equal(await page.$eval('.menu-item[data-command="32771"]', (b) => b.disabled), disabled);
    await page.click('.menu-item[data-command="32771"]');
    if (disabled) await page.keyboard.press("Escape");
  }
  assert.deepEqual(await page.evaluate(() => calls.slice(1)), [["command", 32771]]);

  // Alt+H, then the item's mnemonic A: the About command.
  await page.keyboard.down("Alt");
  await page.keyboard.press("KeyH");
  await page.keyboard.up("Alt");
  await page.keyboard.press("KeyA");
  assert.deepEqual(await page.evaluate(() => calls.at(-1)), ["command", 57664]);
  await page.close();
});

test("the settings dialog: modal, opens with the program's choice, OK returns the clicked ones, Cancel and Esc keep them", async () => {
  const page = await openPage();
  const cases = [
    { clicks: ["1007", "1005"], close: '[data-id="1"]', want: { result: 1, checked: [1007, 1005] } },
    { clicks: ["1000", "1003"], close: '[data-id="2"]', want: { result: 2, checked: [1002, 1004] } },
    { clicks: ["1001"], close: "Escape", want: { result: 2, checked: [1002, 1004] } },
    { clicks: [], close: "Enter", want: { result: 1, checked: [1002, 1004] } },
  ];
  for (const c of cases) {
    await page.evaluate((d) => { globalThis.result = TessvanPage.runDialog(d); }, SETTINGS);
    await page.waitForSelector("dialog[open]");
    const shown = await page.$$eval("dialog[open] input:checked", (r) => r.map((x) => x.dataset.id));
    assert.deepEqual(shown, ["1002", "1004"]);
    assert.equal(await page.evaluate(() => TessvanPage.takesKeys()), false);
    for (const id of c.clicks) await page.click(`dialog[open] input[data-id="${id}"]`);
    if (c.close.startsWith("[")) await page.click(`dialog[open] ${c.close}`);
    else await page.keyboard.press(c.close);
    assert.deepEqual(await page.evaluate(() => globalThis.result), c.want, JSON.stringify(c));
    // Keys in the dialog never reached the game.
    assert.deepEqual(await page.evaluate(() => calls.filter((x) => x[0] === "key")), []);
  }
  assert.equal(await page.$("dialog"), null);
  await page.close();
});

test("the About box and message boxes: texts, one at a time, each settles when closed", async () => {
  const page = await openPage();
  await page.evaluate(() => {
    globalThis.order = [];
    TessvanPage.runDialog({ caption: "关于 Tessvan", cx: 235, cy: 55,
      items: [{ cls: "BUTTON", text: "确定", id: 1, x: 178, y: 2, cx: 50, cy: 14, style: 0x10001 }],
      lines: [{ x: 63, y: 10, text: "Tessvan 1.0 版" }, { x: 63, y: 50, text: "吃满10颗过关，30颗加一条生命" }],
    }).then((r) => order.push(["about", r.result]));
    TessvanPage.messageBox("Cannot play x.tvr: damaged", "Tessvan", 0x10).then((r) => order.push(["box", r]));
  });
  await page.waitForSelector("dialog[open]");
  assert.deepEqual(await page.$$eval("dialog[open] .painted", (p) => p.map((x) => x.textContent)),
    ["Tessvan 1.0 版", "吃满10颗过关，30颗加一条生命"]);
  assert.equal(await page.$$eval("dialog[open]", (d) => d.length), 1);
  await page.click('dialog[open] [data-id="1"]');
  await page.waitForSelector("dialog[open].message-box");
  assert.equal(await page.$eval("dialog[open] .caption", (c) => c.textContent), "Tessvan");
  assert.equal(await page.$eval("dialog[open] p", (c) => c.textContent), "Cannot play x.tvr: damaged");
  await page.keyboard.press("Enter");
  await until(page, () => order.length === 2);
  assert.deepEqual(await page.evaluate(() => order), [["about", 1], ["box", 1]]);
  await page.close();
});

test("touch: swipes in the four directions turn, a tap pauses, the page does not scroll", async () => {
  const page = await openPage();
  await page.setViewport({ width: 800, height: 600, hasTouch: true, isMobile: true });
  const box = await (await page.$("#canvas")).boundingBox();
  const cx = box.x + box.width / 2, cy = box.y + box.height / 2;
  const cdp = await page.createCDPSession();
  const touch = async (type, x, y) => cdp.send("Input.dispatchTouchEvent",
    { type, touchPoints: type === "touchEnd" ? [] : [{ x, y }] });
  const swipe = async (dx, dy) => {
    await touch("touchStart", cx, cy);
    for (let i = 1; i <= 4; i++) await touch("touchMove", cx + (dx * i) / 4, cy + (dy * i) / 4);
    await touch("touchEnd");
  };
  const scrollBefore = await page.evaluate(() => [scrollX, scrollY]);
  for (const [dx, dy] of [[-80, 0], [0, -80], [80, 0], [0, 80]]) await swipe(dx, dy);
  await touch("touchStart", cx, cy);
  await touch("touchEnd");
  await until(page, () => calls.length >= 5);
  assert.deepEqual(await page.evaluate(() => calls.filter((c) => c[0] === "key").map((c) => c[1])),
    [0x25, 0x26, 0x27, 0x28, 0x0d]);
  assert.deepEqual(await page.evaluate(() => [scrollX, scrollY]), scrollBefore);
  await page.close();
});

test("controllers: d-pad, stick, Start and A become the game's keys, once per press", async () => {
  const page = await openPage();
  const keys = await page.evaluate(async () => {
    const { attachGamepads } = await import("./input.js");
    const sent = [];
    let frames = [];
    const btn = (on) => ({ pressed: on });
    const pad = (pressed, axes = [0, 0]) => ({ index: 0, axes,
      buttons: Array.from({ length: 17 }, (_, i) => btn(pressed.includes(i))) });
    const script = [pad([12]), pad([12]), pad([]), pad([], [-0.9, 0]), pad([], [0, 0.9]),
                    pad([15]), pad([14]), pad([9]), pad([]), pad([0])];
    let at = 0;
    attachGamepads((vk) => sent.push(vk), {
      getPads: () => [script[Math.min(at, script.length - 1)]],
      frame: (f) => frames.push(f),
    });
    while (at < script.length) { const f = frames.shift(); f(); at++; }
    return sent;
  });
  assert.deepEqual(keys, [0x26, 0x25, 0x28, 0x27, 0x25, 0x0d, 0x0d]);
  await page.close();
});

test("the page losing the focus or being hidden tells the program", async () => {
  const page = await openPage();
  await page.bringToFront();
  await page.evaluate(() => window.dispatchEvent(new Event("focus")));
  const other = await chrome.browser.newPage();
  await other.bringToFront();
  await until(page, () => calls.some((c) => c[0] === "focus" && c[1] === 0));
  await other.close();
  await page.close();
});

test("the board keeps a whole-number scale that fits", async () => {
  const page = await openPage();
  for (const [w, h, k] of [[1400, 900, 1], [1600, 1000, 2], [2400, 1400, 3]]) {
    await page.setViewport({ width: w, height: h });
    await until(page, (k) => document.getElementById("canvas").dataset.scale === String(k), k);
    const size = await page.$eval("#canvas", (c) => [c.clientWidth, c.clientHeight]);
    assert.deepEqual(size, [590 * k, 310 * k]);
  }
  await page.close();
});

test("fullscreen: the button and F11 put the board alone on black, F11 again leaves", async () => {
  const page = await openPage();
  await page.click("#fullscreen");
  await until(page, () => document.fullscreenElement?.id === "stage");
  assert.equal(await page.$eval("#stage", (s) => getComputedStyle(s).backgroundColor), "rgb(0, 0, 0)");
  await page.keyboard.press("F11");
  await until(page, () => !document.fullscreenElement);
  await page.keyboard.press("F11");
  await until(page, () => document.fullscreenElement?.id === "stage");
  // F11 is the page's: the program never sees it.
  assert.deepEqual(await page.evaluate(() => calls.filter((c) => c[0] === "key")), []);
  await page.close();
});
