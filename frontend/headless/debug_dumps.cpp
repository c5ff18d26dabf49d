/*
 * Reads a const console and prints parts of it as text to the caller's stream, or writes its RAM
 * to a file. No result carries over between calls, so the dumps can be taken in any order. The
 * object and pixel dumps both end with palette RAM, so colours can be checked against it.
 */
#include "frontend/headless/debug_dumps.h"

#include <algorithm>

#include "core/file_replace.h"
#include "core/ppu.h"
#include "game/memory_map.h"

namespace {

void print_palette_ram(FILE* out, const Console* c)
{
    for (uint8_t entry : c->palette)
        fprintf(out, "%02X ", entry);
    fputc('\n', out);
}

} // namespace

void dump_objects(FILE* out, const Console* c)
{
    const uint8_t* ram = c->ram;
    for (int i = 0; i < OBJECT_SLOTS; ++i) {
        // A zero layout byte marks a slot as empty, whatever its other bytes hold.
        if (!ram[RAM_OBJ_LAYOUT + i])
            continue;
        // The two bytes form a position in quarter units: high 1 and low 0x10 give 272, printed as
        // 68.
        int x = (ram[RAM_OBJ_X_HI + i] * 256 + ram[RAM_OBJ_X_LO + i]) >> 2;
        int y = (ram[RAM_OBJ_Y_HI + i] * 256 + ram[RAM_OBJ_Y_LO + i]) >> 2;
        fprintf(out, "obj %d type %02X set %02X shape %02X x %d y %d scr %d,%d f %d %d attr %02X\n", i,
                ram[RAM_OBJ_ACTIVE + i], ram[RAM_OBJ_LAYOUT + i], ram[RAM_OBJ_FRAME + i], x, y,
                ram[RAM_OBJ_X_OFFSET + i], ram[RAM_OBJ_Y_OFFSET + i], ram[RAM_OBJ_HFLIP + i], ram[RAM_OBJ_VFLIP + i],
                ram[RAM_OBJ_ATTR_BITS + i]);
    }
    for (int i = 0; i < 8; ++i)
        fprintf(out, "chr%d %X\n", i, unsigned(c->map.mmc3.chr_window[i]));
    print_palette_ram(out, c);
}

void dump_pixels(FILE* out, const Console* c, const char* spec)
{
    int x0, y0, x1, y1;
    if (sscanf(spec, "%d,%d,%d,%d", &x0, &y0, &x1, &y1) != 4)
        return;
    // Clamping keeps the frame reads in bounds. Right and bottom are exclusive, so a reversed
    // rectangle counts nothing, yet palette RAM is still printed.
    x0 = std::clamp(x0, 0, FRAME_WIDTH);
    x1 = std::clamp(x1, 0, FRAME_WIDTH);
    y0 = std::clamp(y0, 0, FRAME_HEIGHT);
    y1 = std::clamp(y1, 0, FRAME_HEIGHT);
    static int counts[32][64];
    // The table is static, so the last call's counts must be cleared.
    std::fill(&counts[0][0], &counts[0][0] + 32 * 64, 0);
    const uint8_t* entries = ppu_palette_entry_frame(c);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            int at = y * FRAME_WIDTH + x;
            ++counts[entries[at] & 31][c->index_frame[at] & 63];
        }
    for (int a = 0; a < 32; ++a)
        for (int colour = 0; colour < 64; ++colour)
            if (counts[a][colour])
                fprintf(out, "addr %02X col %02X n %d\n", a, colour, counts[a][colour]);
    for (int i = 0; i < 32; ++i)
        fprintf(out, "%02X%s", c->palette[i], i % 4 == 3 ? " | " : " ");
    fputc('\n', out);
}

void dump_oam(FILE* out, const Console* c)
{
    for (int i = 0; i < 64; ++i) {
        const uint8_t* s = c->oam + 4 * i;
        if (s[0] <= 238)
            fprintf(out, "spr %2d y=%3d t=%02X a=%02X x=%3d\n", i, s[0], s[1], s[2], s[3]);
    }
}

bool dump_ram(const char* path, const Console* c)
{
    ReplacingFile out;
    if (!open_replacing(out, path))
        return false;
    fwrite(c->ram, 1, sizeof c->ram, out.file);
    fwrite(c->map.mmc3.prg_ram, 1, PRG_RAM_SIZE, out.file);
    return commit_replacing(out);
}
