#include "core/ppu.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "core/mapper.h"

// Every index taken from the record is masked or range-checked where it is
// used: a loaded state may hold any bytes in these fields.

namespace {

// $3F10, $3F14, $3F18 and $3F1C are the same bytes as $3F00, $3F04, $3F08, $3F0C.
inline int palette_index(unsigned address)
{
    int i = address & 0x1F;
    return (i & 0x13) == 0x10 ? i & 0x0F : i;
}

constexpr uint64_t EVERY_BYTE = 0x0101010101010101ull;

// Byte j holds bit 7 - j of the index.
constexpr std::array<uint64_t, 256> BYTES_OF_BITS = [] {
    std::array<uint64_t, 256> table{};
    for (int i = 0; i < 256; ++i)
        for (int j = 0; j < 8; ++j)
            table[i] |= uint64_t((i >> (7 - j)) & 1) << (8 * j);
    return table;
}();

// Byte j holds bits 7 - 2j and 6 - 2j of the index.
constexpr std::array<uint32_t, 256> BYTES_OF_PAIRS = [] {
    std::array<uint32_t, 256> table{};
    for (int i = 0; i < 256; ++i)
        for (int j = 0; j < 4; ++j)
            table[i] |= uint32_t((i >> (6 - 2 * j)) & 3) << (8 * j);
    return table;
}();

// 0xFF in every byte that is not zero, for bytes below 0x80.
constexpr uint64_t nonzero_bytes(uint64_t bytes)
{
    return (((bytes + EVERY_BYTE * 0x7F) >> 7) & EVERY_BYTE) * 0xFF;
}

constexpr uint8_t reversed_bits(uint8_t b)
{
    b = uint8_t((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = uint8_t((b & 0xCC) >> 2 | (b & 0x33) << 2);
    return uint8_t((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

inline uint8_t pattern_read(Console* c, unsigned address) { return cartridge_read(c, uint16_t(address & 0x1FFF)); }

inline uint8_t& nametable_byte(Console* c, unsigned address) { return c->nametable[nametable_index(c, uint16_t(address))]; }

// Everything below $3F00 that is not pattern data is nametable RAM ($3000-$3EFF
// mirrors $2000-$2EFF through the index).
uint8_t vram_read(Console* c, unsigned address)
{
    return address < 0x2000 ? pattern_read(c, address) : nametable_byte(c, address);
}

// The dot of a rendering line at which the MMC3 counter is clocked; 0 when
// it is not.
int mmc3_clock_dot(const Console* c)
{
    if (c->mapper != 4 || !c->show_bg || !c->show_sprites)
        return 0;
    return (c->bg_table & 0x1000) ? 324 : 270;
}

// v after the coarse X step of a fetch cycle.
inline uint16_t next_column(unsigned v)
{
    return uint16_t((v & 0x1F) == 31 ? (v & ~0x1Fu) ^ 0x400 : v + 1);
}

// v after the Y step at dot 256.
uint16_t next_row(unsigned v)
{
    if ((v & 0x7000) != 0x7000)
        return uint16_t(v + 0x1000);
    v &= ~0x7000u;
    unsigned coarse_y = (v >> 5) & 0x1F;
    if (coarse_y == 29) {
        coarse_y = 0;
        v ^= 0x800;
    } else if (coarse_y == 31) {
        coarse_y = 0;
    } else {
        ++coarse_y;
    }
    return uint16_t((v & ~0x3E0u) | (coarse_y << 5));
}

// The fetches of one background fetch cycle, from v: the tile's attribute
// bits (already selected for its quadrant) and its pattern address. The
// attribute byte lies at `attribute_offset` in v's nametable page.
inline unsigned attribute_offset(unsigned v) { return 0x3C0 | ((v >> 4) & 0x38) | ((v >> 2) & 7); }

inline uint8_t quadrant_bits(uint8_t at, unsigned v) { return uint8_t(at >> (((v >> 4) & 4) | (v & 2))); }

inline uint8_t attribute_bits(Console* c, unsigned v)
{
    return quadrant_bits(nametable_byte(c, 0x2000 | (v & 0x0C00) | attribute_offset(v)), v);
}

inline unsigned tile_pattern_address(const Console* c, unsigned v) { return c->bg_table + c->nt_byte * 16u + ((v >> 12) & 7); }

// The end of a fetch cycle at `dot`, after the shift registers' low bytes
// were reloaded: the next tile's attribute, and v moves on.
inline void end_fetch_cycle(Console* c, int dot)
{
    c->at_latch = c->at_bits & 3;
    c->v = dot == 256 ? next_row(c->v) : next_column(c->v);
}

inline void background_fetch(Console* c, int dot)
{
    c->shift_lo = uint16_t(c->shift_lo << 1);
    c->shift_hi = uint16_t(c->shift_hi << 1);
    c->at_shift = uint16_t((c->at_shift << 2) | (c->at_latch & 3));
    unsigned v = c->v;
    switch (dot & 7) {
    case 1: c->nt_byte = nametable_byte(c, 0x2000 | (v & 0x0FFF)); break;
    case 3: c->at_bits = attribute_bits(c, v); break;
    case 5: c->pattern_lo = pattern_read(c, tile_pattern_address(c, v)); break;
    case 7: c->pattern_hi = pattern_read(c, tile_pattern_address(c, v) + 8); break;
    case 0:
        c->shift_lo = uint16_t((c->shift_lo & 0xFF00) | c->pattern_lo);
        c->shift_hi = uint16_t((c->shift_hi & 0xFF00) | c->pattern_hi);
        end_fetch_cycle(c, dot);
        break;
    default: break;
    }
}

const uint64_t* slots_in_range(Console* c)
{
    unsigned height = c->sprite_8x16 ? 16 : 8;
    SpriteRanges& r = console_side(c).sprite_ranges;
    if (r.height == height && std::memcmp(r.oam, c->oam, sizeof r.oam) == 0)
        return r.slots;
    std::memcpy(r.oam, c->oam, sizeof r.oam);
    r.height = height;
    std::memset(r.slots, 0, sizeof r.slots);
    for (int slot = 0; slot < 64; ++slot) {
        unsigned top = c->oam[slot * 4];
        for (unsigned line = top; line < top + height && line < FRAME_HEIGHT; ++line)
            r.slots[line] |= uint64_t(1) << slot;
    }
    return r.slots;
}

// Sprites in range of line `line` + 1 (`line` 0-239), into the line list
// (and with flicker removed, all of them into the no-flicker list).
void evaluate_sprites(Console* c, int line)
{
    ConsoleSide& side = console_side(c);
    const bool no_flicker = side.no_flicker;
    NoFlickerList& no_flicker_list = side.no_flicker_list;
    int count = 0;
    int all = 0;
    for (uint64_t in_range = slots_in_range(c)[line]; in_range; in_range &= in_range - 1) {
        int slot = std::countr_zero(in_range);
        const uint8_t* s = &c->oam[slot * 4];
        if (count == 8) {
            c->sprite_overflow = 1;
            if (!no_flicker)
                break;
        } else {
            for (int k = 0; k < 4; ++k)
                c->line_sprites[count * 4 + k] = s[k];
            c->line_slots[count++] = slot;
        }
        if (no_flicker) {
            for (int k = 0; k < 4; ++k)
                no_flicker_list.entries[all * 4 + k] = s[k];
            no_flicker_list.slots[all++] = slot;
        }
    }
    c->line_count = count;
    no_flicker_list.count = all;
}

// The sprite that shows at a pixel, as the pixel composition needs it: the
// palette entry (16-31) with these flags, or 0 for none.
constexpr uint8_t SPRITE_BEHIND = 0x20; // behind the background
constexpr uint8_t SPRITE_ZERO = 0x40;   // OAM slot 0
constexpr uint8_t SPRITE_ENTRY = 0x1F;

struct LineSprites {
    const uint8_t* entries;
    const int32_t* slots;
    unsigned count;
};

LineSprites line_sprites(const Console* c)
{
    const ConsoleSide& side = console_side(c);
    if (side.no_flicker) {
        const NoFlickerList& all = side.no_flicker_list;
        return {all.entries, all.slots, unsigned(all.count)};
    }
    return {c->line_sprites, c->line_slots, unsigned(c->line_count) > 8 ? 8 : unsigned(c->line_count)};
}

// The two pattern bytes of a line-list sprite's row on `line`, high plane in
// the upper byte, with column c at bit 7 - c of each (flipped if need be).
uint16_t sprite_row_pattern(Console* c, const uint8_t* s, int line)
{
    int height = c->sprite_8x16 ? 16 : 8;
    uint8_t attr = s[2];
    int row = line - s[0] - 1;
    if (attr & 0x80)
        row = height - 1 - row;
    unsigned address;
    if (height == 16) {
        unsigned tile = s[1] & 0xFE;
        if (row >= 8) {
            tile |= 1;
            row -= 8;
        }
        address = (s[1] & 1) * 0x1000u + tile * 16 + unsigned(row);
    } else {
        address = c->sprite_table + s[1] * 16u + unsigned(row);
    }
    uint8_t low = pattern_read(c, address);
    uint8_t high = pattern_read(c, address + 8);
    if (attr & 0x40) {
        low = reversed_bits(low);
        high = reversed_bits(high);
    }
    return uint16_t(high << 8 | low);
}

uint8_t sprite_code(const uint8_t* s, int32_t slot, int pattern)
{
    return uint8_t((16 + 4 * (s[2] & 3) + pattern) | ((s[2] & 0x20) ? SPRITE_BEHIND : 0) | (slot == 0 ? SPRITE_ZERO : 0));
}

// The first sprite of a list with an opaque pixel at x.
[[gnu::always_inline]] inline uint8_t first_opaque_sprite(Console* c, LineSprites list, int line, int x)
{
    for (unsigned i = 0; i < list.count; ++i) {
        const uint8_t* s = &list.entries[i * 4];
        unsigned column = unsigned(x - s[3]);
        if (column > 7)
            continue;
        uint16_t bits = sprite_row_pattern(c, s, line);
        int p = ((bits >> (7 - column)) & 1) | (((bits >> (15 - column)) & 1) << 1);
        if (p)
            return sprite_code(s, list.slots[i], p);
    }
    return 0;
}

// The first sprite of the line's list with an opaque pixel at x. Written as
// one search for each list `line_sprites` can give, so that the compiler
// keeps the line list's, at most eight long, a search of its own.
uint8_t sprite_at(Console* c, int line, int x)
{
    if (console_side(c).no_flicker)
        return first_opaque_sprite(c, line_sprites(c), line, x);
    return first_opaque_sprite(c, line_sprites(c), line, x);
}

// The same for a whole line at once: each sprite's row is read once.
void sprites_of_line(Console* c, int line, uint8_t row[FRAME_WIDTH])
{
    std::memset(row, 0, FRAME_WIDTH);
    LineSprites list = line_sprites(c);
    for (unsigned i = 0; i < list.count; ++i) {
        const uint8_t* s = &list.entries[i * 4];
        uint16_t bits = sprite_row_pattern(c, s, line);
        if (!bits)
            continue;
        for (unsigned column = 0; column < 8 && s[3] + column < FRAME_WIDTH; ++column) {
            int p = ((bits >> (7 - column)) & 1) | (((bits >> (15 - column)) & 1) << 1);
            if (p && !row[s[3] + column])
                row[s[3] + column] = sprite_code(s, list.slots[i], p);
        }
    }
}

// The palette entry of a pixel from its background entry (0: transparent)
// and the sprite that shows there (0: none); `hit` is set where a sprite 0
// pixel covers the background.
inline int pixel_entry(int x, int bg, uint8_t sprite, bool& hit)
{
    if (!sprite)
        return bg;
    if (!bg)
        return sprite & SPRITE_ENTRY;
    if ((sprite & SPRITE_ZERO) && x != 255)
        hit = true;
    return (sprite & SPRITE_BEHIND) ? bg : sprite & SPRITE_ENTRY;
}

// Entries made here are never $10, $14, $18 or $1C, so they need no
// mirroring; the index frame holds 6-bit colour indices whatever the palette
// bytes hold.
inline void write_pixel(Console* c, int at, int entry)
{
    c->index_frame[at] = c->palette[entry] & 0x3F;
    console_side(c).palette_entries[at] = uint8_t(entry);
}

// One pixel from its background pattern value (0-3, before the show and
// clipping flags), attribute bits and the sprite that shows there.
inline void put_pixel(Console* c, int line, int x, int pattern, int attribute, uint8_t sprite)
{
    int at = line * FRAME_WIDTH + x;
    bool left = x < 8;
    if (left && !c->show_bg_left && !c->show_sprites_left) {
        c->index_frame[at] = 0x3F;
        console_side(c).palette_entries[at] = 0;
        return;
    }
    int bg = pattern && c->show_bg && (!left || c->show_bg_left) ? 4 * attribute + pattern : 0;
    bool sprites_shown = c->show_sprites && (!left || c->show_sprites_left);
    bool hit = false;
    write_pixel(c, at, pixel_entry(x, bg, sprites_shown ? sprite : 0, hit));
    if (hit)
        c->sprite0_hit = 1;
}

inline void render_pixel(Console* c, int line, int x)
{
    int fine = c->fine_x & 7;
    int pattern = ((c->shift_lo >> (15 - fine)) & 1) | (((c->shift_hi >> (15 - fine)) & 1) << 1);
    // Sprites are looked up only where they can show.
    uint8_t sprite = c->show_sprites && (x >= 8 || c->show_sprites_left) ? sprite_at(c, line, x) : 0;
    put_pixel(c, line, x, pattern, (c->at_shift >> (14 - 2 * fine)) & 3, sprite);
}

// The background values of eight pixels side by side, pixel j in byte j:
// pattern value + 4 x attribute, 0 where the pattern value is 0 (before the
// show and clipping flags). `attributes` holds each pixel's attribute the same way.
inline uint64_t background_values(uint8_t low, uint8_t high, uint64_t attributes)
{
    static_assert(std::endian::native == std::endian::little, "pixel j is byte j");
    uint64_t pattern = BYTES_OF_BITS[low] | BYTES_OF_BITS[high] << 1;
    return (pattern + (attributes << 2)) & nonzero_bytes(pattern);
}

// The palette entries of pixels x to x + 7 (x a multiple of 8), composed
// side by side from their background values and the line's sprites, as
// `put_pixel` composes each. Sets `hits` where sprite 0 covers the
// background. The left eight pixels with neither left flag set are blanked
// instead, by the caller.
[[gnu::always_inline]] inline uint64_t eight_entries(const Console* c, int x, uint64_t values, const uint8_t* sprites,
                                                     uint64_t& hits)
{
    bool left = x == 0;
    uint64_t bg_mask = c->show_bg && (!left || c->show_bg_left) ? nonzero_bytes(values) : 0;
    uint64_t bg = values & bg_mask;
    uint64_t sprite = 0;
    if (c->show_sprites && (!left || c->show_sprites_left))
        std::memcpy(&sprite, sprites + x, 8);
    if (!sprite)
        return bg;
    uint64_t sprite_mask = nonzero_bytes(sprite & (EVERY_BYTE * SPRITE_ENTRY));
    uint64_t behind = ((sprite >> 5) & EVERY_BYTE) * 0xFF;
    uint64_t shows = sprite_mask & ~(bg_mask & behind);
    uint64_t hit = ((sprite >> 6) & EVERY_BYTE) * 0xFF & bg_mask;
    if (x == 248)
        hit &= ~(0xFFull << 56); // x = 255 never hits
    hits |= hit;
    return (sprite & (EVERY_BYTE * SPRITE_ENTRY) & shows) | (bg & ~shows);
}

// Pixels `from` to `to` - 1 of `line` (both multiples of 8) whose palette
// entries are in place in the entry frame: their colour indices. Through a
// copy of the colours and pointers of their own, so that the compiler need
// not reload the palette after each byte written.
inline void colour_pixels(Console* c, int line, int from, int to)
{
    uint8_t colours[32];
    for (int i = 0; i < 32; ++i)
        colours[i] = c->palette[i] & 0x3F;
    const uint8_t* __restrict entries = &console_side(c).palette_entries[line * FRAME_WIDTH];
    uint8_t* __restrict pixels = &c->index_frame[line * FRAME_WIDTH];
    for (int x = from; x < to; x += 8)
        for (int j = 0; j < 8; ++j)
            pixels[x + j] = colours[entries[x + j]];
}

// Pixels x to x + 7 of `line` (x a multiple of 8) from their background
// values and the line's sprites.
void put_eight_pixels(Console* c, int line, int x, uint64_t values, const uint8_t* sprites)
{
    int at = line * FRAME_WIDTH + x;
    if (x == 0 && !c->show_bg_left && !c->show_sprites_left) {
        std::memset(&c->index_frame[at], 0x3F, 8);
        std::memset(&console_side(c).palette_entries[at], 0, 8);
        return;
    }
    uint64_t hits = 0;
    uint64_t entries = eight_entries(c, x, values, sprites, hits);
    if (hits)
        c->sprite0_hit = 1;
    std::memcpy(&console_side(c).palette_entries[at], &entries, 8);
    colour_pixels(c, line, x, x + 8);
}

// The eight dots of one background fetch cycle at once, dots `dot` + 1 to
// `dot` + 8 with `dot` a multiple of 8 below 256 or from 320 to 328: the same
// fetches from the same v, the shift registers moved by eight and reloaded,
// and with `line` below 240 (and `dot` below 256) the tile's eight pixels.
void run_tile(Console* c, int line, int dot, const uint8_t* sprites)
{
    unsigned v = c->v;
    if (line >= 0) {
        // Pixel j takes bit 15 - (fine X + j) of the pattern registers and
        // bits 30 - 2 (fine X + j) of the attribute register with eight
        // copies of the latch shifted in below it.
        int fine = c->fine_x & 7;
        unsigned latch = c->at_latch & 3;
        uint32_t attributes = uint32_t(c->at_shift) << 16 | latch * 0x5555u;
        unsigned low = unsigned(c->shift_lo) << fine;
        unsigned high = unsigned(c->shift_hi) << fine;
        uint32_t attribute = uint32_t((uint64_t(attributes) << (2 * fine)) >> 16);
        uint64_t palette = uint64_t(BYTES_OF_PAIRS[(attribute >> 8) & 0xFF]) |
                           uint64_t(BYTES_OF_PAIRS[attribute & 0xFF]) << 32;
        put_eight_pixels(c, line, dot, background_values(uint8_t(low >> 8), uint8_t(high >> 8), palette), sprites);
    }
    c->nt_byte = nametable_byte(c, 0x2000 | (v & 0x0FFF));
    c->at_bits = attribute_bits(c, v);
    unsigned address = tile_pattern_address(c, v);
    c->pattern_lo = pattern_read(c, address);
    c->pattern_hi = pattern_read(c, address + 8);
    c->shift_lo = uint16_t((c->shift_lo << 8) | c->pattern_lo);
    c->shift_hi = uint16_t((c->shift_hi << 8) | c->pattern_hi);
    c->at_shift = uint16_t((c->at_latch & 3) * 0x5555u);
    end_fetch_cycle(c, dot + 8);
    c->dot = dot + 8;
}

// Dots 1 to 256 of visible line `line` at once, with the same result as
// the 32 `run_tile` calls they hold: nothing outside the PPU changes within
// them, so the nametable pages and pattern banks are looked up once, and the
// line's background is laid out as one row of values that fine X scrolls.
void run_visible_line(Console* c, int line, const uint8_t* sprites)
{
    uint8_t* names[4];
    for (int i = 0; i < 4; ++i)
        names[i] = &c->nametable[nametable_index(c, uint16_t(0x2000 | i << 10))];
    const uint8_t* patterns[8];
    for (int i = 0; i < 8; ++i)
        patterns[i] = chr_page(c, i);
    auto pattern_byte = [&patterns](unsigned address) {
        address &= 0x1FFF;
        return patterns[address >> 10][address & 0x3FF];
    };

    // The background values of the 34 tiles the line's pixels come from: the
    // two already in the shift registers, then the 32 fetched on the way.
    // Pixel x shows the value at x + fine X.
    uint64_t row[34];
    uint64_t first_attributes = 0;
    for (int j = 0; j < 8; ++j)
        first_attributes |= uint64_t((c->at_shift >> (14 - 2 * j)) & 3) << (8 * j);
    row[0] = background_values(uint8_t(c->shift_lo >> 8), uint8_t(c->shift_hi >> 8), first_attributes);
    row[1] = background_values(uint8_t(c->shift_lo), uint8_t(c->shift_hi), (c->at_latch & 3) * EVERY_BYTE);
    unsigned v = c->v;
    uint8_t name = 0, attribute = 0, low = 0, high = 0, earlier_low = 0, earlier_high = 0, earlier_attribute = 0;
    for (int k = 0; k < 32; ++k) {
        earlier_low = low;
        earlier_high = high;
        earlier_attribute = attribute;
        const uint8_t* page = names[(v >> 10) & 3];
        name = page[v & 0x3FF];
        attribute = quadrant_bits(page[attribute_offset(v)], v);
        unsigned address = c->bg_table + name * 16u + ((v >> 12) & 7);
        low = pattern_byte(address);
        high = pattern_byte(address + 8);
        row[k + 2] = background_values(low, high, (attribute & 3) * EVERY_BYTE);
        v = k < 31 ? next_column(v) : next_row(v);
    }

    int fine = c->fine_x & 7;
    const auto* values = reinterpret_cast<const uint8_t*>(row);
    uint64_t eight;
    std::memcpy(&eight, values + fine, 8);
    put_eight_pixels(c, line, 0, eight, sprites);
    uint64_t hits = 0;
    uint8_t* entries = &console_side(c).palette_entries[line * FRAME_WIDTH];
    for (int x = 8; x < FRAME_WIDTH; x += 8) {
        std::memcpy(&eight, values + x + fine, 8);
        uint64_t composed = eight_entries(c, x, eight, sprites, hits);
        std::memcpy(entries + x, &composed, 8);
    }
    if (hits)
        c->sprite0_hit = 1;
    colour_pixels(c, line, 8, FRAME_WIDTH);

    // The registers as the last two fetch cycles leave them.
    c->nt_byte = name;
    c->at_bits = attribute;
    c->pattern_lo = low;
    c->pattern_hi = high;
    c->shift_lo = uint16_t(earlier_low << 8 | low);
    c->shift_hi = uint16_t(earlier_high << 8 | high);
    c->at_shift = uint16_t((earlier_attribute & 3) * 0x5555u);
    c->at_latch = attribute & 3;
    c->v = uint16_t(v);
    c->dot = 256;
}

// Step 2 of a dot on a rendering line (0-239 or 261) outside the visible
// dots 1-256 of lines 0-239, with rendering enabled.
void render_other_dot(Console* c, int line, int dot)
{
    if (dot <= 256) {
        background_fetch(c, dot);
    } else if (dot == 257) {
        c->v = uint16_t((c->v & 0xFBE0) | (c->t & 0x041F));
        c->line_count = 0;
        console_side(c).no_flicker_list.count = 0;
        if (line < 240)
            evaluate_sprites(c, line);
    } else if (dot >= 321 && dot <= 336) {
        background_fetch(c, dot);
    }
    if (line == 261 && dot >= 280 && dot <= 304)
        c->v = uint16_t((c->v & 0x841F) | (c->t & 0x7BE0));
    if (dot == mmc3_clock_dot(c))
        mmc3_clock(c);
}

} // namespace

void ppu_set_no_flicker(Console* c, bool on) { console_side(c).no_flicker = on; }

bool ppu_no_flicker(const Console* c) { return console_side(c).no_flicker; }

uint8_t ppu_read_register(Console* c, uint16_t reg)
{
    switch (reg & 7) {
    case 2: {
        uint8_t status = uint8_t((c->vblank ? 0x80 : 0) | (c->sprite0_hit ? 0x40 : 0) |
                                 (c->sprite_overflow ? 0x20 : 0) | (c->last_write & 0x1F));
        c->vblank = 0;
        c->w = 0;
        return status;
    }
    case 4: return c->oam[c->oam_addr];
    case 7: {
        unsigned a = c->v & 0x3FFFu;
        uint8_t result;
        if (a < 0x3F00) {
            result = c->read_buffer;
            c->read_buffer = vram_read(c, a);
        } else {
            result = c->palette[palette_index(a)];
            c->read_buffer = nametable_byte(c, a - 0x1000);
        }
        c->v = uint16_t(c->v + c->vram_increment);
        return result;
    }
    default: return 0;
    }
}

void ppu_write_register(Console* c, uint16_t reg, uint8_t value)
{
    c->last_write = value;
    switch (reg & 7) {
    case 0:
        c->vram_increment = (value & 0x04) ? 32 : 1;
        c->sprite_table = (value & 0x08) ? 0x1000 : 0;
        c->bg_table = (value & 0x10) ? 0x1000 : 0;
        c->sprite_8x16 = (value >> 5) & 1;
        c->nmi_enable = (value >> 7) & 1;
        c->t = uint16_t((c->t & 0xF3FF) | ((value & 3) << 10));
        break;
    case 1:
        c->show_bg_left = (value >> 1) & 1;
        c->show_sprites_left = (value >> 2) & 1;
        c->show_bg = (value >> 3) & 1;
        c->show_sprites = (value >> 4) & 1;
        break;
    case 3: c->oam_addr = value; break;
    case 4: c->oam[c->oam_addr++] = value; break;
    case 5:
        if (!c->w) {
            c->t = uint16_t((c->t & 0xFFE0) | (value >> 3));
            c->fine_x = value & 7;
            c->w = 1;
        } else {
            c->t = uint16_t((c->t & 0x8C1F) | ((value & 7) << 12) | ((value >> 3) << 5));
            c->w = 0;
        }
        break;
    case 6:
        if (!c->w) {
            c->t = uint16_t((c->t & 0x80FF) | ((value & 0x3F) << 8));
            c->w = 1;
        } else {
            c->t = uint16_t((c->t & 0xFF00) | value);
            c->v = c->t;
            c->w = 0;
        }
        break;
    case 7: {
        unsigned a = c->v & 0x3FFFu;
        if (a >= 0x3F00)
            c->palette[palette_index(a)] = value;
        else if (a >= 0x2000)
            nametable_byte(c, a) = value;
        else
            cartridge_write(c, uint16_t(a), value);
        c->v = uint16_t(c->v + c->vram_increment);
        break;
    }
    default: break;
    }
}

void ppu_dot(Console* c, bool& frame_done)
{
    int dot = c->dot;
    int line = c->scanline;
    bool rendering = (c->show_bg | c->show_sprites) != 0;
    if (dot == 339 && line == 261 && rendering && c->odd_frame) {
        c->scanline = 0;
        c->dot = 0;
        c->odd_frame = 0;
        return;
    }
    // Unsigned comparisons also carry a stored out-of-range position back into
    // the frame at the next line or frame boundary.
    // Counted in unsigned arithmetic: a stored position may sit at the top of
    // the int range.
    dot = int(unsigned(dot) + 1);
    if (unsigned(dot) > 340) {
        dot = 0;
        line = int(unsigned(line) + 1);
        if (unsigned(line) > 261) {
            line = 0;
            c->odd_frame = !c->odd_frame;
        }
        c->scanline = line;
    }
    c->dot = dot;

    if (rendering && dot != 0) {
        // The visible dots: nothing else happens on them.
        if (unsigned(line) < 240 && dot <= 256) {
            render_pixel(c, line, dot - 1);
            background_fetch(c, dot);
            return;
        }
        if (unsigned(line) < 240 || line == 261)
            render_other_dot(c, line, dot);
    }
    if (dot == 1) {
        if (line == 261) {
            c->sprite0_hit = 0;
            c->vblank = 0;
            c->sprite_overflow = 0;
        } else if (line == 241) {
            c->vblank = 1;
            frame_done = true;
            if (c->nmi_enable)
                c->pending_interrupt = INTERRUPT_NMI;
        }
    }
}

namespace {

// Whether the eight dots after `dot` are one whole background fetch cycle
// with nothing else happening in them.
bool whole_tile_at(const Console* c, int line, int dot)
{
    if ((dot & 7) != 0 || !(line < 240 || line == 261))
        return false;
    if (dot < 256)
        return !(line == 261 && dot == 0); // dot 1 of the pre-render line clears the flags
    return dot == 328 || (dot == 320 && mmc3_clock_dot(c) != 324);
}

// The last dot, counting from `dot` on `line`, up to which the coming dots
// only move the position: nothing is drawn, fetched, copied, evaluated or
// clocked and no flag changes. `dot` itself if the next dot does something.
// The dot that ends a line, and dot 339 of the pre-render line, which may
// end the frame early, always go through `ppu_dot`.
int last_quiet_dot(const Console* c, int line, int dot, bool rendering)
{
    int end = line == 261 ? 339 : 340;
    if (!rendering || (line >= 240 && line != 261))
        return dot == 0 && (line == 241 || line == 261) ? 0 : end;
    if (dot < 257)
        return dot;
    int next = dot < 321 ? 321 : 341;
    if (line == 261 && dot < 304)
        next = dot < 280 ? 280 : dot + 1;
    int clock = mmc3_clock_dot(c);
    if (dot < clock && clock < next)
        next = clock;
    if (dot >= 320 && dot < 336)
        return dot;
    return std::min(next - 1, end);
}

} // namespace

void ppu_run(Console* c, uint32_t dots, bool& frame_done)
{
    // The sprites of one line, built at its first whole tile in this run:
    // nothing outside the PPU changes while it runs, and the line list only
    // changes at dot 257, after the line's last pixel.
    uint8_t sprite_row[FRAME_WIDTH];
    int sprite_row_line = -1;
    // Kept here while the dots run, which leaves the caller's flag out of the loop.
    bool done = false;
    while (dots) {
        int line = c->scanline;
        int dot = c->dot;
        if (unsigned(line) > 261 || unsigned(dot) > 340) {
            // A stored position out of range: the dot-by-dot path brings it back.
            ppu_dot(c, done);
            --dots;
            continue;
        }
        bool rendering = (c->show_bg | c->show_sprites) != 0;
        if (rendering && dots >= 8 && whole_tile_at(c, line, dot)) {
            if (line < 240 && dot < 256) {
                // The line's tiles one after another while the batch lasts.
                if (sprite_row_line != line) {
                    sprites_of_line(c, line, sprite_row);
                    sprite_row_line = line;
                }
                if (dot == 0 && dots >= 256) {
                    run_visible_line(c, line, sprite_row);
                    dots -= 256;
                    continue;
                }
                do {
                    run_tile(c, line, dot, sprite_row);
                    dot += 8;
                    dots -= 8;
                } while (dots >= 8 && dot < 256);
            } else {
                run_tile(c, -1, dot, sprite_row);
                dots -= 8;
            }
            continue;
        }
        int quiet = last_quiet_dot(c, line, dot, rendering) - dot;
        if (quiet > 0) {
            uint32_t n = std::min(uint32_t(quiet), dots);
            c->dot = dot + int(n);
            dots -= n;
            continue;
        }
        ppu_dot(c, done);
        --dots;
    }
    if (done)
        frame_done = true;
}

uint32_t ppu_dots_to_event(const Console* c)
{
    constexpr int DOTS_PER_LINE = 341;
    constexpr int DOTS_PER_FRAME = 262 * DOTS_PER_LINE;
    int line = c->scanline;
    int dot = c->dot;
    if (unsigned(line) > 261 || unsigned(dot) > 340)
        return 0;
    int here = line * DOTS_PER_LINE + dot;
    // Dots until (to_line, to_dot) is processed; a full frame when the PPU
    // has just processed it.
    auto distance = [&](int to_line, int to_dot) {
        int d = (to_line * DOTS_PER_LINE + to_dot - here + DOTS_PER_FRAME) % DOTS_PER_FRAME;
        return d == 0 ? DOTS_PER_FRAME : d;
    };
    int nearest = distance(241, 1);
    int clock = mmc3_clock_dot(c);
    if (clock && c->map.mmc3.irq_enabled) {
        int next_line = dot < clock ? line : line + 1;
        if (next_line >= 240 && next_line <= 261)
            next_line = 261;
        else if (next_line > 261)
            next_line = 0;
        nearest = std::min(nearest, distance(next_line, clock));
    }
    return uint32_t(nearest - 1);
}
