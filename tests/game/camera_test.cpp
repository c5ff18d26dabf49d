/*
 * Boots a test cartridge, writes camera object bytes straight into its RAM and checks what
 * read_camera() makes of them. No frame runs between the writes and the read, so the game cannot
 * alter the bytes first. The table pairs each set of raw bytes with the Camera it must give.
 */
#include <gtest/gtest.h>

#include "game/camera.h"
#include "tests/support/test_cart.h"

namespace {

struct CameraBytes {
    const char* name;
    uint8_t active;
    uint16_t x_word, y_word; // quarter pixels, as the game stores them
    uint8_t x_offset, y_offset, flags;
    Camera want;
};

// Both words are signed quarter pixels: a negative one rounds down, towards
// the world's top-left, never towards 0.
TEST(Camera, ScreenCornerFromTheCameraObject)
{
    TestCart cart;
    ASSERT_TRUE(cart.boot());
    Console* c = cart.console.get();
    // Each corner is the word divided by 4, less its offset byte, less 256 when flag 0x02 (x) or
    // 0x01 (y) is set. 0x0190 is 400, so 100 - 20 = 80; 0x8000 is -32768, so -8192 - 256 = -8448.
    // The inactive case has non-zero bytes but must still give a default Camera.
    const CameraBytes cases[] = {
        {"not active", 0, 0x0400, 0x0400, 8, 8, 0x03, {}},
        {"in the world", 1, 0x0190, 0x0103, 20, 4, 0, {true, 80, 60, 20, 0, false}},
        {"a screen further left", 1, 0x0800, 0x0040, 0, 0, 0x02, {true, 256, 16, 0, 0x02, false}},
        {"a screen further up", 1, 0x0040, 0x0800, 0, 0, 0x01, {true, 16, 256, 0, 0x01, false}},
        {"other flags leave it", 1, 0x0040, 0x0040, 0, 0, 0x10, {true, 16, 16, 0, 0x10, false}},
        {"just left of and above the world", 1, 0xFFFF, 0xFFFC, 0, 0, 0, {true, -1, -1, 0, 0, true}},
        {"one more quarter pixel", 1, 0xFFFB, 0xFFFB, 2, 2, 0, {true, -4, -4, 2, 0, true}},
        {"furthest out", 1, 0x8000, 0x8000, 0, 0, 0x03, {true, -8448, -8448, 0, 0x03, true}},
        {"furthest in", 1, 0x7FFF, 0x7FFF, 255, 255, 0, {true, 7936, 7936, 255, 0, false}},
    };
    for (const CameraBytes& k : cases) {
        c->ram[RAM_OBJ_ACTIVE] = k.active;
        c->ram[RAM_OBJ_X_HI] = uint8_t(k.x_word >> 8);
        c->ram[RAM_OBJ_X_LO] = uint8_t(k.x_word);
        c->ram[RAM_OBJ_Y_HI] = uint8_t(k.y_word >> 8);
        c->ram[RAM_OBJ_Y_LO] = uint8_t(k.y_word);
        c->ram[RAM_OBJ_X_OFFSET] = k.x_offset;
        c->ram[RAM_OBJ_Y_OFFSET] = k.y_offset;
        c->ram[RAM_OBJ_FLAGS] = k.flags;
        const Camera got = read_camera(c);
        EXPECT_EQ(got.active, k.want.active) << k.name;
        EXPECT_EQ(got.x, k.want.x) << k.name;
        EXPECT_EQ(got.y, k.want.y) << k.name;
        EXPECT_EQ(got.x_offset, k.want.x_offset) << k.name;
        EXPECT_EQ(got.flags, k.want.flags) << k.name;
        EXPECT_EQ(got.y_negative, k.want.y_negative) << k.name;
    }
}

} // namespace
