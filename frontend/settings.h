// The user's choices that outlive a run, kept in pimbly.cfg beside the program.
#pragma once

#include <cstdint>

enum : int32_t { ASPECT_4_3 = 0, ASPECT_16_9 = 1, ASPECT_16_10 = 2, ASPECT_21_9 = 3 };
enum : int32_t { FILTER_NONE = 0, FILTER_SCALE2X = 1, FILTER_SCALE3X = 2, FILTER_SCALE4X = 3, FILTER_SCALE6X = 4 };
enum : int32_t { TV_OFF = 0, TV_SCANLINES = 1, TV_CRT = 2 };

struct Settings {
    int32_t aspect = ASPECT_16_9;
    int32_t filter = FILTER_SCALE2X;
    int32_t sharp = 1;
    int32_t scanlines = TV_OFF;
    int32_t fullscreen = 0;
    int32_t volume = 80;
    int32_t music = 100;
    int32_t sfx = 100;
    int32_t slot = 1;
    int32_t pad_jump = 0;
    int32_t pad_pickup = 2;
    int32_t pad_start = 6;
    int32_t pad_select = 4;
    int32_t pad_menu = 8;
    int32_t pad_rewind = 9;
    int32_t stereo = 1;
    int32_t colours = 0;
    int32_t noflicker = 0;
    int32_t extras = 1;

    // Never written to the file.
    int32_t picture_width = 432;
    int32_t debug_overlay = 0;
    char base_path[1024] = "";
};

extern Settings settings;

// Texts of the aspect ratios and names of the filters, by index, as the
// settings file and the command line spell them.
extern const char* const ASPECT_TEXTS[4];
extern const char* const FILTER_NAMES[5];

// Index of an exact aspect text or filter name, or -1 when it is none of them.
int aspect_from_text(const char* text);
int filter_from_name(const char* name);

// Picture width for an aspect index: 256, 432, 384 or 560.
int picture_width_for(int32_t aspect);

// Reads base_path + "pimbly.cfg" over the current settings, unless some
// argument is "--screenshot": headless runs start from the built-in defaults.
// A missing file or malformed lines are skipped silently.
void load_settings(int argc, const char* const* argv);

// Rewrites the whole settings file from the record; fails silently.
void save_settings();
