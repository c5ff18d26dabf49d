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

// Inside `run_frame` the PPU runs behind the CPU: the dots each instruction
// owes are only counted, and run in one batch when something could tell the
// difference. The rule that keeps every result as if the PPU had run its
// dots right after each instruction:
//
// - Every CPU access that reads or writes PPU state catches the PPU up first:
//   the PPU registers $2000-$3FFF, sprite DMA ($4014) and writes to mapper
//   registers ($8000-$FFFF: CHR banks, mirroring, the MMC3 counter and IRQ
//   enable). Other accesses (RAM, PRG ROM and RAM, controllers, audio) touch
//   nothing the PPU reads or writes.
// - Before each instruction the CPU catches the PPU up when the owed dots
//   reach the next dot at which the PPU can interrupt the CPU or end the
//   frame (`ppu_dots_to_event`): the start of vertical blank, and with the
//   MMC3 IRQ enabled, each dot that clocks its counter (whose IRQ also
//   depends on the CPU's I flag at that moment). The PPU then stands exactly
//   where it would have, so the CPU sees the same pending interrupt.
// - `run_frame` returns with nothing owed, so whatever reads the Console
//   between frames sees the PPU where it always was.
struct PpuDebt {
    Console* console; // the Console whose PPU is behind
    uint32_t dots;    // dots owed
    bool frame_done;  // vertical blank started during a catch-up
    bool changed;     // caught up or about to be written: the next event may have moved
};
extern PpuDebt ppu_debt;

// Runs the dots `console` owes, if any.
inline void ppu_catch_up(Console* console)
{
    if (ppu_debt.console == console) {
        ppu_debt.changed = true;
        if (ppu_debt.dots) {
            uint32_t dots = ppu_debt.dots;
            ppu_debt.dots = 0;
            ppu_run(console, dots, ppu_debt.frame_done);
        }
    }
}

// Dots from the PPU's position until, at the latest, the next one that can
// raise an interrupt or end the frame; one early when the odd frame's short
// line lies in between. 0 for a position outside the frame.
uint32_t ppu_dots_to_event(const Console* console);

// Palette RAM entry (0 backdrop, 1-15 background, 17-31 sprite) that each pixel
// of the index frame came from: 256 x 240 bytes, row-major. Process-wide, not
// part of the record, so a loaded state leaves it as the last rendered frame.
const uint8_t* ppu_palette_entry_frame();

// Puts back a palette-entry frame kept earlier (256 x 240 bytes), for frames
// that are run and then undone.
void ppu_restore_palette_entry_frame(const uint8_t* entries);

// With flicker removed every sprite in range of a line is drawn, not just the
// first eight. Process-wide; the overflow flag still behaves as on hardware.
void ppu_set_no_flicker(bool on);
bool ppu_no_flicker();
