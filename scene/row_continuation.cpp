#include "scene/row_continuation.h"

#include <algorithm>

namespace {

// Limits, in the row's own units, of what is read as a pattern and as an object.
struct PatternLimits {
    int max_period; // the longest repeat continued
    int run;        // a pattern repeats over this many units, or two periods if more
    int max_object; // the widest object the edge cuts that is completed
    int clear;      // units next to the edge that continue the pattern behind
                    // an object: this many, and the object stands clear of the edge
};

int wrap_index(int i, int p) { return (i % p + p) % p; }

// s[0 .. n) is the row from the edge inward.
PatternContinuation read_pattern(const uint32_t* s, int n, const PatternLimits& limits)
{
    const auto run = [&](int p) { return std::max(2 * p, limits.run); };
    const auto repeats_from = [&](int start, int p) {
        return start + run(p) <= n && std::equal(s + start, s + start + run(p) - p, s + start + p);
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
int continued_index(const PatternContinuation& c, int k)
{
    return k < c.object ? k : c.behind + wrap_index(-(k + 1) - c.behind, c.period);
}


constexpr PatternLimits PIXEL_ROW = {
    // The longest repeat: a tile group of up to eight tiles across, or two
    // patterns laid over each other (a fence over grass) whose periods meet
    // only after twelve.
    96,
    // A shorter stretch of one colour or repeat can lie inside an object; a
    // pattern of the scenery runs on for this many pixels.
    64,
    // What has no pattern behind it within this many columns is scenery,
    // not an object cut by the seam.
    96,
    // Fewer pixels than this next to the seam that continue the pattern
    // behind are part of the object the seam cuts.
    16,
};

static_assert(PIXEL_ROW.max_object + PIXEL_ROW.run <= ROW_STRIP && 2 * PIXEL_ROW.max_period <= ROW_STRIP);

} // namespace

PatternContinuation read_row_edge(const PictureColours& pic, int y, Side side)
{
    uint32_t s[ROW_STRIP]; // from the seam inward
    const uint32_t* row = pic.row(y);
    if (side == Side::left)
        std::copy_n(row + 8, ROW_STRIP, s);
    else
        std::reverse_copy(row + 256 - ROW_STRIP, row + 256, s);
    return read_pattern(s, ROW_STRIP, PIXEL_ROW);
}

void continue_row(const PictureColours& pic, int y, const SideBand& band, const PatternContinuation& row)
{
    uint32_t* out = wide_frame.pixels + y * wide_frame.width;
    const uint32_t* source = pic.row(y);
    for (int k = 0; k < band.width; ++k)
        out[band.column(k)] = source[band.inward(continued_index(row, k))];
}
