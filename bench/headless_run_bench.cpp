// Whole headless frames in each render mode at 16:9, as a headless run with
// every frame composed makes them: the game frame with its sound, then the
// wide picture. Each scene is entered first and then measured over a fixed
// stretch of frames, so every build measures the same frames. Beside each,
// the same stretch emulated only, so the difference is the composing.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "audio/apu.h"
#include "bench/demo_cartridge.h"
#include "core/process_state.h"
#include "frontend/shell/rom_file.h"
#include "frontend/state/settings.h"
#include "game/frame_runner.h"
#include "game/machine.h"
#include "game/rom_patches.h"
#include "present/palette.h"
#include "render/picture_hold.h"
#include "render/wide_frame.h"
#include "render/wide_view.h"
#include "scene/compose.h"
#include "scene/sprite_free.h"

namespace {

constexpr int MEASURED_FRAMES = 600;
constexpr int WIDTH_16_9 = 432;

enum Scene { TITLE, WORLD_MAP, LEVEL, ROOM, BRIGHT_ROOM, ARENA, BUSY_CARTRIDGE };

const char* const SCENE_NAMES[] = {"title", "world_map", "level", "room", "bright_room", "arena", "busy_cartridge"};

// The busy test cartridge as the running game.
bool start_busy()
{
    destroy(console);
    console = nullptr;
    std::free(rom_image.data);
    rom_image = RomImage{};
    if (read_rom_file(PMB_BUSY_ROM, rom_image) != RomCheck::ok)
        return false;
    console = create();
    if (!console || !load(console, rom_image.data, rom_image.length))
        return false;
    settings = Settings{};
    rebuild_palette(settings.colours);
    install_console(machine, console);
    apply_audio_settings(settings);
    return true;
}

// Every world-map entrance leading to `level`: title, map, into the level.
bool enter(int level, uint8_t buttons)
{
    if (!start_demo() || !apply_warp_patch(rom_image.prg, rom_image.prg_size, level))
        return false;
    play_into_level();
    console->pad1_buttons = buttons;
    return true;
}

bool start_scene(Scene scene)
{
    forget_wide_picture();
    forget_scenery();
    bool ok = false;
    switch (scene) {
    case TITLE:
        ok = start_demo();
        if (ok)
            play(60, 0);
        break;
    case WORLD_MAP:
        ok = start_demo();
        if (ok)
            play_to_world_map();
        break;
    case LEVEL: ok = enter(2, BUTTON_RIGHT); break;
    case ROOM: ok = enter(4, BUTTON_RIGHT); break;
    case BRIGHT_ROOM: ok = enter(0x53, 0); break;
    case ARENA: ok = enter(0x46, 0); break;
    case BUSY_CARTRIDGE:
        ok = start_busy();
        if (ok)
            play(10, 0);
        break;
    }
    settings.picture_width = WIDTH_16_9;
    return ok;
}

void report(benchmark::State& state)
{
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["mode"] = double(int(wide_view.mode));
}

// The scene the benchmark's argument names, labelled; false when its
// cartridge is not built.
bool begin(benchmark::State& state, Scene scene)
{
    state.SetLabel(SCENE_NAMES[scene]);
    if (start_scene(scene))
        return true;
    state.SkipWithError("cartridge not built");
    return false;
}

void BM_HeadlessRun(benchmark::State& state)
{
    if (!begin(state, Scene(state.range(0))))
        return;
    for (auto _ : state) {
        run_game_frame(machine, Cheats{});
        machine.audio.apu.sample_count = 0;
        render_wide_frame(picture_choices(settings));
        benchmark::DoNotOptimize(wide_frame.pixels[0]);
    }
    report(state);
}

void BM_SceneEmulation(benchmark::State& state)
{
    if (!begin(state, Scene(state.range(0))))
        return;
    for (auto _ : state) {
        run_game_frame(machine, Cheats{});
        benchmark::DoNotOptimize(machine.audio.apu.sample_buffer[0]);
        machine.audio.apu.sample_count = 0;
    }
    render_wide_frame(picture_choices(settings));
    report(state);
}

void scenes(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMicrosecond)->Iterations(MEASURED_FRAMES)->Repetitions(3)->ReportAggregatesOnly(true);
    for (int s = TITLE; s <= BUSY_CARTRIDGE; ++s)
        b->Arg(s);
}
BENCHMARK(BM_HeadlessRun)->Apply(scenes);
BENCHMARK(BM_SceneEmulation)->Apply(scenes);

// One screen-mode frame composed again and again: the title's and the bright
// room's, at 16:9 and 21:9.
void BM_ScreenModeFrame(benchmark::State& state)
{
    if (!begin(state, state.range(0) ? BRIGHT_ROOM : TITLE))
        return;
    settings.picture_width = int(state.range(1));
    for (auto _ : state) {
        render_wide_frame(picture_choices(settings));
        benchmark::DoNotOptimize(wide_frame.pixels[0]);
    }
    state.counters["mode"] = double(int(wide_view.mode));
}
BENCHMARK(BM_ScreenModeFrame)->Unit(benchmark::kMicrosecond)->ArgsProduct({{0, 1}, {432, 560}});

} // namespace
