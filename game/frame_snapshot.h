// Everything a run of the frame runner changes in a machine, each part
// whole: the Console's copy-out image, the core's side record beside it
// (the PPU's palette-entry frame among it), the sound unit and the frame
// knowledge. Frames run between taking and restoring a snapshot leave no
// trace, bit for bit.
#pragma once

#include <cstdint>

#include "audio/audio_unit.h"
#include "core/console.h"
#include "core/console_side.h"
#include "game/machine.h"

struct FrameSnapshot {
    uint8_t console[CONSOLE_SIZE];
    ConsoleSide side;
    AudioUnit audio;
    FrameKnowledge knowledge;
};

void take_frame_snapshot(FrameSnapshot& snapshot, const Machine& machine);

// `machine` must be the one the snapshot was taken of: the side record and
// the sound unit come back as they were, with the addresses they hold.
void restore_frame_snapshot(const FrameSnapshot& snapshot, Machine& machine);
