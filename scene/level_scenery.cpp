// The one-colour screens of levels $55..$5B. The special bright screen and
// the night scene have files of their own.
#include "scene/level_scenery.h"

#include "core/process_state.h"
#include "game/levels.h"
#include "game/machine.h"
#include "game/memory_map.h"
#include "render/colour_overrides.h"
#include "render/wide_frame.h"
#include "scene/colour_histogram.h"

namespace {

constexpr uint8_t STAR_TILE_FIRST = 0xA0, STAR_TILE_LAST = 0xAF;
constexpr int OAM_HIDDEN_Y = 239; // sprites from this Y on are off screen
constexpr int STAR_CENTRE_LAST_Y = 234;
constexpr uint32_t STAR_CENTRE = 0xFFFFFF;
constexpr uint32_t STAR_INNER = 0xFFF4B0;
constexpr uint32_t STAR_OUTER = 0xB8A8FF;

uint32_t dominant_picture_colour()
{
    ColourHistogram<16> histogram;
    for (int y = 0; y < FRAME_HEIGHT; y += 3)
        for (int x = 8; x < FRAME_WIDTH; x += 3)
            histogram.add(ppu_pixel_colour(x, y));
    return histogram.most_frequent();
}

// Sets (x, y) to `colour` if it lies in the frame and still shows the screen's colour.
void paint_on(int x, int y, uint32_t colour, uint32_t screen)
{
    if (x < 0 || x >= wide_frame.width || y < 0 || y >= WIDE_HEIGHT)
        return;
    uint32_t& p = wide_frame.pixels[y * wide_frame.width + x];
    if (p == screen)
        p = colour;
}

// One star: a white centre, a pale cross around it and, unless it blinks, the outer points.
void draw_sparkle(int x, int y, bool outer, uint32_t screen, bool centre)
{
    if (centre)
        paint_on(x, y, STAR_CENTRE, screen);
    for (int d = 1; d <= (outer ? 2 : 1); ++d) {
        const uint32_t colour = d == 1 ? STAR_INNER : STAR_OUTER;
        paint_on(x + d, y, colour, screen);
        paint_on(x - d, y, colour, screen);
        paint_on(x, y + d, colour, screen);
        paint_on(x, y - d, colour, screen);
    }
}

// The star sprites of level $5B sparkle where they are, and again in the side
// bands a whole picture width away, so the starfield goes on beside the picture.
void sparkle_star_sprites(int c, uint32_t screen)
{
    for (int i = 0; i < 64; ++i) {
        const uint8_t* sprite = console->oam + 4 * i;
        const int y = sprite[0], tile = sprite[1], x = sprite[3];
        if (y >= OAM_HIDDEN_Y || (sprite[2] & 3) != 0 || tile < STAR_TILE_FIRST || tile > STAR_TILE_LAST)
            continue;
        const bool outer = ((machine.knowledge.frame_counter / 10) + 3u * uint32_t(i)) % 4 != 0;
        for (int j = -3; j <= 3; ++j) {
            const int picture_x = x + 4 + 256 * j;
            const int column = c + picture_x;
            if (j != 0 && (column < 0 || column >= wide_frame.width || (picture_x >= 8 && picture_x <= 255)))
                continue;
            const bool centre = column >= 0 && column < wide_frame.width && y <= STAR_CENTRE_LAST_Y;
            draw_sparkle(column, y + 5, outer, screen, centre);
        }
    }
}

} // namespace

void extend_one_colour_screen(int c)
{
    // Stored first: the picture's star sprites are read in this colour.
    one_colour_dominant = dominant_picture_colour();
    drop_held_ppu_colours();
    fill_rows(0, WIDE_HEIGHT, one_colour_dominant);
    paste_ppu_picture(c, 8);
    if (console->ram[RAM_LEVEL] == LEVEL_STAR_SCREEN)
        sparkle_star_sprites(c, one_colour_dominant);
}
