#include "scene/row_continuation.h"

#include <algorithm>

namespace {

// The longest repeat a pattern is continued with: a tile group of up to
// eight tiles across, or two patterns laid over each other (a fence over
// grass) whose periods meet only after twelve.
constexpr int MAX_PERIOD = 96;
// A row shows a pattern where this many pixels (or two periods, if that is
// more) repeat: a shorter stretch of one colour or repeat can lie inside an
// object, a pattern of the scenery runs on.
constexpr int PATTERN_RUN = 64;
// The widest object cut by a seam that is completed: what has no pattern
// behind it within this many columns is scenery, not an object.
constexpr int MAX_OBJECT = 96;
// Pixels next to the seam that continue the pattern behind an object:
// this many or more, and the object stands clear of the seam (nothing
// is cut); fewer, and they are part of the object the seam cuts.
constexpr int CLEAR_OF_THE_SEAM = 16;

static_assert(MAX_OBJECT + PATTERN_RUN <= ROW_STRIP && 2 * MAX_PERIOD <= ROW_STRIP);

int pattern_run(int p) { return std::max(2 * p, PATTERN_RUN); }

// Whether the pixels from s[start] on repeat with period p over a pattern run.
bool repeats_from(const uint32_t* s, int start, int p)
{
    const int n = pattern_run(p) - p;
    return std::equal(s + start, s + start + n, s + start + p);
}

int wrap(int i, int p) { return (i % p + p) % p; }

} // namespace

RowContinuation read_row_edge(const PictureColours& pic, int y, Side side)
{
    uint32_t s[ROW_STRIP]; // from the seam inward
    const uint32_t* row = pic.row(y);
    if (side == Side::left)
        std::copy_n(row + 8, ROW_STRIP, s);
    else
        std::reverse_copy(row + 256 - ROW_STRIP, row + 256, s);

    // A pattern right from the seam: its shortest period.
    for (int p = 1; p <= MAX_PERIOD; ++p)
        if (repeats_from(s, 0, p))
            return {p, 0, 0, true};

    // Something stands at the seam: the nearest pattern behind it.
    RowContinuation behind;
    for (int start = 1; start <= MAX_OBJECT && !behind.period; ++start)
        for (int p = 1; p <= MAX_PERIOD && start + pattern_run(p) <= ROW_STRIP; ++p)
            if (repeats_from(s, start, p)) {
                behind = {p, 0, start, false};
                break;
            }
    if (!behind.period)
        return behind;
    // The pattern reaching the seam too: what stands there stands clear of
    // it. Otherwise the seam cuts it, and it is completed by its mirror half.
    int clear = 0;
    while (clear < behind.behind && s[clear] == s[behind.behind + wrap(clear - behind.behind, behind.period)])
        ++clear;
    if (clear < CLEAR_OF_THE_SEAM)
        behind.object = behind.behind;
    return behind;
}

void continue_row(const PictureColours& pic, int y, const SideBand& band, RowContinuation row)
{
    uint32_t* out = wide_frame.pixels + y * wide_frame.width;
    const uint32_t* source = pic.row(y);
    const int p = row.period, b = row.behind;
    for (int k = 0; k < band.width; ++k) {
        // Column step k lies k + 1 columns beyond the seam; the pattern
        // repeats into it with its own phase.
        const int i = k < row.object ? k : b + wrap(-(k + 1) - b, p);
        out[band.column(k)] = source[band.inward(i)];
    }
}
