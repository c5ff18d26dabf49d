// The inner loops of the final picture, one set per instruction set: the
// plain C++ set runs anywhere; on x86-64 an SSE2 set is always there and an
// AVX2 set is chosen when the processor has it. Every set gives the same
// bytes; the rest of the final picture (borders, rows, threads) is shared.
#pragma once

#include <cstdint>

enum class InstructionSet : uint8_t { plain, sse2, avx2 };

// The CRT look's lookup for one picture size. Output pixels come in groups
// of eight along a row, each showing a pixel of the blended source picture
// (a source pixel already mixed with its right neighbour). Most groups' source
// pixels lie within eight or sixteen of each other, so they are a window
// start and an offset per pixel; the others are listed in full.
struct alignas(32) CrtGroup {
    // The gain of the pixel's favoured channel | the gain of the other two
    // << 8, each out of 128. Column j favours red, green, blue for j mod 3 =
    // 0, 1, 2. A pixel outside the warped picture has zero gains.
    uint16_t gains[8];
    int8_t offsets[8]; // bits 0-2: the place in the window's first eight, or with bit 7 in its second eight
    // The window's first source pixel, or'd with CRT_FAR when the window is
    // sixteen pixels; or CRT_LISTED | which eight of listed_pixels.
    uint32_t source;
};
static_assert(sizeof(CrtGroup) == 32, "two groups to a cache line");

constexpr uint32_t CRT_FAR = 1u << 30, CRT_LISTED = 1u << 31;

struct CrtLookup {
    const CrtGroup* groups;       // row by row
    const uint32_t* listed_pixels; // eight per CRT_LISTED group
    int width;                     // output pixels per row, a multiple of 8
};

inline int crt_offset(int8_t code) { return (code & 7) | (code < 0 ? 8 : 0); }

// A pixel mixed with the one to its right: per channel (3 o + t) >> 2.
inline uint32_t crt_blend_pixel(uint32_t o, uint32_t t)
{
    uint32_t p = 0;
    for (int shift = 0; shift < 32; shift += 8)
        p |= ((3 * (o >> shift & 0xFFu) + (t >> shift & 0xFFu)) >> 2) << shift;
    return p;
}

struct PictureKernels {
    // Scale2x of source columns x0..x1-1 of one row, all with both
    // neighbours inside the row (x0 >= 1, x1 <= width - 1) and at least
    // min_span of them (plain_kernels takes any number). above and below are
    // the rows around it, the row itself standing in for a missing one.
    void (*scale2x_span)(const uint32_t* above, const uint32_t* row, const uint32_t* below, uint32_t* top,
                         uint32_t* bottom, int x0, int x1);
    // Scale3x of the same span into the three output rows.
    void (*scale3x_span)(const uint32_t* above, const uint32_t* row, const uint32_t* below, uint32_t* const out[3],
                         int x0, int x1);
    int min_span;
    // Scanline darkening: every pixel of `from` halved, (p >> 1) & 0x7F7F7F,
    // into `to`, which may be `from`.
    void (*halve_row)(const uint32_t* from, uint32_t* to, int count);
    // Each pixel mixed with its right neighbour, per channel (3 o + t) >> 2;
    // the last keeps its colour. to may be from.
    void (*crt_blend_row)(const uint32_t* from, uint32_t* to, int count);
    // The CRT picture's rows first..last-1 from the blended source picture,
    // which has at least 15 readable pixels past its end.
    void (*crt_shade_rows)(const uint32_t* blended, const CrtLookup& lookup, uint32_t* out, int first, int last);
};

extern const PictureKernels plain_kernels;

// The set in use: the best the processor has unless a test chose another.
const PictureKernels& picture_kernels();

// For tests: the set in use, and using `set` from now on (false, changing
// nothing, when the processor cannot run it).
InstructionSet instruction_set_in_use();
bool use_instruction_set(InstructionSet set);
