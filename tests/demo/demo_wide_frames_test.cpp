// The demo's scenes composed every frame, as a player meets them: the middle
// of the wide picture is the console's own picture, the bands hold while the
// console's picture holds, and objects stay whole across the picture's edge.
#include "tests/demo/demo_frames.h"

#include <string>

namespace {

constexpr int LEVEL_ROOM = 3, LEVEL_ROOM2 = 4, LEVEL_EXITS = 5, LEVEL_ARENA = 0x46;

TEST_F(DemoFrames, CentreIsTheConsolePictureExceptObjectsDrawnAcrossTheEdge)
{
    struct Scene {
        const char* name;
        int level; // -1: the title and the world map
    };
    const Scene scenes[] = {
        {"title and world map", -1}, {"room", LEVEL_ROOM}, {"room with a flag", LEVEL_ROOM2},
        {"exits room", LEVEL_EXITS}, {"arena", LEVEL_ARENA},
    };
    for (const Scene& scene : scenes)
        for (int w : {432, 560}) {
            SCOPED_TRACE(std::string(scene.name) + " at width " + std::to_string(w));
            start(w, scene.level);
            int composed = 0, worst = 0, worst_frame = -1;
            for (int n = 0; n < 134 + 400; ++n) {
                const uint8_t buttons = scene.level < 0 ? (n >= 60 && n < 64 ? BUTTON_START : 0)
                                        : n >= 60 && n < 64                  ? BUTTON_START
                                        : n >= 94 && n < 98                  ? BUTTON_A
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

} // namespace
