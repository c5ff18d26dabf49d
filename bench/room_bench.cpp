// A room-mode frame's composition on the demo cartridge's open-air room at
// the widest picture: the room rebuilt from its map, checked against the PPU
// picture, the sprite-free picture with the walking enemy painted out, and
// the game's picture pasted in the middle.
#include <benchmark/benchmark.h>

#include "bench/demo_cartridge.h"
#include "core/process_state.h"
#include "frontend/state/settings.h"
#include "game/rom_patches.h"
#include "render/wide_frame.h"
#include "render/wide_view.h"
#include "scene/compose.h"

namespace {

constexpr int LEVEL_ROOM2 = 4;

void BM_RoomModeFrame(benchmark::State& state)
{
    if (!start_demo() || !apply_warp_patch(rom_image.prg, rom_image.prg_size, LEVEL_ROOM2)) {
        state.SkipWithError("demo cartridge not built at " PMB_DEMO_ROM);
        return;
    }
    settings.picture_width = int(state.range(0));
    // Title, world map, into the room; the walker has just moved.
    play_into_level();
    for (auto _ : state) {
        render_wide_frame(picture_choices(settings));
        benchmark::DoNotOptimize(wide_frame.pixels[0]);
    }
    state.counters["room"] = wide_view.mode == RenderMode::room ? 1 : 0;
}
BENCHMARK(BM_RoomModeFrame)->Arg(560)->Unit(benchmark::kMicrosecond);

} // namespace
