#include "render/tile.h"

#include "core/process_state.h"
#include "game/memory_map.h"
#include "present/palette.h"
#include "render/colour_overrides.h"
#include "render/compose.h"
#include "render/wide_frame.h"

namespace {

uint8_t palette_entry(int entry)
{
    entry &= 0x1F;
    if (wide_view.palette_from_ppu)
        return console->palette[entry] & 0x3F;
    return console->ram[RAM_PALETTE_BUFFER + entry] & 0x3F;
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

// CHR byte at an offset that wraps around the cartridge's CHR. Without CHR
// ROM the cartridge's graphics are its CHR RAM.
uint8_t chr_byte(uint32_t offset)
{
    if (console->chr_banks <= 0)
        return console->map.mmc3.chr_ram[offset % CHR_RAM_SIZE];
    return console->rom[console->chr_offset + offset % (uint32_t(console->chr_banks) * 8192)];
}

} // namespace

uint32_t palette_entry_colour(int entry) { return current_palette[palette_entry(entry)]; }

void load_pattern(int pattern_address, uint8_t bytes[16])
{
    const int address = pattern_address & 0x1FFF;
    const uint32_t offset = chr_bank(console->map.mmc3, address) * 1024 + (address & 0x3FF);
    for (int i = 0; i < 16; ++i)
        bytes[i] = chr_byte(offset + i);
}

void draw_tile(int pattern_address, int palette, int x, int y, bool sprite_style, bool flip_h, bool flip_v,
               bool behind_background)
{
    uint8_t pattern[16];
    load_pattern(pattern_address, pattern);
    const int base = (sprite_style ? 16 : 0) + (palette & 3) * 4;
    const int width = wide_frame.width;

    uint32_t colours[4];
    for (int v = 0; v < 4; ++v)
        colours[v] = palette_entry_colour(v == 0 ? 0 : base + v);
    if (sprite_style && palette_entry(base + 3) == SKIN_SHADE) {
        const uint8_t light = palette_entry(base + 2);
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
        const uint8_t low = pattern[row];
        const uint8_t high = pattern[row + 8];
        uint32_t* pixels = wide_frame.pixels + py * width;
        uint8_t* coverage = wide_frame.coverage + py * width;
        for (int c = 0; c < 8; ++c) {
            const int px = x + c;
            if (px < 0 || px >= width)
                continue;
            const int b = flip_h ? c : 7 - c;
            const int v = (((high >> b) & 1) << 1) | ((low >> b) & 1);
            if (!sprite_style) {
                pixels[px] = colours[v];
                coverage[px] = v != 0;
            } else if (v != 0 && !(behind_background && coverage[px])) {
                pixels[px] = colours[v];
            }
        }
    }
}
