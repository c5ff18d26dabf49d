#include "scene/objects_beyond.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/ppu.h"
#include "core/process_state.h"
#include "game/camera.h"
#include "game/game_memory.h"
#include "game/memory_map.h"
#include "render/hash_mix.h"
#include "render/objects.h"
#include "render/wide_frame.h"
#include "render/wide_view.h"
#include "scene/colour_histogram.h"
#include "scene/side_band.h"

namespace {

// A camera with either flag is passed over and the last one taken kept: one
// screen further left, or bit 4.
constexpr uint8_t CAMERA_UNUSABLE = OBJ_FLAG_CAMERA_X_SCREEN_LEFT | 0x10;
// A world y read as an unsigned word: one above the world's top lies this far below it.
constexpr int UNSIGNED_Y_WRAP = 0x4000;
// An object is drawn beyond the picture for this many frames after it left the screen.
constexpr uint32_t LINGER_FRAMES = 600;
// A move further than this between frames is a new object in the slot.
constexpr int JUMP = 24;
constexpr int GLIDE_FRAMES = 24;

struct SlotMemory {
    int x, y, frame;
    bool flip_h, flip_v;
    uint32_t seen;    // frame of this step when last on screen or at its edge, 0 = never
    uint32_t tracked; // frame of this step that last stored x, y, ... for this slot
    int entry_count;
    int slide_offset, slide_step;
};

struct BeyondState {
    int level = -1;
    uint32_t frame = 0;
    bool have_camera = false;
    int camera_x = 0, camera_y = 0;
    SlotMemory slots[OBJECT_SLOTS] = {};
};

struct Seam {
    int type, frame, x, y, flip_h, flip_v, slot;
};

BeyondState state;
Seam seams[OBJECT_SLOTS];
int seam_count = 0;
int seam_centre = 0; // of the picture the seam list was made for

uint8_t ram(uint16_t address) { return read_work_ram(console, address); }
uint8_t slot_ram(uint16_t table, int slot) { return ram(uint16_t(table + slot)); }

// The camera's world position; false when there is none to draw against.
bool find_camera(int& cx, int& cy)
{
    const Camera camera = read_camera(console);
    if (!camera.active) {
        cx = cy = 0;
        return true;
    }
    if (camera.x_offset >= 16 && camera.x_offset <= 240 && !(camera.flags & CAMERA_UNUSABLE) && camera.x >= 0) {
        state.camera_x = camera.x;
        // Slot y positions are read here as unsigned words (see track_slot); so is the camera's.
        state.camera_y = camera.y + (camera.y_negative ? UNSIGNED_Y_WRAP : 0);
        state.have_camera = true;
    }
    cx = state.camera_x;
    cy = state.camera_y;
    return state.have_camera;
}

// Glide-in: an object that starts moving off screen is brought in from 16
// pixels beyond the wide picture's edge on its side, never from inside it.
void start_glide(SlotMemory& m, int dx, int c)
{
    const int drawn = dx + c;
    int offset;
    if (dx < 248) {
        offset = -16 - drawn;
        if (offset > 0)
            offset = 0;
    } else {
        offset = wide_frame.width + 16 - drawn;
        if (offset < 0)
            offset = 0;
    }
    m.slide_offset = offset;
    m.slide_step = 0;
}

int glide_displacement(SlotMemory& m)
{
    if (!m.slide_offset)
        return 0;
    const float t = 1.0f - float(m.slide_step) / GLIDE_FRAMES;
    const int d = int(float(m.slide_offset) * t * t);
    if (++m.slide_step > GLIDE_FRAMES - 1)
        m.slide_offset = 0;
    return d;
}

// Whether an object at picture column dx shows inside the picture.
bool inside_picture(int dx) { return dx - 8 >= 0 && dx - 8 <= 239; }

// Where a drawn object's tiles lie against the pasted picture (wide columns
// c + 8 .. c + 255, and c .. c + 7 where the game draws its first eight
// columns): whether any of them lies over it, and whether all do over the
// part always pasted.
struct Overlap {
    bool any, all;
};

Overlap picture_overlap(const Seam& e, int c)
{
    TilePlacement tiles[MAX_LAYOUT_TILES];
    const int n = layout_tiles(console, e.type, e.frame, e.x, e.y, e.flip_h, e.flip_v, e.slot, tiles);
    Overlap o{false, true};
    for (int i = 0; i < n; ++i) {
        // The game's first eight columns are pasted where it draws them.
        o.any |= tiles[i].x + 8 > c && tiles[i].x < c + FRAME_WIDTH;
        o.all &= tiles[i].x >= c + 8 && tiles[i].x + 8 <= c + FRAME_WIDTH;
    }
    return o;
}

void track_slot(int s, int cx, int c, bool glide_in)
{
    SlotMemory& m = state.slots[s];
    const int16_t raw_x = int16_t(slot_ram(RAM_OBJ_X_HI, s) << 8 | slot_ram(RAM_OBJ_X_LO, s));
    const int x = raw_x / 4;
    const int y = slot_ram(RAM_OBJ_Y_HI, s) * 64 + slot_ram(RAM_OBJ_Y_LO, s) / 4;
    const int frame = slot_ram(RAM_OBJ_FRAME, s);
    const bool flip_h = slot_ram(RAM_OBJ_HFLIP, s) != 0, flip_v = slot_ram(RAM_OBJ_VFLIP, s) != 0;
    const int dx = x - cx;
    const bool on_screen = inside_picture(dx);

    const bool jumped = std::abs(m.x - x) > JUMP || std::abs(m.y - y) > JUMP;
    if (jumped)
        m.seen = 0;
    // The stored values are this object's as of the last frame.
    const bool followed = !jumped && m.tracked == state.frame - 1;
    const bool moved = m.x != x || m.y != y;
    if (glide_in && !m.seen && moved && !on_screen && ++m.entry_count == 3) {
        m.seen = state.frame;
        m.entry_count = 0;
        start_glide(m, dx, c);
    }

    // The game's sprites show the objects one frame late; the band does too.
    const SlotMemory previous = m;
    m.x = x;
    m.y = y;
    m.frame = frame;
    m.flip_h = flip_h;
    m.flip_v = flip_v;
    m.tracked = state.frame;

    if (on_screen)
        m.seen = state.frame;
    else if (!m.seen && followed && !glide_in)
        m.seen = state.frame; // held beyond the picture's side: shown before it enters
    if (jumped || !m.seen || state.frame - m.seen > LINGER_FRAMES)
        return;
    const int shift = glide_displacement(m);
    const Seam drawn{slot_ram(RAM_OBJ_LAYOUT, s), previous.frame, previous.x - wide_view.view_x + shift,
                     previous.y - wide_view.view_y, previous.flip_h, previous.flip_v, s};
    // Drawn where the game's own sprite, one frame behind, does not show it whole.
    const Overlap overlap = picture_overlap(drawn, c);
    if (overlap.all)
        return;
    draw_object(drawn.type, drawn.frame, drawn.x, drawn.y, drawn.flip_h, drawn.flip_v, drawn.slot);
    if (overlap.any && seam_count < OBJECT_SLOTS) {
        seams[seam_count++] = drawn;
        m.seen = state.frame; // part of it shows in the picture: it has not left
    }
}

} // namespace

void draw_objects_beyond_picture(int c, bool glide_in)
{
    seam_count = 0;
    seam_centre = c;
    ++state.frame;
    const int level = console->ram[RAM_LEVEL];
    if (level != state.level) {
        const uint32_t frame = state.frame;
        state = BeyondState{};
        state.level = level;
        state.frame = frame;
    }

    int cx, cy;
    if (!find_camera(cx, cy) || !(ram(RAM_PPU_MASK_COPY) & MASK_SPRITES_SHOWN))
        return;

    const int32_t saved_x = wide_view.view_x, saved_y = wide_view.view_y;
    wide_view.view_x = cx - c;
    wide_view.view_y = cy;
    std::memset(wide_frame.coverage, 0, sizeof wide_frame.coverage);
    for (const int layer : OBJ_LAYERS_DRAWN)
        for (int s = OBJECT_SLOTS - 1; s >= 0; --s)
            if (slot_ram(RAM_OBJ_LAYOUT, s) && (slot_ram(RAM_OBJ_FLAGS, s) & OBJ_FLAGS_LAYER) == layer)
                track_slot(s, cx, c, glide_in);
    wide_view.view_x = saved_x;
    wide_view.view_y = saved_y;
}

void repair_seams()
{
    // Only the object is drawn again, whole across the seam, over the game's
    // own half of it: the rest of the pasted picture is the game's and stays.
    for (int i = 0; i < seam_count; ++i) {
        const Seam& e = seams[i];
        draw_object(e.type, e.frame, e.x, e.y, e.flip_h, e.flip_v, e.slot);
    }
    if (seam_count == 0)
        return;
    seam_count = 0;
    // Inside the picture the console's own sprites keep their place in
    // depth: where it shows a sprite pixel (the object's own, or one it draws
    // in front of it, such as a flag) that pixel stays; the object fills in
    // only where the console shows background. An object reaches at most
    // this far into the picture from a seam.
    constexpr int OBJECT_REACH = 64;
    const uint8_t* entries = ppu_palette_entry_frame(console);
    const int c = seam_centre;
    for (int y = 0; y < WIDE_HEIGHT; ++y) {
        uint32_t* row = wide_frame.pixels + y * wide_frame.width + c;
        const uint8_t* entry = entries + y * FRAME_WIDTH;
        for (const int first : {0, FRAME_WIDTH - OBJECT_REACH})
            for (int x = first; x < first + OBJECT_REACH; ++x)
                if (entry[x] >= FIRST_SPRITE_ENTRY)
                    row[x] = ppu_pixel_colour(x, y);
    }
}

namespace {

constexpr uint32_t WHITE = 0xFFFFFF;

// One edge of a cloud, moved by seven round bumps; rising bumps lower the top
// edge, falling ones raise the bottom edge.
float cloud_edge(bool top, int row, int l, uint32_t h)
{
    float edge = float(top ? row + 7 : row - 7);
    for (int i = 0; i < 7; ++i) {
        const uint32_t g = hash_mix(h, MIX_OUTLINE);
        const int r = int((g >> 8) % (top ? 10 : 9)) + (top ? 6 : 5);
        const int centre = (top ? 26 : 24) * i + int(g % (top ? 15 : 13));
        const int d = l - centre;
        if (std::abs(d) < r) {
            const float bump = std::sqrt(float(r * r - d * d));
            edge = top ? std::min(edge, float(row) + 7.0f + 0.35f * float(r) - bump)
                       : std::max(edge, float(row) - 7.0f - 0.35f * float(r) + bump);
        }
        h -= top ? 1651615u : 62244025u;
    }
    return edge;
}

void continue_cloud(const SideBand& band, uint32_t seed, uint32_t sky, int k, int o, int limit)
{
    const int last_row = std::min(o + 16, limit - 1);
    for (int l = 0; l < band.width; ++l) {
        const float w = std::min(float(l) / 20.0f, 1.0f);
        float top = float(k), bottom = float(o);
        if (k != 0)
            top = float(k) + (cloud_edge(true, k, l, uint32_t(k) * 906844735u - seed * 1640531535u) - float(k)) * w;
        if (o < limit - 1)
            bottom = float(o) +
                     (cloud_edge(false, o, l, seed * 683129967u - uint32_t(k) * 1952584287u) - float(o)) * w;
        const int x = band.column(l);
        for (int y = std::max(k, 16) - 16; y <= last_row; ++y) {
            uint32_t& p = wide_frame.pixels[y * wide_frame.width + x];
            if (p == sky || p == WHITE)
                p = float(y) >= top - 0.5f && float(y) <= bottom + 0.5f ? WHITE : sky;
        }
    }
}

} // namespace

void continue_clouds_level_47(int c)
{
    const uint32_t seeds[2] = {17, 104746};
    for (const Side side : BOTH_SIDES) {
        const SideBand band = side_band(c, side);
        const int xe = band.edge();
        int y = 0;
        while (y < WIDE_HEIGHT && (ppu_pixel_colour(xe, y) == WHITE || luma(ppu_pixel_colour(xe, y)) < 601))
            ++y;
        if (y == WIDE_HEIGHT)
            continue;
        const uint32_t sky = ppu_pixel_colour(xe, y);
        int limit = 0;
        while (limit < WIDE_HEIGHT && (ppu_pixel_colour(xe, limit) == sky || ppu_pixel_colour(xe, limit) == WHITE))
            ++limit;
        for (int k = 0; k < limit;) {
            if (ppu_pixel_colour(xe, k) != WHITE) {
                ++k;
                continue;
            }
            int o = k;
            while (o + 1 < limit && ppu_pixel_colour(xe, o + 1) == WHITE)
                ++o;
            continue_cloud(band, seeds[int(side)], sky, k, o, limit);
            k = o + 1;
        }
    }
}

namespace {

constexpr int RAYS = 2048;
constexpr float PI = 3.14159265358979f;
constexpr int RAY_X = 80, RAY_Y = 160;
constexpr int SUNBURST_ROWS = 176;

int ray_index(float angle)
{
    int k = int(std::floor((angle + PI) / (2.0f * PI) * RAYS));
    k %= RAYS;
    return k < 0 ? k + RAYS : k;
}

// Which ray colour each direction from the sunburst's centre shows; 0 for a
// direction that shows neither.
void measure_rays(uint32_t a, uint32_t b, uint8_t rays[RAYS])
{
    for (int k = 0; k < RAYS; ++k) {
        const float angle = (float(k) + 0.5f) / RAYS * 2.0f * PI - PI;
        const float cs = std::cos(angle), sn = std::sin(angle);
        int count_a = 0, count_b = 0;
        for (int d = 24; d <= 298; d += 2) {
            const int x = int(std::floor(RAY_X + float(d) * cs)), y = int(std::floor(RAY_Y + float(d) * sn));
            if (x < 8 || x > 255 || y < 0 || y >= SUNBURST_ROWS)
                continue;
            const uint32_t p = ppu_pixel_colour(x, y);
            count_a += p == a;
            count_b += p == b;
        }
        rays[k] = count_a + count_b == 0 ? 0 : count_a >= count_b ? 1 : 2;
    }
    for (int k = 0; k < RAYS; ++k) {
        for (int off = 1; rays[k] == 0 && off <= RAYS / 2; ++off) {
            const int after = rays[(k + off) % RAYS];
            rays[k] = uint8_t(after ? after : rays[(k - off + RAYS) % RAYS]);
        }
    }
}

// A pixel of the small dark object that hangs over the sunburst: neither ray
// colour nor black, bluish, not bright.
bool dark_object_pixel(uint32_t p, uint32_t a, uint32_t b)
{
    return p != a && p != b && p != 0 && ((p >> 16) & 0xFF) < (p & 0xFF) && luma(p) <= 1199;
}

// The object is repeated in the middle of each band at its own height,
// outlined in black so that it stands clear of the rays around it.
void repeat_dark_object(int c, uint32_t a, uint32_t b)
{
    constexpr int TOP_ROWS = 60, MAX_WIDE = 91, MAX_TALL = 37;
    int x0 = 256, y0 = TOP_ROWS, x1 = -1, y1 = -1;
    for (int y = 0; y < TOP_ROWS; ++y)
        for (int x = 8; x < 256; ++x)
            if (dark_object_pixel(ppu_pixel_colour(x, y), a, b)) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    if (x1 < 0 || w > MAX_WIDE || h > MAX_TALL)
        return;
    const int width = wide_frame.width;
    for (const Side side : BOTH_SIDES) {
        const SideBand band = side_band(c, side);
        if (band.width < w + 2)
            continue;
        const int first = band.first_column(), end = first + band.width;
        const int left = first + (band.width - w) / 2;
        for (int pass = 0; pass < 2; ++pass)
            for (int dy = 0; dy < h; ++dy)
                for (int dx = 0; dx < w; ++dx) {
                    const uint32_t p = ppu_pixel_colour(x0 + dx, y0 + dy);
                    if (!dark_object_pixel(p, a, b))
                        continue;
                    const int x = left + dx, y = y0 + dy;
                    if (pass == 1) {
                        wide_frame.pixels[y * width + x] = p;
                        continue;
                    }
                    const int around[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
                    for (const auto& n : around)
                        if (n[0] >= first && n[0] < end && n[1] >= 0 && n[1] < WIDE_HEIGHT)
                            wide_frame.pixels[n[1] * width + n[0]] = 0;
                }
    }
}

} // namespace

void continue_sunburst_level_4b(int c)
{
    ColourHistogram<32> h;
    for (int y = 0; y < 140; y += 2)
        for (int x = 8; x < 256; x += 2)
            h.add(ppu_pixel_colour(x, y));
    uint32_t ray_colours[3] = {0, 0, 0};
    int found = 0;
    bool taken[32] = {};
    while (found < 2) {
        int best = -1;
        for (int i = 0; i < h.size; ++i)
            if (!taken[i] && luma(h.colours[i]) > 1200 && (best < 0 || h.counts[i] > h.counts[best]))
                best = i;
        if (best < 0)
            return;
        taken[best] = true;
        ray_colours[1 + found++] = h.colours[best];
    }

    static uint8_t rays[RAYS];
    measure_rays(ray_colours[1], ray_colours[2], rays);
    if (rays[0] == 0)
        return; // no ray colour along any direction

    for (const Side side : BOTH_SIDES) {
        const SideBand band = side_band(c, side);
        for (int y = 0; y < SUNBURST_ROWS; ++y) {
            uint32_t* row = wide_frame.pixels + y * wide_frame.width;
            for (int k = 0; k < band.width; ++k) {
                const int wx = band.column(k);
                const int x = wx - c; // picture column, beyond 0..255 in the bands
                if (y >= 144) {
                    const int v = band.left() ? ((x % 32) + 32) % 32 : ((x - 256) % 32) ^ 16;
                    if (v <= 15) {
                        row[wx] = ppu_pixel_colour(48 + v, y);
                        continue;
                    }
                }
                const float dx = float(x) + 0.5f - RAY_X, dy = float(y) + 0.5f - RAY_Y;
                const float r = std::sqrt(dx * dx + dy * dy);
                const float half = 0.9f / std::max(r, 1.0f);
                const float angle = std::atan2(dy, dx);
                const uint8_t ray = rays[ray_index(angle)];
                const bool between = rays[ray_index(angle - half)] != ray || rays[ray_index(angle + half)] != ray;
                row[wx] = between ? 0 : ray_colours[ray];
            }
        }
    }
    repeat_dark_object(c, ray_colours[1], ray_colours[2]);
}
