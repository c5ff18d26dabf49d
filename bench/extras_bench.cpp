// What the extras and the colour overrides cost on a 21:9 frame. Level frames
// of the demo's lava level (heat shimmer) and star-sky level (twinkling
// stars) are composed with the extras setting off and on, side by side; the
// whole PPU picture is read through ppu_pixel_colour, with the recolour
// window's palette loaded, next to a plain palette lookup of the same pixels.
#include <benchmark/benchmark.h>

#include "bench/demo_cartridge.h"
#include "core/process_state.h"
#include "frontend/state/settings.h"
#include "game/frame_runner.h"
#include "game/machine.h"
#include "game/rom_patches.h"
#include "present/palette.h"
#include "render/render_mode.h"
#include "render/wide_frame.h"
#include "scene/compose.h"

namespace {

constexpr int LEVEL_LAVA = 0x10, LEVEL_STARS = 0x11;
constexpr int WIDTH_21_9 = 560;

bool enter_level(int level)
{
    if (!start_demo() || !apply_warp_patch(rom_image.prg, rom_image.prg_size, level))
        return false;
    play(60, 0);
    play(4, BUTTON_START);
    play(30, 0);
    play(4, BUTTON_A);
    play(60, 0);
    settings.picture_width = WIDTH_21_9;
    return is_scrolling_level() && console->ram[0x077A] == level;
}

// range(0): the level; range(1): the extras setting.
void BM_LevelFrameWithExtras(benchmark::State& state)
{
    if (!enter_level(int(state.range(0)))) {
        state.SkipWithError("the demo cartridge did not reach the level");
        return;
    }
    settings.extras = int(state.range(1));
    for (auto _ : state) {
        ++machine.knowledge.frame_counter; // the shimmer and the twinkle move on
        render_wide_frame(picture_choices(settings));
        benchmark::DoNotOptimize(wide_frame.pixels[0]);
    }
}
BENCHMARK(BM_LevelFrameWithExtras)
    ->Args({LEVEL_LAVA, 0})
    ->Args({LEVEL_LAVA, 1})
    ->Args({LEVEL_STARS, 0})
    ->Args({LEVEL_STARS, 1})
    ->Unit(benchmark::kMicrosecond);

void load_window_palette()
{
    const uint8_t entries[][2] = {{1, 0x18}, {2, 0x08}, {3, 0x02}, {9, 0x28}, {10, 0x08}, {11, 0x02}};
    for (const auto& e : entries)
        console->palette[e[0]] = e[1];
    for (int i = 0; i < FRAME_WIDTH * FRAME_HEIGHT; ++i)
        console->index_frame[i] = uint8_t((i * 7 + i / 256) % 3 ? 0x08 : 0x18);
}

[[gnu::noinline]] uint32_t plain_colour(int x, int y)
{
    return current_palette[console->index_frame[y * FRAME_WIDTH + x] & 0x3F];
}

// range(0): 0 a plain lookup called per pixel, as ppu_pixel_colour was before
// it had overrides; through ppu_pixel_colour 1 on an ordinary screen, 2 with
// the window's palette loaded.
void BM_WholePpuPicture(benchmark::State& state)
{
    if (!start_demo()) {
        state.SkipWithError("demo cartridge not built at " PMB_DEMO_ROM);
        return;
    }
    play(60, 0);
    if (state.range(0) == 2)
        load_window_palette();
    const bool overrides = state.range(0) != 0;
    for (auto _ : state) {
        ++machine.knowledge.frame_counter; // the window is analysed again each frame
        uint32_t sum = 0;
        for (int y = 0; y < FRAME_HEIGHT; ++y)
            for (int x = 0; x < FRAME_WIDTH; ++x)
                sum += overrides ? ppu_pixel_colour(x, y) : plain_colour(x, y);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_WholePpuPicture)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
