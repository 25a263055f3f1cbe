// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Replaces every plain form of operator new and delete to count the heap allocations
// made while a test asks for it. Include it in one source of a test program only.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

// Counts the program's heap allocations while a test asks for it.
static std::atomic<bool> g_countAllocations{false};
static std::atomic<long> g_allocations{0};

// Every plain form is replaced, so each allocation is freed by its own family.
static void* CountedAlloc(std::size_t n) noexcept
{
    if (g_countAllocations)
        g_allocations++;
    return std::malloc(n ? n : 1);
}

void* operator new(std::size_t n)
{
    if (void* p = CountedAlloc(n))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n)
{
    if (void* p = CountedAlloc(n))
        return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return CountedAlloc(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return CountedAlloc(n); }
// GCC pairs the inlined malloc of operator new with this free and takes it for a
// mismatch; the pairing is right, since every form is replaced.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop
