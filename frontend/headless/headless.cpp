#include "frontend/headless/headless.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <SDL.h>

#include "audio/apu.h"
#include "audio/wav.h"
#include "frontend/headless/debug_dumps.h"
#include "frontend/headless/touch_shot.h"
#include "frontend/shell/console_start.h"
#include "frontend/state/counted_frames.h"
#include "frontend/state/movie.h"
#include "frontend/state/run_ahead.h"
#include "frontend/state/save_state.h"
#include "frontend/state/settings.h"
#include "frontend/ui/controller_setup.h"
#include "frontend/ui/hold_marker.h"
#include "frontend/ui/menu.h"
#include "game/frame_runner.h"
#include "game/machine.h"
#include "game/memory_map.h"
#include "present/bmp_file.h"
#include "present/palette.h"
#include "render/compose.h"
#include "render/wide_frame.h"

namespace {

// Frames counted across the whole run for PMB_SHOTEVERY.
uint32_t shot_counter = 0;

struct FrameHooks {
    bool render_all;
    int shot_every; // 0: off
    std::string shot_dir;
};

FrameHooks read_frame_hooks()
{
    FrameHooks hooks{};
    hooks.render_all = getenv("PMB_RENDERALL") != nullptr;
    if (const char* every = getenv("PMB_SHOTEVERY")) {
        // Only a positive number asks for shots; anything else is ignored.
        int n = atoi(every);
        hooks.shot_every = n > 0 ? n : 0;
    }
    const char* dir = getenv("PMB_SHOTDIR");
    hooks.shot_dir = dir ? dir : ".";
    return hooks;
}

void write_wide_frame(const char* path)
{
    write_bmp(path, wide_frame.pixels, wide_frame.width, FRAME_HEIGHT);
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
    render_wide_frame();
    if (nes_frame)
        for (int i = 0; i < FRAME_WIDTH * FRAME_HEIGHT; ++i)
            nes_frame_pixels[i] = current_palette[console->index_frame[i] & 63];
    end_run_ahead();
}

void run_script_frame(bool rewind, const FrameHooks& hooks, WavWriter& wav)
{
    if (rewind)
        rewind_counted(1);
    else
        run_counted_frame();
    if (hooks.render_all)
        compose_shown_frame(rewind, false);
    if (hooks.shot_every && ++shot_counter % uint32_t(hooks.shot_every) == 0) {
        compose_shown_frame(rewind, false);
        char name[32];
        snprintf(name, sizeof name, "/f%05d.bmp", int(shot_counter));
        write_wide_frame((hooks.shot_dir + name).c_str());
    }
    ApuState& apu = machine.audio.apu;
    wav_append(wav, apu.sample_buffer, apu.sample_count);
    apu.sample_count = 0;
}

// True when the script's last frame was a rewind step: a player would be
// holding rewind as the picture is taken.
bool run_script(const char* script_path, WavWriter& wav)
{
    FILE* script = script_path ? fopen(script_path, "r") : nullptr;
    if (!script)
        return false;
    FrameHooks hooks = read_frame_hooks();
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
            run_script_frame(rewind, hooks, wav);
        if (frames > 0)
            rewound = rewind;
    }
    fclose(script);
    return rewound;
}

// The movie being played, to its end, in place of a script.
void play_movie_frames(WavWriter& wav)
{
    FrameHooks hooks = read_frame_hooks();
    while (movie_mode() == MovieMode::playing)
        run_script_frame(false, hooks, wav);
}

int env_slot(const char* name)
{
    const char* value = getenv(name);
    return value ? atoi(value) : -1;
}

bool write_nes_frame(const char* screenshot_path)
{
    return write_bmp((std::string(screenshot_path) + ".nes.bmp").c_str(), nes_frame_pixels, FRAME_WIDTH,
                     FRAME_HEIGHT);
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
    WavWriter wav{};
    if (options.wav_path)
        wav_open(wav, options.wav_path);
    // A cut directory would read and write states somewhere else entirely.
    if (const char* dir = getenv("PMB_STATEDIR"); dir && !set_folder(settings.base_path, dir)) {
        fprintf(stderr, "PMB_STATEDIR is too long\n");
        return 1;
    }
    int load = env_slot("PMB_LOAD");
    if (load >= 0)
        load_slot(load);

    bool rewound = false;
    if (movie_mode() == MovieMode::playing)
        play_movie_frames(wav);
    else
        rewound = run_script(options.script_path, wav);
    wav_close(wav);
    const bool movie_kept = movie_mode() != MovieMode::recording || stop_recording();
    if (!movie_kept)
        fputs("Couldn't save movie\n", stderr);

    int save = env_slot("PMB_SAVE");
    if (save >= 0)
        save_slot(save);

    if (getenv("PMB_OBJDBG"))
        dump_objects(stderr, console);
    if (const char* spec = getenv("PMB_PIXDBG"))
        dump_pixels(stderr, console, spec);
    if (getenv("PMB_OAMDBG"))
        dump_oam(stderr, console);
    if (const char* path = getenv("PMB_RAMDUMP"))
        dump_ram(path, console);

    compose_shown_frame(rewound, true);
    if (rewound)
        draw_hold_marker(true);
    if (getenv("PMB_SNDDBG"))
        apu_print_write_counts(stderr, machine.audio.write_counts);
    if (getenv("PMB_STATETEST"))
        run_state_test(stderr);
    if (const char* shown = getenv("PMB_MENU")) {
        int page = 0, cursor = 0;
        if (sscanf(shown, "%d,%d", &page, &cursor) == 2 && menu_show(page, cursor))
            draw_menu();
    }

    int width = 0, height = 0;
    const uint32_t* picture = build_shown_picture(width, height, SDL_GetTicks());
    // Checks read both pictures, so the run only counts when both were written.
    bool saved = write_bmp(options.screenshot_path, picture, width, height);
    saved = write_nes_frame(options.screenshot_path) && saved;

    printf("view_x=%d cam_x=%d cam_y=%d ", wide_view.view_x, wide_view.cam_x, wide_view.cam_y);
    if (const char* path = getenv("PMB_TOUCHSHOT"))
        write_touch_shot(path, picture, width, height, wide_frame.width, stderr);
    printf("%s %dx%d level=%d scrolling=%d -> %s\n", saved ? "saved" : "FAILED", width, height,
           console->ram[RAM_LEVEL], is_scrolling_level() ? 1 : 0, options.screenshot_path);
    return saved && movie_kept && movie_result() != MovieResult::out_of_sync ? 0 : 1;
}
