// The settings' rows: for every setting its line in pimbly.cfg, the values it
// takes and the words for them. Reading and writing the file, the menu, the
// hotkeys and the command line all go by these rows. The record itself is
// with the rest of the process-wide state.
#pragma once

#include <cstdint>

#include "core/process_state.h"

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

// Reads config_path + "pimbly.cfg" over the current settings, unless some
// argument is "--screenshot": headless runs start from the built-in defaults.
// A missing file or malformed lines are skipped silently.
void load_settings(int argc, const char* const* argv);

// Rewrites the whole settings file from the record, making its folder first
// when it is missing. Fails silently, and then the file keeps its old content
// whole.
void save_settings();

constexpr size_t FOLDER_SIZE = sizeof Settings::base_path;
static_assert(sizeof Settings::config_path == FOLDER_SIZE);

// Makes `text` one of the settings' folders (base_path, config_path); false,
// leaving the old one, when it does not fit the buffer.
bool set_folder(char (&folder)[FOLDER_SIZE], const char* text);
