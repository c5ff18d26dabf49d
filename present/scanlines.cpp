#include "present/scanlines.h"

void apply_scanlines(uint32_t* pixels, int width, int height)
{
    const int m = height / 240;
    if (m < 2)
        return;
    for (int y = m - 1; y < height; y += m) {
        uint32_t* row = pixels + static_cast<long>(y) * width;
        for (int x = 0; x < width; x++)
            row[x] = (row[x] >> 1) & 0x7F7F7F;
    }
}
