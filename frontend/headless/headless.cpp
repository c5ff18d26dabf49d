#include "frontend/headless/headless.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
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
#include "frontend/headless/video_progress.h"
#include "frontend/shell/console_start.h"
#include "frontend/shell/file_faults.h"
#include "frontend/shell/output_check.h"
#include "frontend/shell/regular_file.h"
#include "frontend/state/clip_encoder.h"
#include "frontend/state/counted_frames.h"
#include "frontend/state/ghost.h"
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
#include "present/png_file.h"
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
    bool shot_failed = false; // one of those pictures was refused or not written
    ClipEncoder* video = nullptr; // encoding on its own thread; the file is opened at the first frame
    bool video_failed = false;
    int64_t video_frames = 0;    // handed to the encoder
    int64_t video_total = 0;     // frames the run will have, 0 when not known
    std::chrono::steady_clock::time_point video_start{};
};

// A file the run could not write is said on standard error, naming it and
// what stood in the way; the run then ends with 1. Gives `written`.
bool said_if_unwritten(bool written, const char* what, const std::string& path)
{
    if (!written)
        fprintf(stderr, "Couldn't write %s to %s: %s.\n", what, path.c_str(), write_fault(path.c_str(), errno).c_str());
    return written;
}

void write_shot(const std::string& path, RunOutputs& out)
{
    // One line for the first picture that fails: the next ones would only repeat it.
    if (out.shot_failed)
        return;
    const std::string refusal = output_refusal(path, out.options.rom_file, out.options.rom_path);
    if (!refusal.empty()) {
        fprintf(stderr, "%s\n", refusal.c_str());
        out.shot_failed = true;
        return;
    }
    out.shot_failed = !said_if_unwritten(write_bmp(path.c_str(), wide_frame.pixels, wide_frame.width, FRAME_HEIGHT),
                                         "a PMB_SHOTEVERY picture", path);
}

// The NES picture as the PPU made it, through the current palette, for the
// companion of the screenshot.
uint32_t nes_frame_pixels[FRAME_WIDTH * FRAME_HEIGHT];

// Composes the picture the window would show now: with run-ahead, that of
// the frames ahead, except while rewinding. With `nes_frame` the PPU's own
// picture of the same frame is kept too.
void compose_shown_frame(bool rewinding, bool nes_frame)
{
    run_ahead(rewinding ? 0 : settings.runahead, console->pad1_buttons);
    render_wide_frame(picture_choices(settings));
    if (nes_frame)
        for (int i = 0; i < FRAME_WIDTH * FRAME_HEIGHT; ++i)
            nes_frame_pixels[i] = current_palette[console->index_frame[i] & 63];
    end_run_ahead();
    draw_ghost();
}

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The picture the window would show after this frame, and the frame's sound.
void add_shown_frame(bool rewind, RunOutputs& out)
{
    if (!out.options.video_path || out.video_failed)
        return;
    compose_shown_frame(rewind, false);
    if (rewind)
        draw_hold_marker(true);
    int width = 0, height = 0;
    const uint32_t* picture = build_shown_picture(shown_in_chosen_window(settings), width, height, 0);
    if (!out.video) {
        out.video = start_clip_encoder(out.options.video_path);
        out.video_start = std::chrono::steady_clock::now();
    }
    const ApuState& apu = machine.audio.apu;
    // Every frame is kept: the run waits for the encoder rather than lose one.
    offer_clip_picture(out.video, picture, width, height, 1, apu.sample_buffer, apu.sample_count, WhenFull::wait);
    out.video_failed = clip_failed(out.video);
    const int64_t done = ++out.video_frames;
    if (done % 30 == 0 && isatty(STDERR_FILENO))
        report_video_progress(stderr, true, false, done, out.video_total, seconds_since(out.video_start), nullptr);
}

// Puts the video in place; true when there was none to make.
bool finish_video(RunOutputs& out)
{
    if (!out.options.video_path)
        return true;
    if (!out.video) {
        fprintf(stderr, "Couldn't make the video %s: the run has no frames.\n", out.options.video_path);
        return false;
    }
    const ClipResult result = end_clip(out.video);
    out.video = nullptr;
    report_video_progress(stderr, isatty(STDERR_FILENO), true, result.frames, out.video_total,
                          seconds_since(out.video_start), out.options.video_path);
    if (!result.saved)
        fprintf(stderr, "%s\n", result.error.c_str());
    return result.saved;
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
    add_shown_frame(rewind, out);
    ApuState& apu = machine.audio.apu;
    wav_append(out.wav, apu.sample_buffer, apu.sample_count);
    apu.sample_count = 0;
}

// True when the script's last frame was a rewind step: a player would be
// holding rewind as the picture is taken. The script was found readable
// before the run.
bool run_script(const char* script_path, RunOutputs& out)
{
    FILE* script = script_path ? open_regular_file(script_path) : nullptr;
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

// The files the run is told to write by name besides the screenshot and
// its companion, whose failure the summary line reports: each must have
// somewhere to go before the run starts. The PMB_SHOTEVERY folder is given
// by the name of its first picture.
std::vector<std::string> side_outputs(const StartOptions& options, const EnvSwitches& switches)
{
    std::vector<std::string> paths;
    for (const char* path : {options.wav_path, options.record_path, options.video_path})
        if (path)
            paths.push_back(path);
    for (const std::optional<std::string>* path : {&switches.ram_dump, &switches.touch_shot, &switches.sprite_free_dump})
        if (*path)
            paths.push_back(**path);
    char slot[sizeof settings.base_path + 32];
    if (switches.save_slot >= 0 && slot_path(switches.save_slot, slot, sizeof slot))
        paths.push_back(slot);
    if (switches.shot_every > 0) {
        char first[32];
        snprintf(first, sizeof first, "/f%05d.bmp", switches.shot_every);
        paths.push_back(switches.shot_dir + first);
    }
    return paths;
}

// Every file the run is told to write by name, the save slot among them.
std::vector<std::string> named_outputs(const StartOptions& options, const EnvSwitches& switches)
{
    std::vector<std::string> paths;
    if (options.screenshot_path)
        paths = {options.screenshot_path, companion_path(options.screenshot_path)};
    const std::vector<std::string> side = side_outputs(options, switches);
    paths.insert(paths.end(), side.begin(), side.end());
    return paths;
}

// What keeps the run from starting, as lines naming the files, or empty: a
// script that cannot be read, an output in the way of nothing but itself
// (a pipe, the cartridge) or with nowhere to go (a missing folder).
std::string reasons_not_to_start(const StartOptions& options, const EnvSwitches& switches)
{
    std::string lines;
    for (const auto& [name, slot] : {std::pair{"PMB_LOAD", switches.load_slot}, {"PMB_SAVE", switches.save_slot}})
        if (slot >= 0 && (slot < FIRST_SLOT || slot > LAST_SLOT))
            lines += std::string(name) + " names slot " + std::to_string(slot) + ", but the slots are " +
                     std::to_string(FIRST_SLOT) + " to " + std::to_string(LAST_SLOT) + ".\n";
    lines += output_refusals(named_outputs(options, switches), options.rom_file, options.rom_path);
    if (!lines.empty())
        return lines;
    // The slot's folder is made at the save in any case.
    std::error_code ignored;
    if (switches.save_slot >= 0)
        std::filesystem::create_directories(saves_folder(), ignored);
    lines += write_refusals(side_outputs(options, switches));
    if (options.script_path) {
        const ReadFault fault = read_fault(options.script_path);
        if (fault != ReadFault::none)
            lines += "Couldn't read the script " + std::string(options.script_path) + ": " + read_fault_text(fault) +
                     ".\n";
    }
    if (switches.ghost) {
        Movie movie;
        std::string error;
        if (!read_movie(switches.ghost->c_str(), movie, error))
            lines += "PMB_GHOST: " + error + ".\n";
        else if (movie.state.empty())
            lines += "PMB_GHOST: " + *switches.ghost +
                     " starts at power-on; a ghost replays a movie that starts in a level, such as a best's.\n";
    }
    return lines;
}

// PMB_LOAD's slot, loaded; false, said on standard error, when it holds no
// state for this cartridge.
bool load_named_slot(int slot)
{
    const SlotLoad loaded = load_slot(slot);
    if (loaded == SlotLoad::loaded)
        return true;
    char path[sizeof settings.base_path + 32];
    slot_path(slot, path, sizeof path);
    const ReadFault fault = read_fault(path);
    fprintf(stderr, "Couldn't load slot %d from %s: %s.\n", slot, path,
            loaded == SlotLoad::other_cartridge ? "it was saved on another cartridge"
            : fault != ReadFault::none          ? read_fault_text(fault)
                                                : "it is no save state, or it is cut short");
    return false;
}

// The WAV file written whole; false, said on standard error, when it could
// not be or when it filled up before the run ended.
bool close_wav(WavWriter& wav, const char* path)
{
    const bool full = wav.full;
    if (!said_if_unwritten(wav_close(wav), "the sound", path))
        return false;
    if (full)
        fprintf(stderr, "%s is full: a WAV file holds at most %u h %02u min of sound, so the rest of the run is not in "
                        "it.\n",
                path, unsigned(wav.max_data_bytes / WAV_BYTES_PER_HOUR),
                unsigned(wav.max_data_bytes % WAV_BYTES_PER_HOUR / (WAV_BYTES_PER_HOUR / 60)));
    return !full;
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
    // Whatever would fail the run for want of a file is found out before a
    // single frame runs.
    const std::string reasons = reasons_not_to_start(options, switches);
    if (!reasons.empty()) {
        fputs(reasons.c_str(), stderr);
        return 1;
    }
    if (switches.load_slot >= 0 && !load_named_slot(switches.load_slot))
        return 1;
    RunOutputs out{options};
    if (options.wav_path && !said_if_unwritten(wav_open(out.wav, options.wav_path), "the sound", options.wav_path))
        return 1;
    // Last, once nothing can stop the run: a recording started is saved
    // however the run ends. After PMB_LOAD it starts from the state loaded.
    if (options.record_path)
        start_recording(options.record_path, switches.load_slot < 0);

    bool rewound = false;
    out.video_total = movie_length();
    if (movie_mode() == MovieMode::playing)
        play_movie_frames(out);
    else
        rewound = run_script(options.script_path, out);
    // Each of these says on standard error what went wrong.
    bool all_written = !options.wav_path || close_wav(out.wav, options.wav_path);
    all_written = finish_video(out) && all_written;
    all_written = finish_recording() && all_written;

    if (switches.save_slot >= 0) {
        char path[sizeof settings.base_path + 32];
        slot_path(switches.save_slot, path, sizeof path);
        all_written = said_if_unwritten(save_slot(switches.save_slot), "the save state", path) && all_written;
    }

    if (switches.object_dump)
        dump_objects(stderr, console);
    if (switches.pixel_dump)
        dump_pixels(stderr, console, switches.pixel_dump->c_str());
    if (switches.oam_dump)
        dump_oam(stderr, console);
    if (switches.ram_dump)
        all_written = said_if_unwritten(dump_ram(switches.ram_dump->c_str(), console), "the RAM dump",
                                        *switches.ram_dump) &&
                      all_written;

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

    // Every file written, and a replay that kept in sync.
    const auto run_kept = [&] {
        return all_written && !out.shot_failed && movie_result() != MovieResult::out_of_sync;
    };
    if (!options.screenshot_path)
        return run_kept() ? 0 : 1;
    int width = 0, height = 0;
    const uint32_t* picture = build_shown_picture(shown_in_chosen_window(settings), width, height, SDL_GetTicks());
    // Checks read both pictures, so the run only counts when both were written.
    const std::string companion = companion_path(options.screenshot_path);
    bool saved = said_if_unwritten(names_png(options.screenshot_path)
                                       ? write_png(options.screenshot_path, picture, width, height)
                                       : write_bmp(options.screenshot_path, picture, width, height),
                                   "the screenshot", options.screenshot_path);
    saved = said_if_unwritten(write_bmp(companion.c_str(), nes_frame_pixels, FRAME_WIDTH, FRAME_HEIGHT),
                              "the NES frame", companion) &&
            saved;

    printf("view_x=%d cam_x=%d cam_y=%d ", wide_view.view_x, wide_view.cam_x, wide_view.cam_y);
    if (switches.touch_shot)
        all_written = said_if_unwritten(write_touch_shot(switches.touch_shot->c_str(), picture, width, height,
                                                         wide_frame.width, stderr),
                                        "the touch picture", *switches.touch_shot) &&
                      all_written;
    printf("%s %dx%d level=%d scrolling=%d -> %s\n", saved ? "saved" : "FAILED", width, height,
           console->ram[RAM_LEVEL], is_scrolling_level() ? 1 : 0, options.screenshot_path);
    return saved && run_kept() ? 0 : 1;
}
