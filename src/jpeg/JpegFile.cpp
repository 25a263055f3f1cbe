// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The JPEG reader on libjpeg's release-6 decompression interface, and the byte
// rearrangements a 24-bit bottom-up device-independent bitmap needs.
#include "jpeg/JpegFile.h"
#include "GameTexts.h"

#include "platform/win/winuser.h"

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE and size_t declared first
#include <cstdlib>
#include <cstring>
#include <string>

#include <jpeglib.h>

namespace {

// The library's standard error manager comes first so that the library's pointer to
// it is also a pointer to the whole record.
struct JpegErrorManager {
    jpeg_error_mgr pub;
    jmp_buf setjmp_buffer; // where FatalErrorExit returns to in ReadRgb
};

// Our own fatal errors go through the library's message table and error_exit, so
// the user sees them like the library's own.
enum {
    JERR_PICTURE_TOO_LARGE = 1000,
    JERR_CHANNELS_UNSUPPORTED,
};
const char* const g_pszAddonMessages[] = {
    "Picture too large: %d x %d",
    "Unsupported picture: %d colour channels",
    nullptr,
};

// Memory the library may take for whole-image buffers (a progressive picture keeps
// all its coefficients); beyond it the library fails instead of growing.
const long MAX_LIBRARY_MEMORY = 128L << 20;

void RaiseFatal(j_decompress_ptr pInfo, int nCode, int nParam0, int nParam1)
{
    pInfo->err->msg_code = nCode;
    pInfo->err->msg_parm.i[0] = nParam0;
    pInfo->err->msg_parm.i[1] = nParam1;
    (*pInfo->err->error_exit)(reinterpret_cast<j_common_ptr>(pInfo));
}

// Sizes are counted in 64 bits: width * height * 3 passes 32 bits for big pictures.
void RefuseIfTooLarge(j_decompress_ptr pInfo, JDIMENSION nWidth, JDIMENSION nHeight)
{
    if ((uint64_t)nWidth * nHeight * 3 > JpegFile::MAX_RGB_BYTES)
        RaiseFatal(pInfo, JERR_PICTURE_TOO_LARGE, (int)nWidth, (int)nHeight);
}

// A picture whose full-size decode would pass the cap is decoded at the mildest
// reduction the library offers that fits (1/2, 1/4, 1/8): it is stretched to the board
// anyway. Only a picture that passes the cap even at an eighth is refused.
void ChooseScale(j_decompress_ptr pInfo)
{
    for (unsigned int nDenom = 1; nDenom <= 8; nDenom *= 2) {
        pInfo->scale_num = 1;
        pInfo->scale_denom = nDenom;
        jpeg_calc_output_dimensions(pInfo);
        if ((uint64_t)pInfo->output_width * pInfo->output_height * 3 <= JpegFile::MAX_RGB_BYTES)
            return;
    }
    RaiseFatal(pInfo, JERR_PICTURE_TOO_LARGE, (int)pInfo->image_width, (int)pInfo->image_height);
}

void CopyGreyRow(BYTE* pDst, const JSAMPLE* pSrc, JDIMENSION nWidth)
{
    for (JDIMENSION x = 0; x < nWidth; ++x, pDst += 3) {
        pDst[0] = pDst[1] = pDst[2] = pSrc[x];
    }
}

// Adobe's writers store CMYK inverted (255 = no ink), which is what a picture with
// the Adobe marker holds; others store the ink amounts plainly.
void CopyCmykRow(BYTE* pDst, const JSAMPLE* pSrc, JDIMENSION nWidth, bool bInverted)
{
    for (JDIMENSION x = 0; x < nWidth; ++x, pSrc += 4, pDst += 3) {
        unsigned c = pSrc[0], m = pSrc[1], y = pSrc[2], k = pSrc[3];
        if (!bInverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        pDst[0] = (BYTE)((c * k + 127) / 255);
        pDst[1] = (BYTE)((m * k + 127) / 255);
        pDst[2] = (BYTE)((y * k + 127) / 255);
    }
}

} // namespace

void JpegFile::FatalErrorExit(jpeg_common_struct* pInfo)
{
    char szMessage[JMSG_LENGTH_MAX];
    (*pInfo->err->format_message)(pInfo, szMessage);
    MessageBoxA(nullptr, szMessage, kszJpegFatalCaption, MB_ICONERROR);
    longjmp(reinterpret_cast<JpegErrorManager*>(pInfo->err)->setjmp_buffer, 1);
}

void JpegFile::ShowLibraryMessage(jpeg_common_struct* pInfo)
{
    char szMessage[JMSG_LENGTH_MAX];
    (*pInfo->err->format_message)(pInfo, szMessage);
    MessageBoxA(GetActiveWindow(), szMessage, kszJpegErrorCaption, MB_OK);
}

BYTE* JpegFile::ReadRgb(const char* pszFileName, UINT* pWidth, UINT* pHeight)
{
    UINT nRowBytes = 0;
    return Decode(pszFileName, pWidth, pHeight, &nRowBytes, false);
}

BYTE* JpegFile::ReadBottomUpBgr(const char* pszFileName, UINT* pWidth, UINT* pHeight, UINT* pRowBytes)
{
    return Decode(pszFileName, pWidth, pHeight, pRowBytes, true);
}

BYTE* JpegFile::Decode(const char* pszFileName, UINT* pWidth, UINT* pHeight, UINT* pRowBytes, bool bBottomUpBgr)
{
    *pWidth = 0;
    *pHeight = 0;
    *pRowBytes = 0;

    // Both change or matter after setjmp, so they must not live in registers.
    FILE* volatile pFile = OpenDataFile(pszFileName, "rb");
    BYTE* volatile pOut = nullptr;
    if (!pFile) {
        std::string strText = std::string("JPEG :\nCan't open ") + pszFileName + "\n";
        AfxMessageBox(strText.c_str(), MB_OK);
        return nullptr;
    }

    jpeg_decompress_struct info = {}; // zeroed so destroying it is safe at any point
    JpegErrorManager err;
    info.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = FatalErrorExit;
    err.pub.output_message = ShowLibraryMessage;
    err.pub.addon_message_table = g_pszAddonMessages;
    err.pub.first_addon_message = JERR_PICTURE_TOO_LARGE;
    err.pub.last_addon_message = JERR_CHANNELS_UNSUPPORTED;

    if (setjmp(err.setjmp_buffer)) {
        jpeg_destroy_decompress(&info);
        fclose(pFile);
        free(pOut);
        *pWidth = 0;
        *pHeight = 0;
        return nullptr;
    }

    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = MAX_LIBRARY_MEMORY;
    jpeg_stdio_src(&info, pFile);
    jpeg_read_header(&info, TRUE);

    switch (info.jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        info.out_color_space = JCS_CMYK; // converted to RGB row by row below
        break;
    default:
        RaiseFatal(&info, JERR_CHANNELS_UNSUPPORTED, info.num_components, 0);
    }
    // Chosen, or refused, before anything is allocated for the picture.
    ChooseScale(&info);

    jpeg_start_decompress(&info);
    RefuseIfTooLarge(&info, info.output_width, info.output_height);

    const size_t nPixelBytes = (size_t)info.output_width * 3;
    const size_t nRowBytes = bBottomUpBgr ? (nPixelBytes + 3) / 4 * 4 : nPixelBytes;
    pOut = (BYTE*)malloc(nRowBytes * info.output_height);
    if (!pOut) {
        AfxMessageBox(kszJpegOutOfMemory, MB_ICONERROR);
        jpeg_destroy_decompress(&info);
        fclose(pFile);
        return nullptr;
    }
    *pWidth = info.output_width;
    *pHeight = info.output_height;
    *pRowBytes = (UINT)nRowBytes;

    JSAMPARRAY ppLine = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                  info.output_width * info.output_components, 1);
    const bool bAdobeInverted = info.saw_Adobe_marker;
    while (info.output_scanline < info.output_height) {
        jpeg_read_scanlines(&info, ppLine, 1);
        const size_t nRow = bBottomUpBgr ? info.output_height - info.output_scanline : info.output_scanline - 1;
        BYTE* pRow = pOut + nRow * nRowBytes;
        switch (info.out_color_components) {
        case 3:
            memcpy(pRow, ppLine[0], nPixelBytes);
            break;
        case 1:
            CopyGreyRow(pRow, ppLine[0], info.output_width);
            break;
        case 4:
            CopyCmykRow(pRow, ppLine[0], info.output_width, bAdobeInverted);
            break;
        }
        if (bBottomUpBgr)
            SwapRedBlue(pRow, info.output_width, 1);
    }

    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    fclose(pFile);
    return pOut;
}

BOOL JpegFile::SwapRedBlue(BYTE* pBuf, UINT nWidth, UINT nHeight)
{
    if (!pBuf)
        return FALSE;
    const size_t nPixels = (size_t)nWidth * nHeight;
    for (size_t i = 0; i < nPixels; ++i, pBuf += 3) {
        const BYTE nRed = pBuf[0];
        pBuf[0] = pBuf[2];
        pBuf[2] = nRed;
    }
    return TRUE;
}

BYTE* JpegFile::PadRows(const BYTE* pBuf, UINT nWidth, UINT nHeight, UINT* pRowBytes)
{
    if (!pBuf)
        return nullptr;
    // Counted in 64 bits: in 32 the width * 24 wraps for very wide rows and would
    // give rows too short for the pixels copied into them.
    const uint64_t nRowBytes = (((uint64_t)nWidth * 24 + 31) >> 5) << 2;
    if (nRowBytes > UINT32_MAX)
        return nullptr;
    BYTE* pPadded = (BYTE*)malloc(nRowBytes * nHeight);
    if (!pPadded)
        return nullptr;
    const size_t nPixelBytes = (size_t)nWidth * 3;
    for (size_t r = 0; r < nHeight; ++r) {
        memcpy(pPadded + r * nRowBytes, pBuf + r * nPixelBytes, nPixelBytes);
    }
    *pRowBytes = (UINT)nRowBytes;
    return pPadded;
}

BOOL JpegFile::FlipRows(BYTE* pBuf, UINT nRowBytes, UINT nHeight)
{
    if (!pBuf)
        return FALSE;
    BYTE* pTop = (BYTE*)malloc(nRowBytes);
    BYTE* pBottom = (BYTE*)malloc(nRowBytes);
    if (!pTop || !pBottom) {
        free(pTop);
        free(pBottom);
        return FALSE;
    }
    const size_t nSwaps = ((size_t)nHeight + 1) >> 1; // an odd middle row swaps with itself
    for (size_t i = 0; i < nSwaps; ++i) {
        BYTE* pUpper = pBuf + i * nRowBytes;
        BYTE* pLower = pBuf + (nHeight - 1 - i) * (size_t)nRowBytes;
        memcpy(pTop, pUpper, nRowBytes);
        memcpy(pBottom, pLower, nRowBytes);
        memcpy(pUpper, pBottom, nRowBytes);
        memcpy(pLower, pTop, nRowBytes);
    }
    free(pTop);
    free(pBottom);
    return TRUE;
}
