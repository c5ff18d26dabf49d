// The player's choices the wide picture is composed by, handed down from the
// front end with each frame.
#pragma once

#include <cstdint>

struct PictureChoices {
    int32_t width;      // the picture's width: 256, 384, 432 or 560
    bool extras;        // heat shimmer over lava, twinkling stars, clouds on the world map
    bool debug_overlay; // metatiles with a behaviour marked in one colour
};
