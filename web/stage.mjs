#!/usr/bin/env node
// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Puts the page's own files into a site folder: the HTML, style and modules of web/,
// with page.js and the modules it imports bundled into the site's page.js (one request
// instead of six before the program can start; the synthesizer stays apart and is
// imported when the board is painted), the synthesizer's browser files from node_modules (run `npm ci` first) under lib/,
// the General MIDI sound font under sf2/ and the program's icon.
// usage: node web/stage.mjs SITE_DIR [SOUND_FONT]
import { copyFileSync, mkdirSync, readdirSync, existsSync } from "node:fs";
import { join, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { buildSync } from "esbuild";

const here = dirname(fileURLToPath(import.meta.url));
const root = dirname(here);
const [site, font = "/usr/share/sounds/sf2/TimGM6mb.sf2"] = process.argv.slice(2);
if (!site) {
  console.error("usage: node web/stage.mjs SITE_DIR [SOUND_FONT]");
  process.exit(2);
}

mkdirSync(join(site, "lib"), { recursive: true });
mkdirSync(join(site, "sf2"), { recursive: true });
for (const f of readdirSync(here))
  if (/\.(html|css|js)$/.test(f)) copyFileSync(join(here, f), join(site, f));
buildSync({
  entryPoints: [join(here, "page.js")],
  outfile: join(site, "page.js"),
  bundle: true,
  format: "esm",
  // Resolved by the page's import map, loaded only when first needed.
  external: ["spessasynth_lib", "spessasynth_core", "stb-vorbis"],
  banner: { js: "// Tessvan's page script, bundled from its modules in web/ (GPL-3.0-or-later)." },
  legalComments: "inline",
  logLevel: "error",
});

const libs = [
  ["spessasynth_lib/dist/index.js", "spessasynth_lib.js"],
  ["spessasynth_lib/dist/spessasynth_processor.min.js", "spessasynth_processor.min.js"],
  ["spessasynth_core/dist/index.js", "spessasynth_core.js"],
  ["stb-vorbis/dist/index.js", "stb-vorbis.js"],
];
for (const [from, to] of libs) {
  const src = join(root, "node_modules", from);
  if (!existsSync(src)) {
    console.error(`stage: ${src} is missing: run npm ci in ${root}`);
    process.exit(1);
  }
  copyFileSync(src, join(site, "lib", to));
}
for (const [pkg, name] of [["spessasynth_lib", "LICENSE"], ["spessasynth_core", "LICENSE"], ["stb-vorbis", "LICENSE"]]) {
  const src = join(root, "node_modules", pkg, name);
  if (existsSync(src)) copyFileSync(src, join(site, "lib", `${pkg}.LICENSE`));
}
// The page's icon: the program's own.
copyFileSync(join(root, "packaging", "icons", "32.png"), join(site, "icon.png"));
if (existsSync(font)) {
  copyFileSync(font, join(site, "sf2", "TimGM6mb.sf2"));
  const copyright = "/usr/share/doc/timgm6mb-soundfont/copyright";
  if (existsSync(copyright)) copyFileSync(copyright, join(site, "sf2", "TimGM6mb.copyright"));
}
else console.error(`stage: no sound font at ${font}: the page's music stays silent`);
