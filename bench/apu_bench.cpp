/*
 * Times the audio unit alone, about one video frame of CPU cycles per iteration, after register
 * writes that set up its channels.
 */
#include <benchmark/benchmark.h>

#include "audio/apu.h"
#include "audio/audio_unit.h"

// One emulated frame of the sound unit with every channel busy.
static void BM_ApuFrame(benchmark::State& state)
{
    AudioUnit unit{};
    ApuState& apu = unit.apu;
    apu_reset(unit);
    const struct {
        uint16_t address;
        uint8_t value;
    } writes[] = {
        {0x4015, 0x1F}, {0x4000, 0xBF}, {0x4002, 0x40}, {0x4003, 0xF8}, {0x4004, 0x7F}, {0x4005, 0x8A},
        {0x4006, 0x80}, {0x4007, 0xF9}, {0x4008, 0xFF}, {0x400A, 0x30}, {0x400B, 0xF8}, {0x400C, 0x3F},
        {0x400E, 0x04}, {0x400F, 0xF8}, {0x4010, 0x4F}, {0x4013, 0xFF}, {0x4015, 0x1F},
    };
    // The enable write to $4015 goes first, because a length counter loads only while its channel
    // is enabled.
    for (const auto& w : writes)
        apu_write(unit, apu.cycle, w.address, w.value, 0xC000, 0);
    for (auto _ : state) {
        apu_run(unit, apu.cycle + 29781);
        benchmark::DoNotOptimize(apu.sample_buffer[0]);
        // Emptied each time, as a full buffer takes no more samples and later iterations would do
        // less work.
        apu.sample_count = 0;
    }
}
BENCHMARK(BM_ApuFrame)->Unit(benchmark::kMicrosecond);
