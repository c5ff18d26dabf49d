// Where the on-screen touch controls sit on an output of w x h pixels. The hit
// test and the overlay both read this one layout, so a control is pressed
// exactly where it is drawn.
#pragma once

#include <cstdint>

// A round control: its bit in the touch button word, its centre and drawn
// radius in output pixels, and the larger radius a finger still presses it at.
struct TouchButton {
    uint16_t bit;
    float cx, cy;
    float radius;
    float hit_radius;
};

enum : int { TOUCH_A_INDEX = 0, TOUCH_B_INDEX = 1, TOUCH_BUTTON_COUNT = 7 };

// The d-pad reaches this many radii for a finger, and presses nothing within
// the dead-centre fraction of its radius.
constexpr float DPAD_ZONE = 1.45f;
constexpr float DPAD_DEAD_CENTRE = 0.22f;

struct TouchLayout {
    float m; // the output's smaller side; every size is a fraction of it
    float pad_x, pad_y, pad_radius;
    // A, B, Start, Select, Menu, Rewind, Fast forward: A and B first, the
    // others in the order a finger tests them.
    TouchButton buttons[TOUCH_BUTTON_COUNT];
};

TouchLayout touch_layout(int w, int h);
