// The picture processor: registers, dot-by-dot rendering into the index frame.
#pragma once

#include "core/console.h"

// Register access from the bus; `reg` is the address reduced to $2000-$2007.
uint8_t ppu_read_register(Console* console, uint16_t reg);
void ppu_write_register(Console* console, uint16_t reg, uint8_t value);

// Advances one dot; sets `frame_done` when vertical blank starts.
void ppu_dot(Console* console, bool& frame_done);
