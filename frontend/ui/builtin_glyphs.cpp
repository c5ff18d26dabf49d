/*
 * Turns small bit drawings into 16-byte tiles at compile time and finds them by character.
 * make_tiles keeps the order of SHAPES, so an index found there also picks the right entry of
 * TILES. The pointers handed out lead into that constant table and stay valid for the whole run.
 */
#include "frontend/ui/builtin_glyphs.h"

#include <array>
#include <cstddef>

namespace {

// Five columns by seven rows, bit 4 the leftmost column.
struct Shape {
    char c;
    uint8_t rows[7];
};

constexpr Shape SHAPES[] = {
    {':', {0b00000, 0b01100, 0b01100, 0b00000, 0b01100, 0b01100, 0b00000}},
    {'Z', {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b10000, 0b11111}},
    {'(', {0b00010, 0b00100, 0b01000, 0b01000, 0b01000, 0b00100, 0b00010}},
    {')', {0b01000, 0b00100, 0b00010, 0b00010, 0b00010, 0b00100, 0b01000}},
    {'/', {0b00001, 0b00010, 0b00010, 0b00100, 0b01000, 0b01000, 0b10000}},
    {'+', {0b00000, 0b00100, 0b00100, 0b11111, 0b00100, 0b00100, 0b00000}},
    {'&', {0b01100, 0b10010, 0b10100, 0b01000, 0b10101, 0b10010, 0b01101}},
    {'?', {0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0b00000, 0b00100}},
    {'_', {0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b11111}},
    {'=', {0b00000, 0b00000, 0b11111, 0b00000, 0b11111, 0b00000, 0b00000}},
};
constexpr size_t COUNT = sizeof SHAPES / sizeof SHAPES[0];

// Coordinates outside the drawing count as unlit, which lets tile() ask about the cell's margins
// and about the pixel up and to the left.
constexpr bool on(const Shape& s, int x, int y) { return x >= 0 && x < 5 && y >= 0 && y < 7 && (s.rows[y] >> (4 - x)) & 1; }

// The shape in columns 1..5 and rows 0..6 of its cell, as the font's letters sit.
constexpr std::array<uint8_t, 16> tile(const Shape& s)
{
    std::array<uint8_t, 16> t{};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const int gx = x - 1;
            // A stroke wins over a shadow. The underscore's strokes fill x 1 to 5 of row 6, and
            // its shadow falls on x 2 to 6 of row 7.
            const int value = on(s, gx, y) ? 3 : on(s, gx - 1, y - 1) ? 1 : 0;
            const uint8_t bit = uint8_t(0x80 >> x);
            if (value & 1)
                t[size_t(y)] |= bit;
            // Value 3 sets a bit in both planes, value 1 only in the first.
            if (value & 2)
                t[size_t(y) + 8] |= bit;
        }
    return t;
}

constexpr std::array<std::array<uint8_t, 16>, COUNT> make_tiles()
{
    std::array<std::array<uint8_t, 16>, COUNT> tiles{};
    for (size_t i = 0; i < COUNT; ++i)
        tiles[i] = tile(SHAPES[i]);
    return tiles;
}

constexpr auto TILES = make_tiles();

} // namespace

const uint8_t* builtin_glyph(char c)
{
    for (size_t i = 0; i < COUNT; ++i)
        if (SHAPES[i].c == c)
            return TILES[i].data();
    return nullptr;
}
