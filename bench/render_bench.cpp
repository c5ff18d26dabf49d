// Screen-mode composition: frames of a picture that is no scrolling level.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/console.h"
#include "core/process_state.h"
#include "frontend/state/settings.h"
#include "present/palette.h"
#include "render/wide_frame.h"
#include "scene/compose.h"
#include "scene/extend.h"
#include "tests/support/rom_builder.h"

namespace {

// A console of a built cartridge, running in place of the process's own while
// a benchmark lasts, with a PPU picture that `index_of(x, y)` paints.
struct PaintedScreen {
    std::vector<uint8_t> image = build_rom(RomSpec{});
    Console* machine = create();
    Console* saved = console;

    template <class IndexOf> explicit PaintedScreen(IndexOf index_of)
    {
        load(machine, image.data(), image.size());
        std::memset(machine->ram, 0, sizeof machine->ram);
        for (int y = 0; y < FRAME_HEIGHT; ++y)
            for (int x = 0; x < FRAME_WIDTH; ++x)
                machine->index_frame[y * FRAME_WIDTH + x] = index_of(x, y);
        console = machine;
        settings.colours = 0;
        rebuild_palette(settings.colours);
    }
    ~PaintedScreen()
    {
        console = saved;
        destroy(machine);
    }
};

// A busy, bright picture, so the darkness fallback samples every pixel it
// may but blacks nothing out.
void BM_RenderWideFrameScreenMode(benchmark::State& state)
{
    PaintedScreen screen([](int x, int y) {
        const int i = y * FRAME_WIDTH + x;
        return uint8_t(0x20 + (i * 7 + i / 256) % 28);
    });
    settings.picture_width = int(state.range(0));
    for (auto _ : state) {
        render_wide_frame(picture_choices(settings));
        benchmark::DoNotOptimize(wide_frame.pixels[0]);
    }
}
BENCHMARK(BM_RenderWideFrameScreenMode)->Arg(256)->Arg(432)->Arg(560)->Unit(benchmark::kMicrosecond);

// Side bands for a busy screen: a night sky with stars over ground in as many
// colours as a console picture can hold (25), scattered so that nothing
// repeats and every band below the sky falls back to its costliest fill, the
// histogram of the edge colours.
void BM_ExtendScene(benchmark::State& state)
{
    PaintedScreen screen([](int x, int y) {
        uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
        h ^= h >> 13;
        if (y < 110)
            return uint8_t(h % 97 == 0 ? 0x30 : 0x0F);
        return uint8_t(0x11 + h % 23);
    });
    std::memset(screen.machine->oam, 0xFF, sizeof screen.machine->oam); // no sprites
    wide_frame.width = int(state.range(0));
    for (auto _ : state) {
        // As a composed frame reads the picture: through colours held for it.
        hold_ppu_colours();
        extend_scene(centre_offset(wide_frame.width));
        release_ppu_colours();
        benchmark::DoNotOptimize(wide_frame.pixels[0]);
    }
}
BENCHMARK(BM_ExtendScene)->Arg(432)->Arg(560)->Unit(benchmark::kMicrosecond);

} // namespace
