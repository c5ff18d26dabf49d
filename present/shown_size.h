// The size the final picture is shown at in the window, and which game line
// each of its shown rows belongs to: the TV effects are laid per shown row.
#pragma once

// Window pixels: the width and height of the rectangle the picture is fitted
// into (see placement.h).
struct ShownSize {
    int width, height;
};

// The game line (0..239) that shown row `row` of a picture `shown_height`
// rows tall belongs to: the one its centre lies in.
inline int shown_line(int row, int shown_height)
{
    return static_cast<int>((2L * row + 1) * 240 / (2L * shown_height));
}
