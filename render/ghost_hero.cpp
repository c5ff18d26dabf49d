/*
 * Draws the hero of a replay over the finished wide picture. The replay's object list is filtered
 * down to the hero's slot, laid out into tiles from the replay's own memory, and those tiles are
 * drawn at half strength with the player's view origin.
 */
#include "render/ghost_hero.h"

#include "core/process_state.h"
#include "game/game_memory.h"
#include "game/memory_map.h"
#include "render/picture_hold.h"
#include "render/tile.h"
#include "render/wide_view.h"

int hero_tiles(const Console* replay, int32_t view_x, int32_t view_y, TilePlacement out[MAX_LAYOUT_TILES])
{
    ObjectPlacement objects[OBJECT_SLOTS];
    const int count = objects_to_draw(replay, view_x, view_y, objects);
    for (int i = 0; i < count; ++i) {
        const ObjectPlacement& o = objects[i];
        if (o.slot == OBJ_SLOT_HERO)
            return layout_tiles(replay, o.type, o.frame, o.x, o.y, o.flip_h, o.flip_v, o.slot, out);
    }
    return 0;
}

void draw_ghost_hero(const Console* replay)
{
    if (wide_view.mode != RenderMode::level && wide_view.mode != RenderMode::room)
        return;
    if (read_work_ram(replay, RAM_LEVEL) != read_work_ram(console, RAM_LEVEL))
        return;
    TilePlacement tiles[MAX_LAYOUT_TILES];
    const int count = hero_tiles(replay, wide_view.view_x, wide_view.view_y, tiles);
    // This has to run ahead of the first tile drawn, and is skipped when there is nothing to draw.
    if (count > 0)
        before_drawing_over_wide_picture();
    for (int i = 0; i < count; ++i) {
        const TilePlacement& t = tiles[i];
        draw_tile_of(replay, t.pattern_address, t.palette, t.x, t.y, TILE_SPRITE | TILE_HALF | t.flags);
    }
}
