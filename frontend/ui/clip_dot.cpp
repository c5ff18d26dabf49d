#include "frontend/ui/clip_dot.h"

#include <algorithm>
#include <cmath>

#include "frontend/ui/state_marks.h"

namespace {

// A little under a hundredth of the window's height, and never a speck.
int clip_dot_radius(int window_height) { return std::max(4, window_height / 110); }

} // namespace

void draw_clip_dot(SDL_Renderer* renderer, int window_height)
{
    const int r = clip_dot_radius(window_height);
    const int centre = 3 * r;
    SDL_SetRenderDrawColor(renderer, (RECORDING_RED >> 16) & 0xFF, (RECORDING_RED >> 8) & 0xFF, RECORDING_RED & 0xFF,
                           255);
    // One row of the disc at a time.
    for (int dy = -r; dy <= r; ++dy) {
        const int half = int(std::lround(std::sqrt(double(r * r - dy * dy))));
        const SDL_Rect row = {centre - half, centre + dy, 2 * half + 1, 1};
        SDL_RenderFillRect(renderer, &row);
    }
}
