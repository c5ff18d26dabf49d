#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/console.h"
#include "core/process_state.h"
#include "present/palette.h"
#include "render/wide_frame.h"
#include "scene/extend.h"
#include "tests/support/rom_builder.h"

namespace {

// Side bands for a busy screen: a night sky with stars over ground in as many
// colours as a console picture can hold (25), scattered so that nothing
// repeats and every band below the sky falls back to its costliest fill, the
// histogram of the edge colours.
void BM_ExtendScene(benchmark::State& state)
{
    RomSpec spec;
    std::vector<uint8_t> image = build_rom(spec);
    Console* machine = create();
    load(machine, image.data(), image.size());
    std::memset(machine->ram, 0, sizeof machine->ram);
    std::memset(machine->oam, 0xFF, sizeof machine->oam);
    for (int y = 0; y < FRAME_HEIGHT; ++y)
        for (int x = 0; x < FRAME_WIDTH; ++x) {
            uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
            h ^= h >> 13;
            uint8_t colour = y < 110 ? 0x0F : uint8_t(0x11 + h % 23);
            if (y < 110 && h % 97 == 0)
                colour = 0x30;
            machine->index_frame[y * FRAME_WIDTH + x] = colour;
        }
    Console* saved = console;
    console = machine;
    settings.colours = 0;
    rebuild_palette();
    wide_frame.width = int(state.range(0));

    for (auto _ : state) {
        extend_scene(centre_offset(wide_frame.width));
        benchmark::DoNotOptimize(wide_frame.pixels[0]);
    }

    console = saved;
    destroy(machine);
}
BENCHMARK(BM_ExtendScene)->Arg(432)->Arg(560)->Unit(benchmark::kMicrosecond);

} // namespace
