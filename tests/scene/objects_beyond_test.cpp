#include <cmath>

#include "core/console_side.h"
#include "scene/extend.h"
#include "scene/objects_beyond.h"
#include "scene/side_band.h"
#include "scene/sprite_free.h"
#include "tests/scene/scene_fixture.h"

namespace {

constexpr int TYPE = 3;
constexpr int SLOT = 5;
constexpr int OBJECT_Y = 100;
constexpr uint8_t SPRITE_INDEX = 0x21;
constexpr uint8_t BACKDROP = 40;

struct BeyondTest : SceneTest {
    int level = 0x20;
    bool glide_in = false; // as room mode on levels $44..$4B

    void SetUp() override
    {
        SceneTest::SetUp();
        // Every CHR pixel has value 3: an object is a solid 8 x 8 block.
        for (size_t i = chr_at(cart.spec, 0); i < cart.image.size(); ++i)
            cart.image[i] = 0xFF;
        // Type TYPE, frame 0: one grid cell whose top-left pixel is the object's position.
        put(0x0EE1 + TYPE, 0x00);
        put(0x0EF5 + TYPE, 0xA1);
        put(0x0F09 + TYPE, 0x00);
        put(0x0F1D + TYPE, 0xA2);
        put(0xA100, 0x00);
        put(0xA200, 0xB0);
        const uint8_t layout[] = {0x00, 0x04, 0x08, 1, 1, 0x00};
        for (int i = 0; i < 6; ++i)
            put(uint16_t(0xB000 + i), layout[i]);
        ram(0x0323 + 19) = SPRITE_INDEX; // sprite palette 0's solid colour
        ram(0x0316) = 0x18;
        new_level();
        fill(0, 0, 256, 240, BACKDROP);
    }
    void put(uint16_t address, uint8_t value) { put_prg(cart.image, cart.spec, address & 0x1FFF, {value}); }
    uint8_t& ram(int address) { return cart->ram[address]; }
    // A level of its own for each test: the per-slot memory starts empty.
    void new_level() { ram(0x077A) = uint8_t(++level); }
    void place(int slot, int x, int y = OBJECT_Y)
    {
        ram(0x0584 + slot) = TYPE;
        const unsigned vx = unsigned(x * 4) & 0xFFFF;
        ram(0x0450 + slot) = uint8_t(vx >> 8);
        ram(0x0470 + slot) = uint8_t(vx);
        ram(0x0440 + slot) = uint8_t((y * 4) >> 8);
        ram(0x0460 + slot) = uint8_t(y * 4);
    }
    // One object step on a clean frame.
    void step()
    {
        std::fill(std::begin(wide_frame.pixels), std::end(wide_frame.pixels), colour(BACKDROP));
        draw_objects_beyond_picture(centre(), glide_in);
    }
    // Steps the object right to picture column 254: one frame ago it was at
    // 252, so the step has it straddling the right seam at columns 252..259.
    void walk_onto_the_right_seam()
    {
        for (int x = 236; x <= 254; x += 2) {
            place(SLOT, x);
            step();
        }
    }
    // The leftmost wide-frame column of row `y` showing the object, -1 if none.
    int drawn_at(int y = OBJECT_Y + 3) const
    {
        for (int x = 0; x < wide_frame.width; ++x)
            if (at(x, y) == colour(SPRITE_INDEX))
                return x;
        return -1;
    }
};

TEST_F(BeyondTest, EnemyLeavingTheRoomStaysInTheBandForSixHundredFrames)
{
    const int c = centre();
    int x = 200;
    for (; x <= 244; x += 4) { // the last position on screen
        place(SLOT, x);
        step();
        EXPECT_EQ(drawn_at(), -1) << "on screen the game draws it itself, x " << x;
    }
    for (; x <= 252; x += 4) {
        place(SLOT, x);
        step();
        EXPECT_EQ(drawn_at(), -1) << "the game's sprite, one frame behind, still shows it whole, x " << x;
    }
    for (; x <= 300; x += 4) {
        place(SLOT, x);
        step();
        ASSERT_EQ(drawn_at(), x - 4 + c);
    }
    // Standing still in the band: drawn up to 600 frames after it last showed
    // in the picture (drawn at 252, when it was at 256).
    const int frames_off = (300 - 256) / 4;
    for (int n = frames_off + 1; n <= 600; ++n) {
        step();
        ASSERT_EQ(drawn_at(), 300 + c) << "frame " << n;
    }
    step();
    EXPECT_EQ(drawn_at(), -1);

    // The same object walks back into the picture and out again: seen anew.
    for (x = 296; x >= 240; x -= 4) {
        place(SLOT, x);
        step();
    }
    place(SLOT, 252);
    step();
    place(SLOT, 256);
    step();
    EXPECT_EQ(drawn_at(), 252 + c);
}

TEST_F(BeyondTest, ReusedSlotFarAwayIsDrawnFromItsOwnPositionsOnly)
{
    const int c = centre();
    struct Case {
        int dx, dy;
    };
    for (const Case& k : {Case{40, 0}, Case{-30, 0}, Case{0, 30}, Case{4, -26}}) {
        new_level();
        for (int x = 230; x <= 270; x += 4) {
            place(SLOT, x);
            step();
        }
        ASSERT_EQ(drawn_at(), 266 + c);
        // A new object in the same slot, more than 24 pixels away: not drawn
        // where the old one was, and from its second frame one frame behind
        // its own position.
        for (int n = 0; n < 3; ++n) {
            place(SLOT, 270 + k.dx + n, OBJECT_Y + k.dy);
            step();
            if (k.dy != 0) {
                EXPECT_EQ(drawn_at(), -1) << k.dx << "," << k.dy << " frame " << n;
            }
            const int before = 270 + k.dx + n - 1;
            const bool inside = before >= 8 && before + 8 <= 256;
            EXPECT_EQ(drawn_at(OBJECT_Y + k.dy + 3), n == 0 || inside ? -1 : before + c)
                << k.dx << "," << k.dy << " frame " << n;
        }
    }
}

TEST_F(BeyondTest, ObjectHeldBeyondTheSideIsDrawnBeforeAndAsItEnters)
{
    const int c = centre(), width = wide_frame.width;
    struct Case {
        int from, step; // enters from the right, or from the left
    };
    for (const Case& k : {Case{300, -2}, Case{-50, 2}}) {
        new_level();
        int x = k.from;
        place(SLOT, x);
        step();
        EXPECT_EQ(drawn_at(), -1) << "its first frame gives nothing to follow yet";
        for (int n = 1; n < 60; ++n) {
            const int before = x;
            x += k.step;
            place(SLOT, x);
            step();
            const int shown = before + c; // where the game's sprite is, one frame behind
            const bool inside = before >= 8 && before + 8 <= 256; // shown whole by the game
            if (inside || shown >= width || shown + 8 <= 0) {
                EXPECT_EQ(drawn_at(), -1) << "position " << before;
            } else {
                EXPECT_EQ(drawn_at(), std::max(shown, 0)) << "position " << before;
            }
        }
    }
}

TEST_F(BeyondTest, ObjectStandingAtTheSeamStaysDrawn)
{
    const int c = centre();
    place(SLOT, 252);
    for (int n = 0; n < 1000; ++n)
        step();
    EXPECT_EQ(drawn_at(), 252 + c) << "part of it shows in the picture, so it never counts as gone";
}

TEST_F(BeyondTest, NothingIsDrawnWhileTheGameHidesItsSprites)
{
    struct Case {
        uint8_t mask;
        bool drawn;
    };
    for (const Case& k : {Case{0x18, true}, Case{0x08, false}}) {
        new_level();
        ram(0x0316) = k.mask;
        for (int x = 240; x <= 260; x += 4) {
            place(SLOT, x);
            step();
        }
        EXPECT_EQ(drawn_at() != -1, k.drawn) << int(k.mask);
    }
}

TEST_F(BeyondTest, PositionsAreTakenAgainstAUsableCamera)
{
    // The camera object in slot 0: screen from x 1000 - offset 40 = 960.
    ram(0x0430) = 1;
    place(0, 1000, 50);
    ram(0x0584) = 0;
    ram(0x05B4) = 40;
    const int c = centre();
    for (int x = 1200; x <= 1228; x += 4) { // on screen up to 960 + 247
        place(SLOT, x);
        step();
    }
    EXPECT_EQ(drawn_at(OBJECT_Y - 50 + 3), 1224 - 960 + c);

    // An unusable camera (offset beyond 240) keeps the last valid one.
    ram(0x05B4) = 250;
    place(SLOT, 1232);
    step();
    EXPECT_EQ(drawn_at(OBJECT_Y - 50 + 3), 1228 - 960 + c);

    // No valid camera ever on a new level: nothing is drawn.
    new_level();
    step();
    EXPECT_EQ(drawn_at(OBJECT_Y - 50 + 3), -1);
}

TEST_F(BeyondTest, ObjectsGlideInFromBeyondThePictureOnSomeLevels)
{
    glide_in = true;
    const int c = centre(), width = wide_frame.width;
    int x = 320;
    int last = width + 100;
    int frames_seen = 0;
    for (int n = 0; n < 40; ++n, x -= 1) {
        place(SLOT, x);
        step();
        const int drawn = drawn_at();
        if (n < 2) {
            EXPECT_EQ(drawn, -1) << "counted for three frames first";
            continue;
        }
        if (drawn == -1) {
            EXPECT_LT(n, 10) << "starts beyond the right edge";
            continue;
        }
        ++frames_seen;
        EXPECT_LT(drawn, last) << "moves steadily inward, frame " << n;
        last = drawn;
        if (n >= 2 + 24) {
            EXPECT_EQ(drawn, x + 1 + c) << "frame " << n;
        }
    }
    EXPECT_GT(frames_seen, 30);

    // Without the flag it is drawn where the game holds it, one frame behind.
    glide_in = false;
    new_level();
    for (int n = 0; n < 10; ++n) {
        place(SLOT, 320 - n);
        step();
        EXPECT_EQ(drawn_at(), n == 0 ? -1 : 320 - n + 1 + c);
    }
}

TEST_F(BeyondTest, ObjectOnTheSeamIsDrawnWholeAndNothingElseOfThePictureChanges)
{
    const int c = centre();
    walk_onto_the_right_seam();
    // Scenery next to it in the picture, and a painted-out picture that
    // differs from it everywhere: the seam takes nothing from the latter.
    constexpr uint8_t SCENERY = 50;
    fill(216, OBJECT_Y - 40, 252, OBJECT_Y + 14, SCENERY);
    std::fill(std::begin(sprite_free.pixels), std::end(sprite_free.pixels), 0x00AB12u);
    paste_ppu_picture(c, 8);
    repair_seams();
    for (int x = 252; x < 260; ++x)
        for (int y = OBJECT_Y; y < OBJECT_Y + 8; ++y)
            ASSERT_EQ(at(c + x, y), colour(SPRITE_INDEX)) << x << "," << y;
    for (int y = 0; y < 240; ++y)
        for (int x = 8; x < 256; ++x) {
            const bool object = x >= 252 && y >= OBJECT_Y && y < OBJECT_Y + 8;
            if (!object) {
                ASSERT_EQ(at(c + x, y), picture(x, y)) << x << "," << y;
            }
        }
    // The list is emptied: a second repair changes nothing.
    wide_frame.pixels[OBJECT_Y * wide_frame.width + c + 253] = 0;
    repair_seams();
    EXPECT_EQ(at(c + 253, OBJECT_Y), 0u);
}

TEST_F(BeyondTest, OnTheSeamTheConsolesSpritesInFrontStayInFront)
{
    const int c = centre();
    walk_onto_the_right_seam();
    // The console draws a flag's sprite pixels over columns 252..253 of the
    // object, and shows the background where the rest of its half in the
    // picture lies.
    constexpr uint8_t FLAG = 45;
    uint8_t* entries = console_side(console).palette_entries;
    for (int y = OBJECT_Y; y < OBJECT_Y + 8; ++y)
        for (int x = 252; x < 254; ++x) {
            index(x, y) = FLAG;
            entries[y * 256 + x] = 0x11;
        }
    paste_ppu_picture(c, 8);
    repair_seams();
    for (int y = OBJECT_Y; y < OBJECT_Y + 8; ++y)
        for (int x = 252; x < 260; ++x)
            ASSERT_EQ(at(c + x, y), colour(x < 254 ? FLAG : SPRITE_INDEX)) << x << "," << y;
}

TEST_F(BeyondTest, ScreenModeDrawsTheObjectBehindThePastedPicture)
{
    const int c = centre();
    for (int x = 240; x <= 280; x += 4) {
        place(SLOT, x);
        extend_scene(c);
    }
    EXPECT_EQ(drawn_at(), 276 + c);
    for (int x = c + 8; x < c + 256; ++x)
        ASSERT_EQ(at(x, OBJECT_Y + 3), colour(BACKDROP)) << "the picture covers the object step, " << x;
}

struct DecorationTest : SceneTest {
    void SetUp() override
    {
        SceneTest::SetUp();
        fill(0, 0, 256, 240, 40);
    }
    // The side bands as room mode leaves them: sky.
    void sky_bands(uint32_t sky)
    {
        std::fill(std::begin(wide_frame.pixels), std::end(wide_frame.pixels), sky);
    }
};

TEST_F(DecorationTest, CloudsOfLevel47RunOutOfThePictureAndThinOut)
{
    fill(0, 0, 256, 160, 44);       // sky
    fill(8, 40, 30, 51, WHITE);     // a cloud at the left edge, rows 40..50
    fill(0, 160, 256, 240, DARK);   // ground: ends the sky
    sky_bands(colour(44));
    continue_clouds_level_47(centre());
    const SideBand left = side_band(centre(), Side::left), right = side_band(centre(), Side::right);
    for (int y = 0; y < 240; ++y) {
        const bool cloud = y >= 40 && y <= 50;
        ASSERT_EQ(at(left.column(0), y), cloud ? colour(WHITE) : colour(44)) << "next to the picture, row " << y;
        for (int k = 0; k < right.width; ++k)
            ASSERT_EQ(at(right.column(k), y), colour(44)) << "no cloud on the right";
    }
    // Further out it stays one piece where it is left, bumpy, and gone
    // where no bump holds it up.
    int thinnest = 240, with_cloud = 0;
    for (int k = 20; k < left.width; ++k) {
        int first = -1, last = -1, white = 0;
        for (int y = 0; y < 240; ++y)
            if (at(left.column(k), y) == colour(WHITE)) {
                first = first < 0 ? y : first;
                last = y;
                ++white;
            }
        if (white == 0)
            continue;
        ++with_cloud;
        ASSERT_EQ(white, last - first + 1) << "step " << k;
        ASSERT_GE(first, 24);
        ASSERT_LE(last, 66);
        thinnest = std::min(thinnest, white);
    }
    EXPECT_GT(with_cloud, 0);
    EXPECT_LT(thinnest, 11);
}

// Sixteen rays around (80, 160) in rows 0..175, alternating two bright colours.
uint8_t sunburst_ray(float x, float y)
{
    const float angle = std::atan2(y + 0.5f - 160.0f, x + 0.5f - 80.0f);
    return int(std::floor((angle + 3.14159265f) / (3.14159265f / 8))) % 2 ? 60 : 50;
}

TEST_F(DecorationTest, SunburstOfLevel4bContinuesItsRays)
{
    auto ray_at = sunburst_ray;
    for (int y = 0; y < 176; ++y)
        for (int x = 0; x < 256; ++x)
            index(x, y) = ray_at(float(x), float(y));
    sky_bands(0x123456);
    continue_sunburst_level_4b(centre());
    const int c = centre();
    int checked = 0;
    for (int side = 0; side < 2; ++side) {
        const SideBand band = side_band(c, BOTH_SIDES[side]);
        for (int k = 0; k < band.width; ++k)
            for (int y = 0; y < 240; ++y) {
                const int x = band.column(k) - c;
                const uint32_t p = at(band.column(k), y);
                if (y >= 176) {
                    ASSERT_EQ(p, 0x123456u) << "below the sunburst nothing changes";
                    continue;
                }
                const int v = side == 0 ? ((x % 32) + 32) % 32 : ((x - 256) % 32) ^ 16;
                if (y >= 144 && v <= 15) {
                    ASSERT_EQ(p, picture(48 + v, y)) << x << "," << y;
                    continue;
                }
                const float angle = std::atan2(float(y) + 0.5f - 160.0f, float(x) + 0.5f - 80.0f);
                const float sector = (angle + 3.14159265f) / (3.14159265f / 8);
                const float to_border = std::fabs(sector - std::round(sector)) * (3.14159265f / 8);
                const float r = std::hypot(float(x) + 0.5f - 80.0f, float(y) + 0.5f - 160.0f);
                if (to_border < 0.03f || to_border * r < 3.0f)
                    continue; // on or near the black line between rays
                ASSERT_EQ(p, colour(ray_at(float(x), float(y)))) << x << "," << y;
                ++checked;
            }
    }
    EXPECT_GT(checked, 10000);
}

TEST_F(DecorationTest, SunburstRepeatsTheSmallDarkObjectAboveIt)
{
    for (int y = 0; y < 176; ++y)
        for (int x = 0; x < 256; ++x)
            index(x, y) = sunburst_ray(float(x), float(y));
    fill(120, 20, 136, 30, NAVY); // 16 x 10, bluish and dark
    sky_bands(0x123456);
    continue_sunburst_level_4b(centre());
    const int c = centre();
    for (int side = 0; side < 2; ++side) {
        const SideBand band = side_band(c, BOTH_SIDES[side]);
        const int left = band.first_column() + (band.width - 16) / 2;
        for (int y = 19; y <= 30; ++y)
            for (int x = left - 1; x <= left + 16; ++x) {
                const bool inside = x >= left && x < left + 16 && y >= 20 && y < 30;
                const bool corner = (x == left - 1 || x == left + 16) && (y == 19 || y == 30);
                if (corner)
                    continue;
                ASSERT_EQ(at(x, y), inside ? colour(NAVY) : 0u) << "side " << side << " at " << x << "," << y;
            }
    }
}

} // namespace
