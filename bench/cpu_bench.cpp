#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/console.h"
#include "core/cpu.h"

namespace {

// A mapper 4 cartridge with 32 KiB of PRG (mapped straight at $8000) running
// a loop of loads, arithmetic, stores, read-modify-write, a subroutine call
// and a taken branch: work for the CPU alone, no PPU or audio registers.
std::vector<uint8_t> cpu_loop_image()
{
    std::vector<uint8_t> image(16 + 2 * 16384 + 8192, 0);
    std::memcpy(image.data(), "NES\x1A", 4);
    image[4] = 2;
    image[5] = 1;
    image[6] = 0x40;
    const uint8_t code[] = {
        0xA2, 0x00,       // $8000 LDX #$00
        0xBD, 0x00, 0x02, // $8002 LDA $0200,X
        0x69, 0x01,       // $8005 ADC #$01
        0x9D, 0x00, 0x02, // $8007 STA $0200,X
        0xE6, 0x10,       // $800A INC $10
        0xB1, 0x20,       // $800C LDA ($20),Y
        0x20, 0x20, 0x80, // $800E JSR $8020
        0xE8,             // $8011 INX
        0xD0, 0xEE,       // $8012 BNE $8002
        0x4C, 0x00, 0x80, // $8014 JMP $8000
    };
    uint8_t* prg = image.data() + 16;
    std::memcpy(prg, code, sizeof code);
    prg[0x20] = 0x60; // $8020 RTS
    prg[0x7FFC] = 0x00; // reset vector $8000
    prg[0x7FFD] = 0x80;
    return image;
}

void BM_CpuCycles(benchmark::State& state)
{
    std::vector<uint8_t> image = cpu_loop_image();
    Console* console = create();
    if (!load(console, image.data(), image.size())) {
        state.SkipWithError("image did not load");
        destroy(console);
        return;
    }
    uint64_t start = console->cycles;
    for (auto _ : state) {
        if (!run_frame(console)) {
            state.SkipWithError("CPU stopped");
            break;
        }
    }
    // Items are emulated CPU cycles.
    state.SetItemsProcessed(static_cast<int64_t>(console->cycles - start));
    destroy(console);
}
BENCHMARK(BM_CpuCycles)->Unit(benchmark::kMillisecond);

} // namespace
