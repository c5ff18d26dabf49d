/*
 * Derives the 64 working colours from a fixed base table, either copying it or pulling each entry
 * towards its own grey, tinting it when warm and bending it with a power curve. The working table
 * is all zero, hence black, until rebuild_palette has run. Each call starts from the base table
 * again, so modes do not build on each other.
 */
#include "present/palette.h"

#include <cmath>

const uint32_t BASE_PALETTE[64] = {
    0x626262, 0x001FB2, 0x2404C8, 0x5200B2, 0x730076, 0x800024, 0x730B00, 0x522800,
    0x244400, 0x005700, 0x005C00, 0x005324, 0x003C76, 0x000000, 0x000000, 0x000000,
    0xABABAB, 0x0D57FF, 0x4B30FF, 0x8A13FF, 0xBC08D6, 0xD21269, 0xC72E00, 0x9D5400,
    0x607B00, 0x209800, 0x00A300, 0x009942, 0x007DB4, 0x000000, 0x000000, 0x000000,
    0xFFFFFF, 0x53AEFF, 0x9085FF, 0xD365FF, 0xFF57FF, 0xFF5DCF, 0xFF7757, 0xFA9E00,
    0xBDC700, 0x7AE700, 0x43F611, 0x26EF7E, 0x2CD5F6, 0x4E4E4E, 0x000000, 0x000000,
    0xFFFFFF, 0xB6E1FF, 0xCED1FF, 0xE9C3FF, 0xFFBCFF, 0xFFBDF4, 0xFFC6C3, 0xFFD59A,
    0xE9E681, 0xCEF481, 0xB6FB9A, 0xA9FAC3, 0xA9F0F4, 0xB8B8B8, 0x000000, 0x000000,
};

uint32_t current_palette[64];

// Channel values may exceed 1 after the warm tint; they saturate here.
static uint32_t channel_byte(float c)
{
    // The added half makes the cast round to nearest: 0.5 becomes 128.
    float v = c * 255.0f + 0.5f;
    return v >= 255.0f ? 255u : static_cast<uint32_t>(v);
}

void rebuild_palette(int32_t colours)
{
    const bool warm = colours == COLOURS_WARM;
    const float saturation = warm ? 0.88f : 0.75f;
    const float exponent = warm ? 1.05f : 1.12f;
    for (int i = 0; i < 64; i++) {
        const uint32_t base = BASE_PALETTE[i];
        if (colours == COLOURS_BRIGHT) {
            current_palette[i] = base;
            continue;
        }
        float c[3] = {static_cast<float>((base >> 16) & 0xFF) / 255.0f,
                      static_cast<float>((base >> 8) & 0xFF) / 255.0f, static_cast<float>(base & 0xFF) / 255.0f};
        const float luma = (0.299f * c[0] + 0.587f * c[1]) + 0.114f * c[2];
        // A grey equals its luma and stays put; pure red in Soft goes from 1, 0, 0 to about 0.82,
        // 0.07, 0.07.
        for (float& v : c)
            v = luma + saturation * (v - luma);
        if (warm) {
            // White ends as 0xFFFFE4 here: red passes 1 and is capped, blue falls to 228.
            c[0] *= 1.04f;
            c[2] *= 0.9f;
        }
        uint32_t out = 0;
        for (float v : c)
            out = out << 8 | channel_byte(std::pow(v < 0.0f ? 0.0f : v, exponent));
        current_palette[i] = out;
    }
}
