// Checksums of the final picture: every filter with every TV effect, so tests
// can pin the pictures a wide frame gives as they were before a change to how
// they are computed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

#include "present/final_picture.h"
#include "present/palette.h"
#include "present/picture_kernels.h"

constexpr int PICTURE_WIDTHS[4] = {256, 432, 384, 560}; // 4:3, 16:9, 16:10, 21:9

// The pinned checksums of one colour mode, filter and TV effect, one per
// picture width in the order of PICTURE_WIDTHS.
struct PinnedLook {
    int32_t colours, filter, tv_effect;
    uint64_t want[4];
};

inline const char* colour_mode_name(int32_t colours)
{
    static const char* const names[COLOUR_MODE_COUNT] = {"bright", "warm", "soft"};
    return names[colours];
}

// A name for a test of one look, such as bright_scale3x_crt.
inline std::string look_name(const PinnedLook& look)
{
    static const char* const filters[FILTER_COUNT] = {"plain", "scale2x", "scale3x", "scale4x", "scale6x"};
    static const char* const effects[TV_EFFECT_COUNT] = {"", "_scanlines", "_crt"};
    return std::string(colour_mode_name(look.colours)) + "_" + filters[look.filter] + effects[look.tv_effect];
}

// The final picture of `frame` (width x 240) with its size, shown in the
// default window (three times the frame), folded into one 64-bit checksum.
inline uint64_t final_picture_checksum(uint32_t* frame, int width, int32_t filter, int32_t tv_effect)
{
    int w = 0, h = 0;
    const uint32_t* p = build_final_picture(frame, width, filter, tv_effect, {3 * width, 720}, &w, &h);
    uint64_t hash = 0xcbf29ce484222325ull;
    hash = (hash ^ static_cast<uint64_t>(w)) * 0x100000001b3ull;
    hash = (hash ^ static_cast<uint64_t>(h)) * 0x100000001b3ull;
    const long words = static_cast<long>(w) * h;
    for (long i = 0; i < words; ++i)
        hash = (hash ^ p[i]) * 0x100000001b3ull;
    return hash;
}

// Calls f(name) with each instruction set the processor can run in use in
// turn, so every set is held to the same pins; then puts back the set that
// was in use.
template <class F>
void for_each_instruction_set(F f)
{
    const InstructionSet before = instruction_set_in_use();
    const struct {
        InstructionSet set;
        const char* name;
    } sets[] = {{InstructionSet::plain, "plain"}, {InstructionSet::sse2, "sse2"}, {InstructionSet::avx2, "avx2"}};
    for (const auto& s : sets)
        if (use_instruction_set(s.set))
            f(s.name);
    use_instruction_set(before);
}

inline void PrintTo(const PinnedLook& look, std::ostream* out) { *out << look_name(look); }

// A table row as the source spells it, to show what a look gives now.
inline std::string pinned_look_row(const PinnedLook& look, const uint64_t (&got)[4])
{
    static const char* const colours[COLOUR_MODE_COUNT] = {"COLOURS_BRIGHT", "COLOURS_WARM", "COLOURS_SOFT"};
    static const char* const filters[FILTER_COUNT] = {"FILTER_NONE", "FILTER_SCALE2X", "FILTER_SCALE3X",
                                                      "FILTER_SCALE4X", "FILTER_SCALE6X"};
    static const char* const effects[TV_EFFECT_COUNT] = {"TV_OFF", "TV_SCANLINES", "TV_CRT"};
    char row[200];
    std::snprintf(row, sizeof row, "{%s, %s, %s,\n     {0x%016llx, 0x%016llx, 0x%016llx, 0x%016llx}},",
                  colours[look.colours], filters[look.filter], effects[look.tv_effect],
                  static_cast<unsigned long long>(got[0]), static_cast<unsigned long long>(got[1]),
                  static_cast<unsigned long long>(got[2]), static_cast<unsigned long long>(got[3]));
    return row;
}
