#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/console.h"
#include "frontend/settings.h"
#include "core/process_state.h"
#include "present/palette.h"
#include "render/compose.h"
#include "render/wide_frame.h"
#include "tests/support/rom_builder.h"

namespace {

// Screen mode: a non-level screen with a busy, bright picture, so the darkness
// fallback samples every pixel it may but blacks nothing out.
void BM_RenderWideFrameScreenMode(benchmark::State& state)
{
    RomSpec spec;
    std::vector<uint8_t> image = build_rom(spec);
    Console* machine = create();
    load(machine, image.data(), image.size());
    std::memset(machine->ram, 0, sizeof machine->ram);
    for (int i = 0; i < FRAME_WIDTH * FRAME_HEIGHT; ++i)
        machine->index_frame[i] = uint8_t(0x20 + (i * 7 + i / 256) % 28);
    Console* saved = console;
    console = machine;
    settings.colours = 0;
    rebuild_palette();
    settings.picture_width = int(state.range(0));

    for (auto _ : state) {
        render_wide_frame();
        benchmark::DoNotOptimize(wide_frame.pixels[0]);
    }

    console = saved;
    destroy(machine);
}
BENCHMARK(BM_RenderWideFrameScreenMode)->Arg(256)->Arg(432)->Arg(560)->Unit(benchmark::kMicrosecond);

} // namespace
