#include "render/tile.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/process_state.h"
#include "game/memory_map.h"
#include "present/palette.h"
#include "render/colour_overrides.h"
#include "render/wide_frame.h"
#include "render/wide_view.h"

namespace {

uint8_t palette_entry(const Console* c, int entry)
{
    entry &= 0x1F;
    if (wide_view.palette_from_ppu)
        return c->palette[entry] & 0x3F;
    return c->ram[RAM_PALETTE_BUFFER + entry] & 0x3F;
}

// The 1 KiB CHR bank that an MMC3 maps at a pattern address: R0/R1 as 2 KiB
// pairs in one half, R2..R5 as single banks in the other, the halves swapped
// by the CHR mode bit.
uint32_t chr_bank(const Mmc3State& m, int address)
{
    const int a = m.chr_mode ? address ^ 0x1000 : address;
    if (a < 0x1000)
        return (m.bank[a >> 11] & 0xFE) | ((a >> 10) & 1);
    return m.bank[2 + ((a - 0x1000) >> 10)];
}

// The 16 CHR bytes from an offset that wraps around the cartridge's CHR.
// Without CHR ROM the cartridge's graphics are its CHR RAM.
void copy_chr(const Console* c, uint32_t offset, uint8_t bytes[16])
{
    const uint8_t* chr = c->map.mmc3.chr_ram;
    uint32_t size = CHR_RAM_SIZE;
    if (c->chr_banks > 0) {
        chr = c->rom + c->chr_offset;
        size = uint32_t(c->chr_banks) * 8192;
    }
    offset %= size;
    if (offset + 16 <= size) {
        std::memcpy(bytes, chr + offset, 16);
        return;
    }
    for (int i = 0; i < 16; ++i)
        bytes[i] = chr[(offset + uint32_t(i)) % size];
}

// Bits in reverse order, so that bit c of a pattern byte is column c.
constexpr std::array<uint8_t, 256> REVERSED_BITS = [] {
    std::array<uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        for (int i = 0; i < 8; ++i)
            if (b & (1 << i))
                table[b] |= uint8_t(0x80 >> i);
    return table;
}();

void load_pattern_of(const Console* c, int pattern_address, uint8_t bytes[16])
{
    const int address = pattern_address & 0x1FFF;
    const uint32_t offset = chr_bank(c->map.mmc3, address) * 1024 + (address & 0x3FF);
    copy_chr(c, offset, bytes);
}

// Halfway between two colours, channel by channel, rounding down.
uint32_t half_way(uint32_t a, uint32_t b) { return (a & b) + (((a ^ b) & 0xFEFEFE) >> 1); }

} // namespace

uint32_t palette_entry_colour(int entry) { return current_palette[palette_entry(console, entry)]; }

void load_pattern(int pattern_address, uint8_t bytes[16]) { load_pattern_of(console, pattern_address, bytes); }

void draw_tile(int pattern_address, int palette, int x, int y, TileFlags flags)
{
    draw_tile_of(console, pattern_address, palette, x, y, flags);
}

void draw_tile_of(const Console* c, int pattern_address, int palette, int x, int y, TileFlags flags)
{
    const bool sprite_style = flags & TILE_SPRITE, behind_background = flags & TILE_BEHIND;
    const bool flip_h = flags & TILE_FLIP_H, flip_v = flags & TILE_FLIP_V, translucent = flags & TILE_HALF;
    const int width = wide_frame.width;
    // Columns outside the frame are masked off; a tile wholly inside, the
    // common case, draws its eight pixels without a test each.
    unsigned shown = 0xFF;
    if (x < 0)
        shown &= 0xFFu << std::min(-x, 8);
    if (x + 8 > width)
        shown &= 0xFFu >> std::min(x + 8 - width, 8);
    if (!shown || y <= -8 || y >= WIDE_HEIGHT)
        return;
    uint8_t pattern[16];
    load_pattern_of(c, pattern_address, pattern);
    const int base = (sprite_style ? 16 : 0) + (palette & 3) * 4;

    uint32_t colours[4];
    for (int v = 0; v < 4; ++v)
        colours[v] = current_palette[palette_entry(c, v == 0 ? 0 : base + v)];
    if (sprite_style && palette_entry(c, base + 3) == SKIN_SHADE) {
        const uint8_t light = palette_entry(c, base + 2);
        if (light == SKIN_LIGHT)
            colours[2] = SKIN_LIGHT_COLOUR;
        else if (light == SKIN_DARK)
            colours[2] = SKIN_DARK_COLOUR;
    }

    for (int r = 0; r < 8; ++r) {
        const int py = y + r;
        if (py < 0 || py >= WIDE_HEIGHT)
            continue;
        const int row = flip_v ? 7 - r : r;
        // Bit c of low and high is column c from here on.
        unsigned low = pattern[row], high = pattern[row + 8];
        if (!flip_h) {
            low = REVERSED_BITS[low];
            high = REVERSED_BITS[high];
        }
        // Indexed from the tile's left edge, which may lie left of the frame;
        // only shown columns are touched.
        const int at = py * width + x;
        uint32_t* pixels = wide_frame.pixels;
        uint8_t* coverage = wide_frame.coverage;
        if (!sprite_style && shown == 0xFF) {
            for (int c = 0; c < 8; ++c) {
                const unsigned v = (((high >> c) & 1) << 1) | ((low >> c) & 1);
                pixels[at + c] = colours[v];
                coverage[at + c] = v != 0;
            }
            continue;
        }
        unsigned drawn = shown;
        if (sprite_style)
            drawn &= low | high;
        for (int c = 0; c < 8; ++c) {
            if (!((drawn >> c) & 1))
                continue;
            const unsigned v = (((high >> c) & 1) << 1) | ((low >> c) & 1);
            if (!sprite_style)
                coverage[at + c] = v != 0;
            else if (behind_background && coverage[at + c])
                continue;
            pixels[at + c] = translucent ? half_way(pixels[at + c], colours[v]) : colours[v];
        }
    }
}
