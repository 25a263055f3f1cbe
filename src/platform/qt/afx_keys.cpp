// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Qt key codes to Windows virtual-key codes and back, so the game reads the keys the
// same on every keyboard layout.
#include "platform/qt/afx_internal.h"

namespace afx {

namespace {

struct KeyPair {
    int qt;
    UINT vk;
};

// Keys whose codes do not follow from a range.
const KeyPair kNamedKeys[] = {
    {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},      {Qt::Key_Backtab, 0x09},   {Qt::Key_Clear, 0x0C},
    {Qt::Key_Return, 0x0D},    {Qt::Key_Enter, 0x0D},    {Qt::Key_Shift, 0x10},     {Qt::Key_Control, 0x11},
    {Qt::Key_Alt, 0x12},       {Qt::Key_Pause, 0x13},    {Qt::Key_CapsLock, 0x14},  {Qt::Key_Escape, 0x1B},
    {Qt::Key_Space, 0x20},     {Qt::Key_PageUp, 0x21},   {Qt::Key_PageDown, 0x22},  {Qt::Key_End, 0x23},
    {Qt::Key_Home, 0x24},      {Qt::Key_Left, 0x25},     {Qt::Key_Up, 0x26},        {Qt::Key_Right, 0x27},
    {Qt::Key_Down, 0x28},      {Qt::Key_Print, 0x2C},    {Qt::Key_Insert, 0x2D},    {Qt::Key_Delete, 0x2E},
    {Qt::Key_Help, 0x2F},      {Qt::Key_Meta, 0x5B},     {Qt::Key_Menu, 0x5D},      {Qt::Key_NumLock, 0x90},
    {Qt::Key_ScrollLock, 0x91},
};

const UINT kVkNumpad0 = 0x60;
const UINT kVkF1 = 0x70;

} // namespace

UINT VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // Digits of the keypad have keys of their own.
    if ((modifiers & Qt::KeypadModifier) && qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return kVkNumpad0 + (UINT)(qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 'A' + (UINT)(qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return '0' + (UINT)(qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return kVkF1 + (UINT)(qtKey - Qt::Key_F1);
    for (const KeyPair& k : kNamedKeys)
        if (k.qt == qtKey)
            return k.vk;
    return 0;
}

int QtKeyFromVirtualKey(UINT vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return Qt::Key_A + (int)(vk - 'A');
    if (vk >= '0' && vk <= '9')
        return Qt::Key_0 + (int)(vk - '0');
    if (vk >= kVkNumpad0 && vk <= kVkNumpad0 + 9)
        return Qt::Key_0 + (int)(vk - kVkNumpad0);
    if (vk >= kVkF1 && vk < kVkF1 + 24)
        return Qt::Key_F1 + (int)(vk - kVkF1);
    for (const KeyPair& k : kNamedKeys)
        if (k.vk == vk)
            return k.qt;
    return 0;
}

} // namespace afx
