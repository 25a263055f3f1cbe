// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The plain calls of the backend seam on Qt: the hop to the window thread, the end of
// the event loop, and the picture codecs.
#include "platform/backend/backend.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QMetaObject>

#include <cstring>

namespace platform::backend {

// Queued on the application object, fn runs later from its event loop on the application's thread;
// with no application the call is dropped.
void PostToWindowThread(void (*fn)())
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [fn] { fn(); }, Qt::QueuedConnection);
}

// Each call adds another connection to aboutToQuit, so registering fn twice runs it twice when the
// loop ends.
void AtLoopEnd(void (*fn)())
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, [fn] { fn(); });
}

bool EncodePng(const uint32_t* pixels, int width, int height, std::vector<unsigned char>* png)
{
    QImage image(width, height, QImage::Format_RGB32);
    // Copied row by row: the source rows are packed at width pixels, while the image's scan lines
    // follow its own bytesPerLine.
    for (int y = 0; y < height; ++y)
        memcpy(image.scanLine(y), pixels + (size_t)y * width, (size_t)width * 4);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // On failure png is left untouched.
    if (!image.save(&buffer, "PNG"))
        return false;
    png->assign(bytes.constData(), bytes.constData() + bytes.size());
    return true;
}

bool DecodePicture(const unsigned char* bytes, size_t size, std::vector<uint32_t>* pixels, int* width, int* height)
{
    QImage image;
    // loadFromData takes an int length, so a larger buffer is refused instead of truncated.
    if (size > (size_t)INT32_MAX || !image.loadFromData(bytes, (int)size))
        return false;
    image = image.convertToFormat(QImage::Format_RGB32);
    *width = image.width();
    *height = image.height();
    pixels->resize((size_t)*width * *height);
    for (int y = 0; y < *height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < *width; ++x)
            (*pixels)[(size_t)y * *width + x] = row[x] & 0x00FFFFFFu;
    }
    return true;
}

} // namespace platform::backend
