// The side bands of every demo scene at 16:9 and 21:9, measured frame by
// frame as the window composes them: no flicker, no lost texture, no cloned
// object. Besides the scenes the picture identity test pins, the scene
// changes that used to show flat or empty bands while the console still
// showed the old scene: dying in a room, and leaving a room and a level.
#include "tests/demo/demo_frames.h"
#include "tests/demo/demo_scenes.h"

#include <string>

#include "render/picture_hold.h"
#include "scene/sprite_free.h"
#include "tests/support/band_measures.h"

namespace {

using namespace demo_scenes;

constexpr int WIDTHS[] = {432, 560}; // 16:9 and 21:9

std::vector<DemoScene> band_scenes()
{
    std::vector<DemoScene> scenes(std::begin(DEMO_SCENES), std::end(DEMO_SCENES));
    // The walkers of the entries room reach the player, who dies.
    scenes.push_back({"dying_in_a_room", 6, FROM_THE_MAP, to_level_then({{420, 0}}), 6});
    // Through the room's door on the left, back to the map.
    scenes.push_back({"leaving_a_room", 3, FROM_THE_MAP, to_level_then({{90, BUTTON_LEFT}, {4, BUTTON_UP}, {60, 0}}), 1});
    // To the far end of the level and out of it.
    scenes.push_back({"leaving_the_star_level", 0x11, FROM_THE_MAP, to_level_then({{300, BUTTON_RIGHT}, {60, 0}}), 1});
    // Select leaves a level for the map wherever the player stands.
    scenes.push_back({"leaving_the_main_level", 2, FROM_THE_MAP, to_level_then({{40, BUTTON_RIGHT}, {4, BUTTON_SELECT}, {60, 0}}), 1});
    scenes.push_back({"leaving_the_lava_level", 0x10, FROM_THE_MAP, to_level_then({{40, BUTTON_RIGHT}, {4, BUTTON_SELECT}, {60, 0}}), 1});
    return scenes;
}

struct DemoBands : DemoFrames, ::testing::WithParamInterface<DemoScene> {};

// Rooms whose texture and object figures wait for faults of issue 37 that
// are mended apart from the picture's band synthesis: the rows beside the
// status bar (fault 7), and a room's map edge whose frame or a single
// object beside it repeats its edge column (room mode continues a map row's
// own repeat, but has no way yet to tell a one-metatile object from the
// room's frame). Their figures are printed; flicker is asserted.
bool awaits_other_faults(const DemoScene& scene)
{
    static const char* const AWAITING[] = {
        "room",           "room_with_a_flag", "exits_room",   "entries_room",         "dying_in_a_room",
        "leaving_a_room", "slider",           "pattern_room", "tree_and_pillar_room", "cloud_sea_room",
    };
    for (const char* name : AWAITING)
        if (std::string(scene.name) == name)
            return true;
    return false;
}

// No frame in which the bands change much while the console's picture
// hardly does, no row that loses the texture beside it and no band that
// repeats an object the picture shows once; the figures are printed too.
TEST_P(DemoBands, HoldTexturesAndSingleObjects)
{
    const DemoScene& scene = GetParam();
    for (const int width : WIDTHS) {
        forget_wide_picture();
        forget_scenery();
        start(width, scene.level);
        machine.knowledge.frame_counter = 0;
        BandWatch watch;
        int n = 0;
        for (const Step& step : scene.script)
            for (int i = 0; i < step.frames; ++i, ++n) {
                frame(step.buttons);
                if (n < scene.first_composed)
                    continue;
                const int before = watch.figures.flicker_frames;
                watch.watch_now();
                EXPECT_EQ(watch.figures.flicker_frames, before) << "width " << width << ", frame " << n;
            }
        std::printf("%-22s %d: flicker frames %3d, lost texture rows (most) %3d, cloned blocks (most) %3d\n",
                    scene.name, width, watch.figures.flicker_frames, watch.figures.lost_texture_rows,
                    watch.figures.cloned_blocks);
        if (!awaits_other_faults(scene)) {
            EXPECT_LE(watch.figures.lost_texture_rows, LOST_TEXTURE_ROWS_ALLOWED) << "width " << width;
            EXPECT_EQ(watch.figures.cloned_blocks, 0) << "width " << width;
        }
        EXPECT_EQ(level(), scene.last_level) << "the run ends in its scene";
    }
}

INSTANTIATE_TEST_SUITE_P(DemoScenes, DemoBands, ::testing::ValuesIn(band_scenes()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
