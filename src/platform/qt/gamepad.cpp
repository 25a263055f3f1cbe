// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Game controllers through the sound module (SDL's game controller API), turned into the
// key presses the keyboard makes, so the game's own key rules (one turn per step, no reversing, the
// pause) apply to them unchanged.
#include "platform/port/gamepad.h"

#include "platform/qt/afx_internal.h"
#include "platform/port/sound_loader.h"
#include "platform/port/gamepad_hooks.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <cstdlib>
#include <map>

namespace platform {

namespace {

// Polling is quick while a controller is open and slow while waiting for one: without
// a controller a poll only looks for one plugged in, and each poll wakes the window
// thread (in play it would be about a third of its wake-ups besides the steps).
const int kPollMsActive = 8;
const int kPollMsIdle = 1000;

struct Pad {
    TessvanPad* controller = nullptr;
    UINT stickKey = 0; // the arrow the left stick holds down, 0 when it rests
};

bool g_started = false;
const TessvanSoundTable* g_sdl = nullptr;
std::map<int32_t, Pad> g_pads;
QTimer* g_timer = nullptr;

// Types the key where the keyboard would: the focused view of the active window.
void PressKey(UINT vk)
{
    QWidget* window = QApplication::activeWindow();
    QWidget* focus = window ? window->focusWidget() : nullptr;
    if (!focus || !dynamic_cast<CView*>(afx::WindowOfWidget(focus)))
        return;
    QKeyEvent press(QEvent::KeyPress, afx::QtKeyFromVirtualKey(vk), Qt::NoModifier);
    QApplication::sendEvent(focus, &press);
}

UINT ButtonKey(int button)
{
    switch (button) {
    case TESSVAN_BUTTON_DPAD_LEFT: return VK_LEFT;
    case TESSVAN_BUTTON_DPAD_UP: return VK_UP;
    case TESSVAN_BUTTON_DPAD_RIGHT: return VK_RIGHT;
    case TESSVAN_BUTTON_DPAD_DOWN: return VK_DOWN;
    case TESSVAN_BUTTON_START:
    case TESSVAN_BUTTON_A: return VK_RETURN;
    default: return 0;
    }
}

void Open(int deviceIndex)
{
    int32_t id = -1;
    TessvanPad* controller = g_sdl->openController(deviceIndex, &id);
    if (!controller)
        return;
    if (g_pads.count(id)) {
        g_sdl->closeController(controller); // already open: SDL counts the second open
        return;
    }
    g_pads[id].controller = controller;
}

void Close(int32_t id)
{
    auto it = g_pads.find(id);
    if (it == g_pads.end())
        return;
    g_sdl->closeController(it->second.controller);
    g_pads.erase(it);
}

void Handle(const TessvanPadEvent& e)
{
    switch (e.type) {
    case TESSVAN_PAD_ADDED:
        Open(e.which);
        break;
    case TESSVAN_PAD_REMOVED:
        Close(e.which);
        break;
    case TESSVAN_PAD_BUTTON_DOWN:
        if (g_pads.count(e.which))
            if (UINT vk = ButtonKey(e.button))
                PressKey(vk);
        break;
    case TESSVAN_PAD_AXIS: {
        auto it = g_pads.find(e.which);
        if (it == g_pads.end())
            break;
        if (e.axis != TESSVAN_AXIS_LEFTX && e.axis != TESSVAN_AXIS_LEFTY)
            break;
        Pad& pad = it->second;
        const UINT vk = StickDirectionKey(g_sdl->controllerAxis(pad.controller, TESSVAN_AXIS_LEFTX),
                                          g_sdl->controllerAxis(pad.controller, TESSVAN_AXIS_LEFTY));
        // A lean is one press, like a d-pad button; it presses again after resting
        // or when it swings to another direction.
        if (vk != pad.stickKey && vk != 0)
            PressKey(vk);
        pad.stickKey = vk;
        break;
    }
    default:
        break;
    }
}

void Poll()
{
    TessvanPadEvent e;
    while (g_sdl->pollController(&e))
        Handle(e);
    if (g_timer)
        g_timer->setInterval(g_pads.empty() ? kPollMsIdle : kPollMsActive);
}

} // namespace

UINT StickDirectionKey(int x, int y)
{
    const int ax = std::abs(x);
    const int ay = std::abs(y);
    if (ax <= kStickDeadZone && ay <= kStickDeadZone)
        return 0;
    if (ax >= ay)
        return x < 0 ? VK_LEFT : VK_RIGHT;
    return y < 0 ? VK_UP : VK_DOWN;
}

bool StartGamepads()
{
    if (g_started)
        return true;
    g_sdl = SoundModule();
    if (!g_sdl || !g_sdl->startControllers())
        return false;
    g_started = true;
    // Controllers already plugged in arrive as "added" events with the first poll.
    if (QCoreApplication::instance()) {
        g_timer = new QTimer;
        QObject::connect(g_timer, &QTimer::timeout, g_timer, Poll);
        g_timer->start(kPollMsIdle);
    }
    return true;
}

void StopGamepads()
{
    if (!g_started)
        return;
    delete g_timer;
    g_timer = nullptr;
    for (auto& [id, pad] : g_pads)
        g_sdl->closeController(pad.controller);
    g_pads.clear();
    g_sdl->stopControllers();
    g_started = false;
}

namespace test {

void PollGamepads()
{
    if (g_started)
        Poll();
}

int OpenGamepadCount()
{
    return (int)g_pads.size();
}

} // namespace test

} // namespace platform
