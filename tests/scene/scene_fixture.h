// A Console whose PPU picture the scene tests paint colour index by colour
// index, through a palette in which every index has a colour of its own.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "core/process_state.h"
#include "frontend/state/settings.h"
#include "present/palette.h"
#include "render/wide_frame.h"
#include "render/wide_view.h"
#include "tests/support/saved_render_state.h"
#include "tests/support/test_cart.h"

// Colour indices with a known place on the brightness scale; the others are
// all bright (luma above 1280).
constexpr uint8_t BLACK = 0;
constexpr uint8_t NAVY = 1; // luma 80: a dark sky
constexpr uint8_t DARK = 2; // luma 320
constexpr uint8_t WHITE = 3;

struct SceneTest : ::testing::Test {
    SavedRenderState saved;
    TestCart cart;

    void SetUp() override
    {
        ASSERT_TRUE(cart.boot());
        console = cart.get();
        for (int i = 0; i < 64; ++i)
            current_palette[i] = 0x808080 + uint32_t(i) * 0x010101;
        current_palette[BLACK] = 0;
        current_palette[NAVY] = 0x000050;
        current_palette[DARK] = 0x202020;
        current_palette[WHITE] = 0xFFFFFF;
        std::memset(cart->ram, 0, sizeof cart->ram);
        std::memset(cart->oam, 0xFF, sizeof cart->oam); // no sprites on screen
        wide_view = WideView{};
        set_width(432);
    }

    void set_width(int width)
    {
        settings.picture_width = width;
        wide_frame.width = width;
        std::fill(std::begin(wide_frame.pixels), std::end(wide_frame.pixels), 0x123456u);
    }
    int centre() const { return centre_offset(wide_frame.width); }
    uint8_t& index(int x, int y) { return cart->index_frame[y * 256 + x]; }
    void fill(int x0, int y0, int x1, int y1, uint8_t value)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                index(x, y) = value;
    }
    uint32_t colour(uint8_t i) const { return current_palette[i]; }
    uint32_t at(int x, int y) const { return wide_frame.pixels[y * wide_frame.width + x]; }
    uint32_t picture(int x, int y) { return colour(index(x, y)); }
};
