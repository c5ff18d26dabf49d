// The small sign in the picture's top-right corner while fast forward or
// rewind is held: two arrowheads pointing the way the game runs.
#pragma once

// Draws the sign into the wide frame: pointing left for rewind, right for
// fast forward.
void draw_hold_marker(bool rewind);

// Where the sign's box lies in a picture `width` wide: its left column and
// top row; it is HOLD_MARKER_WIDTH x HOLD_MARKER_HEIGHT, outline included.
constexpr int HOLD_MARKER_WIDTH = 13;
constexpr int HOLD_MARKER_HEIGHT = 9;
constexpr int HOLD_MARKER_TOP = 6;
constexpr int hold_marker_left(int width) { return width - 6 - HOLD_MARKER_WIDTH; }
