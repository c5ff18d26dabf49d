#include "frontend/headless/headless.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <SDL.h>

#include "audio/apu.h"
#include "audio/wav.h"
#include "core/file_replace.h"
#include "frontend/headless/debug_dumps.h"
#include "frontend/headless/touch_shot.h"
#include "frontend/shell/console_start.h"
#include "frontend/shell/output_check.h"
#include "frontend/state/counted_frames.h"
#include "frontend/state/movie.h"
#include "frontend/state/run_ahead.h"
#include "frontend/state/save_state.h"
#include "frontend/state/settings.h"
#include "frontend/ui/controller_setup.h"
#include "frontend/ui/hold_marker.h"
#include "frontend/ui/level_timer_display.h"
#include "frontend/ui/menu.h"
#include "game/env_switches.h"
#include "game/frame_runner.h"
#include "game/machine.h"
#include "game/memory_map.h"
#include "present/bmp_file.h"
#include "present/palette.h"
#include "render/wide_frame.h"
#include "render/wide_view.h"
#include "scene/compose.h"

namespace {

// Frames counted across the whole run for PMB_SHOTEVERY.
uint32_t shot_counter = 0;

// What a run writes as it goes: the sound, and the pictures of PMB_SHOTEVERY,
// whose names are only known frame by frame.
struct RunOutputs {
    const StartOptions& options;
    WavWriter wav{};
    bool shot_refused = false;
};

void write_shot(const std::string& path, RunOutputs& out)
{
    const std::string refusal = output_refusal(path, out.options.rom_file, out.options.rom_path);
    if (!refusal.empty()) {
        fprintf(stderr, "%s\n", refusal.c_str());
        out.shot_refused = true;
        return;
    }
    write_bmp(path.c_str(), wide_frame.pixels, wide_frame.width, FRAME_HEIGHT);
}

// The NES picture as the PPU made it, through the current palette, for the
// companion of the screenshot.
uint32_t nes_frame_pixels[FRAME_WIDTH * FRAME_HEIGHT];

// Composes the picture the window would show now: with run-ahead, that of
// the frames ahead, except while rewinding. With `nes_frame` the PPU's own
// picture of the same frame is kept too.
void compose_shown_frame(bool rewinding, bool nes_frame)
{
    run_ahead(rewinding ? 0 : settings.runahead);
    render_wide_frame(picture_choices(settings));
    if (nes_frame)
        for (int i = 0; i < FRAME_WIDTH * FRAME_HEIGHT; ++i)
            nes_frame_pixels[i] = current_palette[console->index_frame[i] & 63];
    end_run_ahead();
}

void run_script_frame(bool rewind, const EnvSwitches& switches, RunOutputs& out)
{
    if (rewind)
        rewind_counted(1);
    else
        run_counted_frame();
    if (switches.render_all)
        compose_shown_frame(rewind, false);
    if (switches.shot_every && ++shot_counter % uint32_t(switches.shot_every) == 0) {
        compose_shown_frame(rewind, false);
        char name[32];
        snprintf(name, sizeof name, "/f%05d.bmp", int(shot_counter));
        write_shot(switches.shot_dir + name, out);
    }
    const LevelTimer& timer = machine.knowledge.level_timer;
    if (out.options.timer && timer.ended)
        printf("level %d frames %u\n", timer.level, unsigned(timer.frames));
    ApuState& apu = machine.audio.apu;
    wav_append(out.wav, apu.sample_buffer, apu.sample_count);
    apu.sample_count = 0;
}

// True when the script's last frame was a rewind step: a player would be
// holding rewind as the picture is taken.
bool run_script(const char* script_path, RunOutputs& out)
{
    FILE* script = script_path ? fopen(script_path, "r") : nullptr;
    if (!script)
        return false;
    char line[128];
    bool rewound = false;
    while (fgets(line, sizeof line, script)) {
        int frames;
        uint8_t buttons;
        bool rewind;
        if (!parse_script_line(line, frames, buttons, rewind))
            continue;
        console->pad1_buttons = buttons;
        for (int i = 0; i < frames; ++i)
            run_script_frame(rewind, env_switches, out);
        if (frames > 0)
            rewound = rewind;
    }
    fclose(script);
    return rewound;
}

// The movie being played, to its end, in place of a script.
void play_movie_frames(RunOutputs& out)
{
    while (movie_mode() == MovieMode::playing)
        run_script_frame(false, env_switches, out);
}

// The plain NES frame's file beside the screenshot.
std::string companion_path(const char* screenshot_path) { return std::string(screenshot_path) + ".nes.bmp"; }

// Every file the run is told to write by name, the save slot among them.
std::vector<std::string> named_outputs(const StartOptions& options, const EnvSwitches& switches)
{
    std::vector<std::string> paths = {options.screenshot_path, companion_path(options.screenshot_path)};
    for (const char* path : {options.wav_path, options.record_path})
        if (path)
            paths.push_back(path);
    for (const std::optional<std::string>* path : {&switches.ram_dump, &switches.touch_shot, &switches.sprite_free_dump})
        if (*path)
            paths.push_back(**path);
    char slot[sizeof settings.base_path + 32];
    if (switches.save_slot >= 0 && slot_path(switches.save_slot, slot, sizeof slot))
        paths.push_back(slot);
    return paths;
}

// Saves slot 9 in a directory of its own, plays on for two seconds, loads it
// back and checks that both RAMs are as they were at the save.
void run_state_test(FILE* out)
{
    constexpr int SLOT = 9;
    constexpr int FRAMES = 120;
    char kept_base[sizeof settings.base_path];
    std::memcpy(kept_base, settings.base_path, sizeof kept_base);
    std::error_code ignored;
    // One folder per process, so that runs side by side never share slot 9.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path(ignored) / ("pimbly-statetest-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir, ignored);

    static uint8_t ram[sizeof console->ram];
    static uint8_t cart_ram[PRG_RAM_SIZE];
    bool saved = set_folder(settings.base_path, (dir.string() + "/").c_str()) && save_slot(SLOT);
    std::memcpy(ram, console->ram, sizeof ram);
    std::memcpy(cart_ram, console->map.mmc3.prg_ram, sizeof cart_ram);
    for (int i = 0; i < FRAMES; ++i)
        run_game_frame(machine, cheats);
    bool loaded = load_slot(SLOT) == SlotLoad::loaded;
    bool restored = std::memcmp(ram, console->ram, sizeof ram) == 0 &&
                    std::memcmp(cart_ram, console->map.mmc3.prg_ram, sizeof cart_ram) == 0;
    fprintf(out, "statetest save=%d load=%d ram_restored=%d\n", saved, loaded, restored);
    std::memcpy(settings.base_path, kept_base, sizeof kept_base);
    std::filesystem::remove_all(dir, ignored);
}

} // namespace

bool parse_script_line(const char* line, int& frames, uint8_t& buttons, bool& rewind)
{
    char word[32] = "";
    if (sscanf(line, "%d %31s", &frames, word) < 1)
        return false;
    buttons = 0;
    rewind = false;
    for (const char* p = word; *p; ++p) {
        switch (*p) {
        case 'A': buttons |= BUTTON_A; break;
        case 'B': buttons |= BUTTON_B; break;
        case 's': buttons |= BUTTON_SELECT; break;
        case 'S': buttons |= BUTTON_START; break;
        case 'U': buttons |= BUTTON_UP; break;
        case 'D': buttons |= BUTTON_DOWN; break;
        case 'L': buttons |= BUTTON_LEFT; break;
        case 'R': buttons |= BUTTON_RIGHT; break;
        case 'W': rewind = true; break;
        default: break;
        }
    }
    return true;
}

int run_headless(const StartOptions& options)
{
    // A cut directory would read and write states somewhere else entirely.
    const EnvSwitches& switches = env_switches;
    if (switches.state_dir) {
        if (!set_folder(settings.base_path, switches.state_dir->c_str())) {
            fprintf(stderr, "PMB_STATEDIR is too long\n");
            return 1;
        }
        remove_stale_temporaries(saves_folder().c_str());
    }
    const std::string refused = output_refusals(named_outputs(options, switches), options.rom_file, options.rom_path);
    if (!refused.empty()) {
        fputs(refused.c_str(), stderr);
        return 1;
    }
    RunOutputs out{options};
    if (options.wav_path)
        wav_open(out.wav, options.wav_path);
    if (switches.load_slot >= 0)
        load_slot(switches.load_slot);

    bool rewound = false;
    if (movie_mode() == MovieMode::playing)
        play_movie_frames(out);
    else
        rewound = run_script(options.script_path, out);
    wav_close(out.wav);
    const bool movie_kept = movie_mode() != MovieMode::recording || stop_recording();
    if (!movie_kept)
        fputs("Couldn't save movie\n", stderr);

    if (switches.save_slot >= 0)
        save_slot(switches.save_slot);

    if (switches.object_dump)
        dump_objects(stderr, console);
    if (switches.pixel_dump)
        dump_pixels(stderr, console, switches.pixel_dump->c_str());
    if (switches.oam_dump)
        dump_oam(stderr, console);
    if (switches.ram_dump)
        dump_ram(switches.ram_dump->c_str(), console);

    compose_shown_frame(rewound, true);
    if (rewound)
        draw_hold_marker(true);
    if (settings.timer)
        draw_level_timer(machine.knowledge.level_timer);
    if (switches.sound_debug)
        apu_print_write_counts(stderr, machine.audio.write_counts);
    if (switches.state_test)
        run_state_test(stderr);
    if (switches.menu && menu_show(switches.menu->page, switches.menu->cursor))
        draw_menu();

    int width = 0, height = 0;
    const uint32_t* picture = build_shown_picture(width, height, SDL_GetTicks());
    // Checks read both pictures, so the run only counts when both were written.
    bool saved = write_bmp(options.screenshot_path, picture, width, height);
    saved = write_bmp(companion_path(options.screenshot_path).c_str(), nes_frame_pixels, FRAME_WIDTH, FRAME_HEIGHT) &&
            saved;

    printf("view_x=%d cam_x=%d cam_y=%d ", wide_view.view_x, wide_view.cam_x, wide_view.cam_y);
    if (switches.touch_shot)
        write_touch_shot(switches.touch_shot->c_str(), picture, width, height, wide_frame.width, stderr);
    printf("%s %dx%d level=%d scrolling=%d -> %s\n", saved ? "saved" : "FAILED", width, height,
           console->ram[RAM_LEVEL], is_scrolling_level() ? 1 : 0, options.screenshot_path);
    return saved && movie_kept && !out.shot_refused && movie_result() != MovieResult::out_of_sync ? 0 : 1;
}
