#include "core/ppu.h"

// Timing only: the dot and scanline counters and the start of vertical blank.
uint8_t ppu_read_register(Console*, uint16_t) { return 0; }

void ppu_write_register(Console* c, uint16_t, uint8_t value) { c->last_write = value; }

void ppu_dot(Console* c, bool& frame_done)
{
    if (++c->dot > 340) {
        c->dot = 0;
        if (++c->scanline > 261)
            c->scanline = 0;
    }
    if (c->dot == 1 && c->scanline == 241) {
        c->vblank = 1;
        frame_done = true;
    }
}
