#include "present/scanlines.h"

#include "present/picture_kernels.h"

void apply_scanlines(uint32_t* pixels, int width, int height, int first, int last)
{
    const int m = height / 240;
    if (m < 2)
        return;
    const PictureKernels& k = picture_kernels();
    for (int y = first + (m - 1 - first % m); y < last; y += m)
        k.halve_row(pixels + static_cast<long>(y) * width, width);
}
