// Frames of the demo cartridge walking through its scrolling level: the
// emulation alone (CPU, PPU, audio, mapper, frame runner), and one whole
// displayed frame as a headless run makes it (emulate with audio, compose the
// wide picture, build the final picture with Scale2x at 16:9). Both run a
// fixed number of frames from the same start, so every build measures the
// same stretch of the game. BM_DisplayedFrameRunAhead measures run-ahead's
// cost per displayed frame, BM_DisplayedFrame a whole displayed frame with
// every filter and TV effect, and BM_DisplayedFrameGhost the ghost's cost: a
// second machine replaying a run beside the game, its hero drawn over the
// picture.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "audio/apu.h"
#include "bench/both_threads_cpu.h"
#include "bench/demo_cartridge.h"
#include "core/process_state.h"
#include "frontend/state/ghost.h"
#include "frontend/state/movie.h"
#include "frontend/state/run_ahead.h"
#include "frontend/state/settings.h"
#include "game/frame_runner.h"
#include "game/machine.h"
#include "present/final_picture.h"
#include "render/render_mode.h"
#include "render/wide_frame.h"
#include "scene/compose.h"

namespace {

constexpr int MEASURED_FRAMES = 600;

// Title, world map, into the level, then walking right.
bool enter_level(benchmark::State& state)
{
    if (!start_demo()) {
        state.SkipWithError("demo cartridge not built at " PMB_DEMO_ROM);
        return false;
    }
    play_into_level();
    console->pad1_buttons = BUTTON_RIGHT;
    return true;
}

void report(benchmark::State& state)
{
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["scrolling"] = is_scrolling_level() ? 1 : 0;
}

void BM_DemoEmulation(benchmark::State& state)
{
    if (!enter_level(state))
        return;
    for (auto _ : state) {
        run_game_frame(machine, Cheats{});
        benchmark::DoNotOptimize(machine.audio.apu.sample_buffer[0]);
        machine.audio.apu.sample_count = 0;
    }
    report(state);
}
BENCHMARK(BM_DemoEmulation)->Unit(benchmark::kMicrosecond)->Iterations(MEASURED_FRAMES);

void BM_HeadlessFrame(benchmark::State& state)
{
    if (!enter_level(state))
        return;
    int width = 0, height = 0;
    for (auto _ : state) {
        run_game_frame(machine, Cheats{});
        machine.audio.apu.sample_count = 0;
        render_wide_frame(picture_choices(settings));
        benchmark::DoNotOptimize(build_final_picture(wide_frame.pixels, wide_frame.width, settings.filter,
                                                             settings.scanlines, shown_in_chosen_window(settings),
                                                             &width, &height));
    }
    report(state);
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond)->Iterations(MEASURED_FRAMES);

// One game frame, `ahead` frames run ahead of it, and the picture composed
// from those and made final as the settings and `shown` say.
const uint32_t* displayed_frame(int ahead, ShownSize shown)
{
    run_game_frame(machine, Cheats{});
    machine.audio.apu.sample_count = 0;
    run_ahead(ahead, console->pad1_buttons);
    render_wide_frame(picture_choices(settings));
    end_run_ahead();
    int width = 0, height = 0;
    return build_final_picture(wide_frame.pixels, wide_frame.width, settings.filter, settings.scanlines, shown, &width,
                               &height);
}

// The same displayed frame with run-ahead 0, 1 and 2: the hidden frames, the
// snapshot before them and putting it back after the picture is composed.
void BM_DisplayedFrameRunAhead(benchmark::State& state)
{
    if (!enter_level(state))
        return;
    const int ahead = int(state.range(0));
    const ShownSize shown = shown_in_chosen_window(settings);
    for (auto _ : state)
        benchmark::DoNotOptimize(displayed_frame(ahead, shown));
    report(state);
}
BENCHMARK(BM_DisplayedFrameRunAhead)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(MEASURED_FRAMES)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One displayed frame as the window makes it, the final picture shown in the
// default window (three times the frame): run-ahead 0 or 2, composing, and
// the filter and TV effect; cpu_ms adds the final picture's helper thread.
void BM_DisplayedFrame(benchmark::State& state, int ahead, int32_t aspect, int32_t filter, int32_t tv)
{
    if (!enter_level(state))
        return;
    settings.aspect = aspect;
    settings.picture_width = picture_width_for(aspect);
    settings.filter = filter;
    settings.scanlines = tv;
    const ShownSize shown = shown_in_chosen_window(settings);
    const BothThreadsCpu before = both_threads_cpu_now();
    for (auto _ : state)
        benchmark::DoNotOptimize(displayed_frame(ahead, shown));
    report_both_threads_cpu(state, before);
    report(state);
}

// BM_DisplayedFrame/ahead<N>/<filter><effect>/<aspect>, medians of five.
const bool displayed_frames_registered = [] {
    const char* const filters[FILTER_COUNT] = {"none", "scale2x", "scale3x", "scale4x", "scale6x"};
    const char* const effects[TV_EFFECT_COUNT] = {"", "_scanlines", "_crt"};
    for (int ahead : {0, 2})
        for (int32_t aspect : {ASPECT_16_9, ASPECT_21_9})
            for (int32_t filter = 0; filter < FILTER_COUNT; filter++)
                for (int32_t tv = 0; tv < TV_EFFECT_COUNT; tv++) {
                    const std::string name = "BM_DisplayedFrame/ahead" + std::to_string(ahead) + "/" +
                                             filters[filter] + effects[tv] + (aspect == ASPECT_16_9 ? "/16_9" : "/21_9");
                    benchmark::RegisterBenchmark(name.c_str(), BM_DisplayedFrame, ahead, aspect, filter, tv)
                        ->Unit(benchmark::kMicrosecond)
                        ->Iterations(MEASURED_FRAMES / 2)
                        ->Repetitions(5)
                        ->ReportAggregatesOnly(true);
                }
    return true;
}();

// The displayed frame at 16:9 without (0) and with (1) a ghost: its machine
// replays the player's own walk from the same state, so its hero is drawn
// over the player's in every frame.
void BM_DisplayedFrameGhost(benchmark::State& state)
{
    if (!enter_level(state))
        return;
    const bool with_ghost = state.range(0) != 0;
    if (with_ghost) {
        Movie movie;
        movie.cartridge = rom_image.mark;
        movie.rules = current_rules();
        take_movie_state(movie.state);
        movie.buttons.assign(MEASURED_FRAMES + 1, BUTTON_RIGHT);
        settings.ghost = 1;
        if (!start_ghost(ghost, std::move(movie))) {
            state.SkipWithError("the ghost did not start");
            return;
        }
    }
    const ShownSize shown = shown_in_chosen_window(settings);
    int width = 0, height = 0;
    for (auto _ : state) {
        run_game_frame(machine, Cheats{});
        machine.audio.apu.sample_count = 0;
        step_ghost(ghost);
        render_wide_frame(picture_choices(settings));
        draw_ghost();
        benchmark::DoNotOptimize(build_final_picture(wide_frame.pixels, wide_frame.width, settings.filter,
                                                     settings.scanlines, shown, &width, &height));
    }
    if (with_ghost && !ghost.running)
        state.SkipWithError("the ghost's run ended early");
    forget_ghost(ghost);
    report(state);
}
BENCHMARK(BM_DisplayedFrameGhost)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(MEASURED_FRAMES)
    ->Arg(0)
    ->Arg(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
