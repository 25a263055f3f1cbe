// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Finished games kept in the browser (IndexedDB, the last 20), the list beside the board
// (date, level, score) with Play and Download for each, and .tvr files dropped on the
// page or chosen with the file button. The bytes are kept and handed on exactly as the
// program wrote them; checking a recording is the program's own task.

export const KEEP = 20;
const DB_NAME = "tessvan";
const STORE = "replays";
// A recording is at most 16 MiB; larger files are refused before they are read.
export const MAX_BYTES = 16 * 1024 * 1024;

function request(r) {
  return new Promise((resolve, reject) => {
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
}

export class ReplayStore {
  constructor(idb = globalThis.indexedDB) {
    this.idb = idb;
    this.db = null;
  }

  async open() {
    if (this.db) return this.db;
    const r = this.idb.open(DB_NAME, 1);
    r.onupgradeneeded = () => {
      r.result.createObjectStore(STORE, { keyPath: "id", autoIncrement: true });
    };
    this.db = await request(r);
    return this.db;
  }

  async tx(mode, run) {
    const db = await this.open();
    const t = db.transaction(STORE, mode);
    const result = run(t.objectStore(STORE));
    await new Promise((resolve, reject) => {
      t.oncomplete = resolve;
      t.onerror = () => reject(t.error);
      t.onabort = () => reject(t.error || new Error("aborted"));
    });
    return result instanceof IDBRequest ? result.result : result;
  }

  // Keeps one finished game and drops the oldest beyond the last KEEP.
  async add(bytes, info = {}) {
    const record = {
      date: info.date || Date.now(),
      level: info.level | 0,
      score: info.score | 0,
      bytes: new Uint8Array(bytes),
    };
    const id = await this.tx("readwrite", (s) => s.add(record));
    const all = await this.list();
    if (all.length > KEEP) {
      await this.tx("readwrite", (s) => {
        for (const old of all.slice(KEEP)) s.delete(old.id);
      });
    }
    return id;
  }

  // Newest first.
  async list() {
    const all = await this.tx("readonly", (s) => s.getAll());
    return all.sort((a, b) => b.id - a.id);
  }

  async get(id) {
    return this.tx("readonly", (s) => s.get(id));
  }
}

function two(n) { return String(n).padStart(2, "0"); }
export function formatDate(ms) {
  const d = new Date(ms);
  return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())} ${two(d.getHours())}:${two(d.getMinutes())}`;
}

export function fileNameFor(record) {
  const d = new Date(record.date);
  return `tessvan-${d.getFullYear()}${two(d.getMonth() + 1)}${two(d.getDate())}-` +
    `${two(d.getHours())}${two(d.getMinutes())}${two(d.getSeconds())}.tvr`;
}

// The panel: host gets a heading, the list and the file button. play(name, bytes) hands
// a recording to the program; refuse(text) shows a message (a file too large to read).
export class ReplayPanel {
  constructor(host, store, { play, refuse }) {
    this.host = host;
    this.doc = host.ownerDocument;
    this.store = store;
    this.play = play;
    this.refuse = refuse;
    this.list = this.doc.createElement("ol");
    this.list.className = "replay-list";
    const file = this.doc.createElement("input");
    file.type = "file";
    file.accept = ".tvr";
    file.id = "replay-file";
    file.hidden = true;
    file.addEventListener("change", () => {
      if (file.files && file.files[0]) this.playFile(file.files[0]);
      file.value = "";
    });
    const open = this.doc.createElement("button");
    open.type = "button";
    open.id = "replay-open";
    open.textContent = "Play a .tvr file…";
    open.addEventListener("click", () => file.click());
    const h = this.doc.createElement("h2");
    h.textContent = "Replays";
    host.append(h, this.list, open, file);
  }

  async refresh() {
    // Only the latest refresh draws: an earlier one still reading must not overwrite it.
    const generation = (this.generation = (this.generation || 0) + 1);
    const all = await this.store.list();
    if (generation !== this.generation) return all;
    this.list.textContent = "";
    if (!all.length) {
      const li = this.doc.createElement("li");
      li.className = "empty";
      li.textContent = "Finished games appear here.";
      this.list.append(li);
      return all;
    }
    for (const r of all) {
      const li = this.doc.createElement("li");
      li.dataset.id = String(r.id);
      const when = this.doc.createElement("time");
      when.dateTime = new Date(r.date).toISOString();
      when.textContent = formatDate(r.date);
      const what = this.doc.createElement("span");
      what.className = "what";
      what.textContent = `level ${r.level} · ${r.score}`;
      const play = this.doc.createElement("button");
      play.type = "button";
      play.className = "play";
      play.textContent = "Play";
      play.addEventListener("click", () => this.play(fileNameFor(r), new Uint8Array(r.bytes)));
      const save = this.doc.createElement("a");
      save.className = "download";
      save.textContent = "Download";
      save.download = fileNameFor(r);
      save.href = "#";
      save.addEventListener("click", (e) => this.download(e, r));
      li.append(when, what, play, save);
      this.list.append(li);
    }
    return all;
  }

  async add(bytes, info) {
    await this.store.add(bytes, info);
    return this.refresh();
  }

  download(e, record) {
    const a = e.currentTarget;
    if (a.dataset.ready) return; // the blob link is set: let the browser follow it
    e.preventDefault();
    const url = URL.createObjectURL(new Blob([record.bytes], { type: "application/octet-stream" }));
    a.href = url;
    a.dataset.ready = "1";
    a.click();
    setTimeout(() => { URL.revokeObjectURL(url); a.href = "#"; delete a.dataset.ready; }, 60000);
  }

  async playFile(file) {
    if (file.size > MAX_BYTES) {
      this.refuse(`Cannot play ${file.name}: it is too large to be a recording (${file.size} bytes)`);
      return;
    }
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (err) {
      this.refuse(`Cannot play ${file.name}: ${err.message || "it cannot be read"}`);
      return;
    }
    this.play(file.name, bytes);
  }

  // Files dropped anywhere on the page: the first .tvr plays.
  acceptDrops(target) {
    target.addEventListener("dragover", (e) => {
      if (e.dataTransfer && Array.from(e.dataTransfer.types).includes("Files")) {
        e.preventDefault();
        e.dataTransfer.dropEffect = "copy";
      }
    });
    target.addEventListener("drop", (e) => {
      if (!e.dataTransfer || !e.dataTransfer.files.length) return;
      e.preventDefault();
      this.playFile(e.dataTransfer.files[0]);
    });
  }
}
