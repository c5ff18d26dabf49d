// The demo cartridge run in the test's own process the way the player runs
// it: one game frame, then the wide picture composed, every frame, so each
// frame's wide picture can be held against the console's own picture.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "audio/apu.h"
#include "core/console.h"
#include "core/process_state.h"
#include "frontend/shell/rom_file.h"
#include "frontend/state/settings.h"
#include "game/frame_runner.h"
#include "game/machine.h"
#include "game/memory_map.h"
#include "game/rom_patches.h"
#include "present/palette.h"
#include "render/objects.h"
#include "render/tile.h"
#include "render/wide_frame.h"
#include "scene/compose.h"
#include "tests/support/saved_render_state.h"

struct DemoFrames : ::testing::Test {
    SavedRenderState saved;
    RomImage rom_before = rom_image;
    RomImage rom{};
    Console* game = nullptr;
    // Work RAM after the frame before the last one run: the objects as the
    // game's sprites show them in the last picture.
    uint8_t previous_ram[sizeof Console::ram] = {};
    int32_t colours = COLOURS_BRIGHT; // the colour mode start() powers on with

    void TearDown() override
    {
        install_console(machine, nullptr);
        destroy(game);
        std::free(rom.data);
        rom_image = rom_before;
    }

    // Powers the demo on at picture width `width`, every world-map entrance
    // leading to `level` (none for -1).
    void start(int width, int level = -1)
    {
        destroy(game);
        game = nullptr;
        std::free(rom.data);
        rom = RomImage{};
        ASSERT_EQ(read_rom_file(PMB_DEMO_ROM, rom), RomCheck::ok) << PMB_DEMO_ROM;
        ASSERT_EQ(check_rom(rom), RomCheck::ok);
        rom_image = rom;
        if (level >= 0) {
            ASSERT_TRUE(apply_warp_patch(rom.prg, rom.prg_size, level));
        }
        ASSERT_TRUE(apply_spawn_patch(rom.prg, rom.prg_size, width));
        game = create();
        ASSERT_TRUE(game && load(game, rom.data, rom.length));
        settings = Settings{};
        settings.picture_width = width;
        settings.colours = colours;
        rebuild_palette(settings.colours);
        install_console(machine, game);
    }

    // One frame of the game holding `buttons`, then the wide picture.
    void frame(uint8_t buttons = 0)
    {
        std::memcpy(previous_ram, game->ram, sizeof previous_ram);
        game->pad1_buttons = buttons;
        run_game_frame(machine, Cheats{});
        machine.audio.apu.sample_count = 0;
        render_wide_frame(picture_choices(settings));
    }
    void frames(int n, uint8_t buttons = 0)
    {
        for (int i = 0; i < n; ++i)
            frame(buttons);
    }
    // Powered on at `width`: title, world map, then through the first
    // entrance into `level`, composed every frame.
    void enter(int width, int level)
    {
        start(width, level);
        frames(60);
        frames(4, BUTTON_START);
        frames(30);
        frames(4, BUTTON_A);
        frames(40);
    }

    int width() const { return wide_frame.width; }
    int centre() const { return centre_offset(wide_frame.width); }
    uint32_t wide(int x, int y) const { return wide_frame.pixels[y * wide_frame.width + x]; }
    // The console's own picture, as the headless companion shows it.
    uint32_t nes(int x, int y) const { return current_palette[game->index_frame[y * FRAME_WIDTH + x] & 0x3F]; }
    uint8_t ram(uint16_t address) const { return game->ram[address]; }
    int level() const { return ram(RAM_LEVEL); }

    // For every wide-picture pixel, 1 + the sprite palette of an object's
    // opaque pixel there, else 0; the object placed where the game's sprites
    // show it: one frame behind. Only objects whose sprite reaches past the
    // picture's edge (column 8 or 255) when `across_edges_only`.
    std::vector<uint8_t> object_pixels(bool across_edges_only) const
    {
        const int w = wide_frame.width, c = centre_offset(w);
        std::vector<uint8_t> mask(size_t(w) * FRAME_HEIGHT, 0);
        Console before = *game;
        std::memcpy(before.ram, previous_ram, sizeof previous_ram);
        const auto r = [&](int a) { return int(previous_ram[a]); };
        int cx = 0, cy = 0;
        if (r(RAM_OBJ_ACTIVE)) {
            cx = r(RAM_OBJ_X_HI) * 64 + r(RAM_OBJ_X_LO) / 4 - r(RAM_OBJ_X_OFFSET);
            cy = r(RAM_OBJ_Y_HI) * 64 + r(RAM_OBJ_Y_LO) / 4 - r(RAM_OBJ_Y_OFFSET);
        }
        for (int s = 1; s < OBJECT_SLOTS; ++s) {
            const int type = r(RAM_OBJ_LAYOUT + s);
            if (!type)
                continue;
            const int x = int16_t(r(RAM_OBJ_X_HI + s) << 8 | r(RAM_OBJ_X_LO + s)) / 4 - cx;
            const int y = r(RAM_OBJ_Y_HI + s) * 64 + r(RAM_OBJ_Y_LO + s) / 4 - cy;
            TilePlacement tiles[MAX_LAYOUT_TILES];
            const int n = layout_tiles(&before, type, r(RAM_OBJ_FRAME + s), x, y, r(RAM_OBJ_HFLIP + s) != 0,
                                       r(RAM_OBJ_VFLIP + s) != 0, s, tiles);
            bool across = false;
            for (int i = 0; i < n; ++i)
                across |= tiles[i].x < 8 || tiles[i].x + 8 > FRAME_WIDTH;
            if (across_edges_only && !across)
                continue;
            for (int i = 0; i < n; ++i) {
                uint8_t bytes[16];
                load_pattern(tiles[i].pattern_address, bytes);
                for (int row = 0; row < 8; ++row)
                    for (int col = 0; col < 8; ++col) {
                        const int px = c + tiles[i].x + col, py = tiles[i].y + row;
                        const int sr = tiles[i].flags & TILE_FLIP_V ? 7 - row : row, bit = tiles[i].flags & TILE_FLIP_H ? col : 7 - col;
                        if (px >= 0 && px < w && py >= 0 && py < FRAME_HEIGHT &&
                            (((bytes[sr] | bytes[sr + 8]) >> bit) & 1))
                            mask[size_t(py) * w + px] = uint8_t(1 + tiles[i].palette);
                    }
            }
        }
        return mask;
    }

    // Picture pixels (columns 8..255) of the wide picture's centre that are
    // not the console's own and lie on no object drawn across the picture's edge.
    int stray_centre_pixels() const
    {
        const std::vector<uint8_t> objects = object_pixels(true);
        const int c = centre();
        int stray = 0;
        for (int y = 0; y < FRAME_HEIGHT; ++y)
            for (int x = 8; x < FRAME_WIDTH; ++x)
                stray += wide(c + x, y) != nes(x, y) && !objects[size_t(y) * width() + c + x];
        return stray;
    }
};
