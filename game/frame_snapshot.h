// Everything a run of the frame runner changes: the Console, the audio unit
// and its write counts, the per-frame knowledge the frame runner publishes
// and the core's side record with the PPU's palette-entry frame. Frames run between taking and restoring
// a snapshot leave no trace, bit for bit.
#pragma once

#include <cstdint>

#include "audio/apu.h"
#include "core/console.h"
#include "core/console_side.h"
#include "game/frame_runner.h"

struct FrameSnapshot {
    uint8_t console[CONSOLE_SIZE]; // copy-out image
    ApuState apu;
    ApuWriteCounts apu_write_counts;
    uint32_t frame_counter;
    SliderTracker slider_tracker;
    SpriteAges sprite_ages;
    ConsoleSide side;
};

void take_frame_snapshot(FrameSnapshot& snapshot, const Console* console);

// `console` must be the one the snapshot was taken of: the audio unit's
// record comes back as it was, with its addresses in this process.
void restore_frame_snapshot(const FrameSnapshot& snapshot, Console* console);
