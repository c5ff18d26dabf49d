// One emulated frame, CPU and PPU together, on a program that keeps both
// layers on with sprites moving every frame; and the PPU's dots alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/console.h"
#include "core/cpu.h"
#include "core/ppu.h"
#include "tests/support/rom_builder.h"

namespace {

struct ConsoleDeleter {
    void operator()(Console* c) const { destroy(c); }
};

struct Machine {
    RomSpec spec;
    std::vector<uint8_t> image;
    std::unique_ptr<Console, ConsoleDeleter> console;
};

// Sprite page with four sprites on most lines, copied to OAM by DMA in every
// NMI; the main loop does some arithmetic meanwhile.
Machine busy_machine()
{
    Machine m;
    m.image = build_rom(m.spec);
    const std::vector<uint8_t> program = {
        0x78, 0xA2, 0xFF, 0x9A,       // E000 SEI; LDX #$FF; TXS
        0xA2, 0x00,                   // E004 LDX #0
        0x8A, 0x29, 0x7F,             // E006 TXA; AND #$7F
        0x9D, 0x00, 0x02,             // E009 STA $0200,X
        0xE8, 0xD0, 0xF7,             // E00C INX; BNE $E006
        0xA9, 0x80, 0x8D, 0x00, 0x20, // E00F LDA #$80; STA $2000
        0xA9, 0x1E, 0x8D, 0x01, 0x20, // E014 LDA #$1E; STA $2001
        0xE6, 0x20,                   // E019 INC $20
        0xA5, 0x20, 0x65, 0x21,       // E01B LDA $20; ADC $21
        0x85, 0x21,                   // E01F STA $21
        0x4C, 0x19, 0xE0,             // E021 JMP $E019
        0xA9, 0x02, 0x8D, 0x14, 0x40, // E024 NMI: LDA #2; STA $4014
        0xEE, 0x03, 0x02,             // E029 INC $0203
        0x40,                         // E02C RTI
    };
    size_t last = size_t(m.spec.prg_banks) * 16384 - 8192;
    for (size_t i = 0; i < program.size(); ++i)
        m.image[prg_at(m.spec, last + i)] = program[i];
    set_vectors(m.image, m.spec, 0xE000, 0xE024, 0xE000);
    for (size_t a = 0; a < 0x2000; ++a)
        m.image[chr_at(m.spec, a)] = uint8_t(a * 37 + (a >> 4));
    m.console.reset(create());
    load(m.console.get(), m.image.data(), m.image.size());
    for (int i = 0; i < 3; ++i)
        run_frame(m.console.get());
    return m;
}

void BM_EmulatedFrame(benchmark::State& state)
{
    Machine m = busy_machine();
    for (auto _ : state)
        benchmark::DoNotOptimize(run_frame(m.console.get()));
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EmulatedFrame)->Unit(benchmark::kMicrosecond);

// 89,342 dots: one frame of the PPU without the CPU.
void BM_PpuFrameOfDots(benchmark::State& state)
{
    Machine m = busy_machine();
    Console* c = m.console.get();
    for (auto _ : state) {
        bool done = false;
        for (int i = 0; i < 89342; ++i)
            ppu_dot(c, done);
        benchmark::DoNotOptimize(done);
    }
    state.counters["dots/s"] = benchmark::Counter(double(state.iterations()) * 89342, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PpuFrameOfDots)->Unit(benchmark::kMicrosecond);

} // namespace
