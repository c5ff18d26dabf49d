// Pictures of scenes the band rules were never tuned for, made from seeds:
// textures built the way a game builds them from tiles (bricks offset by
// half a brick each row, checkers, grass, rock, clouds, water, fences),
// single objects placed across a seam (trees, pillars, houses, clouds,
// flags), status bars, and walkers that move over the scenery near the
// edges. Each scene is painted into a Console as the PPU would have drawn
// it: colour indices, palette entries, and the walkers' sprites in OAM.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "core/console.h"

enum class SceneFamily { bricks, checkers, grass, rock, clouds, water, fences, tree, pillar, house, cloud, flag, status_bar };

constexpr SceneFamily ALL_SCENE_FAMILIES[] = {
    SceneFamily::bricks, SceneFamily::checkers, SceneFamily::grass,  SceneFamily::rock,  SceneFamily::clouds,
    SceneFamily::water,  SceneFamily::fences,   SceneFamily::tree,   SceneFamily::pillar, SceneFamily::house,
    SceneFamily::cloud,  SceneFamily::flag,     SceneFamily::status_bar,
};

std::string family_name(SceneFamily family);
// Failures name the family instead of printing its raw bytes.
inline void PrintTo(SceneFamily family, std::ostream* out) { *out << family_name(family); }

// A figure 16 pixels wide and 16 tall, drawn with two 8 x 16 sprites, that
// walks along a row, turning back at the ends of its stretch.
struct Walker {
    int x0, y, low, high; // start column, top row, and the stretch it walks in
    int step;             // pixels per frame, signed
    uint8_t colours[3];
};

struct GeneratedScene {
    SceneFamily family;
    uint32_t seed;
    uint8_t index[FRAME_HEIGHT][FRAME_WIDTH]; // the background's colour indices
    std::vector<Walker> walkers;
    bool status_bar; // the scene has one
};

// The scene of `family` made from `seed`. With `walkers` false it has none.
GeneratedScene generate_scene(SceneFamily family, uint32_t seed, bool walkers);

// Paints frame `t` of the scene into `console`: the background, then every
// walker where it is after t frames, with its sprites in OAM (8 x 16) and
// their ages (0: moved this frame) set.
void show_scene(const GeneratedScene& scene, int t, Console* console);
