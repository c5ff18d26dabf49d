// Program start-up: the command line, finding and checking the ROM, and the
// hand-over to headless mode or the window.
#pragma once

#include <string>

#include "frontend/shell/output_check.h"

// Values that live only for this run; everything else is a setting.
struct StartOptions {
    const char* rom_path = nullptr;
    FileIdentity rom_file;  // the cartridge file, which nothing may write
    const char* script_path = nullptr;
    const char* screenshot_path = nullptr;
    const char* wav_path = nullptr;
    const char* video_path = nullptr;   // headless: every frame shown and its sound, as an MP4
    const char* record_path = nullptr;  // a movie recorded from power-on
    const char* play_path = nullptr;    // a movie played instead of the player's input
    bool mute = false;
    int warp_level = -1;
    bool timer = false; // headless: each level's time printed as it ends
    bool installed_demo = false;  // an installed copy found no cartridge and plays its own demo
    const char* passed_over_rom = nullptr;  // the cartridge it found but could not use, or null
};

extern StartOptions start_options;

// What a wrong command line prints: the options, with the values the
// settings take by name, and the keys.
const std::string& usage_text();

enum class CommandLine {
    run,
    help,    // --help: the usage text, and nothing else
    version, // --version: the version line, and nothing else
    wrong,   // the usage text after the line that says what is wrong
};

// Applies the arguments left to right to `options` and to the settings. For
// `wrong`, `problem` says which argument and why ("Unknown option: --bogus").
CommandLine parse_command_line(int argc, char** argv, StartOptions& options, std::string& problem);

// The toast of an installed copy that found a cartridge at `bad_path` it
// could not use and plays its demo instead.
std::string demo_instead_toast(const std::string& bad_path);

int pimbly_main(int argc, char** argv);
