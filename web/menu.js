// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's menu bar in HTML, made from the menu the program passes: the menus' and
// items' own texts, "&" marking the mnemonic letter and a tab before the shortcut's
// name. An item's state is asked for each time its menu opens, as the framework asks its
// update handlers; a chosen item sends its command to the program.

// Splits "新游戏(&N)\tCtrl+N" into its label parts, mnemonic and shortcut text.
export function parseItemText(text) {
  const tab = text.indexOf("\t");
  const label = tab >= 0 ? text.slice(0, tab) : text;
  const shortcut = tab >= 0 ? text.slice(tab + 1) : "";
  let before = label;
  let letter = "";
  let after = "";
  for (let i = 0; i < label.length; i++) {
    if (label[i] !== "&") continue;
    if (label[i + 1] === "&") { i++; continue; }
    if (i + 1 < label.length) {
      before = label.slice(0, i);
      letter = label[i + 1];
      after = label.slice(i + 2);
    }
    break;
  }
  const unescape = (s) => s.replace(/&&/g, "&");
  return { before: unescape(before), letter, after: unescape(after), shortcut,
           mnemonic: letter.toUpperCase() };
}

function labelNode(doc, parts) {
  const span = doc.createElement("span");
  span.className = "label";
  span.append(parts.before);
  if (parts.letter) {
    const u = doc.createElement("u");
    u.textContent = parts.letter;
    span.append(u);
  }
  span.append(parts.after);
  return span;
}

export class MenuBar {
  // host: the element that becomes the bar; command(id): an item was chosen;
  // isEnabled(id): the item's state at the moment its menu opens.
  constructor(host, { command, isEnabled }) {
    this.host = host;
    this.doc = host.ownerDocument;
    this.command = command;
    this.isEnabled = isEnabled || (() => true);
    this.menus = [];
    this.open = -1;
    host.classList.add("menubar");
    host.setAttribute("role", "menubar");
    this.onDocDown = (e) => { if (!this.host.contains(e.target)) this.close(); };
    this.doc.addEventListener("pointerdown", this.onDocDown, true);
    this.onKey = (e) => this.key(e);
    this.doc.addEventListener("keydown", this.onKey, true);
  }

  set(menus) {
    this.close();
    this.host.textContent = "";
    this.menus = menus.map((menu, index) => {
      const top = this.doc.createElement("div");
      top.className = "menu";
      const title = this.doc.createElement("button");
      title.type = "button";
      title.className = "menu-title";
      title.setAttribute("role", "menuitem");
      title.setAttribute("aria-haspopup", "true");
      const parts = parseItemText(menu.text);
      title.append(labelNode(this.doc, parts));
      title.addEventListener("pointerdown", (e) => {
        e.preventDefault();
        this.open === index ? this.close() : this.show(index);
      });
      title.addEventListener("pointerenter", () => {
        if (this.open >= 0 && this.open !== index) this.show(index);
      });
      const list = this.doc.createElement("div");
      list.className = "menu-list";
      list.setAttribute("role", "menu");
      list.hidden = true;
      const items = [];
      for (const item of menu.items) {
        if (item.separator) {
          const hr = this.doc.createElement("div");
          hr.className = "menu-separator";
          hr.setAttribute("role", "separator");
          list.append(hr);
          continue;
        }
        const b = this.doc.createElement("button");
        b.type = "button";
        b.className = "menu-item";
        b.setAttribute("role", "menuitem");
        b.dataset.command = String(item.id);
        const ip = parseItemText(item.text);
        b.append(labelNode(this.doc, ip));
        const sc = this.doc.createElement("span");
        sc.className = "shortcut";
        sc.textContent = ip.shortcut;
        b.append(sc);
        b.addEventListener("click", () => this.choose(item.id, b));
        list.append(b);
        items.push({ id: item.id, node: b, mnemonic: ip.mnemonic });
      }
      top.append(title, list);
      this.host.append(top);
      return { title, list, items, mnemonic: parts.mnemonic };
    });
  }

  show(index) {
    this.close();
    const m = this.menus[index];
    if (!m) return;
    for (const it of m.items) {
      const on = !!this.isEnabled(it.id);
      it.node.disabled = !on;
      it.node.setAttribute("aria-disabled", String(!on));
    }
    m.list.hidden = false;
    m.title.classList.add("open");
    this.open = index;
    const first = m.items.find((it) => !it.node.disabled);
    if (first) first.node.focus({ preventScroll: true });
  }

  close() {
    if (this.open < 0) return;
    const m = this.menus[this.open];
    m.list.hidden = true;
    m.title.classList.remove("open");
    this.open = -1;
    if (this.doc.activeElement && this.host.contains(this.doc.activeElement))
      this.doc.activeElement.blur();
  }

  choose(id, node) {
    if (node && node.disabled) return;
    this.close();
    this.command(id);
  }

  // Alt+letter opens a menu; in an open menu a letter chooses an item, the arrows move
  // and Esc closes. Keys used here never reach the game.
  key(e) {
    if (this.doc.querySelector("dialog[open]")) return;
    const letter = e.key && e.key.length === 1 ? e.key.toUpperCase() : "";
    if (this.open < 0) {
      if (e.altKey && !e.ctrlKey && letter) {
        const index = this.menus.findIndex((m) => m.mnemonic === letter);
        if (index >= 0) { this.show(index); this.swallow(e); }
      }
      return;
    }
    const m = this.menus[this.open];
    const enabled = m.items.filter((it) => !it.node.disabled);
    const at = enabled.findIndex((it) => it.node === this.doc.activeElement);
    switch (e.key) {
      case "Escape": this.close(); break;
      case "ArrowDown": enabled.length && enabled[(at + 1) % enabled.length].node.focus(); break;
      case "ArrowUp": enabled.length && enabled[(at - 1 + enabled.length) % enabled.length].node.focus(); break;
      case "ArrowLeft": this.show((this.open - 1 + this.menus.length) % this.menus.length); break;
      case "ArrowRight": this.show((this.open + 1) % this.menus.length); break;
      case "Enter": if (at >= 0) this.choose(enabled[at].id, enabled[at].node); break;
      default: {
        const hit = m.items.find((it) => it.mnemonic && it.mnemonic === letter);
        if (hit) this.choose(hit.id, hit.node);
        else if (e.key !== "Alt" && e.key !== "Tab") return this.swallow(e);
      }
    }
    this.swallow(e);
  }

  swallow(e) {
    e.preventDefault();
    e.stopImmediatePropagation();
  }
}
