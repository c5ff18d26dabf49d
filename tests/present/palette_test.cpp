/*
 * Rebuilds the shared table current_palette in different colour modes and checks entries against
 * fixed RGB values or the base table. The table outlives a test, so the fixture puts the bright
 * mode back after each one.
 */
#include "present/palette.h"

#include <gtest/gtest.h>

namespace {

struct PaletteModes : ::testing::Test {
    void TearDown() override { rebuild_palette(COLOURS_BRIGHT); }
    void use_mode(int mode) { rebuild_palette(mode); }
};

TEST_F(PaletteModes, BrightIsTheBaseTable)
{
    // Going through mode 1 first means mode 0 has to rebuild the table, not merely find it
    // unchanged.
    use_mode(1);
    use_mode(0);
    for (int i = 0; i < 64; i++) EXPECT_EQ(current_palette[i], BASE_PALETTE[i]) << "index " << i;
    EXPECT_EQ(current_palette[0x30], 0xFFFFFFu);
    EXPECT_EQ(current_palette[0x0D], 0x000000u);
}

TEST_F(PaletteModes, WarmTintsWhiteAndGrey)
{
    use_mode(1);
    EXPECT_EQ(current_palette[0x20], 0xFFFFE4u);
    EXPECT_EQ(current_palette[0x00], 0x615D54u);
}

TEST_F(PaletteModes, SoftDarkensGreyKeepingItGrey)
{
    use_mode(2);
    EXPECT_EQ(current_palette[0x00], 0x575757u);
    EXPECT_EQ(current_palette[0x20], 0xFFFFFFu);
    EXPECT_EQ(current_palette[0x30], 0xFFFFFFu);
    // A saturated blue is pulled toward grey.
    EXPECT_GT(current_palette[0x01] >> 16, 0u);
}

TEST_F(PaletteModes, BlackStaysBlackAndOtherModesAreSoft)
{
    for (int mode = 0; mode < 3; mode++) {
        use_mode(mode);
        for (int i : {0x0D, 0x0E, 0x0F, 0x1D, 0x1E, 0x1F, 0x2E, 0x2F, 0x3E, 0x3F})
            EXPECT_EQ(current_palette[i], 0u) << "mode " << mode << " index " << i;
    }
    use_mode(2);
    // The next rebuild overwrites the table, so mode 2 is copied out first; the unlisted mode 7
    // must give the same 64 colours.
    uint32_t soft[64];
    for (int i = 0; i < 64; i++) soft[i] = current_palette[i];
    use_mode(7);
    for (int i = 0; i < 64; i++) EXPECT_EQ(current_palette[i], soft[i]) << "index " << i;
}

} // namespace
