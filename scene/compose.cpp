#include "scene/compose.h"

#include <algorithm>
#include <cstdio>

#include "core/process_state.h"
#include "game/camera.h"
#include "game/env_switches.h"
#include "game/levels.h"
#include "game/memory_map.h"
#include "render/background.h"
#include "render/extras.h"
#include "render/objects.h"
#include "render/picture_hold.h"
#include "render/render_mode.h"
#include "render/room.h"
#include "render/wide_frame.h"
#include "render/wide_view.h"
#include "scene/extend.h"
#include "scene/objects_beyond.h"
#include "scene/sprite_free.h"
#include "scene/status_rows.h"

namespace {

// Darkness test: every second pixel of PPU columns 8..254 and rows 0..238.
constexpr int DARK_LUMA = 40;
constexpr int LEVEL_DARK_SAMPLES = 14732;
constexpr int SCREEN_DARK_SAMPLES = 14434;
constexpr int ROW_SAMPLES = 124;
constexpr int ALL_DARK_SAMPLES = ROW_SAMPLES * (WIDE_HEIGHT / 2);

uint8_t ram(uint16_t address) { return console->ram[address]; }

void place_level_view(int width)
{
    if (const Camera camera = read_camera(console); camera.active) {
        wide_view.cam_x = camera.x;
        wide_view.cam_y = camera.y;
    }

    // A camera y well outside the map is a transient of the game's own; keep the last good one.
    const int32_t map_pixels_high = 16 * wide_view.map_height;
    int32_t cy = wide_view.cam_y;
    if (cy < -32 || cy > map_pixels_high - 192)
        cy = wide_view.accepted_cam_y;
    if (cy > map_pixels_high - 224)
        cy = map_pixels_high - 224;
    if (cy < 0)
        cy = 0;
    wide_view.accepted_cam_y = cy;
    wide_view.view_y = cy;

    const int32_t span = 16 * wide_view.map_width - width;
    int32_t vx = wide_view.cam_x - centre_offset(width);
    if (span < 0)
        vx = -((-span) >> 1); // a map narrower than the picture is centred
    else if (vx < 0)
        vx = 0;
    else if (vx > span)
        vx = span;
    wide_view.view_x = vx;
}

void render_level(const PictureChoices& choices)
{
    const int width = choices.width;
    wide_view.map_width = ram(RAM_MAP_WIDTH);
    wide_view.map_height = ram(RAM_MAP_HEIGHT);
    place_level_view(width);
    render_background(choices);
    if (choices.extras) {
        heat_shimmer();
        star_twinkle();
    }
    object_pass();
    leftover_sprite_pass();
    fill_rows(224, WIDE_HEIGHT, 0);
    darkness_fallback(true);
}

// The side bands are the rebuilt room; the centre is the game's own picture,
// with what lies beyond it continued into the bands.
void finish_room(int centre)
{
    const int level = ram(RAM_LEVEL);
    // Not shown here, but built all the same: the scenery it remembers goes
    // on to the next frames, and the slider's overlay paints out from it.
    build_sprite_free_picture();
    continue_status_rows(centre);
    draw_objects_beyond_picture(centre, objects_enter_from_the_sides(level));
    paste_ppu_picture_as_drawn(centre);
    repair_seams();
    if (level == LEVEL_CLOUD_ROOM)
        continue_clouds_level_47(centre);
    else if (level == LEVEL_SUNBURST_ROOM)
        continue_sunburst_level_4b(centre);
}

void render_other(const PictureChoices& choices)
{
    const int width = choices.width;
    const int centre = centre_offset(width);
    wide_view.room_background = false;
    wide_view.palette_from_ppu = true;
    const RenderMode mode = choose_other_mode(choices);
    if (mode == RenderMode::room)
        finish_room(centre);
    wide_view.mode = mode;

    if (env_switches.path_debug)
        std::fprintf(stderr, "path room=%d map=%d lvl=%d\n", mode == RenderMode::room,
                     mode == RenderMode::world_map, ram(RAM_LEVEL));
    if (mode == RenderMode::screen)
        extend_scene(centre);
    else if (mode == RenderMode::world_map && choices.extras)
        draw_clouds();
    level_5c_overlay(centre, PictureColours{sprite_free.pixels});
    wide_view.palette_from_ppu = false;
    darkness_fallback(false);
}

// All PPU picture samples of row y are dark.
bool row_is_dark(int y)
{
    for (int x = 8; x < 256; x += 2)
        if (luma(ppu_pixel_colour(x, y)) >= DARK_LUMA)
            return false;
    return true;
}

void black_out(int centre)
{
    fill_rows(0, WIDE_HEIGHT, 0);
    paste_ppu_picture(centre, 8);
}

} // namespace

void render_wide_frame(const PictureChoices& choices)
{
    wide_frame.width = choices.width;
    if (hold_wide_picture())
        return;
    set_wide_picture_aside();
    if (is_scrolling_level()) {
        wide_view.mode = RenderMode::level;
        render_level(choices);
    } else {
        // The other modes read the PPU picture many times over.
        hold_ppu_colours();
        render_other(choices);
        release_ppu_colours();
    }
    // Room-mode renders list lava too; a frame of any mode leaves the list empty
    // so the next level frame shimmers only its own.
    clear_shimmer_list();
    // Only the modes that draw from the game's map need its background switched on.
    const bool map_drawn = wide_view.mode == RenderMode::level || wide_view.mode == RenderMode::room;
    const CompositionKind kind = {wide_view.mode, !map_drawn || (ram(RAM_PPU_MASK_COPY) & MASK_BACKGROUND_SHOWN) != 0,
                                  count_room_matches(centre_offset(choices.width)) >= ROOM_MATCHES_NEEDED};
    if (hold_across_scene_change(kind)) {
        wide_view.mode = held_picture_mode();
        return;
    }
    keep_wide_picture(kind);
}

void darkness_fallback(bool level_frame)
{
    const int width = wide_frame.width;
    const int centre = centre_offset(width);
    // A frame is dark when at most this many samples are not; counting stops
    // as soon as more are found, which on most frames is within a row or two.
    const int bright_allowed = ALL_DARK_SAMPLES - (level_frame ? LEVEL_DARK_SAMPLES : SCREEN_DARK_SAMPLES);
    int bright = 0;
    for (int y = 0; y < WIDE_HEIGHT && bright <= bright_allowed; y += 2)
        for (int x = 8; x < 256; x += 2)
            bright += luma(ppu_pixel_colour(x, y)) >= DARK_LUMA;
    if (bright <= bright_allowed) {
        black_out(centre);
        return;
    }
    // The night scene and the slider keep their bands on rows dark across the picture.
    if (level_frame || width < MIN_SIDE_BAND_WIDTH || ram(RAM_LEVEL) == LEVEL_NIGHT || ram(RAM_LEVEL) == LEVEL_SLIDER)
        return;
    for (int y = 0; y < WIDE_HEIGHT; ++y) {
        if (!row_is_dark(y))
            continue;
        uint32_t* row = wide_frame.pixels + y * width;
        std::fill(row, row + centre + 8, 0u);
        std::fill(row + centre + 256, row + width, 0u);
    }
}
