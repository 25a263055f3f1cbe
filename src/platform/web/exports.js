// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the page calls in the program: plain functions on Module.tessvan, and Module.ccall
// made safe for the program's exports. Both call the exports directly: the program's own
// loop is suspended (Asyncify) between messages, and emscripten's ccall would take that
// for a call of its own that waits (its result lost, its stack space never returned).
Module["tessvan"] = {
  // Plays a recording (its .tvr bytes) in the window; the program's loop starts it.
  playReplay(name, bytes) {
    const nameUtf8 = new TextEncoder().encode(String(name) + "\0");
    const namePtr = _malloc(nameUtf8.length);
    const bytesPtr = _malloc(Math.max(1, bytes.length));
    HEAPU8.set(nameUtf8, namePtr);
    HEAPU8.set(bytes, bytesPtr);
    try {
      _tessvan_play_replay(namePtr, bytesPtr, bytes.length);
    } finally {
      _free(namePtr);
      _free(bytesPtr);
    }
  },
  // The per-step picture digests of a recording rendered without the window, one
  // "step digest" line each, or "error: why".
  renderReplay(bytes) {
    const bytesPtr = _malloc(Math.max(1, bytes.length));
    HEAPU8.set(bytes, bytesPtr);
    try {
      return UTF8ToString(_tessvan_render_replay(bytesPtr, bytes.length));
    } finally {
      _free(bytesPtr);
    }
  },
  // The last picture of the last rendered recording: 590 x 310 0x00RRGGBB, or null.
  renderedPicture() {
    const p = _tessvan_render_final();
    return p ? HEAPU32.slice(p >> 2, (p >> 2) + 590 * 310) : null;
  },
};

// ccall for the program's own exports, without the stack and without Asyncify's
// bookkeeping: arguments are copied to the heap and freed after the call, the result
// comes back at once. (None of these exports waits.)
Module["ccall"] = function (ident, returnType, argTypes, args) {
  const f = Module["_" + ident];
  if (typeof f !== "function") throw new Error("tessvan: no export " + ident);
  const allocated = [];
  const heapCopy = (bytes) => {
    const p = _malloc(Math.max(1, bytes.length));
    HEAPU8.set(bytes, p);
    allocated.push(p);
    return p;
  };
  const cArgs = (args || []).map((a, i) => {
    const type = argTypes && argTypes[i];
    if (type === "string") return heapCopy(new TextEncoder().encode(String(a) + "\0"));
    if (type === "array") return heapCopy(a);
    return a;
  });
  try {
    const result = f.apply(null, cArgs);
    if (returnType === "string") return UTF8ToString(result);
    if (returnType === "boolean") return Boolean(result);
    return result;
  } finally {
    allocated.forEach((p) => _free(p));
  }
};
