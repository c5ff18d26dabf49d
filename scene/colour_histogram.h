// Counts of a bounded number of distinct colours, in order of first
// appearance: the scene extension's way of asking which colour dominates.
#pragma once

#include <cstdint>

template <int Capacity> struct ColourHistogram {
    uint32_t colour[Capacity];
    int count[Capacity];
    int size = 0;

    // A colour beyond the capacity is not counted.
    void add(uint32_t c)
    {
        for (int k = 0; k < size; ++k)
            if (colour[k] == c) {
                ++count[k];
                return;
            }
        if (size < Capacity) {
            colour[size] = c;
            count[size++] = 1;
        }
    }

    // The most counted colour, the earliest seen on a tie; 0 when empty.
    uint32_t most_frequent() const
    {
        int best = -1;
        for (int k = 0; k < size; ++k)
            if (best < 0 || count[k] > count[best])
                best = k;
        return best < 0 ? 0 : colour[best];
    }
};
