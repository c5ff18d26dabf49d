// The picture processor: registers, dot-by-dot rendering into the index frame.
#pragma once

#include "core/console.h"
#include "core/console_side.h"

// Register access from the bus; `reg` is the address reduced to $2000-$2007.
uint8_t ppu_read_register(Console* console, uint16_t reg);
void ppu_write_register(Console* console, uint16_t reg, uint8_t value);

// Advances one dot; sets `frame_done` when vertical blank starts.
void ppu_dot(Console* console, bool& frame_done);

// Advances `dots` dots with the same result as that many `ppu_dot` calls,
// a whole fetch cycle of eight dots and a stretch of idle dots at a time.
void ppu_run(Console* console, uint32_t dots, bool& frame_done);

// Runs the dots `console` owes, if any: inside `run_frame` the PPU runs
// behind the CPU, by the rule written down with `PpuDebt` in
// core/console_side.h.
inline void ppu_catch_up(Console* console)
{
    PpuDebt& debt = console_side(console).ppu_debt;
    if (debt.behind) {
        debt.changed = true;
        if (debt.dots) {
            uint32_t dots = debt.dots;
            debt.dots = 0;
            ppu_run(console, dots, debt.frame_done);
        }
    }
}

// Dots from the PPU's position until, at the latest, the next one that can
// raise an interrupt or end the frame; one early when the odd frame's short
// line lies in between. 0 for a position outside the frame.
uint32_t ppu_dots_to_event(const Console* console);

// The palette RAM entry each pixel of the index frame came from (256 x 240
// bytes, row-major), as `ConsoleSide::palette_entries` explains.
inline const uint8_t* ppu_palette_entry_frame(const Console* console)
{
    return console_side(console).palette_entries;
}

// Palette entries below this are the background's; the sprites' start at 17.
constexpr uint8_t FIRST_SPRITE_ENTRY = 16;

// Flicker removal, as `ConsoleSide::no_flicker` explains; off in a new Console.
void ppu_set_no_flicker(Console* console, bool on);
bool ppu_no_flicker(const Console* console);
