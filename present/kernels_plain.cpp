// The inner loops of the final picture in plain C++, for any processor. The
// CRT look shares its loop over groups with the vector sets.
#include <cstring>

#include "present/lane_kernels.h"
#include "present/scale_rules.h"

namespace {

// A pixel's three channel gains in the layout of a pixel (blue in the low
// byte), from its entry in CrtGroup::gains and its column mod 3.
uint32_t crt_pixel_gains(uint16_t gain, int phase)
{
    const uint32_t favoured = gain & 0xFFu, other = gain >> 8;
    const int shift = 16 - 8 * phase; // red, green, blue
    return (other * 0x010101u & ~(0xFFu << shift)) | favoured << shift;
}

void scale2x_span(const uint32_t* above, const uint32_t* row, const uint32_t* below, uint32_t* top, uint32_t* bottom,
                  int x0, int x1)
{
    for (int x = x0; x < x1; x++)
        scale2x_pixel(above[x], row[x - 1], row[x], row[x + 1], below[x], top + 2 * x, bottom + 2 * x);
}

void scale3x_span(const uint32_t* above, const uint32_t* row, const uint32_t* below, uint32_t* const out[3], int x0,
                  int x1)
{
    for (int x = x0; x < x1; x++)
        scale3x_pixel(scale3x_neighbours(above, row, below, x, true, true), out[0] + 3 * x, out[1] + 3 * x,
                      out[2] + 3 * x);
}

void halve_row(const uint32_t* from, uint32_t* to, int count)
{
    for (int x = 0; x < count; x++)
        to[x] = (from[x] >> 1) & 0x7F7F7F;
}

void crt_blend_row(const uint32_t* from, uint32_t* to, int count)
{
    for (int x = 0; x + 1 < count; x++)
        to[x] = crt_blend_pixel(from[x], from[x + 1]);
    to[count - 1] = from[count - 1];
}

// A group's pixels and gains gathered, then each byte min(255, v * gain >>
// 7) in one straight loop the compiler can vectorise.
void crt_shade_rows(const uint32_t* blended, const CrtLookup& lookup, uint32_t* out, int first, int last)
{
    for_each_crt_group(lookup, first, last, [&](long g, auto phase) {
        constexpr int P = decltype(phase)::value;
        const CrtGroup& group = lookup.groups[g];
        uint32_t pixels[8], gains[8];
        crt_fetch_group(blended, lookup, group, pixels);
        for (int k = 0; k < 8; k++)
            gains[k] = crt_pixel_gains(group.gains[k], (P + k) % 3);
        // Bytes of the pixels and gains, read through byte pointers, which may alias anything.
        const uint8_t* v = reinterpret_cast<const uint8_t*>(pixels);
        const uint8_t* gain = reinterpret_cast<const uint8_t*>(gains);
        uint8_t shaded[32];
        for (int k = 0; k < 32; k++) {
            const unsigned s = v[k] * gain[k] >> 7;
            shaded[k] = static_cast<uint8_t>(s > 255 ? 255 : s);
        }
        std::memcpy(out + 8 * g, shaded, sizeof shaded);
    });
}

} // namespace

extern const PictureKernels plain_kernels = {scale2x_span, scale3x_span, 0, halve_row, crt_blend_row, crt_shade_rows};
