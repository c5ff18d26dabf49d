// Shared set-up for the audio tests: a freshly reset unit with known gains,
// register writes at the unit's own cycle, and frames of output collected.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "audio/apu.h"
#include "audio/audio_unit.h"
#include "audio/mixer.h"
#include "core/console.h"
#include "game/memory_map.h"

constexpr uint64_t FRAME_CYCLES = 29781;
constexpr uint16_t MUSIC_PC = 0xC000;
constexpr uint16_t EFFECT_PC = 0x8150;

// The unit, on no Console, tells effects from music as the game does.
class ApuTest : public ::testing::Test {
protected:
    AudioUnit unit{};
    ApuState& apu = unit.apu;

    void SetUp() override
    {
        apu_install(unit, nullptr, GAME_SOUND_CODE);
        apu_set_levels(apu, 100, 100, false);
    }

    void write(uint16_t address, uint8_t value, uint16_t pc = MUSIC_PC, uint8_t x = 0)
    {
        apu_write(unit, apu.cycle, address, value, pc, x);
    }

    // Runs whole frames and returns the interleaved values they produced.
    std::vector<int16_t> run_frames(int frames)
    {
        std::vector<int16_t> out;
        for (int f = 0; f < frames; ++f) {
            apu_run(unit, apu.cycle + FRAME_CYCLES);
            out.insert(out.end(), apu.sample_buffer, apu.sample_buffer + apu.sample_count);
            apu.sample_count = 0;
        }
        return out;
    }

    static int peak(const std::vector<int16_t>& values)
    {
        int p = 0;
        for (int16_t v : values)
            p = std::max(p, std::abs(int{v}));
        return p;
    }
};
