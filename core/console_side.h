// What the core keeps for each Console beyond its file-format record: the
// picture processor's palette-entry frame and working lists, the CPU's
// batching state and the audio unit on the bus. `create` allocates it in the
// same block right after the Console, so the core's hot functions keep taking
// `Console*` and find it at a fixed offset, with no extra indirection or
// parameter; two Consoles share none of it. Copy-out images and save states
// never hold it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/console.h"

constexpr int MAX_NO_FLICKER = 64;

// Sprites in range of the next line when flicker is removed.
struct NoFlickerList {
    uint8_t entries[MAX_NO_FLICKER * 4];
    int32_t slots[MAX_NO_FLICKER];
    int32_t count;
};

// The OAM slots in range of each visible line, as a bit per slot, worked out
// once for the OAM bytes and sprite height they were made from: sprites are
// evaluated on every line, and OAM seldom changes within a frame.
struct SpriteRanges {
    uint8_t oam[256];
    unsigned height; // 0 before the first use
    uint64_t slots[FRAME_HEIGHT];
};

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
    bool behind;     // inside `run_frame`: the PPU may owe dots
    bool frame_done; // vertical blank started during a catch-up
    bool changed;    // caught up or about to be written: the next event may have moved
    uint32_t dots;   // dots owed
};

// The audio unit's two hooks on the bus and the unit they serve. Both are
// optional: without them register writes are dropped and $4015 reads 0.
struct AudioBus {
    ApuWriteHook write;
    ApuStatusHook status;
    void* unit;
};

struct ConsoleSide {
    // Palette RAM entry (0 backdrop, 1-15 background, 17-31 sprite) that
    // each pixel of the index frame came from, row-major. A loaded state
    // leaves it as the last rendered frame.
    uint8_t palette_entries[FRAME_WIDTH * FRAME_HEIGHT];
    NoFlickerList no_flicker_list;
    SpriteRanges sprite_ranges;
    PpuDebt ppu_debt;
    // Flicker removed: every sprite in range of a line is drawn, not just
    // the first eight. The overflow flag still behaves as on hardware.
    bool no_flicker;
    // Set by the instruction just run when it may have entered a wait loop:
    // a jump to itself, or a branch back over the one instruction before it.
    // `run_frame` looks for the loop and clears it.
    bool may_wait;
    AudioBus audio;
};

// The block `create` allocates: all zero, the CPU RAM aside.
struct ConsoleBlock {
    Console console;
    ConsoleSide side;
};
static_assert(std::is_standard_layout_v<ConsoleBlock>, "a Console* is a pointer to its block");
static_assert(offsetof(ConsoleBlock, side) == CONSOLE_SIZE, "the side record starts right after the Console");

// The side record of a Console made by `create`.
inline ConsoleSide& console_side(Console* console) { return reinterpret_cast<ConsoleBlock*>(console)->side; }
inline const ConsoleSide& console_side(const Console* console)
{
    return reinterpret_cast<const ConsoleBlock*>(console)->side;
}
