// Where the game's picture holds what the player reads, which the player's
// own marks and controls keep clear of.
#pragma once

// A box of the picture, its right and bottom edges exclusive.
struct ScreenArea {
    int left, top, right, bottom;
};

// The counters (quibs, health, lives) run along the picture's top rows; the
// game draws them as sprites in the wide picture's own columns, so the band
// is counted across the wide picture, whatever its width.
constexpr int COUNTER_ROWS = 24;

// The title screen's and the messages' text, in the game's own 256 x 240
// picture (centred in the wide one).
constexpr ScreenArea TEXT_AREA = {64, 56, 216, 208};
