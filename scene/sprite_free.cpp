#include "scene/sprite_free.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "core/ppu.h"
#include "core/process_state.h"
#include "game/env_switches.h"
#include "game/machine.h"
#include "game/memory_map.h"
#include "present/bmp_file.h"
#include "render/wide_frame.h"
#include "scene/extend.h"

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
uint8_t mask[FRAME_WIDTH * FRAME_HEIGHT]; // 1: painted out
// Columns first..last of a row hold all of its masked pixels; first > last
// when it has none. Only these rows are painted out, and cleared again.
struct MaskedSpan {
    int first = FRAME_WIDTH, last = -1;
};
MaskedSpan masked_spans[FRAME_HEIGHT];

// The scenery last seen at each pixel of the scene: what lies behind a
// sprite that has since moved over it. Forgotten when the scene changes.
// A pixel's colour is written down only when a sprite first covers it:
// until then the last picture built still shows it, as there it was scenery.
struct SceneryMemory {
    int level = -1, world_map = -1;
    uint32_t colour[FRAME_WIDTH * FRAME_HEIGHT];
    uint8_t known[FRAME_WIDTH * FRAME_HEIGHT];
    uint8_t background[FRAME_WIDTH * FRAME_HEIGHT]; // 1: scenery in the last picture built
};
SceneryMemory scenery;

// Eight pixels' flag bytes (0 or 1) at once, so that the few pixels a sprite
// covers are found without testing every one.
constexpr uint64_t LOW_BITS = 0x0101010101010101ull;

uint64_t eight_bytes(const uint8_t* at)
{
    static_assert(std::endian::native == std::endian::little, "byte k of the word is pixel k");
    uint64_t bytes;
    std::memcpy(&bytes, at, sizeof bytes);
    return bytes;
}

// 1 in each byte whose palette entry is a sprite's: a high nibble not 0.
uint64_t sprite_bytes(const uint8_t* entries)
{
    static_assert(FIRST_SPRITE_ENTRY == 0x10);
    uint64_t high = (eight_bytes(entries) >> 4) & 0x0F0F0F0F0F0F0F0Full;
    high |= high >> 2;
    high |= high >> 1;
    return high & LOW_BITS;
}

// Calls `at(k)` for each byte k of `flags` that is 1.
template <class At> void for_each_flag(uint64_t flags, At at)
{
    for (int k = 0; flags; ++k, flags >>= 8)
        if (flags & 1)
            at(k);
}

// Before the new picture replaces the last one built.
void remember_scenery()
{
    const int level = console->ram[RAM_LEVEL], world_map = console->ram[RAM_WORLD_MAP_FLAG];
    if (level != scenery.level || world_map != scenery.world_map) {
        forget_scenery();
        scenery.level = level;
        scenery.world_map = world_map;
    }
    // Where a sprite now covers what was background in the last picture
    // built, that picture's colour there is the scenery behind it.
    const uint8_t* entries = ppu_palette_entry_frame(console);
    for (int i = 0; i < FRAME_WIDTH * FRAME_HEIGHT; i += 8)
        if (const uint64_t covered = eight_bytes(scenery.background + i) & sprite_bytes(entries + i))
            for_each_flag(covered, [i](int k) { scenery.colour[i + k] = sprite_free.pixels[i + k]; });
    // Without branches, so the loop vectorises.
    for (int i = 0; i < FRAME_WIDTH * FRAME_HEIGHT; ++i) {
        const uint8_t background = entries[i] < FIRST_SPRITE_ENTRY;
        scenery.background[i] = background;
        scenery.known[i] |= background;
    }
}

// Boxes around every recently moved sprite, a little wider and taller than
// the sprite so its outline and the game's one-frame lag are covered too.
void mask_moving_sprites()
{
    for (int row = 0; row < FRAME_HEIGHT; ++row) {
        MaskedSpan& span = masked_spans[row];
        if (span.first <= span.last)
            std::memset(mask + row * FRAME_WIDTH + span.first, 0, size_t(span.last - span.first + 1));
        span = MaskedSpan{};
    }
    const int height = console->sprite_8x16 ? 16 : 8;
    for (int slot = 0; slot < OAM_SLOTS; ++slot) {
        const int y = console->oam[4 * slot];
        const int x = console->oam[4 * slot + 3];
        if (y > 238 || machine.knowledge.sprite_ages.age[slot] > RECENT_AGE)
            continue;
        const int left = std::max(x - 4, 0), right = std::min(x, 244) + 11;
        const int top = std::max(y - 2, 0), bottom = std::min(y + height + 4, FRAME_HEIGHT);
        // Nearly every box is 16 pixels wide: one store of a constant row.
        static constexpr uint8_t BOX_ROW[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        for (int row = top; row < bottom; ++row) {
            if (right - left + 1 == 16)
                std::memcpy(mask + row * FRAME_WIDTH + left, BOX_ROW, sizeof BOX_ROW);
            else
                std::memset(mask + row * FRAME_WIDTH + left, 1, size_t(right - left + 1));
            MaskedSpan& span = masked_spans[row];
            span.first = std::min(span.first, left);
            span.last = std::max(span.last, right);
        }
    }
}

// A row repeats when nearly every unmasked pixel equals the one 16 columns
// to its left, over enough of the row to tell.
bool repeats_every_16(const uint32_t* colours, const uint8_t* masked)
{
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
// row 0's; row 0 keeps its own.
uint32_t from_above(int x, int y)
{
    for (int row = y - 1; row >= 1; --row)
        if (!mask[row * FRAME_WIDTH + x])
            return sprite_free.pixels[row * FRAME_WIDTH + x];
    return sprite_free.pixels[x];
}

// Row y of the output holds the picture's colours; its masked pixels are
// painted over. Every source pixel is unmasked, so still the picture's own.
void paint_out_row(int y)
{
    const MaskedSpan span = masked_spans[y];
    const uint8_t* masked = mask + y * FRAME_WIDTH;
    const uint8_t* entries = ppu_palette_entry_frame(console) + y * FRAME_WIDTH;
    const uint8_t* known = scenery.known + y * FRAME_WIDTH;
    const uint32_t* remembered = scenery.colour + y * FRAME_WIDTH;
    uint32_t* out = sprite_free.pixels + y * FRAME_WIDTH;
    // Around a sprite the picture shows scenery; under it, the scenery seen
    // there before, where there is some. Eight pixels at a time (nothing
    // outside the span is masked); the rest reads only scenery pixels, which
    // this leaves or sets.
    uint64_t unknown = 0;
    for (int x = span.first & ~7; x <= span.last; x += 8) {
        const uint64_t in_box = eight_bytes(masked + x), seen = eight_bytes(known + x);
        unknown |= in_box & ~seen;
        if (const uint64_t from_memory = in_box & seen & sprite_bytes(entries + x))
            for_each_flag(from_memory, [&](int k) { out[x + k] = remembered[x + k]; });
    }
    if (!unknown)
        return;
    const bool repeats = repeats_every_16(out, masked);
    // What is not known under a sprite is taken from the scenery nearest to
    // it in the row: pixels outside the boxes, and those inside them that
    // show or remember scenery. So a walker over a bush leaves bush there,
    // not the sky beyond the bush in the shape of the walker.
    const auto scenery_at = [&](int x) { return !masked[x] || known[x]; };
    // Nearest scenery column >= 8 to the left; no column before the span is masked.
    int left = span.first > FIRST_SOURCE_COLUMN ? span.first - 1 : -1;
    int right = -1; // first scenery column after the current run of unknown pixels
    for (int x = span.first; x <= span.last; ++x) {
        if (scenery_at(x)) {
            if (x >= FIRST_SOURCE_COLUMN)
                left = x;
            continue;
        }
        if (repeats) {
            const int source = repeat_source(masked, x);
            if (source >= 0) {
                out[x] = out[source];
                continue;
            }
        }
        if (right <= x) {
            right = x + 1;
            while (right < FRAME_WIDTH && !scenery_at(right))
                ++right;
        }
        if (left >= 0 && right < FRAME_WIDTH)
            out[x] = out[right - x < x - left ? right : left];
        else if (y > 0)
            out[x] = from_above(x, y);
    }
}

} // namespace

PictureColours build_sprite_free_picture()
{
    remember_scenery();
    for (int y = 0; y < FRAME_HEIGHT; ++y)
        ppu_row_colours(y, 0, sprite_free.pixels + y * FRAME_WIDTH);
    mask_moving_sprites();
    for (int y = 0; y < FRAME_HEIGHT; ++y)
        if (masked_spans[y].first <= masked_spans[y].last)
            paint_out_row(y);

    // Written afresh for every picture; a failure is said once, not every frame.
    static bool dump_failed = false;
    if (env_switches.sprite_free_dump && !dump_failed &&
        !write_bmp(env_switches.sprite_free_dump->c_str(), sprite_free.pixels, FRAME_WIDTH, FRAME_HEIGHT)) {
        fprintf(stderr, "Couldn't write PMB_BGPICDUMP's picture to %s.\n", env_switches.sprite_free_dump->c_str());
        dump_failed = true;
    }
    return {sprite_free.pixels};
}

void forget_scenery()
{
    forget_bands();
    scenery.level = scenery.world_map = -1;
    std::memset(scenery.known, 0, sizeof scenery.known);
    std::memset(scenery.background, 0, sizeof scenery.background);
}
