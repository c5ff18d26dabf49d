// Reading and writing the settings file, and the names the file and the
// command line give to the settings' values. The record itself is with the
// rest of the process-wide state.
#pragma once

#include "core/process_state.h"

// Texts of the aspect ratios and names of the filters, by index, as the
// settings file and the command line spell them.
extern const char* const ASPECT_TEXTS[4];
extern const char* const FILTER_NAMES[5];

// Index of an exact aspect text or filter name, or -1 when it is none of them.
int aspect_from_text(const char* text);
int filter_from_name(const char* name);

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
