// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a recording (.tvr, version 1) in the tests, to see what the page's game wrote:
// its settings, how it ended and the keys it got.
export function parseTvr(buf) {
  const b = Buffer.from(buf);
  if (b.toString("latin1", 0, 4) !== "TVRC") throw new Error("not a recording");
  let at = 10;
  const u8 = () => b[at++];
  const u16 = () => { const v = b.readUInt16LE(at); at += 2; return v; };
  const varint = () => {
    let v = 0, shift = 0, x;
    do { x = b[at++]; v += (x & 0x7f) * 2 ** shift; shift += 7; } while (x & 0x80);
    return v;
  };
  const version = b.readUInt16LE(4);
  const nameLength = u8();
  const program = b.toString("latin1", at, at + nameLength);
  at += nameLength;
  const period = u16();
  const colour = u8();
  const levels = [];
  for (let n = u8(), i = 0; i < n; i++) { levels.push(u16()); at += 13; }
  const ended = u8();
  const steps = varint();
  const events = [];
  let step = 0;
  for (let n = varint(), i = 0; i < n; i++) {
    step += varint();
    const kind = u8();
    const value = varint();
    events.push({ step, kind, value });
  }
  return { version, program, period, colour, levels, ended, steps, events,
           keys: events.filter((e) => e.kind === 1).map((e) => e.value) };
}
