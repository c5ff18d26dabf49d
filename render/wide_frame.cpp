#include "render/wide_frame.h"

#include <algorithm>

#include "core/process_state.h"
#include "present/palette.h"
#include "scene/sprite_free.h"

WideFrame wide_frame = {256, {}, {}};

uint32_t ppu_pixel_colour(int x, int y)
{
    if (sprite_free.substitute_on)
        return sprite_free.pixels[y * FRAME_WIDTH + x];
    return current_palette[console->index_frame[y * FRAME_WIDTH + x] & 0x3F];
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
    for (int y = 0; y < WIDE_HEIGHT; ++y) {
        uint32_t* row = wide_frame.pixels + y * wide_frame.width + centre;
        for (int x = first_column; x < FRAME_WIDTH; ++x)
            row[x] = ppu_pixel_colour(x, y);
    }
}
