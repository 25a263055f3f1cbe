// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a JPEG picture into a packed RGB buffer and rearranges such buffers into the
// layout of a 24-bit bottom-up device-independent bitmap.
#pragma once

#include "platform/win/win.h"

struct jpeg_common_struct; // the library's record, kept out of this header

// Stateless: every member is static. Buffers returned belong to the caller, who
// frees them with free().
class JpegFile {
public:
    // Decodes a whole file (named the Windows way, "backmap\\1.jpg") into width x
    // height pixels of red, green, blue bytes, top row first, rows unpadded. A picture
    // past MAX_RGB_BYTES comes at a half, a quarter or an eighth of its size, whichever
    // is the largest that fits. Tells the user why in a message box and returns null
    // when it cannot.
    static BYTE* ReadRgb(const char* pszFileName, UINT* pWidth, UINT* pHeight);

    // The same decode straight into the layout GDI takes: blue, green, red, rows
    // padded to a multiple of 4 bytes (*pRowBytes), bottom row first. What ReadRgb,
    // SwapRedBlue, PadRows and FlipRows make together, without the copies between.
    static BYTE* ReadBottomUpBgr(const char* pszFileName, UINT* pWidth, UINT* pHeight, UINT* pRowBytes);

    // Red-green-blue becomes blue-green-red, in place. 0 for a null buffer.
    static BOOL SwapRedBlue(BYTE* pBuf, UINT nWidth, UINT nHeight);

    // A copy whose rows are padded to a multiple of 4 bytes; null when the buffer is
    // null or memory is lacking. *pRowBytes is set only on success.
    static BYTE* PadRows(const BYTE* pBuf, UINT nWidth, UINT nHeight, UINT* pRowBytes);

    // Puts the bottom row first, in place. 0 (buffer unchanged) for a null buffer or
    // when its scratch rows cannot be allocated.
    static BOOL FlipRows(BYTE* pBuf, UINT nRowBytes, UINT nHeight);

    // Largest picture ReadRgb decodes, counted as bytes of its RGB buffer. A file can
    // declare up to 65500 x 65500 pixels; we refuse to take memory on its word.
    static const size_t MAX_RGB_BYTES = 64u << 20;

private:
    static BYTE* Decode(const char* pszFileName, UINT* pWidth, UINT* pHeight, UINT* pRowBytes, bool bBottomUpBgr);
    // The library's error_exit: shows the message and never returns to the library.
    static void FatalErrorExit(jpeg_common_struct* pInfo);
    // The library's output_message: shows a warning and lets decoding go on.
    static void ShowLibraryMessage(jpeg_common_struct* pInfo);
};
