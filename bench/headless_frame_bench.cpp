// One whole displayed frame as a headless run makes it: emulate (CPU, PPU,
// audio), compose the wide picture and build the final picture at the
// default settings, on the demo cartridge walking through its scrolling level.
#include <benchmark/benchmark.h>

#include "audio/apu.h"
#include "bench/demo_cartridge.h"
#include "core/process_state.h"
#include "game/frame_runner.h"
#include "present/final_picture.h"
#include "render/compose.h"
#include "render/wide_frame.h"

namespace {

void BM_HeadlessFrame(benchmark::State& state)
{
    if (!start_demo()) {
        state.SkipWithError("demo cartridge not built at " PMB_DEMO_ROM);
        return;
    }
    // Title, world map, into the level.
    play(30, 0);
    play(1, BUTTON_START);
    play(60, 0);
    play(1, BUTTON_A);
    play(120, 0);
    console->pad1_buttons = BUTTON_RIGHT;
    int width = 0, height = 0;
    for (auto _ : state) {
        run_game_frame(console);
        apu.sample_count = 0;
        render_wide_frame();
        benchmark::DoNotOptimize(build_final_picture(wide_frame.pixels, wide_frame.width, &width, &height));
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["scrolling"] = is_scrolling_level() ? 1 : 0;
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

} // namespace
