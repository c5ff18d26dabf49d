#include "core/ppu.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "core/mapper.h"

// Every index taken from the record is masked or range-checked where it is
// used: a loaded state may hold any bytes in these fields.

namespace {

constexpr int MAX_NO_FLICKER = 64;

// Sprites in range of the next line when flicker is removed.
struct NoFlickerList {
    uint8_t entries[MAX_NO_FLICKER * 4];
    int32_t slots[MAX_NO_FLICKER];
    int32_t count;
};

uint8_t entry_frame[FRAME_WIDTH * FRAME_HEIGHT];
NoFlickerList no_flicker_list;
bool no_flicker;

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

void increment_x(Console* c)
{
    if ((c->v & 0x1F) == 31)
        c->v = uint16_t((c->v & ~0x1F) ^ 0x400);
    else
        ++c->v;
}

void increment_y(Console* c)
{
    unsigned v = c->v;
    if ((v & 0x7000) != 0x7000) {
        c->v = uint16_t(v + 0x1000);
        return;
    }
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
    c->v = uint16_t((v & ~0x3E0u) | (coarse_y << 5));
}

// The fetches of one background fetch cycle, from v: the tile's attribute
// bits (already selected for its quadrant) and its pattern address.
inline uint8_t attribute_bits(Console* c, unsigned v)
{
    uint8_t at = nametable_byte(c, 0x23C0 | (v & 0x0C00) | ((v >> 4) & 0x38) | ((v >> 2) & 7));
    if (v & 0x40)
        at >>= 4;
    if (v & 0x02)
        at >>= 2;
    return at;
}

inline unsigned tile_pattern_address(const Console* c, unsigned v) { return c->bg_table + c->nt_byte * 16u + ((v >> 12) & 7); }

// The end of a fetch cycle at `dot`, after the shift registers' low bytes
// were reloaded: the next tile's attribute, and v moves on.
inline void end_fetch_cycle(Console* c, int dot)
{
    c->at_latch = c->at_bits & 3;
    if (dot == 256)
        increment_y(c);
    else
        increment_x(c);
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

// Sprites in range of line `line` + 1, into the line list (and with flicker
// removed, all of them into the no-flicker list).
void evaluate_sprites(Console* c, int line)
{
    unsigned height = c->sprite_8x16 ? 16 : 8;
    int count = 0;
    int all = 0;
    for (int slot = 0; slot < 64; ++slot) {
        const uint8_t* s = &c->oam[slot * 4];
        if (s[0] > 239 || unsigned(line - s[0]) >= height)
            continue;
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
    if (no_flicker)
        return {no_flicker_list.entries, no_flicker_list.slots, unsigned(no_flicker_list.count)};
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

// The first sprite of the line list with an opaque pixel at x.
uint8_t sprite_at(Console* c, int line, int x)
{
    LineSprites list = line_sprites(c);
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
    entry_frame[at] = uint8_t(entry);
}

// One pixel from its background pattern value (0-3, before the show and
// clipping flags), attribute bits and the sprite that shows there.
inline void put_pixel(Console* c, int line, int x, int pattern, int attribute, uint8_t sprite)
{
    int at = line * FRAME_WIDTH + x;
    bool left = x < 8;
    if (left && !c->show_bg_left && !c->show_sprites_left) {
        c->index_frame[at] = 0x3F;
        entry_frame[at] = 0;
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
        if (dot == 0) {
            // The left eight pixels may be clipped.
            for (int j = 0; j < 8; ++j) {
                int pattern = ((low >> (15 - j)) & 1) | (((high >> (15 - j)) & 1) << 1);
                put_pixel(c, line, j, pattern, int((attributes >> (30 - 2 * (fine + j))) & 3), sprites[j]);
            }
        } else {
            // Past them only the two show flags count, and the eight pixels
            // are composed side by side, one byte each (pixel j in byte j).
            static_assert(std::endian::native == std::endian::little, "pixel j is byte j");
            uint64_t pattern = BYTES_OF_BITS[(low >> 8) & 0xFF] | BYTES_OF_BITS[(high >> 8) & 0xFF] << 1;
            uint32_t attribute = uint32_t((uint64_t(attributes) << (2 * fine)) >> 16);
            uint64_t palette = uint64_t(BYTES_OF_PAIRS[(attribute >> 8) & 0xFF]) |
                               uint64_t(BYTES_OF_PAIRS[attribute & 0xFF]) << 32;
            uint64_t bg_mask = c->show_bg ? nonzero_bytes(pattern) : 0;
            uint64_t bg = (pattern + (palette << 2)) & bg_mask;
            uint64_t sprite = 0;
            if (c->show_sprites)
                std::memcpy(&sprite, sprites + dot, 8);
            uint64_t sprite_mask = nonzero_bytes(sprite & (EVERY_BYTE * SPRITE_ENTRY));
            uint64_t behind = ((sprite >> 5) & EVERY_BYTE) * 0xFF;
            uint64_t shows = sprite_mask & ~(bg_mask & behind);
            uint64_t entries = (sprite & (EVERY_BYTE * SPRITE_ENTRY) & shows) | (bg & ~shows);
            uint64_t hits = ((sprite >> 6) & EVERY_BYTE) * 0xFF & bg_mask;
            if (dot == 248)
                hits &= ~(0xFFull << 56); // x = 255 never hits
            if (hits)
                c->sprite0_hit = 1;
            uint8_t entry[8];
            uint8_t colour[8];
            std::memcpy(entry, &entries, 8);
            for (int j = 0; j < 8; ++j)
                colour[j] = c->palette[entry[j]] & 0x3F;
            int at = line * FRAME_WIDTH + dot;
            std::memcpy(&c->index_frame[at], colour, 8);
            std::memcpy(&entry_frame[at], entry, 8);
        }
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

// Step 2 of a dot on a rendering line (0-239 or 261) outside the visible
// dots 1-256 of lines 0-239, with rendering enabled.
void render_other_dot(Console* c, int line, int dot)
{
    if (dot <= 256) {
        background_fetch(c, dot);
    } else if (dot == 257) {
        c->v = uint16_t((c->v & 0xFBE0) | (c->t & 0x041F));
        c->line_count = 0;
        no_flicker_list.count = 0;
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

PpuDebt ppu_debt;

const uint8_t* ppu_palette_entry_frame() { return entry_frame; }

void ppu_restore_palette_entry_frame(const uint8_t* entries) { std::memcpy(entry_frame, entries, sizeof entry_frame); }

void ppu_set_no_flicker(bool on) { no_flicker = on; }

bool ppu_no_flicker() { return no_flicker; }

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
    static uint8_t sprite_row[FRAME_WIDTH];
    int sprite_row_line = -1;
    while (dots) {
        int line = c->scanline;
        int dot = c->dot;
        if (unsigned(line) > 261 || unsigned(dot) > 340) {
            // A stored position out of range: the dot-by-dot path brings it back.
            ppu_dot(c, frame_done);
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
        ppu_dot(c, frame_done);
        --dots;
    }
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
