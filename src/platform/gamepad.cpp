// Game controllers through SDL's game controller API, turned into the key presses the
// keyboard makes, so the game's own key rules (one turn per step, no reversing, the
// pause) apply to them unchanged.
#include "platform/gamepad.h"

#include "platform/afx_internal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <SDL.h>

#include <cstdlib>
#include <map>

namespace platform {

namespace {

// Polling is quick while a controller is open and slow while waiting for one.
const int kPollMsActive = 8;
const int kPollMsIdle = 250;

struct Pad {
    SDL_GameController* controller = nullptr;
    UINT stickKey = 0; // the arrow the left stick holds down, 0 when it rests
};

bool g_started = false;
std::map<SDL_JoystickID, Pad> g_pads;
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

UINT ButtonKey(Uint8 button)
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return VK_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return VK_UP;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return VK_RIGHT;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return VK_DOWN;
    case SDL_CONTROLLER_BUTTON_START:
    case SDL_CONTROLLER_BUTTON_A: return VK_RETURN;
    default: return 0;
    }
}

void Open(int deviceIndex)
{
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller)
        return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (g_pads.count(id)) {
        SDL_GameControllerClose(controller); // already open: SDL counts the second open
        return;
    }
    g_pads[id].controller = controller;
}

void Close(SDL_JoystickID id)
{
    auto it = g_pads.find(id);
    if (it == g_pads.end())
        return;
    SDL_GameControllerClose(it->second.controller);
    g_pads.erase(it);
}

void Handle(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        Open(e.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        Close(e.cdevice.which);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
        if (g_pads.count(e.cbutton.which))
            if (UINT vk = ButtonKey(e.cbutton.button))
                PressKey(vk);
        break;
    case SDL_CONTROLLERAXISMOTION: {
        auto it = g_pads.find(e.caxis.which);
        if (it == g_pads.end())
            break;
        if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY)
            break;
        Pad& pad = it->second;
        const UINT vk = StickDirectionKey(SDL_GameControllerGetAxis(pad.controller, SDL_CONTROLLER_AXIS_LEFTX),
                                          SDL_GameControllerGetAxis(pad.controller, SDL_CONTROLLER_AXIS_LEFTY));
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
    SDL_Event e;
    while (SDL_PollEvent(&e))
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
    // The program's own signal handling stays as it is; SDL must not take SIGINT/SIGTERM.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL has no window of its own here to be in the background of.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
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
        SDL_GameControllerClose(pad.controller);
    g_pads.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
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
