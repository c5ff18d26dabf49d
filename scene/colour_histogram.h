// Counts of the colours met in a picture region, kept in order of first
// appearance so that every tie goes to the earliest-seen colour. A full
// histogram stops taking new colours, which keeps its cost fixed. A small
// open-addressed table finds a colour's entry without walking the list,
// since the busiest histograms take hundreds of pixels per row.
#pragma once

#include <cstdint>
#include <cstring>

template <int Capacity>
struct ColourHistogram {
    static constexpr int TABLE = 128; // more than twice the capacity: probes stay short
    static_assert(Capacity <= 64);

    uint32_t colours[Capacity];
    int counts[Capacity];
    int size = 0;
    uint8_t table[TABLE]; // entry number + 1, 0 = free

    ColourHistogram() { std::memset(table, 0, sizeof table); }

    void add(uint32_t colour, int n = 1)
    {
        unsigned slot = (colour * 0x9E3779B1u) >> 25;
        for (;; slot = (slot + 1) & (TABLE - 1)) {
            const int entry = table[slot];
            if (entry == 0)
                break;
            if (colours[entry - 1] == colour) {
                counts[entry - 1] += n;
                return;
            }
        }
        if (size < Capacity) {
            colours[size] = colour;
            counts[size] = n;
            table[slot] = uint8_t(++size);
        }
    }

    // The n pixels from `pixels` on, `step` apart, in that order; a run of one
    // colour is counted at once, as pictures are mostly runs.
    void add_pixels(const uint32_t* pixels, int n, int step = 1)
    {
        for (int i = 0; i < n;) {
            const uint32_t colour = pixels[i * step];
            int end = i + 1;
            while (end < n && pixels[end * step] == colour)
                ++end;
            add(colour, end - i);
            i = end;
        }
    }

    // Position of the most frequent colour, -1 when empty.
    int top() const
    {
        int best = -1;
        for (int i = 0; i < size; ++i)
            if (best < 0 || counts[i] > counts[best])
                best = i;
        return best;
    }

    // The most frequent colour, 0 when nothing was counted.
    uint32_t most_frequent() const
    {
        const int best = top();
        return best < 0 ? 0 : colours[best];
    }

    int count_of(uint32_t colour) const
    {
        for (int i = 0; i < size; ++i)
            if (colours[i] == colour)
                return counts[i];
        return 0;
    }
};
