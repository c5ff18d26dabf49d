// One rewind snapshot and one rewind step on the program's own Console.
#include <benchmark/benchmark.h>

#include <vector>

#include "audio/apu.h"
#include "core/console.h"
#include "core/process_state.h"
#include "frontend/state/save_state.h"
#include "game/machine.h"
#include "tests/support/rom_builder.h"

namespace {

// A loaded cartridge installed as the running game for the benchmark's length.
struct RunningGame {
    RomSpec spec;
    std::vector<uint8_t> image = build_rom(spec);
    RunningGame()
    {
        set_vectors(image, spec, 0xE000);
        console = create();
        load(console, image.data(), image.size());
        rom_image.data = image.data();
        rom_image.length = image.size();
        install_console(machine, console);
        empty_ring();
    }
    ~RunningGame()
    {
        empty_ring();
        destroy(console);
        install_console(machine, nullptr);
        rom_image = RomImage{};
    }
};

// Every second call takes a snapshot; the other only counts, so the pair
// costs one snapshot.
void BM_Snapshot(benchmark::State& state)
{
    RunningGame game;
    note_frame();
    note_frame(); // the ring's memory is allocated here, outside the timing
    for (auto _ : state) {
        note_frame();
        note_frame();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(CONSOLE_SIZE));
}
BENCHMARK(BM_Snapshot);

// Steps walk back through a full ring, so each restores another entry from
// memory as real rewinding does; the ring is refilled outside the timing.
void BM_RewindStep(benchmark::State& state)
{
    RunningGame game;
    auto fill = [] {
        for (int i = 0; i < 2 * REWIND_ENTRIES; ++i)
            note_frame();
    };
    fill();
    for (auto _ : state) {
        if (rewind_count() <= 1) {
            state.PauseTiming();
            fill();
            state.ResumeTiming();
        }
        rewind_step();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(CONSOLE_SIZE));
}
BENCHMARK(BM_RewindStep);

} // namespace
