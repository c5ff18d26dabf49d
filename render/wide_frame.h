// The wide picture: its buffers, the view over the game world, and the
// per-frame choice of how it is composed.
#pragma once

#include <cstdint>

constexpr int WIDE_MAX_WIDTH = 560;
constexpr int WIDE_HEIGHT = 240;

// Both buffers are sized for the widest picture; row y starts at y * width.
struct WideFrame {
    int32_t width;                                  // W of the frame being composed
    uint32_t pixels[WIDE_MAX_WIDTH * WIDE_HEIGHT];  // 0x00RRGGBB
    uint8_t coverage[WIDE_MAX_WIDTH * WIDE_HEIGHT]; // 1 where an opaque background pixel was drawn
};

extern WideFrame wide_frame;
