#include "scene/sprite_free.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/process_state.h"
#include "game/frame_runner.h"
#include "present/bmp_file.h"
#include "render/wide_frame.h"

SpriteFreePicture sprite_free;

namespace {

// A sprite younger than this many frames at its place has recently moved.
constexpr int RECENT_AGE = 7;
// The game leaves the picture's first eight columns blank; they are never scenery.
constexpr int FIRST_SOURCE_COLUMN = 8;
// Bricks and similar scenery repeat every 16 pixels.
constexpr int REPEAT_PERIOD = 16;
constexpr int MAX_REPEAT_STEPS = 15;

// Work buffers of one build, allocated once.
uint32_t picture[FRAME_WIDTH * FRAME_HEIGHT]; // the PPU's own colours
uint8_t mask[FRAME_WIDTH * FRAME_HEIGHT];     // 1: painted out
bool row_repeats[FRAME_HEIGHT];

// Boxes around every recently moved sprite, a little wider and taller than
// the sprite so its outline and the game's one-frame lag are covered too.
void mask_moving_sprites()
{
    std::memset(mask, 0, sizeof mask);
    const int height = console->sprite_8x16 ? 16 : 8;
    for (int slot = 0; slot < OAM_SLOTS; ++slot) {
        const int y = console->oam[4 * slot];
        const int x = console->oam[4 * slot + 3];
        if (y > 238 || sprite_ages.age[slot] > RECENT_AGE)
            continue;
        const int left = std::max(x - 4, 0), right = std::min(x, 244) + 11;
        const int top = std::max(y - 2, 0), bottom = std::min(y + height + 4, FRAME_HEIGHT);
        for (int row = top; row < bottom; ++row)
            std::memset(mask + row * FRAME_WIDTH + left, 1, size_t(right - left + 1));
    }
}

// A row repeats when nearly every unmasked pixel equals the one 16 columns
// to its left, over enough of the row to tell.
bool repeats_every_16(int y)
{
    const uint32_t* colours = picture + y * FRAME_WIDTH;
    const uint8_t* masked = mask + y * FRAME_WIDTH;
    // Counted without branches, so the loop vectorises.
    int compared = 0, equal = 0;
    for (int c = 24; c < FRAME_WIDTH; ++c) {
        const int open = !(masked[c] | masked[c - REPEAT_PERIOD]);
        compared += open;
        equal += open & (colours[c] == colours[c - REPEAT_PERIOD]);
    }
    return equal * 100 >= compared * 97 && compared > 63;
}

// The nearest unmasked copy of (x, y) a whole number of periods away, left
// before right; -1 when there is none.
int repeat_source(const uint8_t* masked, int x)
{
    for (int n = 1; n <= MAX_REPEAT_STEPS; ++n) {
        const int left = x - REPEAT_PERIOD * n, right = x + REPEAT_PERIOD * n;
        if (left >= FIRST_SOURCE_COLUMN && !masked[left])
            return left;
        if (right < FRAME_WIDTH && !masked[right])
            return right;
    }
    return -1;
}

// The built pixel of the nearest row above whose column x is unmasked, else
// row 0's.
uint32_t from_above(int x, int y)
{
    for (int row = y - 1; row >= 1; --row)
        if (!mask[row * FRAME_WIDTH + x])
            return sprite_free.pixels[row * FRAME_WIDTH + x];
    return y == 0 ? picture[x] : sprite_free.pixels[x];
}

void fill_row(int y)
{
    const uint32_t* colours = picture + y * FRAME_WIDTH;
    const uint8_t* masked = mask + y * FRAME_WIDTH;
    uint32_t* out = sprite_free.pixels + y * FRAME_WIDTH;
    int left = -1;  // nearest unmasked column >= 8 to the left
    int right = -1; // first unmasked column after the current masked run
    for (int x = 0; x < FRAME_WIDTH; ++x) {
        if (!masked[x]) {
            out[x] = colours[x];
            if (x >= FIRST_SOURCE_COLUMN)
                left = x;
            continue;
        }
        if (row_repeats[y]) {
            const int source = repeat_source(masked, x);
            if (source >= 0) {
                out[x] = colours[source];
                continue;
            }
        }
        if (right <= x) {
            right = x + 1;
            while (right < FRAME_WIDTH && masked[right])
                ++right;
        }
        if (left >= 0 && right < FRAME_WIDTH)
            out[x] = colours[right - x < x - left ? right : left];
        else
            out[x] = from_above(x, y);
    }
}

} // namespace

void build_sprite_free_picture()
{
    sprite_free.substitute_on = false;
    for (int y = 0; y < FRAME_HEIGHT; ++y)
        ppu_row_colours(y, 0, picture + y * FRAME_WIDTH);
    mask_moving_sprites();
    for (int y = 0; y < FRAME_HEIGHT; ++y)
        row_repeats[y] = repeats_every_16(y);
    for (int y = 0; y < FRAME_HEIGHT; ++y)
        fill_row(y);
    sprite_free.substitute_on = true;

    if (const char* path = std::getenv("PMB_BGPICDUMP"))
        write_bmp(path, sprite_free.pixels, FRAME_WIDTH, FRAME_HEIGHT);
}
