// The picture processor: registers, dot-by-dot rendering into the index frame.
#pragma once

#include "core/console.h"

// Register access from the bus; `reg` is the address reduced to $2000-$2007.
uint8_t ppu_read_register(Console* console, uint16_t reg);
void ppu_write_register(Console* console, uint16_t reg, uint8_t value);

// Advances one dot; sets `frame_done` when vertical blank starts.
void ppu_dot(Console* console, bool& frame_done);

// Advances `dots` dots with the same result as that many `ppu_dot` calls,
// a whole fetch cycle of eight dots and a stretch of idle dots at a time.
void ppu_run(Console* console, uint32_t dots, bool& frame_done);

// Palette RAM entry (0 backdrop, 1-15 background, 17-31 sprite) that each pixel
// of the index frame came from: 256 x 240 bytes, row-major. Process-wide, not
// part of the record, so a loaded state leaves it as the last rendered frame.
const uint8_t* ppu_palette_entry_frame();

// With flicker removed every sprite in range of a line is drawn, not just the
// first eight. Process-wide; the overflow flag still behaves as on hardware.
void ppu_set_no_flicker(bool on);
bool ppu_no_flicker();
