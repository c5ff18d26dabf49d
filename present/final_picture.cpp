#include "present/final_picture.h"

#include "present/crt.h"
#include "present/scaler.h"
#include "present/scanlines.h"

namespace {

constexpr int MAX_WIDTH = 560;
constexpr int HEIGHT = 240;

// A holds the first (or only) scaling step, at most Scale3x of the frame;
// B holds the second step of scale4x and scale6x.
uint32_t scale_a[3 * MAX_WIDTH * 3 * HEIGHT];
uint32_t scale_b[6 * MAX_WIDTH * 6 * HEIGHT];

} // namespace

uint32_t* build_final_picture(uint32_t* frame, int picture_width, int32_t filter, int32_t tv_effect, int* width,
                              int* height)
{
    const int w = picture_width;
    uint32_t* scaled = nullptr;
    int pw = w, ph = HEIGHT;
    switch (filter) {
    case FILTER_SCALE2X:
        Scale2x(frame, w, HEIGHT, scale_a);
        scaled = scale_a, pw = 2 * w, ph = 2 * HEIGHT;
        break;
    case FILTER_SCALE3X:
        Scale3x(frame, w, HEIGHT, scale_a);
        scaled = scale_a, pw = 3 * w, ph = 3 * HEIGHT;
        break;
    case FILTER_SCALE4X:
        Scale2x(frame, w, HEIGHT, scale_a);
        Scale2x(scale_a, 2 * w, 2 * HEIGHT, scale_b);
        scaled = scale_b, pw = 4 * w, ph = 4 * HEIGHT;
        break;
    case FILTER_SCALE6X:
        Scale2x(frame, w, HEIGHT, scale_a);
        Scale3x(scale_a, 2 * w, 2 * HEIGHT, scale_b);
        scaled = scale_b, pw = 6 * w, ph = 6 * HEIGHT;
        break;
    default:
        break;
    }

    uint32_t* picture = scaled ? scaled : frame;
    if (tv_effect == TV_CRT) {
        picture = apply_crt(picture, pw, ph, w);
        pw = 4 * w, ph = CRT_HEIGHT;
    } else if (tv_effect == TV_SCANLINES && scaled) {
        apply_scanlines(scaled, pw, ph);
    }
    *width = pw;
    *height = ph;
    return picture;
}
