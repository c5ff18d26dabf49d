// Shared set-up for the audio tests: a freshly reset unit with known gains,
// register writes at the unit's own cycle, and frames of output collected.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "audio/apu.h"
#include "audio/mixer.h"
#include "core/console.h"
#include "frontend/state/settings.h"

constexpr uint64_t FRAME_CYCLES = 29781;
constexpr uint16_t MUSIC_PC = 0xC000;
constexpr uint16_t EFFECT_PC = 0x8150;

class ApuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = settings;
        settings.music = 100;
        settings.sfx = 100;
        settings.stereo = 0;
        apu_reset();
    }
    void TearDown() override
    {
        settings = saved_;
        apu_install(nullptr);
    }

    static void write(uint16_t address, uint8_t value, uint16_t pc = MUSIC_PC, uint8_t x = 0)
    {
        apu_write(apu.cycle, address, value, pc, x);
    }

    // Runs whole frames and returns the interleaved values they produced.
    static std::vector<int16_t> run_frames(int frames)
    {
        std::vector<int16_t> out;
        for (int f = 0; f < frames; ++f) {
            apu_run(apu.cycle + FRAME_CYCLES);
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

private:
    Settings saved_;
};
