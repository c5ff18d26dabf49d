// The NMOS 6502 of the console: the documented opcodes, no decimal mode.
// The CPU step is the machine's only clock: it advances the PPU three dots per
// CPU cycle after each instruction.
#pragma once

#include "core/console.h"

// Executes one instruction (or burns one stall cycle) and advances the PPU.
// Sets `frame_done` when vertical blank starts during the step; never clears
// it. False when the opcode is undefined: the CPU then stays where it is and
// every further step fails the same way.
bool step(Console* console, bool& frame_done);

// Steps until vertical blank starts (true) or an undefined opcode (false).
// Inside, the PPU runs behind the CPU and catches up in batches, by the rule
// written down with `PpuDebt` in ppu.h; every result is as if each step had
// advanced it, and nothing is owed when this returns.
bool run_frame(Console* console);
