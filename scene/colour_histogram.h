// Counts of the colours met in a picture region, kept in order of first
// appearance so that every tie goes to the earliest-seen colour. A full
// histogram stops taking new colours, which keeps its cost fixed.
#pragma once

#include <cstdint>

template <int Capacity>
struct ColourHistogram {
    uint32_t colours[Capacity];
    int counts[Capacity];
    int size = 0;

    void add(uint32_t colour)
    {
        for (int i = 0; i < size; ++i)
            if (colours[i] == colour) {
                ++counts[i];
                return;
            }
        if (size < Capacity) {
            colours[size] = colour;
            counts[size++] = 1;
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
