// The demo's scenes composed every frame, as a player meets them: the middle
// of the wide picture is the console's own picture, the bands hold while the
// console's picture holds, and objects stay whole across the picture's edge.
#include "tests/demo/demo_frames.h"

#include <algorithm>
#include <string>

#include "game/levels.h"
#include "render/wide_view.h"

namespace {

constexpr int LEVEL_ROOM = 3, LEVEL_ROOM2 = 4, LEVEL_EXITS = 5, LEVEL_ENTRIES = 6;

// The picture screens of their own ($53 mirrored about the middle, $54's
// redrawn ball and shooting star, $55..$58's recoloured pixels, $5C's
// slider sliding in over the picture) change the middle on purpose; every
// other scene shows the console's picture there.
TEST_F(DemoFrames, CentreIsTheConsolePictureExceptObjectsDrawnAcrossTheEdge)
{
    struct Scene {
        const char* name;
        int level; // -1: the title and the world map
    };
    const Scene scenes[] = {
        {"title", -1}, {"room", LEVEL_ROOM}, {"room with a flag", LEVEL_ROOM2},
        {"exits room", LEVEL_EXITS}, {"entries room", LEVEL_ENTRIES}, {"arena", LEVEL_ARENA},
    };
    for (const Scene& scene : scenes)
        for (int w : {432, 560}) {
            SCOPED_TRACE(std::string(scene.name) + " at width " + std::to_string(w));
            start(w, scene.level);
            int composed = 0, worst = 0, worst_frame = -1;
            for (int n = 0; n < 134 + 400; ++n) {
                const uint8_t buttons = scene.level < 0           ? 0
                                        : n >= 60 && n < 64 ? BUTTON_START
                                        : n >= 94 && n < 98 ? BUTTON_A
                                                            : 0;
                frame(buttons);
                if (wide_view.mode != RenderMode::room && wide_view.mode != RenderMode::screen)
                    continue;
                ++composed;
                const int stray = stray_centre_pixels();
                if (stray > worst) {
                    worst = stray;
                    worst_frame = n;
                }
            }
            EXPECT_GT(composed, 300);
            EXPECT_EQ(worst, 0) << "frame " << worst_frame;
        }
}

// From the title to the world map and from the map into a level, every
// frame: while the console's picture stays as it was -- with rendering off,
// or from the frame the game's memory moves to the next scene until that
// scene's picture shows -- so does the whole wide picture. The extras are
// off: the map's clouds drift over a still picture on purpose.
TEST_F(DemoFrames, BandsHoldWhileTheConsolePictureHoldsAcrossSceneChanges)
{
    for (int w : {432, 560}) {
        SCOPED_TRACE("width " + std::to_string(w));
        start(w);
        settings.extras = false;
        std::vector<uint8_t> picture(game->index_frame, game->index_frame + FRAME_WIDTH * FRAME_HEIGHT);
        std::vector<uint32_t> shown(wide_frame.pixels, wide_frame.pixels + WIDE_MAX_WIDTH * WIDE_HEIGHT);
        int held_frames = 0, previous_level = level(), previous_map = ram(RAM_WORLD_MAP_FLAG);
        bool changing_scene = false;
        for (int n = 0; n < 60 + 4 + 30 + 4 + 60; ++n) {
            frame(n >= 60 && n < 64 ? BUTTON_START : n >= 94 && n < 98 ? BUTTON_A : 0);
            const bool same_picture = std::equal(picture.begin(), picture.end(), game->index_frame);
            changing_scene = (changing_scene && same_picture) || level() != previous_level ||
                             ram(RAM_WORLD_MAP_FLAG) != previous_map;
            const bool rendering = game->show_bg || game->show_sprites;
            if (n > 0 && same_picture && (changing_scene || !rendering)) {
                ++held_frames;
                for (int i = 0; i < w * WIDE_HEIGHT; ++i)
                    ASSERT_EQ(wide_frame.pixels[i], shown[i]) << "frame " << n << " pixel " << i % w << "," << i / w;
            }
            previous_level = level();
            previous_map = ram(RAM_WORLD_MAP_FLAG);
            picture.assign(game->index_frame, game->index_frame + FRAME_WIDTH * FRAME_HEIGHT);
            shown.assign(wide_frame.pixels, wide_frame.pixels + WIDE_MAX_WIDTH * WIDE_HEIGHT);
        }
        EXPECT_EQ(level(), 2) << "the run ends in the level";
        EXPECT_GE(held_frames, 8) << "both scene changes hold the old picture for a while";
    }
}

// The arena while its walkers head left, every frame for 600 frames: the left
// band shows only what its first frame showed there, and the objects drawn
// in it -- no bars in the sprites' colours, no fragments, no cut scenery.
TEST_F(DemoFrames, ArenaLeftBandShowsOnlyItsSceneryAndObjects)
{
    for (int w : {432, 560}) {
        SCOPED_TRACE("width " + std::to_string(w));
        enter(w, LEVEL_ARENA);
        while (level() != LEVEL_ARENA || wide_view.mode != RenderMode::screen)
            frame();
        const int band = centre() + 8;
        std::vector<uint32_t> scenery;
        for (int y = 0; y < FRAME_HEIGHT; ++y)
            for (int x = 0; x < band; ++x)
                scenery.push_back(wide(x, y));
        std::sort(scenery.begin(), scenery.end());
        scenery.erase(std::unique(scenery.begin(), scenery.end()), scenery.end());
        int worst = 0, worst_frame = -1, objects_drawn = 0;
        for (int n = 0; n < 600; ++n) {
            frame();
            const std::vector<uint8_t> objects = object_pixels(false);
            int stray = 0;
            for (int y = 0; y < FRAME_HEIGHT; ++y)
                for (int x = 0; x < band; ++x) {
                    const bool object = objects[size_t(y) * w + x] != 0;
                    objects_drawn += object;
                    // The console's first eight columns show its own picture where it draws them.
                    const bool console_own = x >= centre() && wide(x, y) == nes(x - centre(), y);
                    stray += !object && !console_own && !std::binary_search(scenery.begin(), scenery.end(), wide(x, y));
                }
            if (stray > worst) {
                worst = stray;
                worst_frame = n;
            }
        }
        EXPECT_EQ(worst, 0) << "frame " << worst_frame;
        EXPECT_GT(objects_drawn, 0) << "the walkers reach the left band";
    }
}

// Walkers walk into the entries room from beyond both sides: in every frame
// each pixel of a walker that reaches past the picture's edge shows one of
// its sprite colours, in the band and in the picture alike.
TEST_F(DemoFrames, WalkersEnteringARoomAreWholeAtTheSeamInEveryFrame)
{
    for (int w : {432, 560}) {
        SCOPED_TRACE("width " + std::to_string(w));
        enter(w, LEVEL_ENTRIES);
        int frames_across[2] = {}, missing = 0, missing_frame = -1;
        for (int n = 0; n < 400; ++n) {
            frame();
            if (wide_view.mode != RenderMode::room)
                continue;
            const std::vector<uint8_t> objects = object_pixels(true);
            bool across[2] = {};
            for (int y = 0; y < FRAME_HEIGHT; ++y)
                for (int x = 0; x < w; ++x) {
                    const int p = objects[size_t(y) * w + x];
                    if (!p)
                        continue;
                    across[x >= w / 2] = true;
                    bool sprite_colour = false;
                    for (int v = 1; v <= 3; ++v)
                        sprite_colour |= wide(x, y) == current_palette[game->palette[16 + 4 * (p - 1) + v] & 0x3F];
                    if (!sprite_colour) {
                        ++missing;
                        missing_frame = n;
                    }
                }
            frames_across[0] += across[0];
            frames_across[1] += across[1];
        }
        EXPECT_EQ(missing, 0) << "last in frame " << missing_frame;
        EXPECT_GT(frames_across[0], 30) << "walkers cross the left seam";
        EXPECT_GT(frames_across[1], 30) << "walkers cross the right seam";
    }
}

} // namespace

namespace {

// An object that comes into the game's object table beyond the game's own
// screen appears in the wide picture at or beyond its outer edge, never
// inside it: walking right through the scrolling levels at every width,
// from the start, where the view is held at the map's left end and the
// whole widening lies to the right.
TEST_F(DemoFrames, ObjectsComingIntoTheLevelAppearAtThePicturesOuterEdge)
{
    for (const int level : {2, 0x10, 0x11})
        for (const int w : {384, 432, 560}) {
            SCOPED_TRACE(testing::Message() << "level " << level << ", width " << w);
            enter(w, level);
            uint8_t types[OBJECT_SLOTS] = {};
            for (int n = 0; n < 240; ++n) {
                std::copy_n(game->ram + RAM_OBJ_LAYOUT, OBJECT_SLOTS, types);
                frame(n % 30 < 16 ? BUTTON_RIGHT : BUTTON_RIGHT | BUTTON_A);
                const int cx = int(wide_view.cam_x);
                for (int s = 1; s < OBJECT_SLOTS; ++s) {
                    if (types[s] || !ram(uint16_t(RAM_OBJ_LAYOUT + s)))
                        continue;
                    const int x = int16_t(ram(uint16_t(RAM_OBJ_X_HI + s)) << 8 | ram(uint16_t(RAM_OBJ_X_LO + s))) / 4;
                    if (x - cx >= 0 && x - cx < FRAME_WIDTH)
                        continue; // came in on the game's own screen: thrown, dropped
                    const int drawn = x - int(wide_view.view_x);
                    EXPECT_TRUE(drawn >= w || drawn <= 0) << "slot " << s << " came in at column " << drawn
                                                          << ", frame " << n;
                }
            }
        }
}

} // namespace
