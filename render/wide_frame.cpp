#include "render/wide_frame.h"

#include <algorithm>

#include "core/process_state.h"
#include "render/colour_overrides.h"
#include "render/picture_hold.h"

WideFrame wide_frame = {256, {}, {}};

namespace {

struct HeldColours {
    bool held = false;
    bool row_ready[FRAME_HEIGHT] = {};
    uint32_t pixels[FRAME_WIDTH * FRAME_HEIGHT] = {};
};

HeldColours held_colours;

// Row y of the held colours, worked out on first use.
const uint32_t* held_row(int y)
{
    uint32_t* row = held_colours.pixels + y * FRAME_WIDTH;
    if (!held_colours.row_ready[y]) {
        overridden_ppu_row(y, 0, FRAME_WIDTH, row);
        held_colours.row_ready[y] = true;
    }
    return row;
}

// Out of line, so that the common case below is small enough to be inlined
// into the many loops that read the picture pixel by pixel.
[[gnu::noinline]] uint32_t colour_not_yet_held(int x, int y)
{
    if (!held_colours.held)
        return overridden_ppu_colour(x, y);
    return held_row(y)[x];
}

} // namespace

void hold_ppu_colours()
{
    held_colours.held = true;
    drop_held_ppu_colours();
}

void drop_held_ppu_colours() { std::fill_n(held_colours.row_ready, FRAME_HEIGHT, false); }

void release_ppu_colours() { held_colours.held = false; }

uint32_t ppu_pixel_colour(int x, int y)
{
    if (held_colours.held && held_colours.row_ready[y]) [[likely]]
        return held_colours.pixels[y * FRAME_WIDTH + x];
    return colour_not_yet_held(x, y);
}

PictureColours ppu_picture_colours()
{
    // Outside a composition nothing says the picture is the one last worked out.
    if (!held_colours.held)
        drop_held_ppu_colours();
    for (int y = 0; y < FRAME_HEIGHT; ++y)
        held_row(y);
    return {held_colours.pixels};
}

void ppu_row_colours(int y, int first, uint32_t* out)
{
    if (held_colours.held)
        std::copy_n(held_row(y) + first, FRAME_WIDTH - first, out);
    else
        overridden_ppu_row(y, first, FRAME_WIDTH, out);
}

void fill_rows(int first, int last, uint32_t colour)
{
    std::fill(wide_frame.pixels + first * wide_frame.width, wide_frame.pixels + last * wide_frame.width, colour);
}

void fill_rect(int left, int top, int right, int bottom, uint32_t colour)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, int(wide_frame.width));
    bottom = std::min(bottom, WIDE_HEIGHT);
    if (left >= right)
        return;
    before_drawing_over_wide_picture();
    for (int y = top; y < bottom; ++y)
        std::fill(wide_frame.pixels + y * wide_frame.width + left, wide_frame.pixels + y * wide_frame.width + right,
                  colour);
}

namespace {

constexpr int TILE_ROWS = 8;

// Whether the first `columns` columns of the 8 rows from `rows` on are all
// the colour of the first pixel.
bool one_colour(const uint32_t (&rows)[TILE_ROWS][FRAME_WIDTH], int columns)
{
    for (const auto& row : rows)
        for (int x = 0; x < columns; ++x)
            if (row[x] != rows[0][0])
                return false;
    return true;
}

} // namespace

void paste_ppu_picture_as_drawn(int centre)
{
    // The game draws its first eight columns unless the PPU blanks them or
    // the game fills them with a blank tile (hiding the scrolling seam): an
    // 8 x 8 block of one colour beside one that is not all that colour.
    uint32_t rows[TILE_ROWS][FRAME_WIDTH];
    for (int top = 0; top < WIDE_HEIGHT; top += TILE_ROWS) {
        for (int i = 0; i < TILE_ROWS; ++i)
            ppu_row_colours(top + i, 0, rows[i]);
        const bool drawn = console->show_bg_left && (!one_colour(rows, 8) || one_colour(rows, 16));
        const int first = drawn ? 0 : 8;
        for (int i = 0; i < TILE_ROWS; ++i)
            std::copy(rows[i] + first, rows[i] + FRAME_WIDTH,
                      wide_frame.pixels + (top + i) * wide_frame.width + centre + first);
    }
}

void paste_ppu_picture(int centre, int first_column)
{
    for (int y = 0; y < WIDE_HEIGHT; ++y)
        ppu_row_colours(y, first_column, wide_frame.pixels + y * wide_frame.width + centre + first_column);
}
