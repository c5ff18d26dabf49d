// The user's settings: the record, and for every setting a row with its line
// in pimbly.cfg, the values it takes and the words for them. Reading and
// writing the file, the menu, the hotkeys and the command line all go by these
// rows. The layers below are handed what they need of the record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "present/final_picture.h"
#include "present/palette.h"
#include "render/picture_choices.h"

// The aspect ratios, then how many there are. The values of the filter, the
// TV effect and the colour mode are those of the picture code in present/,
// which is handed them.
enum : int32_t { ASPECT_4_3, ASPECT_16_9, ASPECT_16_10, ASPECT_21_9, ASPECT_COUNT };

// The user's choices that outlive a run, kept in pimbly.cfg.
struct Settings {
    int32_t aspect = ASPECT_16_9;
    int32_t filter = FILTER_SCALE2X;
    int32_t sharp = 1;
    int32_t scanlines = TV_OFF; // the TV effect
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
    int32_t colours = COLOURS_BRIGHT;
    int32_t noflicker = 0;
    int32_t extras = 1;
    int32_t runahead = 0; // hidden frames run before each picture is shown

    // Never written to the file.
    int32_t picture_width = 432;
    int32_t debug_overlay = 0;
    char base_path[1024] = "";    // the folder of the saves folder, ending in a separator
    char config_path[1024] = "";  // the folder of pimbly.cfg, ending in a separator
};

extern Settings settings;

// One value's words: as the file and the command line spell it (null when the
// file holds the number) and as the player sees it.
struct ValueName {
    const char* in_file;
    const char* shown;
};

// What a number read from the file outside a setting's range becomes.
enum class OutOfRange : uint8_t {
    clamped,   // the nearer end of the range
    defaulted, // the built-in default
    flag,      // 1, unless it is 0
};

// A setting's default is its field's in a fresh Settings record.
struct SettingRow {
    const char* key; // the file's line is key=value
    int32_t Settings::*field;
    int32_t low, high; // the values it takes
    OutOfRange out_of_range;
    // For low..high, or null: the value is its number everywhere. When the
    // file holds names, one it does not know leaves the setting as it is.
    const ValueName* names;
};

// The row of the setting kept in `field`. Every field written to the file has one.
const SettingRow& setting_row(int32_t Settings::*field);

// The player's word for a setting's value, or null when it is shown as its
// number (or is outside the range).
const char* shown_value(const SettingRow& row, int32_t value);

// Index of an exact aspect text or filter name, as the file and the command
// line spell them, or -1 when it is none of them.
int aspect_from_text(const char* text);
int filter_from_name(const char* name);

// The file's text for the aspect or filter setting's value; the default's
// text for a value outside the range.
const char* file_name(const SettingRow& row, int32_t value);

// Picture width for an aspect index: 256, 432, 384 or 560.
int picture_width_for(int32_t aspect);

// What the composer of the wide picture takes from the settings.
PictureChoices picture_choices(const Settings& s);

// Gives the running machine's sound unit the music and effect volumes and the
// stereo choice.
void apply_audio_settings(const Settings& s);

// Whether some argument is "--screenshot": a headless run, which starts from
// the built-in defaults and opens nothing on a display, not even an error
// box. Known before anything else is looked at.
bool names_screenshot(int argc, const char* const* argv);

// Reads config_path + "pimbly.cfg" over the current settings, unless some
// argument is "--screenshot": headless runs start from the built-in defaults.
// A missing file or malformed lines are skipped silently.
void load_settings(int argc, const char* const* argv);

// Rewrites the whole settings file from the record, making its folder first
// when it is missing. When that fails the file keeps its old content whole,
// and the toast "Couldn't save settings" and a line on standard error that
// names the file say so; false then.
bool save_settings();

constexpr size_t FOLDER_SIZE = sizeof Settings::base_path;
static_assert(sizeof Settings::config_path == FOLDER_SIZE);

// Makes `text` one of the settings' folders (base_path, config_path), with a
// separator added when it has none, so that "/x/sd" is the folder /x/sd;
// empty stays empty, the working folder. False, leaving the old one, when it
// does not fit the buffer.
bool set_folder(char (&folder)[FOLDER_SIZE], const char* text);
