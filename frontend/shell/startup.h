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
    const char* record_path = nullptr;  // a movie recorded from power-on
    const char* play_path = nullptr;    // a movie played instead of the player's input
    bool mute = false;
    int warp_level = -1;
    bool timer = false; // headless: each level's time printed as it ends
    bool installed_demo = false;  // an installed copy found no cartridge and plays its own demo
};

extern StartOptions start_options;

// What a wrong command line prints: the options, with the values the
// settings take by name, and the keys.
const std::string& usage_text();

// Applies the arguments left to right to `options` and to the settings.
// False when the usage text must be shown.
bool parse_command_line(int argc, char** argv, StartOptions& options);

int pimbly_main(int argc, char** argv);
