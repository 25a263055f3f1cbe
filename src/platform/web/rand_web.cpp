// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// srand and rand as the desktop's C library has them (an additive feedback generator of
// 31 words seeded by a Park-Miller sequence), in place of the browser C library's
// own: the game places its balls by rand() after srand(time), so recordings made on
// the desktop play to the same boards in the page.
#include <cstdint>
#include <cstdlib>

namespace {

struct Generator {
    uint32_t state[31];
    int front = 3, rear = 0; // the two taps, 3 and 0 words apart in a ring of 31

    void Seed(unsigned seed)
    {
        int32_t word = (int32_t)(seed == 0 ? 1 : seed);
        state[0] = (uint32_t)word;
        for (int i = 1; i < 31; i++) {
            // 16807 * word % (2^31 - 1) the way the desktop's library works it out.
            const int64_t hi = word / 127773, lo = word % 127773;
            word = (int32_t)(16807 * lo - 2836 * hi);
            if (word < 0)
                word += 2147483647;
            state[i] = (uint32_t)word;
        }
        front = 3;
        rear = 0;
        for (int i = 0; i < 310; i++)
            Next();
    }

    int Next()
    {
        state[front] += state[rear];
        const uint32_t result = state[front] >> 1;
        front = front + 1 == 31 ? 0 : front + 1;
        rear = rear + 1 == 31 ? 0 : rear + 1;
        return (int)result;
    }
};

Generator& TheGenerator()
{
    static Generator g = [] {
        Generator seeded;
        seeded.Seed(1);
        return seeded;
    }();
    return g;
}

} // namespace

extern "C" void srand(unsigned seed)
{
    TheGenerator().Seed(seed);
}

extern "C" int rand(void)
{
    return TheGenerator().Next();
}
