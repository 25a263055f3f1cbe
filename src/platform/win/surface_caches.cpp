// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win/surface_caches.h"

#include <algorithm>

namespace platform::blit {

namespace {

// Caps how many scaled copies are kept; once this many exist, new sizes overwrite slots in turn
// instead of growing the list.
const size_t kMaxScaledCopies = 64;

} // namespace

// Sizes round up to whole tiles and whole words: width 100, height 20 gives (100+7)>>3 = 13
// columns in (13+63)/64 = 1 word per row, 3 rows, so 3 zeroed words.
ChangedTiles::ChangedTiles(int width, int height)
    : m_width(width), m_height(height), m_columns((width + kSide - 1) >> kShift), m_rows((height + kSide - 1) >> kShift),
      m_words((m_columns + 63) / 64), m_bits((size_t)m_words * m_rows, 0)
{
}

void ChangedTiles::Clear()
{
    std::fill(m_bits.begin(), m_bits.end(), 0);
}

bool ChangedTiles::MostMarked() const
{
    size_t marked = 0;
    for (uint64_t word : m_bits)
        marked += (size_t)__builtin_popcountll(word);
    // More than half, strictly: with 39 tiles, 20 marked gives 40 > 39, but 19 marked gives 38,
    // which is not.
    return marked * 2 > (size_t)m_columns * (size_t)m_rows;
}

void ChangedTiles::CopyMarked(const uint32_t* src, uint32_t* dst, ChangedTiles& copied)
{
    const int width = m_width;
    ForEachRun([&](const Box& run) {
        const size_t offset = (size_t)run.top * width + (size_t)run.left;
        Copy(Rows{src + offset, width, dst + offset, width, (int)run.Width(), (int)run.Height()});
    });
    // The marks are added to `copied` before being cleared; the bound on both sizes keeps a
    // differently sized set from being overrun.
    for (size_t i = 0; i < m_bits.size() && i < copied.m_bits.size(); ++i)
        copied.m_bits[i] |= m_bits[i];
    Clear();
}

const ScaledCopies::Copy* ScaledCopies::Find(const uint32_t* pixels, int pitch, const Box& from, int64_t width,
                                             int64_t height, const uint32_t* key)
{
    // Null tells the caller to scale this size directly each time.
    if (width * height > kMaxPixels)
        return nullptr;
    auto matches = [&](const Copy& copy) { return copy.width == width && copy.height == height && copy.from == from; };
    for (size_t i = 0; i < m_copies.size(); ++i)
        if (matches(m_copies[i])) {
            m_last = i;
            return &m_copies[i];
        }
    Copy* copy;
    // Until the cap the list grows; after it, slots are reused from slot 0 onward in order of
    // filling, not by last use.
    if (m_copies.size() < kMaxScaledCopies) {
        m_last = m_copies.size();
        copy = &m_copies.emplace_back();
    } else {
        m_last = m_nextSlot;
        copy = &m_copies[m_nextSlot];
        m_nextSlot = (m_nextSlot + 1) % kMaxScaledCopies;
    }
    copy->from = from;
    copy->width = width;
    copy->height = height;
    copy->pixels.resize((size_t)(width * height));
    const Box whole{0, 0, width, height};
    Draw(Scaling{pixels, pitch, from, whole, whole, copy->pixels.data(), (int)width}, nullptr, m_xTable);
    // Emptied every time, so a slot refilled without a key keeps no masks from an earlier key.
    copy->opaque.clear();
    copy->keep.clear();
    if (key) {
        copy->opaque.resize(copy->pixels.size());
        copy->keep.resize(copy->pixels.size());
        for (size_t i = 0; i < copy->pixels.size(); ++i) {
            const bool keyed = IsKey(copy->pixels[i], *key);
            copy->opaque[i] = keyed ? 0 : copy->pixels[i];
            copy->keep[i] = keyed ? ~0u : 0;
        }
    }
    return copy;
}

} // namespace platform::blit
