// The demo cartridge run in process, for benchmarks of whole frames.
#pragma once

#include <cstdint>

// Loads the demo cartridge as the program's Console with default settings;
// with warp_level >= 0 every world-map entrance leads to that level.
bool start_demo(int warp_level = -1);

// Runs `frames` frames with the buttons held.
void play(int frames, uint8_t buttons);
