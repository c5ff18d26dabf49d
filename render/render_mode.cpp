/*
 * Picks a frame's picture mode from the console's RAM. Room and world map are tried by drawing
 * them into the wide frame, and screen mode is the fallback.
 */
#include "render/render_mode.h"

#include "core/process_state.h"
#include "game/levels.h"
#include "game/memory_map.h"
#include "render/room.h"
#include "render/world_map.h"

namespace {

uint8_t ram(uint16_t address) { return console->ram[address]; }

} // namespace

bool is_scrolling_level()
{
    // 16 metatiles are just the screen's 256 pixels, so even a 16 x 30 map is no scrolling level.
    return ram(RAM_WORLD_MAP_FLAG) == 0 && ram(RAM_MAP_WIDTH) >= 17 && ram(RAM_MAP_HEIGHT) >= 15;
}

RenderMode choose_other_mode(const PictureChoices& choices)
{
    if (choices.width < MIN_SIDE_BAND_WIDTH)
        return RenderMode::screen;
    const bool background_shown = ram(RAM_PPU_MASK_COPY) & MASK_BACKGROUND_SHOWN;
    const bool world_map = ram(RAM_WORLD_MAP_FLAG) != 0;
    // The arena is widened from its picture, under a continued cloud bank.
    if (!world_map && ram(RAM_LEVEL) != LEVEL_ARENA && ram(RAM_MAP_WIDTH) >= 16 && ram(RAM_MAP_HEIGHT) >= 15 &&
        background_shown) {
        // A rejected room leaves its pixels in the wide frame and ends in screen mode, as
        // world_map is false here.
        switch (render_room(choices)) {
        case RoomResult::accepted: return RenderMode::room;
        case RoomResult::background: return RenderMode::screen;
        case RoomResult::rejected: break;
        }
    }
    if (world_map && background_shown && render_world_map())
        return RenderMode::world_map;
    return RenderMode::screen;
}
