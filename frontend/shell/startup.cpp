/*
 * Carries a run from the command line to a playing cartridge. pimbly_main settles the folders
 * first, since they say where the settings are kept, loads the settings, and lets
 * parse_command_line write over them, so an option beats the saved value. It then finds and starts
 * a cartridge, with a demo to fall back on in an installed copy, begins a movie if one was asked
 * for, and hands over to run_headless or run_windowed. The steps share start_options, settings and
 * env_switches; run_windowed relies on the ROM path and identity that pimbly_main has stored by
 * then.
 */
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
#include "frontend/shell/regular_file.h"
#include "frontend/shell/rom_file.h"
#include "frontend/shell/rom_trouble.h"
#include "frontend/shell/window.h"
#include "frontend/shell/x_errors.h"
#include "frontend/state/movie.h"
#include "frontend/state/run_ahead.h"
#include "frontend/state/save_state.h"
#include "frontend/state/settings.h"
#include "frontend/state/screenshot.h"
#include "frontend/state/user_folders.h"
#include "frontend/ui/toast.h"
#include "frontend/ui/touch_overlay.h"
#include "game/machine.h"
#include "present/palette.h"

// parse_command_line fills this from the options, and pimbly_main adds what it finds out later:
// the ROM found, the demo flags and the cartridge's identity. The ROM path points into argv or at
// a static string in pimbly_main, so it stays valid for the whole run.
StartOptions start_options;

namespace {

// "  --aspect 4:3|16:9|16:10|21:9   (default 16:9)": an option taking one of a
// setting's values by the name the settings file gives it.
// What the option does may follow its default.
std::string named_values_line(const char* option, int32_t Settings::*field, const char* what = nullptr)
{
    const SettingRow& row = setting_row(field);
    std::string names;
    // The names are indexed from the row's lowest value, not from zero: a row running from 1 to 3
    // reads names 0 to 2. The bar goes before every name but the first.
    for (int32_t v = row.low; v <= row.high; ++v)
        names += std::string(v > row.low ? "|" : "") + row.names[v - row.low].in_file;
    const std::string option_text = std::string("  --") + option + " " + names;
    // The finished line, its newline included, has to fit in 159 characters. The default comes
    // from a fresh Settings, so the help shows the built-in value even when the user's own
    // settings are already loaded.
    char line[160];
    std::snprintf(line, sizeof line, "%-32s (default %s)%s%s\n", option_text.c_str(),
                  file_name(row, Settings{}.*field), what ? " " : "", what ? what : "");
    return line;
}

} // namespace

const std::string& usage_text()
{
    // Built on the first call and kept, so the reference handed out stays valid. The window scale
    // and run-ahead limits are put in from their constants and cannot drift from them.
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
        "      (a name ending in .png saves a PNG)\n"
        "      script lines: <frames> [buttons]   buttons = A B S(start) s(select) U D L R, W(rewind)\n"
        "\n"
        "Keys: arrows move, X/Space = A (jump), Z/Ctrl = B (pick up / throw), Enter = Start,\n"
        "      Backspace/RShift = Select, Esc = menu, F5/F9 quick save/load, F11 fullscreen,\n"
        "      Tab (hold) fast-forward, R (hold) rewind, F1 screen shape, F2 upscale filter,\n"
        "      F3 TV effect, F4 debug overlay, P pause, . (period) one frame while paused,\n"
        "      F7 record a movie into the saves folder (again: stop), F8 input display,\n"
        "      F fast-forward on/off, 1-9 choose the save slot, - and = volume, M mute;\n"
        "      the game's keys, rewind and fast forward change on the menu's Keyboard setup page\n"
        "      F6 level timer, F12 screenshot (a PNG in the pictures folder),\n"
        "      F10 record a video clip of the window into the same folder (again: stop);\n"
        "      Home retry the level from the frame it was entered, End slow motion (1/2, 1/4 speed, off);\n"
        "      the game also pauses while the window has lost the focus (Focus pause on the menu)\n"
        "  --mute   --wav out.wav (headless: also record the audio)\n"
        "  --warp N   entering any level on the world map takes you to level N (0-92)\n"
        "  --runahead N   show the picture N frames ahead (0-" + std::to_string(RUNAHEAD_MAX) +
        "), so it answers the buttons sooner\n"
        "  --record FILE  record a movie from power-on until the player quits\n"
        "  --play FILE    play a movie (with --screenshot: headless, instead of a script)\n"
        "  --timer        show the level timer; headless: print `level <n> frames <f>` as each level ends\n"
        "  --video FILE.mp4   headless: every frame of the --play movie or --script, with its sound,\n"
        "                     as an H.264 and AAC video at the chosen screen, upscale and TV effect\n" +
        named_values_line("fast-forward", &Settings::fast_forward, "fast-forward speed");
    return text;
}

namespace {

// Decimal integer as C's atoi reads it, but saturating instead of overflowing.
int to_int(const char* text)
{
    // strtol stops at its own limits, and the second step narrows a wider long to int:
    // "99999999999" gives INT_MAX whichever size long has. Text without a number gives 0, and "3x"
    // gives 3.
    long value = std::strtol(text, nullptr, 10);
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : int(value);
}

void print_usage() { fputs(usage_text().c_str(), stdout); }

// Set first thing: a headless run never opens anything on a display.
bool headless = false;

// A fatal start-up error: always on standard error, and in a box when the run
// would have a window, since a program started from the desktop has no
// terminal to show it.
int fail(const std::string& text)
{
    fprintf(stderr, "%s\n", text.c_str());
    // SDL allows this box before SDL_Init, which is needed because the start-up checks here fail
    // before SDL is started.
    if (!headless)
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Pimbly", text.c_str(), nullptr);
    // Always 1, so that a caller can report and leave in one statement.
    return 1;
}

} // namespace

// Options take effect as they are read, so the later of two wins: --sharp --smooth ends with sharp
// at 0. Help and version return at once, leaving the rest of the line unread, and a wrong option
// leaves those before it applied.
CommandLine parse_command_line(int argc, char** argv, StartOptions& o, std::string& problem)
{
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // Null for the last argument. Otherwise the next one counts as the value whatever it looks
        // like, even when it starts with a dash.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // An option that takes a value is no option without one.
        bool lacks_value = false;
        auto is = [&](const char* name, bool takes_value) {
            if (std::strcmp(arg, name) != 0)
                return false;
            // A name that matches but lacks its value counts as no match, so the chain runs on to
            // its last branch. The flag survives the way there because a name that differs returns
            // before reaching this line: a final "--rom" ends as "needs a value after it", not as
            // an unknown option.
            lacks_value = takes_value && !value;
            return !lacks_value;
        };
        if (is("--help", false) || is("-h", false)) {
            return CommandLine::help;
        } else if (is("--version", false)) {
            return CommandLine::version;
        } else if (is("--rom", true)) {
            // The increment also steps the loop past the value, which would otherwise be read as
            // an argument of its own.
            o.rom_path = argv[++i];
        } else if (is("--screenshot", true)) {
            o.screenshot_path = argv[++i];
        } else if (is("--video", true)) {
            o.video_path = argv[++i];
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
            // A number out of range is passed over without an error, and the saved setting stands.
            if (frames >= 0 && frames <= RUNAHEAD_MAX)
                settings.runahead = frames;
        } else if (is("--colours", true)) {
            // The remainder keeps the sign of the number, so a negative one is lifted back into
            // range: -1 becomes COLOUR_MODE_COUNT - 1, the last mode.
            int n = to_int(argv[++i]) % COLOUR_MODE_COUNT;
            settings.colours = n < 0 ? n + COLOUR_MODE_COUNT : n;
            // pimbly_main built the palette from the loaded settings before parsing, so a new
            // choice has to build it again.
            rebuild_palette(settings.colours);
        } else if (is("--aspect", true)) {
            int aspect = aspect_from_text(argv[++i]);
            // A negative result means the name was not recognised; the setting then keeps its
            // value, as it does for the other named values below.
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
            // "nearest" is accepted here as a further name for no filter, ahead of the lookup.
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
            // A bare word is the ROM only while none has been given, so in "a.nes b.nes" the
            // second falls through to the error below.
            o.rom_path = arg;
        } else {
            // The order matters: a word without a dash can get here only when a ROM is already
            // set, and a missing value has to be told apart before the option is called unknown.
            problem = arg[0] != '-' ? "One ROM at a time: " + std::string(arg) + " is a second one"
                      : lacks_value ? "The option " + std::string(arg) + " needs a value after it"
                                    : "Unknown option: " + std::string(arg);
            return CommandLine::wrong;
        }
    }
    // One movie at a time: a replay cannot also be the recording.
    if (o.play_path && o.record_path) {
        problem = "--play and --record can't be used together";
        return CommandLine::wrong;
    }
    return CommandLine::run;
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
    const std::vector<std::string> outputs = window_outputs();
    // This needs the cartridge's identity in start_options, since an unknown one matches no file.
    // write_refusals is asked only once every path has passed this first test.
    std::string refused = output_refusals(outputs, start_options.rom_file, start_options.rom_path);
    if (refused.empty())
        refused = write_refusals(outputs);
    if (!refused.empty()) {
        refused.pop_back(); // fail ends the line itself
        return fail(refused);
    }
    // Only once its file is known to take it: a recording started is saved
    // however the run ends.
    if (start_options.record_path)
        start_recording(start_options.record_path, true);
    // On Windows these name icon resource 1 of the program for the window. SDL reads them when it
    // registers its window class, so they have to be set before SDL_Init.
    SDL_SetHint("SDL_WINDOWS_INTRESOURCE_ICON", "1");
    SDL_SetHint("SDL_WINDOWS_INTRESOURCE_ICON_SMALL", "1");
    // Keeps SDL from also reporting each touch as a mouse event, which would make one finger count
    // twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    set_window_class();

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_GAMECONTROLLER) != 0) {
        fprintf(stderr, "%s\n", SDL_GetError());
        return 1;
    }
    // Has to come before the touch textures, since an SDL texture belongs to a renderer.
    if (!open_window(chosen_window_size(settings)))
        return 1;
    let_vanished_windows_go();

    create_touch_textures(renderer);
    open_first_controller();
    // A muted run opens no audio device at all, though the audio settings are still applied after
    // it.
    if (!start_options.mute)
        open_audio_device();
    apply_audio_settings(settings);
    input.touch_visible = env_switches.touch;
    // Tested first because pimbly_main sets both marks when it passes over a ROM; the other way
    // round, the plain demo message would hide which file could not be used.
    if (start_options.passed_over_rom)
        show_toast(demo_instead_toast(start_options.passed_over_rom).c_str(), SDL_GetTicks());
    else if (start_options.installed_demo)
        show_toast("Demo - drop your cartridge on the window", SDL_GetTicks());

    main_loop();
    // What went wrong, if anything, standard error has said already.
    const bool movie_kept = finish_recording();

    SDL_Quit();
    // A recording that could not be kept makes the run fail, even though play itself ended
    // normally.
    return movie_kept ? 0 : 1;
}

} // namespace

namespace {

// Where pimbly.cfg and the saves folder live. A folder too long for the
// settings' buffers would be cut into some other folder, so it is refused:
// the result then says which folder and what to do; empty when both fit.
std::string choose_folders(const UserFolders& folders)
{
    // Pointers to the whole arrays, so the loop fills the settings' own buffers. The configuration
    // folder goes first, and the first one that does not fit ends the loop.
    const std::pair<char (*)[FOLDER_SIZE], const std::string*> choices[] = {
        {&settings.config_path, &folders.config}, {&settings.base_path, &folders.data}};
    for (const auto& [folder, path] : choices) {
        if (set_folder(*folder, path->c_str()))
            continue;
        // An installed copy takes its folders from the environment, so moving the program would
        // not shorten them.
        const char* remedy = folders.installed ? "Set XDG_CONFIG_HOME and XDG_DATA_HOME to folders with shorter paths."
                                               : "Move pimbly to a folder with a shorter path.";
        // One byte of the buffer goes to the closing zero, hence the limit of FOLDER_SIZE - 1.
        return "Pimbly can't keep its files in " + *path + ": its path is " + std::to_string(path->size()) +
               " characters long, and at most " + std::to_string(FOLDER_SIZE - 1) + " fit. " + remedy;
    }
    return "";
}

} // namespace

namespace {

// The demo cartridge beside a program run from its build folder, or empty.
std::string demo_beside(const char* base)
{
    // The base path from SDL ends with a separator, so the names follow it directly. With an empty
    // base they are looked up from the working directory.
    for (const char* name : {"demo/pimbly-demo.nes", "pimbly-demo.nes"}) {
        const std::string path = std::string(base) + name;
        // Opened only to prove that it can be read, so the advice never names a demo that would
        // not open.
        if (FILE* f = open_regular_file(path.c_str())) {
            fclose(f);
            return path;
        }
    }
    return "";
}

int fail_not_found(const char* base)
{
    const std::string demo = demo_beside(base);
    // The result is not needed here because the usage text still has to follow. A message box
    // shows this part alone; the usage goes to standard output.
    fail("Couldn't find pimbly.nes.\n"
         "Put your Pimbly ROM next to the program (or one folder up), or run: pimbly --rom path/to/pimbly.nes\n" +
         (demo.empty() ? std::string("Or try the player on its demo cartridge, pimbly-demo.nes, built from demo/ "
                                     "with the player.")
                       : "Or try the player on its demo cartridge: pimbly --rom " + demo));
    print_usage();
    return 1;
}

// Reads, checks and starts the cartridge in `path`; the image is freed when
// it is not started.
RomCheck start_rom(const char* path)
{
    RomImage image;
    const RomCheck check = load_rom_file(path, image);
    if (check != RomCheck::ok)
        return check;
    // The warp level comes from the command line, so parsing has to be over by the time a
    // cartridge is started.
    return start_cartridge(image, start_options.warp_level) ? RomCheck::ok : RomCheck::refused;
}

// A path as the user knows it: their home folder as "~".
std::string shown_path(const std::string& path)
{
    const char* home = getenv("HOME");
    const size_t length = home ? std::strlen(home) : 0;
    // The slash test keeps a longer folder name from matching: with a home of "/home/me",
    // "/home/me/a.nes" becomes "~/a.nes", but "/home/media/a.nes" stays whole. A home of "/" is
    // left alone, as shortening it would gain nothing.
    if (length > 1 && path.compare(0, length, home) == 0 && path[length] == '/')
        return "~" + path.substr(length);
    return path;
}

} // namespace

std::string demo_instead_toast(const std::string& bad_path)
{
    return "Demo - couldn't use " + shown_path(bad_path);
}

int pimbly_main(int argc, char** argv)
{
    // Found from the raw arguments, ahead of the real parsing, because fail consults it and the
    // folder check below can already fail.
    headless = runs_headless(argc, argv);
    env_switches = read_env_switches();
    std::string base;
    // SDL may give null here; the base then stays empty and file names built on it are relative to
    // the working directory.
    if (char* sdl_base = SDL_GetBasePath()) {
        base = sdl_base;
        SDL_free(sdl_base);
    }
    const UserFolders folders = user_folders(base.c_str());
    // Fills settings.config_path, which the cleaning up just below reads, so it cannot move
    // further down.
    const std::string refused = choose_folders(folders);
    if (!refused.empty())
        return fail(refused);
    remove_stale_temporaries(settings.config_path);
    remove_stale_temporaries(saves_folder().c_str());
    set_pictures_folder(folders.pictures);
    // Comes before the command line is parsed, so that options write over the saved values and not
    // the reverse.
    load_settings(argc, argv);
    rebuild_palette(settings.colours);

    std::string problem;
    // Help and version leave here, before any search for a ROM, and so work without one.
    switch (parse_command_line(argc, argv, start_options, problem)) {
    case CommandLine::run: break;
    case CommandLine::help: print_usage(); return 0;
    case CommandLine::version: printf("pimbly %s\n", PMB_VERSION); return 0;
    case CommandLine::wrong:
        fprintf(stderr, "%s\n", problem.c_str());
        print_usage();
        return 1;
    }

    // Room for any path the system can open.
    static std::string found_path(PATH_MAX, '\0');
    // Noted now because the search below fills in the same path. It decides later whether a
    // cartridge that fails may give way to the demo: one the user named may not.
    const bool named = start_options.rom_path != nullptr;
    if (!named) {
        // find_rom writes a C string into the buffer, whose size stays at PATH_MAX, so the path is
        // read through c_str and not by the string's length.
        if (find_rom(base.c_str(), folders.user_data.c_str(), found_path.data(), found_path.size())) {
            start_options.rom_path = found_path.c_str();
        } else if (folders.installed) {
            // An installed copy has its own cartridge to show until the user drops theirs.
            found_path = folders.shared + "pimbly-demo.nes";
            start_options.rom_path = found_path.c_str();
            start_options.installed_demo = true;
        } else {
            return fail_not_found(base.c_str());
        }
    }

    // The aspect may have come from the command line, so the width is worked out only now, and
    // before the cartridge starts.
    settings.picture_width = picture_width_for(settings.aspect);
    RomCheck check = start_rom(start_options.rom_path);
    // A cartridge named by the user gets its error instead, and so does a demo that has already
    // been tried, since starting it again would change nothing.
    if (check != RomCheck::ok && !named && folders.installed && !start_options.installed_demo) {
        // A cartridge found, not named, that cannot be used: an installed copy
        // still starts, on its own demo, and says which file it passed over.
        static std::string passed_over;
        // Copied before found_path is overwritten below: the ROM path points into that very
        // string, and the name of the failed file would be lost.
        passed_over = start_options.rom_path;
        fprintf(stderr, "%s\nPlaying the demo instead.\n", rom_trouble(passed_over.c_str(), check).c_str());
        found_path = folders.shared + "pimbly-demo.nes";
        start_options.rom_path = found_path.c_str();
        start_options.installed_demo = true;
        start_options.passed_over_rom = passed_over.c_str();
        // If the demo fails too, the error below names the demo, because the ROM path has already
        // moved on to it.
        check = start_rom(start_options.rom_path);
    }
    if (check != RomCheck::ok)
        return fail(rom_trouble(start_options.rom_path, check));
    // Taken after any change to the demo, so it identifies the cartridge actually running.
    start_options.rom_file = identity_of(start_options.rom_path);
    ppu_set_no_flicker(console, settings.noflicker);

    // Done before the kind of run is chosen, so a movie plays in a window and headless alike.
    if (start_options.play_path) {
        std::string error;
        if (!play_movie(start_options.play_path, error))
            return fail(error);
    }

    // Only these two options lead to a headless run; --script or --wav without them goes on to the
    // window.
    if (start_options.screenshot_path || start_options.video_path)
        return run_headless(start_options);
    return run_windowed();
}
