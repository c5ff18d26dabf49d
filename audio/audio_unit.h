// One machine's sound unit: the file-format record the 2A03 runs on, and what
// the unit keeps beside it that no file holds: the write counts, the mixer's
// memory, the game's sound code, the Console it serves and its output.
// Each machine has its own, so two can run side by side.
#pragma once

#include <cstdint>

#include "audio/apu.h"
#include "audio/mixer.h"
#include "audio/sound_code.h"
#include "core/console.h"

struct AudioUnit {
    ApuState apu;
    ApuWriteCounts write_counts = {};
    MixMemory mix;
    SoundCode sound_code = {};
    Console* console = nullptr; // the DMC reads its samples through this Console's bus
    // False for a unit whose sound nobody hears, such as a replay's beside
    // the game: every channel, counter and interrupt runs the same, so the
    // game reads the same, but nothing is mixed and no sample is made.
    bool heard = true;
    // The record's `sample_buffer` points here once the unit is reset or
    // restored, so a copy of a unit is only ever put back into the unit it
    // was taken from.
    int16_t output[OUTPUT_CAPACITY];
};
