/*
 * Paints the icon from a list of rounded rectangles, back to front, straight into RGBA bytes. For
 * each pixel, coverage counts how many sample points inside accepts, and draw_program_icon uses
 * that share as the shape's opacity. The first shape is treated apart: its coverage becomes the
 * pixel's alpha, which is what clips all the later ones.
 */
#include "present/program_icon.h"

#include <cmath>

namespace {

constexpr int SAMPLES = 4; // per pixel edge: 16 samples a pixel smooth the outlines

// The radius must not exceed half of either side, or the shrunk rectangle gets a negative size.
// For the tile, point (10, 10) lies 46 beyond the shrunk rectangle both ways; 46 * 46 * 2 = 4232
// exceeds 48 * 48 = 2304, so it is outside.
bool inside(const IconShape& s, float px, float py)
{
    // Distance from the rectangle shrunk by the radius, compared with the radius.
    float dx = std::fmax(std::fabs(px - (s.x + s.w / 2)) - (s.w / 2 - s.radius), 0.0f);
    float dy = std::fmax(std::fabs(py - (s.y + s.h / 2)) - (s.h / 2 - s.radius), 0.0f);
    return dx * dx + dy * dy <= s.radius * s.radius;
}

// The share of pixel (x, y) the shape covers, `unit` design units to a pixel.
float coverage(const IconShape& s, int x, int y, float unit)
{
    // Samples sit at the centres of a 4 x 4 grid within the pixel, so 4 hits give 0.25.
    int hits = 0;
    for (int j = 0; j < SAMPLES; ++j)
        for (int i = 0; i < SAMPLES; ++i)
            hits += inside(s, (x + (i + 0.5f) / SAMPLES) * unit, (y + (j + 0.5f) / SAMPLES) * unit);
    return float(hits) / (SAMPLES * SAMPLES);
}

} // namespace

const IconShape ICON_SHAPES[] = {
    {8, 8, 240, 240, 48, 0x1C2A5A},      // night sky
    {40, 44, 8, 8, 4, 0xFFF2B0},         // stars
    {196, 34, 10, 10, 5, 0xFFF2B0},
    {214, 92, 6, 6, 3, 0xFFF2B0},
    {62, 92, 6, 6, 3, 0xFFF2B0},
    {-72, 180, 400, 300, 150, 0x3C9A48}, // hill
    {72, 190, 40, 26, 13, 0xB8461A},     // feet
    {144, 190, 40, 26, 13, 0xB8461A},
    {64, 72, 128, 128, 64, 0xF08A24},    // body
    {88, 104, 36, 36, 18, 0xFFFFFF},     // eyes
    {132, 104, 36, 36, 18, 0xFFFFFF},
    {102, 116, 16, 16, 8, 0x1A1A1A},
    {146, 116, 16, 16, 8, 0x1A1A1A},
    {108, 160, 40, 12, 6, 0x7A2A10},     // mouth
};
const size_t ICON_SHAPE_COUNT = sizeof ICON_SHAPES / sizeof ICON_SHAPES[0];

std::vector<uint8_t> draw_program_icon(int size)
{
    const float unit = float(ICON_DESIGN_SIZE) / float(size);
    std::vector<uint8_t> rgba(size_t(size) * size_t(size) * 4, 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float tile = coverage(ICON_SHAPES[0], x, y, unit);
            float rgb[3] = {0, 0, 0};
            for (size_t k = 0; k < ICON_SHAPE_COUNT; ++k) {
                const IconShape& s = ICON_SHAPES[k];
                // The tile's colour goes on at full strength even at its edge, since alpha already
                // carries the fading; using its coverage here too would mix in the black start
                // value and leave a dark rim.
                const float a = k == 0 ? 1.0f : coverage(s, x, y, unit);
                for (int c = 0; c < 3; ++c)
                    rgb[c] += a * (float((s.colour >> (16 - 8 * c)) & 0xFF) - rgb[c]);
            }
            uint8_t* p = &rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
            // Each step moves the colour part of the way to another one, so it stays within 0 to
            // 255 and fits a byte.
            for (int c = 0; c < 3; ++c)
                p[c] = uint8_t(std::lround(rgb[c]));
            p[3] = uint8_t(std::lround(tile * 255));
        }
    }
    return rgba;
}
