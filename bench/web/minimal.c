// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The baseline of the page's start-up benchmark: the least an emscripten program with
// one canvas does to show a frame (fill the board's size once and mark the paint).
#include <emscripten.h>

int main(void)
{
    EM_ASM({
        const c = document.getElementById("canvas");
        const g = c.getContext("2d");
        g.fillStyle = "#000";
        g.fillRect(0, 0, 590, 310);
        requestAnimationFrame(() => requestAnimationFrame(() => performance.mark("tessvan-first-paint")));
    });
    return 0;
}
