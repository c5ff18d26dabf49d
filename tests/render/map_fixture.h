// A mapper-4 cartridge installed as the running Console, with a colour table
// in which every colour index has a colour of its own, and helpers that lay
// out metatiles and a level map in cartridge RAM the way the game does.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "core/process_state.h"
#include "frontend/state/settings.h"
#include "present/palette.h"
#include "render/background.h"
#include "render/wide_frame.h"
#include "render/wide_view.h"
#include "tests/support/saved_render_state.h"
#include "tests/support/test_cart.h"

constexpr uint32_t MARK = 0x123456;
constexpr int CHR_SIZE = 16384;

// Every colour index has a colour of its own that no test pixel otherwise takes.
inline uint32_t colour_of(int index) { return 0x200000 + uint32_t(index) * 0x010101; }

struct MapFixture : ::testing::Test {
    SavedRenderState saved;
    TestCart cart{RomSpec{.chr_banks = 2}};

    void SetUp() override
    {
        ASSERT_TRUE(cart.boot());
        console = cart.get();
        for (int i = 0; i < 64; ++i)
            current_palette[i] = colour_of(i);
        // The game's palette buffer names colour index i for entry i; palette RAM names 32 + i.
        for (int i = 0; i < 32; ++i) {
            cart->ram[0x0323 + i] = uint8_t(i);
            cart->palette[i] = uint8_t(32 + i);
        }
        std::memset(cart->ram + 0x0782, 0, 16);
        cart->ram[0x0316] = 0x18;
        settings.picture_width = 432;
        settings.extras = 1;
        settings.debug_overlay = 0;
        wide_frame.width = 432;
        wide_view = WideView{};
        clear_shimmer_list();
        std::fill(std::begin(wide_frame.pixels), std::end(wide_frame.pixels), MARK);
        std::fill(std::begin(wide_frame.coverage), std::end(wide_frame.coverage), uint8_t(7));
    }
    void TearDown() override
    {
        wide_view = WideView{};
        clear_shimmer_list();
    }

    uint8_t* chr(int offset) { return cart.image.data() + chr_at(cart.spec, size_t(offset)); }
    void clear_chr() { std::memset(chr(0), 0, CHR_SIZE); }
    // One tile's two bit planes at a CHR ROM offset.
    void put_tile(int offset, const uint8_t (&low)[8], const uint8_t (&high)[8])
    {
        std::memcpy(chr(offset), low, 8);
        std::memcpy(chr(offset + 8), high, 8);
    }
    void put_solid_tile(int offset, int value)
    {
        const uint8_t low = (value & 1) ? 0xFF : 0x00, high = (value & 2) ? 0xFF : 0x00;
        put_tile(offset, {low, low, low, low, low, low, low, low}, {high, high, high, high, high, high, high, high});
    }

    uint32_t at(int x, int y) const { return wide_frame.pixels[y * wide_frame.width + x]; }
    uint8_t covered(int x, int y) const { return wide_frame.coverage[y * wide_frame.width + x]; }
    uint8_t& prg_ram(int address) { return cart->map.mmc3.prg_ram[address - 0x6000]; }

    // Metatile K (1..12) is four copies of tile K, a solid tile of value
    // (K - 1) % 3 + 1, in palette (K - 1) / 3, so each shows one colour of its own.
    void define_metatile(int k, uint8_t behaviour = 0)
    {
        for (int corner = 0; corner < 4; ++corner)
            prg_ram(0x6000 + corner * 0x100 + k) = uint8_t(k);
        prg_ram(0x6400 + k) = uint8_t(k);
        cart->ram[0x0782 + k] = uint8_t(0xFC | (k - 1) / 3); // only the low two bits count
        prg_ram(0x6500 + k) = behaviour;
        put_solid_tile(16 * k, (k - 1) % 3 + 1);
    }
    static uint32_t metatile_colour(int k) { return colour_of((k - 1) / 3 * 4 + (k - 1) % 3 + 1); }

    // A map whose rows lie in cartridge RAM from $6800, row r at $6800 + r * width.
    void set_map(int width, int height, uint8_t metatile)
    {
        wide_view.map_width = width;
        wide_view.map_height = height;
        for (int r = 0; r < height; ++r) {
            const int address = 0x6800 + r * width;
            prg_ram(0x7D3D + r) = uint8_t(address);
            prg_ram(0x7DDD + r) = uint8_t(address >> 8);
            std::memset(&prg_ram(address), metatile, size_t(width));
        }
    }
    void set_cell(int row, int column, uint8_t metatile)
    {
        prg_ram(0x6800 + row * wide_view.map_width + column) = metatile;
    }
    // Colour drawn at the middle of map cell (row, column) for the current view.
    uint32_t cell_colour(int row, int column) const
    {
        return at(16 * column - wide_view.view_x + 8, 16 * row - wide_view.view_y + 8);
    }
};
