// Where the on-screen touch controls sit on an output of w x h pixels with
// the picture placed in it. The hit test and the overlay both read this one
// layout, so a control is pressed exactly where it is drawn.
#pragma once

#include <SDL.h>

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

// A box in output pixels, right and bottom exclusive.
struct OutputBox {
    float left, top, right, bottom;
};

// What the controls keep clear of in an output showing the picture at
// `picture` (its placement, for a wide picture `picture_width` pixels wide):
// the band of the game's counters along the picture's top, and the text in
// the middle of the game's own picture.
struct KeepClear {
    OutputBox counters;
    OutputBox text;
};
KeepClear keep_clear(const SDL_Rect& picture, int picture_width);

struct TouchLayout {
    int width, height; // the output
    float m;           // its smaller side; every size is a fraction of it
    float pad_x, pad_y, pad_radius;
    // A, B, Start, Select, Menu, Rewind, Fast forward: A and B first, the
    // others in the order a finger tests them.
    TouchButton buttons[TOUCH_BUTTON_COUNT];
};

// The controls in their places at the output's edges, each moved or made
// smaller where it would cover the counters or the text: the top row below
// the counters; the d-pad and A and B into the room beside the text, or
// below it when that leaves them larger, A and B one above the other when
// the room beside is narrow; Start and Select below the text.
TouchLayout touch_layout(int w, int h, const SDL_Rect& picture, int picture_width);
