// A world-map frame at 21:9: the nametable analysed and the sides synthesised
// from scratch, as every displayed frame on the world map does.
#include <benchmark/benchmark.h>

#include "bench/demo_cartridge.h"
#include "frontend/state/settings.h"
#include "render/wide_frame.h"
#include "render/wide_view.h"
#include "scene/compose.h"

namespace {

void BM_WorldMapFrame(benchmark::State& state)
{
    if (!start_demo()) {
        state.SkipWithError("demo cartridge not built at " PMB_DEMO_ROM);
        return;
    }
    play_to_world_map();
    settings.picture_width = int(state.range(0));
    for (auto _ : state) {
        render_wide_frame(picture_choices(settings));
        benchmark::DoNotOptimize(wide_frame.pixels[0]);
    }
    state.counters["world_map_mode"] = wide_view.mode == RenderMode::world_map ? 1 : 0;
}
BENCHMARK(BM_WorldMapFrame)->Arg(560)->Unit(benchmark::kMicrosecond);

} // namespace
