#include "render/room.h"

#include <cstdio>

#include "core/process_state.h"
#include "game/camera.h"
#include "game/env_switches.h"
#include "game/game_memory.h"
#include "game/levels.h"
#include "game/memory_map.h"
#include "render/background.h"
#include "render/wide_frame.h"
#include "render/wide_view.h"

namespace {

// The fill metatile is the most common one of the map's top rows.
constexpr int FILL_ROWS = 4;

uint8_t ram(uint16_t address) { return read_work_ram(console, address); }

void place_room_view(int centre)
{
    const Camera camera = read_camera(console);
    int32_t cx = camera.x, cy = camera.y;
    // A camera outside the room is a transient of the game's; the room's
    // top-left screen is the one that is shown.
    if (cx < 0 || cx > 16 * wide_view.map_width - 256)
        cx = 0;
    if (cy < 0 || cy > 16 * wide_view.map_height - 224)
        cy = 0;
    wide_view.view_x = cx - centre;
    wide_view.view_y = cy;
}

// The most frequent metatile of the top rows (the lowest on a tie), when it
// covers at least a row's worth of cells; -1 otherwise.
int find_fill_metatile()
{
    int count[256] = {};
    const int rows = wide_view.map_height < FILL_ROWS ? wide_view.map_height : FILL_ROWS;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < wide_view.map_width; ++j)
            ++count[map_byte(i, j)];
    int best = 0;
    for (int k = 1; k < 256; ++k)
        if (count[k] > count[best])
            best = k;
    return count[best] >= wide_view.map_width ? best : -1;
}

bool surrounded_by_fill(int fill_metatile, int row, int column)
{
    for (int i = row - 1; i <= row + 1; ++i)
        for (int j = column - 1; j <= column + 1; ++j) {
            if ((i == row && j == column) || i < 0 || j < 0 || i >= wide_view.map_height || j >= wide_view.map_width)
                continue;
            if (map_byte(i, j) != fill_metatile)
                return false;
        }
    return true;
}

// Metatiles standing alone in the fill (stars, small clouds): scattered over
// the synthesised sky so the continued rows do not look emptier.
void find_sky_candidates(EdgeSynthesis& e)
{
    e.sky_count = 0;
    const int capacity = int(sizeof e.sky);
    for (int i = 0; i < wide_view.map_height && e.sky_count < capacity; ++i)
        for (int j = 0; j < wide_view.map_width && e.sky_count < capacity; ++j) {
            const int k = map_byte(i, j);
            bool known = k == e.fill_metatile;
            for (int n = 0; n < e.sky_count && !known; ++n)
                known = e.sky[n] == k;
            if (!known && surrounded_by_fill(e.fill_metatile, i, j))
                e.sky[e.sky_count++] = uint8_t(k);
        }
}

// The sweep, and the room it leaves drawn, only repeat the edge columns.
void run_debug_sweep(int centre, const PictureChoices& choices)
{
    EdgeSynthesis repeat_edges;
    repeat_edges.on = true;
    const int32_t view_x = wide_view.view_x, view_y = wide_view.view_y;
    for (int dy = -48; dy <= 48; dy += 8)
        for (int dx = -16; dx <= 16; dx += 8) {
            wide_view.view_x = view_x + dx;
            wide_view.view_y = view_y + dy;
            render_background(choices, repeat_edges);
            std::fprintf(stderr, "dy %d dx %d match %d/%d\n", dy, dx, count_room_matches(centre), ROOM_SAMPLES);
        }
    wide_view.view_x = view_x;
    wide_view.view_y = view_y;
    render_background(choices, repeat_edges);
}

} // namespace

EdgeSynthesis room_edges()
{
    EdgeSynthesis e;
    e.on = true;
    e.fill_metatile = find_fill_metatile();
    if (e.fill_metatile >= 0)
        find_sky_candidates(e);
    return e;
}

int count_room_matches(int centre)
{
    int matches = 0;
    for (int y = 4; y <= 214; y += 6) {
        const uint32_t* row = wide_frame.pixels + y * wide_frame.width + centre;
        for (int x = 12; x <= 246; x += 6)
            matches += row[x] == ppu_pixel_colour(x, y);
    }
    return matches;
}

RoomResult render_room(const PictureChoices& choices)
{
    const int centre = centre_offset(wide_frame.width);
    wide_view.map_width = ram(RAM_MAP_WIDTH);
    wide_view.map_height = ram(RAM_MAP_HEIGHT);
    place_room_view(centre);

    render_background(choices, room_edges());

    const int matches = count_room_matches(centre);
    if (env_switches.room_debug)
        run_debug_sweep(centre, choices);

    if (matches < ROOM_MATCHES_NEEDED)
        return RoomResult::rejected;
    // The night scene's room is only the backdrop of its picture.
    if (ram(RAM_LEVEL) == LEVEL_NIGHT) {
        wide_view.room_background = true;
        return RoomResult::background;
    }
    return RoomResult::accepted;
}
