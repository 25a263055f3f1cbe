// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Modal dialogs in HTML: a dialog made from its template (group boxes, radio buttons,
// push buttons, an icon, lines it paints itself) and the message box. Each returns a
// promise that settles when the dialog closes; the program waits on it, so the game
// waits as it does behind a modal dialog on the desktop.

import { parseItemText } from "./menu.js";

// Dialog units to pixels for the dialogs' small system font (4 x 8 units per average
// character of 6 x 13 pixels).
const BASE_X = 6;
const BASE_Y = 13;
export const dluX = (x) => Math.floor((x * BASE_X + 2) / 4);
export const dluY = (y) => Math.floor((y * BASE_Y + 4) / 8);

const WS_GROUP = 0x00020000;
const BS_TYPE = 0x0f;
const BS_DEFPUSHBUTTON = 0x01;
const BS_GROUPBOX = 0x07;
const BS_AUTORADIOBUTTON = 0x09;
const SS_ICON = 0x03;
export const IDOK = 1;
export const IDCANCEL = 2;

function plainText(text) {
  const p = parseItemText(text || "");
  return p.before + p.letter + p.after;
}

function place(node, item) {
  node.style.left = `${dluX(item.x)}px`;
  node.style.top = `${dluY(item.y)}px`;
  node.style.width = `${dluX(item.cx)}px`;
  node.style.height = `${dluY(item.cy)}px`;
}

// Only one modal dialog at a time: a second waits for the first to close.
let queue = Promise.resolve();
function exclusive(run) {
  const next = queue.then(run, run);
  queue = next.catch(() => {});
  return next;
}

export function openDialogs(doc) {
  return doc.querySelectorAll("dialog[open]").length;
}

// desc: {caption, cx, cy, items: [{cls, text, id, x, y, cx, cy, style}], checked: [ids],
// lines: [{x, y, text}], icon}. Resolves {result, checked}.
export function runDialog(doc, desc) {
  return exclusive(() => new Promise((resolve) => {
    const dlg = doc.createElement("dialog");
    dlg.className = "win-dialog";
    const caption = doc.createElement("div");
    caption.className = "caption";
    caption.textContent = desc.caption || "";
    const client = doc.createElement("div");
    client.className = "client";
    client.style.width = `${dluX(desc.cx)}px`;
    client.style.height = `${dluY(desc.cy)}px`;
    dlg.append(caption, client);

    const radios = [];
    let group = null;
    let groupNo = 0;
    let defButton = null;
    for (const item of desc.items || []) {
      const cls = String(item.cls || "").toUpperCase();
      const type = (item.style || 0) & BS_TYPE;
      if (cls === "BUTTON" && type === BS_GROUPBOX) {
        const box = doc.createElement("fieldset");
        box.className = "groupbox";
        const legend = doc.createElement("legend");
        legend.textContent = plainText(item.text);
        box.append(legend);
        place(box, item);
        client.append(box);
      } else if (cls === "BUTTON" && type === BS_AUTORADIOBUTTON) {
        if (group === null || (item.style & WS_GROUP)) group = `g${++groupNo}`;
        const label = doc.createElement("label");
        label.className = "radio";
        const input = doc.createElement("input");
        input.type = "radio";
        input.name = group;
        input.value = String(item.id);
        input.dataset.id = String(item.id);
        input.checked = (desc.checked || []).includes(item.id);
        label.append(input, plainText(item.text));
        place(label, item);
        client.append(label);
        radios.push(input);
      } else if (cls === "BUTTON") {
        if (item.style & WS_GROUP) group = null;
        const b = doc.createElement("button");
        b.type = "button";
        b.className = "push";
        b.dataset.id = String(item.id);
        b.textContent = plainText(item.text);
        place(b, item);
        b.addEventListener("click", () => finish(item.id));
        if (type === BS_DEFPUSHBUTTON) { defButton = b; b.classList.add("default"); }
        client.append(b);
      } else if (cls === "STATIC" && ((item.style || 0) & 0x1f) === SS_ICON) {
        const img = doc.createElement("img");
        img.className = "icon";
        img.alt = "";
        img.src = desc.icon || "icon.png"; // the program's icon, as the desktop's box shows it
        img.style.left = `${dluX(item.x)}px`;
        img.style.top = `${dluY(item.y)}px`;
        client.append(img);
      } else if (cls === "STATIC") {
        const s = doc.createElement("div");
        s.className = "static";
        s.textContent = plainText(item.text);
        place(s, item);
        client.append(s);
      }
    }
    for (const line of desc.lines || []) {
      const s = doc.createElement("div");
      s.className = "painted";
      s.textContent = line.text;
      s.style.left = `${line.x}px`;
      s.style.top = `${line.y}px`;
      client.append(s);
    }

    let done = false;
    function finish(result) {
      if (done) return;
      done = true;
      const checked = result === IDOK
        ? radios.filter((r) => r.checked).map((r) => Number(r.dataset.id))
        : (desc.checked || []).slice();
      dlg.close();
      dlg.remove();
      resolve({ result, checked });
    }
    // Esc is Cancel; Enter is the default button. Keys stay inside the dialog.
    dlg.addEventListener("cancel", (e) => { e.preventDefault(); finish(IDCANCEL); });
    dlg.addEventListener("keydown", (e) => {
      if (e.key === "Enter" && defButton && !(e.target instanceof HTMLButtonElement)) {
        e.preventDefault();
        defButton.click();
      }
      e.stopPropagation();
    });
    dlg.addEventListener("keyup", (e) => e.stopPropagation());
    doc.body.append(dlg);
    dlg.showModal();
    (defButton || dlg.querySelector("button"))?.focus();
  }));
}

// The message box: the text, the caption (the program passes the application's title
// when the box has none) and an OK button. Resolves IDOK.
export function messageBox(doc, text, caption, type = 0) {
  return exclusive(() => new Promise((resolve) => {
    const dlg = doc.createElement("dialog");
    dlg.className = "win-dialog message-box";
    dlg.setAttribute("role", "alertdialog");
    const cap = doc.createElement("div");
    cap.className = "caption";
    cap.textContent = caption || "";
    const body = doc.createElement("div");
    body.className = "message";
    const icon = { 0x10: "error", 0x20: "question", 0x30: "warning", 0x40: "information" }[type & 0xf0];
    if (icon) {
      const i = doc.createElement("span");
      i.className = `mb-icon mb-${icon}`;
      i.setAttribute("aria-hidden", "true");
      body.append(i);
    }
    const p = doc.createElement("p");
    p.textContent = text || "";
    body.append(p);
    const ok = doc.createElement("button");
    ok.type = "button";
    ok.className = "push default";
    ok.dataset.id = String(IDOK);
    ok.textContent = "OK";
    const row = doc.createElement("div");
    row.className = "buttons";
    row.append(ok);
    dlg.append(cap, body, row);
    let done = false;
    const finish = () => {
      if (done) return;
      done = true;
      dlg.close();
      dlg.remove();
      resolve(IDOK);
    };
    ok.addEventListener("click", finish);
    dlg.addEventListener("cancel", (e) => { e.preventDefault(); finish(); });
    dlg.addEventListener("keydown", (e) => e.stopPropagation());
    dlg.addEventListener("keyup", (e) => e.stopPropagation());
    doc.body.append(dlg);
    dlg.showModal();
    ok.focus();
  }));
}
