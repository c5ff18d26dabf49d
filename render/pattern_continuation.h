// How a row of scenery carries on past an edge, read from the row itself:
// rows of pixels at the seams of the picture, rows of metatiles at the
// edges of a room's map. The pattern the row repeats next to the edge is
// continued with its own period and phase (so the rows of a brick wall
// keep their offset); an object the edge cuts is completed once by its
// mirror half, with the pattern that shows behind it carried on beyond.
// Never a row of copies of something seen once.
#pragma once

#include <algorithm>

// What a row continues, in units counted from the edge inward.
struct PatternContinuation {
    int period = 0;       // of the pattern continued; 0: the row shows none
    int object = 0;       // units of an object the edge cuts
    int behind = 0;       // units to where the pattern shows
    bool texture = false; // the pattern reaches the edge, nothing stands in front of it
};

// Limits, in the row's own units, of what is read as a pattern and as an object.
struct PatternLimits {
    int max_period; // the longest repeat continued
    int periods;    // a pattern shows this many periods (as far as the row
                    // read reaches, and two at least)...
    int run;        // ... or repeats over this many units, if more
    int max_object; // the widest object the edge cuts that is completed
    int clear;      // units next to the edge that continue the pattern behind
                    // an object: this many, and the object stands clear of the edge
};

inline int wrap_index(int i, int p) { return (i % p + p) % p; }

// s[0 .. n) is the row from the edge inward. A repeat of period p over
// s[start .. start + length) counts only if accept(start, p, length) says
// so (a repeat of one row alone may be chance).
template <class T, class Accept>
PatternContinuation read_pattern(const T* s, int n, const PatternLimits& limits, Accept accept)
{
    const auto run = [&](int p) { return std::max(2 * p, std::min(n, std::max(limits.periods * p, limits.run))); };
    const auto repeats_from = [&](int start, int p) {
        return start + run(p) <= n && std::equal(s + start, s + start + run(p) - p, s + start + p) &&
               accept(start, p, run(p));
    };
    for (int p = 1; p <= limits.max_period; ++p)
        if (repeats_from(0, p))
            return {p, 0, 0, true};

    PatternContinuation behind;
    for (int start = 1; start <= limits.max_object && !behind.period; ++start)
        for (int p = 1; p <= limits.max_period; ++p)
            if (repeats_from(start, p)) {
                behind = {p, 0, start, false};
                break;
            }
    if (!behind.period)
        return behind;
    int clear = 0;
    while (clear < behind.behind && s[clear] == s[behind.behind + wrap_index(clear - behind.behind, behind.period)])
        ++clear;
    if (clear < limits.clear)
        behind.object = behind.behind;
    return behind;
}

// The unit of the row, counted from the edge inward, that step k beyond the
// edge (k = 0 next to it) shows: the object's mirror half first, then the
// pattern behind it in its own phase.
inline int continued_index(const PatternContinuation& c, int k)
{
    return k < c.object ? k : c.behind + wrap_index(-(k + 1) - c.behind, c.period);
}


