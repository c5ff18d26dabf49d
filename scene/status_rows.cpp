#include "scene/status_rows.h"

#include <algorithm>
#include <cstdint>

#include "render/wide_frame.h"
#include "scene/colour_histogram.h"

namespace {

// Of a row's 248 picture pixels (columns 8..255), at most this many match
// the room drawn from the map where the game draws something else there. A
// row the map holds matches nearly everywhere: its sprites cover at most 64
// of them (eight sprites on a line); a status bar matches only where its
// backdrop happens to be the map's colour.
constexpr int MAP_ROW_MATCHES = 124;

} // namespace

void continue_status_rows(int centre)
{
    const int width = wide_frame.width;
    uint32_t console_row[FRAME_WIDTH];
    for (int y = 0; y < WIDE_HEIGHT; ++y) {
        uint32_t* row = wide_frame.pixels + y * width;
        ppu_row_colours(y, 0, console_row);
        int matches = 0;
        for (int x = 8; x < FRAME_WIDTH; ++x)
            matches += row[centre + x] == console_row[x];
        if (matches > MAP_ROW_MATCHES)
            continue;
        ColourHistogram<32> colours;
        colours.add_pixels(console_row + 8, FRAME_WIDTH - 8);
        const uint32_t backdrop = colours.most_frequent();
        std::fill(row, row + centre + 8, backdrop);
        std::fill(row + centre + FRAME_WIDTH, row + width, backdrop);
    }
}
