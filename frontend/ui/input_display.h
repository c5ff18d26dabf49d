// The input display: the NES buttons held in this frame, drawn small in the
// picture's bottom-left corner, so a recording or a replay shows what it presses.
#pragma once

#include <cstdint>

// Where the display sits in the wide frame, and its size.
constexpr int INPUT_DISPLAY_X = 4;
constexpr int INPUT_DISPLAY_Y = 222;
constexpr int INPUT_DISPLAY_WIDTH = 44;
constexpr int INPUT_DISPLAY_HEIGHT = 16;

constexpr uint32_t INPUT_HELD = 0xFFFFFF;
constexpr uint32_t INPUT_RELEASED = 0x505050;

// Draws the controller for the button byte (bit 0 A ... bit 7 Right) into the
// wide frame: a d-pad, Select and Start, B and A, lit while held.
void draw_input_display(uint8_t buttons);
