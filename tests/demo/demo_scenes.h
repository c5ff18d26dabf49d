// The demo's scenes as the tests play them: how each is reached from power-on
// and how long it is played, every frame composed.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "game/frame_runner.h"

namespace demo_scenes {

struct Step {
    int frames;
    uint8_t buttons;
};

struct DemoScene {
    const char* name;
    int level;                // every world-map entrance leads here; -1: none
    int first_composed;       // frames before this one are run without a picture
    std::vector<Step> script;
    int last_level;
};

// Failures name the scene instead of printing its raw bytes.
inline void PrintTo(const DemoScene& scene, std::ostream* out) { *out << scene.name; }

inline const std::vector<Step> TO_LEVEL = {{60, 0}, {4, BUTTON_START}, {30, 0}, {4, BUTTON_A}, {40, 0}};

inline std::vector<Step> to_level_then(std::vector<Step> more)
{
    std::vector<Step> steps = TO_LEVEL;
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

// The demo's rooms whose picture edges hold what the side bands continue:
// a brick wall over a checker floor, a single tree and pillar cut by the
// edges, a cloud sea with walkers by the right edge.
constexpr int LEVEL_PATTERN_ROOM = 0x30, LEVEL_TREE_ROOM = 0x31, LEVEL_CLOUD_SEA = 0x32;

// From the map into the level (frames 95..101) and on in it.
constexpr int FROM_THE_MAP = 90;

inline std::vector<Step> through_one_colour_screens()
{
    std::vector<Step> steps = TO_LEVEL;
    for (int screen = 0x55; screen <= 0x5B; ++screen) {
        steps.push_back({4, BUTTON_RIGHT});
        steps.push_back({6, 0});
    }
    steps.push_back({60, 0});
    return steps;
}

inline const DemoScene DEMO_SCENES[] = {
    {"title_and_map", -1, 0, {{60, 0}, {4, BUTTON_START}, {70, 0}}, 1},
    {"scrolling_level", 2, FROM_THE_MAP, to_level_then({{80, BUTTON_RIGHT}, {10, BUTTON_RIGHT | BUTTON_A}, {30, BUTTON_LEFT}}),
     2},
    {"room", 3, FROM_THE_MAP, to_level_then({{40, BUTTON_RIGHT}, {40, BUTTON_LEFT}}), 3},
    {"room_with_a_flag", 4, FROM_THE_MAP, to_level_then({{60, BUTTON_RIGHT}}), 4},
    {"exits_room", 5, FROM_THE_MAP, to_level_then({{240, 0}}), 5},
    {"entries_room", 6, FROM_THE_MAP, to_level_then({{240, 0}}), 6},
    {"lava", 0x10, FROM_THE_MAP, to_level_then({{60, BUTTON_RIGHT}}), 0x10},
    {"star_sky", 0x11, FROM_THE_MAP, to_level_then({{60, BUTTON_RIGHT}}), 0x11},
    {"arena", 0x46, FROM_THE_MAP, to_level_then({{200, 0}}), 0x46},
    {"bright_room", 0x53, FROM_THE_MAP, to_level_then({{80, 0}}), 0x53},
    {"night_scene", 0x54, FROM_THE_MAP, to_level_then({{80, 0}}), 0x54},
    {"one_colour_screens", 0x55, FROM_THE_MAP, through_one_colour_screens(), 0x53},
    {"slider", 0x5C, FROM_THE_MAP, to_level_then({{120, 0}}), 0x5C},
    {"pattern_room", LEVEL_PATTERN_ROOM, FROM_THE_MAP, to_level_then({{60, BUTTON_RIGHT}}), LEVEL_PATTERN_ROOM},
    {"tree_and_pillar_room", LEVEL_TREE_ROOM, FROM_THE_MAP, to_level_then({{60, BUTTON_RIGHT}}), LEVEL_TREE_ROOM},
    // The walkers pace to and fro by the right edge.
    {"cloud_sea_room", LEVEL_CLOUD_SEA, FROM_THE_MAP, to_level_then({{250, 0}}), LEVEL_CLOUD_SEA},
};

} // namespace demo_scenes
