// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the glyph atlas the web build draws its text from: every printable ASCII
// character and every GB2312 character, rasterised by the desktop's own text code (its
// default device-context font, without antialiasing, through Qt), one glyph at a time
// as the desktop draws them.
// usage: glyph_atlas OUT.bin
#include "platform/qt/gdi_qt.h"
#include "platform/web/text_atlas.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>

namespace {

const int kMargin = 24;

// The glyph of one character as the desktop stamps it: drawn at the pen on the
// baseline, a pixel covered where the painted alpha reaches half.
platform::Glyph Rasterise(const QString& piece, const QFont& font, const QFontMetrics& metrics)
{
    QImage image(metrics.maxWidth() + 2 * kMargin, metrics.height() + 2 * kMargin, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setPen(QColor(255, 255, 255));
        painter.drawText(QPoint(kMargin, kMargin + metrics.ascent()), piece);
    }
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); y++)
        for (int x = 0; x < image.width(); x++)
            if (qAlpha(image.pixel(x, y)) >= 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    platform::Glyph g;
    g.character = piece.toUcs4().value(0, 0xFFFD);
    g.advance = metrics.horizontalAdvance(piece);
    if (right < 0)
        return g; // a space: it only advances
    g.left = left - kMargin;
    g.top = top - kMargin;
    g.width = right - left + 1;
    g.height = bottom - top + 1;
    g.covered.resize((size_t)g.width * g.height);
    for (int y = 0; y < g.height; y++)
        for (int x = 0; x < g.width; x++)
            g.covered[(size_t)y * g.width + x] = qAlpha(image.pixel(left + x, top + y)) >= 128;
    return g;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s OUT.bin\n", argv[0]);
        return 2;
    }
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    const QFont font = platform::DefaultDCFont();
    const QFontMetrics metrics(font);
    if (metrics.height() > 255 || metrics.maxWidth() > 255) {
        fprintf(stderr, "glyph_atlas: the font's cell is too large\n");
        return 1;
    }

    std::vector<std::pair<uint16_t, QString>> pieces;
    for (int c = 0x20; c < 0x7F; c++)
        pieces.emplace_back((uint16_t)c, QString(QChar(c)));
    for (int lead = 0xA1; lead <= 0xF7; lead++)
        for (int trail = 0xA1; trail <= 0xFE; trail++) {
            const char bytes[2] = {(char)lead, (char)trail};
            const QString text = platform::DecodeGbk(bytes, 2);
            if (text.size() == 1 && text.at(0) != QChar(QChar::ReplacementCharacter))
                pieces.emplace_back((uint16_t)(lead << 8 | trail), text);
        }
    pieces.emplace_back(platform::kReplacementCode, QString(QChar(QChar::ReplacementCharacter)));

    std::vector<uint8_t> out = {'T', 'V', 'G', 'L', 1, (uint8_t)metrics.height(), (uint8_t)metrics.ascent(),
                                (uint8_t)metrics.maxWidth()};
    const uint32_t count = (uint32_t)pieces.size();
    for (int i = 0; i < 4; i++)
        out.push_back((uint8_t)(count >> (8 * i)));
    for (const auto& [code, text] : pieces)
        platform::AppendGlyph(out, code, Rasterise(text, font, metrics));

    FILE* f = fopen(argv[1], "wb");
    if (!f || fwrite(out.data(), 1, out.size(), f) != out.size() || fclose(f) != 0) {
        fprintf(stderr, "glyph_atlas: cannot write %s\n", argv[1]);
        return 1;
    }
    printf("glyph_atlas: %u glyphs, %zu bytes, cell %d high\n", count, out.size(), metrics.height());
    return 0;
}
