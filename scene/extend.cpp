#include "scene/extend.h"

#include "core/process_state.h"
#include "game/memory_map.h"
#include "render/compose.h"
#include "render/wide_frame.h"
#include "scene/colour_histogram.h"
#include "scene/level_scenery.h"
#include "scene/sprite_free.h"

namespace {

constexpr int LEVEL_NIGHT = 0x54;
constexpr int LEVEL_ONE_COLOUR_FIRST = 0x55, LEVEL_ONE_COLOUR_LAST = 0x5B;
constexpr int DARK_SKY_LUMA = 700;

// The most frequent colour of the picture's upper rows.
uint32_t sky_colour()
{
    ColourHistogram<64> histogram;
    for (int y = 8; y <= 94; y += 2)
        for (int x = 8; x <= 254; x += 2)
            histogram.add(ppu_pixel_colour(x, y));
    return histogram.most_frequent();
}

} // namespace

void extend_scene(int centre)
{
    // With no side bands the picture fills the frame, its first eight columns included.
    if (centre < 1) {
        fill_rows(0, WIDE_HEIGHT, 0);
        paste_ppu_picture(centre, 0);
        return;
    }
    const int level = console->ram[RAM_LEVEL];
    if (level >= LEVEL_ONE_COLOUR_FIRST && level <= LEVEL_ONE_COLOUR_LAST) {
        extend_one_colour_screen(centre);
        return;
    }
    build_sprite_free_picture();
    // Both side bands are synthesised from the picture's edges; until that
    // pass exists they stay black around the game's own picture.
    fill_rows(0, WIDE_HEIGHT, 0);

    sprite_free.substitute_on = false;
    if (extend_special_bright_screen(centre))
        return;
    sprite_free.substitute_on = true;

    const uint32_t sky = sky_colour();
    if (luma(sky) <= DARK_SKY_LUMA && level == LEVEL_NIGHT && !wide_view.room_background)
        night_scene_before_stars(centre, sky);

    sprite_free.substitute_on = false;
    paste_ppu_picture(centre, 8);
    if (level == LEVEL_NIGHT)
        night_scene_after_paste(centre);
}
