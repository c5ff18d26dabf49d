#include "frontend/shell/startup.h"

#include <SDL.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "audio/apu.h"
#include "core/file_replace.h"
#include "core/ppu.h"
#include "frontend/headless/headless.h"
#include "frontend/input/input.h"
#include "frontend/shell/audio_device.h"
#include "frontend/shell/console_start.h"
#include "frontend/shell/env_switches.h"
#include "frontend/shell/main_loop.h"
#include "frontend/shell/rom_file.h"
#include "frontend/shell/window.h"
#include "frontend/state/movie.h"
#include "frontend/state/run_ahead.h"
#include "frontend/state/save_state.h"
#include "frontend/state/settings.h"
#include "frontend/state/user_folders.h"
#include "frontend/ui/toast.h"
#include "frontend/ui/touch_overlay.h"
#include "game/machine.h"
#include "present/palette.h"

StartOptions start_options;

namespace {

// "  --aspect 4:3|16:9|16:10|21:9   (default 16:9)": an option taking one of a
// setting's values by the name the settings file gives it.
// What the option does may follow its default.
std::string named_values_line(const char* option, int32_t Settings::*field, const char* what = nullptr)
{
    const SettingRow& row = setting_row(field);
    std::string names;
    for (int32_t v = row.low; v <= row.high; ++v)
        names += std::string(v > row.low ? "|" : "") + row.names[v - row.low].in_file;
    const std::string option_text = std::string("  --") + option + " " + names;
    char line[160];
    std::snprintf(line, sizeof line, "%-32s (default %s)%s%s\n", option_text.c_str(),
                  file_name(row, Settings{}.*field), what ? " " : "", what ? what : "");
    return line;
}

} // namespace

const std::string& usage_text()
{
    static const std::string text =
        "pimbly --rom pimbly.nes [options]\n" + named_values_line("aspect", &Settings::aspect) +
        named_values_line("filter", &Settings::filter) +
        "  --sharp | --smooth             final stretch to the window: crisp pixels or smoothed\n"
        "  --scanlines   --crt\n" +
        named_values_line("pixels", &Settings::pixel_shape, "tv: 8:7 pixels, as on a television") +
        "  --integer-scale                only whole-number scaling, centred with black around\n"
        "  --window-scale N               window = N x 240 tall, 1-" + std::to_string(WINDOW_SCALE_MAX) +
        " in the menu (default 3)\n"
        "  --script FILE --screenshot out.bmp   headless: run an input script, save the last frame\n"
        "      script lines: <frames> [buttons]   buttons = A B S(start) s(select) U D L R, W(rewind)\n"
        "\n"
        "Keys: arrows move, X/Space = A (jump), Z/Ctrl = B (pick up / throw), Enter = Start,\n"
        "      Backspace/RShift = Select, Esc = menu, F5/F9 quick save/load, F11 fullscreen,\n"
        "      Tab (hold) fast-forward, R (hold) rewind, F1 screen shape, F2 upscale filter,\n"
        "      F3 TV effect, F4 debug overlay, P pause, . (period) one frame while paused,\n"
        "      F7 record a movie into the saves folder (again: stop), F8 input display,\n"
        "      F fast-forward on/off, 1-9 choose the save slot, - and = volume, M mute, F6 level timer;\n"
        "      the game's keys, rewind and fast forward change on the menu's Keyboard setup page\n"
        "  --mute   --wav out.wav (headless: also record the audio)\n"
        "  --warp N   entering any level on the world map takes you to level N (0-92)\n"
        "  --runahead N   show the picture N frames ahead (0-" + std::to_string(RUNAHEAD_MAX) +
        "), so it answers the buttons sooner\n"
        "  --record FILE  record a movie from power-on until the player quits\n"
        "  --play FILE    play a movie (with --screenshot: headless, instead of a script)\n"
        "  --timer        show the level timer; headless: print `level <n> frames <f>` as each level ends\n" +
        named_values_line("fast-forward", &Settings::fast_forward, "fast-forward speed");
    return text;
}

namespace {

const char* const BAD_ROM_BOX = "That file isn't a usable Pimbly NES ROM (needs the US/EU cartridge dump, mapper 4).";
const char* const NOT_FOUND_BOX =
    "Couldn't find pimbly.nes.\n"
    "Put your Pimbly ROM next to the program (or one folder up), or run: pimbly --rom path\\to\\pimbly.nes";

// Decimal integer as C's atoi reads it, but saturating instead of overflowing.
int to_int(const char* text)
{
    long value = std::strtol(text, nullptr, 10);
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : int(value);
}

// A fatal error box. Without a display there is no box, so the text goes to
// standard error instead; the run ends the same way either way.
void error_box(const char* text)
{
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Pimbly", text, nullptr) != 0)
        fprintf(stderr, "%s\n", text);
}

void print_usage() { fputs(usage_text().c_str(), stdout); }

int fail_rom(const char* message)
{
    fputs(message, stderr);
    error_box(BAD_ROM_BOX);
    return 1;
}

} // namespace

bool parse_command_line(int argc, char** argv, StartOptions& o)
{
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        auto is = [&](const char* name, bool takes_value) {
            return std::strcmp(arg, name) == 0 && (!takes_value || value);
        };
        if (is("--rom", true)) {
            o.rom_path = argv[++i];
        } else if (is("--screenshot", true)) {
            o.screenshot_path = argv[++i];
        } else if (is("--script", true)) {
            o.script_path = argv[++i];
        } else if (is("--window-scale", true)) {
            settings.window_scale = to_int(argv[++i]);
        } else if (is("--wav", true)) {
            o.wav_path = argv[++i];
        } else if (is("--record", true)) {
            o.record_path = argv[++i];
        } else if (is("--play", true)) {
            o.play_path = argv[++i];
        } else if (is("--warp", true)) {
            o.warp_level = to_int(argv[++i]);
        } else if (is("--runahead", true)) {
            int frames = to_int(argv[++i]);
            if (frames >= 0 && frames <= RUNAHEAD_MAX)
                settings.runahead = frames;
        } else if (is("--colours", true)) {
            int n = to_int(argv[++i]) % COLOUR_MODE_COUNT;
            settings.colours = n < 0 ? n + COLOUR_MODE_COUNT : n;
            rebuild_palette(settings.colours);
        } else if (is("--aspect", true)) {
            int aspect = aspect_from_text(argv[++i]);
            if (aspect >= 0)
                settings.aspect = aspect;
        } else if (is("--pixels", true)) {
            int shape = value_from_file_name(setting_row(&Settings::pixel_shape), argv[++i]);
            if (shape >= 0)
                settings.pixel_shape = shape;
        } else if (is("--fast-forward", true)) {
            int speed = value_from_file_name(setting_row(&Settings::fast_forward), argv[++i]);
            if (speed >= 0)
                settings.fast_forward = speed;
        } else if (is("--filter", true)) {
            const char* name = argv[++i];
            int filter = std::strcmp(name, "nearest") == 0 ? FILTER_NONE : filter_from_name(name);
            if (filter >= 0)
                settings.filter = filter;
        } else if (is("--scanlines", false)) {
            settings.scanlines = TV_SCANLINES;
        } else if (is("--crt", false)) {
            settings.scanlines = TV_CRT;
        } else if (is("--no-flicker", false)) {
            settings.noflicker = 1;
        } else if (is("--no-extras", false)) {
            settings.extras = 0;
        } else if (is("--timer", false)) {
            o.timer = true;
            settings.timer = 1;
        } else if (is("--mute", false)) {
            o.mute = true;
        } else if (is("--debug", false)) {
            settings.debug_overlay = 1;
        } else if (is("--integer-scale", false)) {
            settings.integer_scale = 1;
        } else if (is("--sharp", false)) {
            settings.sharp = 1;
        } else if (is("--smooth", false)) {
            settings.sharp = 0;
        } else if (!o.rom_path && arg[0] != '-') {
            o.rom_path = arg;
        } else {
            return false;
        }
    }
    // One movie at a time: a replay cannot also be the recording.
    return !(o.play_path && o.record_path);
}

namespace {

// The files a run with a window is told to write by name.
std::vector<std::string> window_outputs()
{
    std::vector<std::string> paths;
    if (start_options.record_path)
        paths.push_back(start_options.record_path);
    if (env_switches.sprite_free_dump)
        paths.push_back(*env_switches.sprite_free_dump);
    return paths;
}

// Everything after the ROM is loaded, for a run with a window. Gives the
// process exit code.
int run_windowed()
{
    std::string refused = output_refusals(window_outputs(), start_options.rom_file, start_options.rom_path);
    if (!refused.empty()) {
        refused.pop_back(); // error_box ends the line itself
        error_box(refused.c_str());
        return 1;
    }
    SDL_SetHint("SDL_WINDOWS_INTRESOURCE_ICON", "1");
    SDL_SetHint("SDL_WINDOWS_INTRESOURCE_ICON_SMALL", "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    set_window_class();

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_GAMECONTROLLER) != 0) {
        fprintf(stderr, "%s\n", SDL_GetError());
        return 1;
    }
    if (!open_window(chosen_window_size(settings)))
        return 1;

    create_touch_textures(renderer);
    open_first_controller();
    if (!start_options.mute)
        open_audio_device();
    apply_audio_settings(settings);
    input.touch_visible = env_switches.touch;
    if (start_options.installed_demo)
        show_toast("Demo - drop your cartridge on the window", SDL_GetTicks());

    main_loop();
    const bool movie_kept = movie_mode() != MovieMode::recording || stop_recording();
    if (!movie_kept)
        fputs("Couldn't save movie\n", stderr);

    SDL_Quit();
    return movie_kept ? 0 : 1;
}

} // namespace

namespace {

// Where pimbly.cfg and the saves folder live. A folder too long for the
// settings' buffers would be cut into some other folder, so it is refused:
// the result then says which folder and what to do; empty when both fit.
std::string choose_folders(const UserFolders& folders)
{
    const std::pair<char (*)[FOLDER_SIZE], const std::string*> choices[] = {
        {&settings.config_path, &folders.config}, {&settings.base_path, &folders.data}};
    for (const auto& [folder, path] : choices) {
        if (set_folder(*folder, path->c_str()))
            continue;
        const char* remedy = folders.installed ? "Set XDG_CONFIG_HOME and XDG_DATA_HOME to folders with shorter paths."
                                               : "Move pimbly to a folder with a shorter path.";
        return "Pimbly can't keep its files in " + *path + ": its path is " + std::to_string(path->size()) +
               " characters long, and at most " + std::to_string(FOLDER_SIZE - 1) + " fit. " + remedy;
    }
    return "";
}

} // namespace

int pimbly_main(int argc, char** argv)
{
    env_switches = read_env_switches();
    std::string base;
    if (char* sdl_base = SDL_GetBasePath()) {
        base = sdl_base;
        SDL_free(sdl_base);
    }
    const UserFolders folders = user_folders(base.c_str());
    const std::string refused = choose_folders(folders);
    if (!refused.empty()) {
        error_box(refused.c_str());
        return 1;
    }
    remove_stale_temporaries(settings.config_path);
    remove_stale_temporaries(saves_folder().c_str());
    load_settings(argc, argv);
    rebuild_palette(settings.colours);

    if (!parse_command_line(argc, argv, start_options)) {
        print_usage();
        return 1;
    }

    // Room for any path the system can open.
    static std::string found_path(PATH_MAX, '\0');
    if (!start_options.rom_path) {
        if (find_rom(base.c_str(), folders.user_data.c_str(), found_path.data(), found_path.size())) {
            start_options.rom_path = found_path.c_str();
        } else if (folders.installed) {
            // An installed copy has its own cartridge to show until the user drops theirs.
            found_path = folders.shared + "pimbly-demo.nes";
            start_options.rom_path = found_path.c_str();
            start_options.installed_demo = true;
        } else {
            error_box(NOT_FOUND_BOX);
            print_usage();
            return 1;
        }
    }

    RomImage image;
    start_options.rom_file = identity_of(start_options.rom_path);
    RomCheck check = read_rom_file(start_options.rom_path, image);
    if (check == RomCheck::ok)
        check = check_rom(image);
    if (check != RomCheck::ok)
        std::free(image.data);
    switch (check) {
    case RomCheck::ok: break;
    case RomCheck::not_a_rom:
        fprintf(stderr, "bad ROM: %s\n", start_options.rom_path);
        error_box(BAD_ROM_BOX);
        return 1;
    case RomCheck::truncated: return fail_rom("ROM truncated\n");
    case RomCheck::wrong_mapper: return fail_rom("expected an MMC3 (mapper 4) Pimbly ROM\n");
    case RomCheck::oversized:
        return fail_rom((std::string(start_options.rom_path) +
                         " is far longer than the cartridge its header describes: more than " +
                         std::to_string(ROM_MAX_TRAILING >> 20) +
                         " MB follows the data, so it is no ROM dump. Use the file as it was dumped from the "
                         "cartridge.\n")
                            .c_str());
    }

    settings.picture_width = picture_width_for(settings.aspect);
    if (!start_cartridge(image, start_options.warp_level))
        return fail_rom("emulator core rejected the ROM\n");
    ppu_set_no_flicker(console, settings.noflicker);

    if (start_options.play_path) {
        std::string error;
        if (!play_movie(start_options.play_path, error)) {
            fprintf(stderr, "%s\n", error.c_str());
            if (!start_options.screenshot_path)
                error_box(error.c_str());
            return 1;
        }
    } else if (start_options.record_path) {
        start_recording(start_options.record_path, true);
    }

    if (start_options.screenshot_path)
        return run_headless(start_options);
    return run_windowed();
}
