// The program's icon, a round orange Pimbly on a green hill under a night
// sky, as one list of shapes: the installed SVG and PNG are made from it and
// the window is given it, so they can never disagree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The icon is designed on a square this many units wide.
constexpr int ICON_DESIGN_SIZE = 256;

// A rounded rectangle (a circle when it is a square with radius half its
// side), in design units.
struct IconShape {
    float x, y, w, h, radius;
    uint32_t colour; // 0xRRGGBB
};

// The first shape is the tile; everything after it is clipped to it and
// painted over what came before.
extern const IconShape ICON_SHAPES[];
extern const size_t ICON_SHAPE_COUNT;

// The icon drawn `size` pixels square with smoothed outlines: straight RGBA
// bytes, row by row, transparent outside the tile.
std::vector<uint8_t> draw_program_icon(int size);
