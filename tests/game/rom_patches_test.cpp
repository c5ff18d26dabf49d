/*
 * Applies and removes the warp and spawn patches on made-up PRG data and compares the bytes. Both
 * patches recognise their site by the bytes around it, so the tests cover the original bytes,
 * bytes already patched, unexpected bytes and data too short to hold the site. A refused patch
 * must return false and leave the data untouched.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/memory_map.h"
#include "game/rom_patches.h"

namespace {

// PRG data the size of the game's (256 KiB) with the game's own bytes at the
// two patch sites.
std::vector<uint8_t> game_prg()
{
    std::vector<uint8_t> prg(256 * 1024, 0);
    prg[ROM_WARP_POINT] = 0xBD;
    prg[ROM_WARP_POINT + 1] = 0x7F;
    prg[ROM_WARP_POINT + 2] = 0xA7;
    size_t end = prg.size();
    // The spawn sites are counted from the end of PRG. 0x69 and 0xE9 are the 6502's immediate ADC
    // and SBC, each followed by its operand, here 20 and 4.
    prg[end - 4561] = 0x69;
    prg[end - 4560] = 0x14;
    prg[end - 4552] = 0xE9;
    prg[end - 4551] = 0x04;
    prg[end - 4537] = 0x69;
    return prg;
}

std::vector<uint8_t> warp_bytes(const std::vector<uint8_t>& prg)
{
    return {prg.begin() + ROM_WARP_POINT, prg.begin() + ROM_WARP_POINT + 3};
}

TEST(WarpPatch, AppliedReappliedAndRemoved)
{
    auto prg = game_prg();
    EXPECT_TRUE(apply_warp_patch(prg.data(), prg.size(), 5));
    // The three-byte indexed load becomes a two-byte immediate load of the level, and a NOP fills
    // the third byte.
    EXPECT_EQ(warp_bytes(prg), (std::vector<uint8_t>{0xA9, 5, 0xEA}));

    // Re-applying changes only the operand.
    prg[ROM_WARP_POINT + 2] = 0x12; // marks that the third byte is left alone
    EXPECT_TRUE(apply_warp_patch(prg.data(), prg.size(), 7));
    EXPECT_EQ(warp_bytes(prg), (std::vector<uint8_t>{0xA9, 7, 0x12}));

    remove_warp_patch(prg.data(), prg.size());
    EXPECT_EQ(warp_bytes(prg), (std::vector<uint8_t>{0xBD, 0x7F, 0xA7}));
    remove_warp_patch(prg.data(), prg.size());
    EXPECT_EQ(warp_bytes(prg), (std::vector<uint8_t>{0xBD, 0x7F, 0xA7})) << "removing twice is harmless";
    EXPECT_EQ(prg, game_prg());
}

TEST(WarpPatch, UnexpectedBytesOrShortPrgChangeNothing)
{
    auto prg = game_prg();
    prg[ROM_WARP_POINT + 2] = 0xA8;
    auto before = prg;
    EXPECT_FALSE(apply_warp_patch(prg.data(), prg.size(), 5));
    remove_warp_patch(prg.data(), prg.size());
    EXPECT_EQ(prg, before);

    // One byte too short for the three-byte site, and filled with the patched opcode so that only
    // the length can rule it out.
    std::vector<uint8_t> small(ROM_WARP_POINT + 2, 0xA9);
    auto small_before = small;
    EXPECT_FALSE(apply_warp_patch(small.data(), small.size(), 5));
    remove_warp_patch(small.data(), small.size());
    EXPECT_EQ(small, small_before);
}

TEST(SpawnPatch, OperandsForEachPictureWidth)
{
    struct Case {
        int width;
        uint8_t adc, sbc;
    };
    // The wide rows raise both operands equally: 432 gives 20 + 8 and 4 + 8. One PRG serves all
    // rows, so 257 must also bring 560's operands back to 20 and 4.
    const Case cases[] = {{256, 20, 4}, {384, 25, 9}, {432, 28, 12}, {560, 36, 20}, {257, 20, 4}};
    auto prg = game_prg();
    size_t end = prg.size();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.width);
        EXPECT_TRUE(apply_spawn_patch(prg.data(), prg.size(), k.width));
        EXPECT_EQ(prg[end - 4560], k.adc);
        EXPECT_EQ(prg[end - 4551], k.sbc);
        EXPECT_EQ(prg[end - 4561], 0x69);
        EXPECT_EQ(prg[end - 4552], 0xE9);
    }
}

TEST(SpawnPatch, UnknownRevisionLeftAlone)
{
    for (size_t wrong : {size_t(4561), size_t(4552), size_t(4537)}) {
        auto prg = game_prg();
        prg[prg.size() - wrong] ^= 0x01;
        auto before = prg;
        EXPECT_FALSE(apply_spawn_patch(prg.data(), prg.size(), 432)) << wrong;
        EXPECT_EQ(prg, before);
    }
    // Shorter than the distance to the sites, so subtracting 4561 from its size would wrap around.
    std::vector<uint8_t> tiny(100, 0x69);
    EXPECT_FALSE(apply_spawn_patch(tiny.data(), tiny.size(), 432));
}

} // namespace
