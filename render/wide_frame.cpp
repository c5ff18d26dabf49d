#include "render/wide_frame.h"

#include <algorithm>

#include "core/process_state.h"
#include "render/colour_overrides.h"
#include "scene/sprite_free.h"

WideFrame wide_frame = {256, {}, {}};

namespace {

struct HeldColours {
    bool held = false;
    bool row_ready[FRAME_HEIGHT] = {};
    uint32_t pixels[FRAME_WIDTH * FRAME_HEIGHT] = {};
};

HeldColours held_colours;

} // namespace

void hold_ppu_colours()
{
    held_colours.held = true;
    std::fill_n(held_colours.row_ready, FRAME_HEIGHT, false);
}

void release_ppu_colours() { held_colours.held = false; }

uint32_t ppu_pixel_colour(int x, int y)
{
    if (sprite_free.substitute_on)
        return sprite_free.pixels[y * FRAME_WIDTH + x];
    if (!held_colours.held)
        return overridden_ppu_colour(x, y);
    uint32_t* row = held_colours.pixels + y * FRAME_WIDTH;
    if (!held_colours.row_ready[y]) {
        overridden_ppu_row(y, 0, FRAME_WIDTH, row);
        held_colours.row_ready[y] = true;
    }
    return row[x];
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
    for (int y = top; y < bottom; ++y)
        std::fill(wide_frame.pixels + y * wide_frame.width + left, wide_frame.pixels + y * wide_frame.width + right,
                  colour);
}

void paste_ppu_picture(int centre, int first_column)
{
    // Whole rows at a time: the per-frame part of the colour rules is looked up once a row.
    for (int y = 0; y < WIDE_HEIGHT; ++y) {
        uint32_t* row = wide_frame.pixels + y * wide_frame.width + centre + first_column;
        if (sprite_free.substitute_on)
            std::copy_n(sprite_free.pixels + y * FRAME_WIDTH + first_column, FRAME_WIDTH - first_column, row);
        else
            overridden_ppu_row(y, first_column, FRAME_WIDTH, row);
    }
}
