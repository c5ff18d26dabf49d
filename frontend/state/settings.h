// The user's settings: the record, and for every setting a row with its line
// in pimbly.cfg, the values it takes and the words for them. Reading and
// writing the file, the menu, the hotkeys and the command line all go by these
// rows. The layers below are handed what they need of the record.
#pragma once

#include <SDL_scancode.h>

#include <cstddef>
#include <cstdint>

#include "present/final_picture.h"
#include "present/palette.h"
#include "present/placement.h"
#include "render/picture_choices.h"

// The aspect ratios, then how many there are. The values of the filter, the
// TV effect and the colour mode are those of the picture code in present/,
// which is handed them.
enum : int32_t { ASPECT_4_3, ASPECT_16_9, ASPECT_16_10, ASPECT_21_9, ASPECT_COUNT };

// Fast-forward speeds: two or four frames for every frame period, or as many
// as the machine can run. Then how many there are.
enum : int32_t { FAST_X2, FAST_X4, FAST_MAX, FAST_SPEED_COUNT };

// Game speeds for slow motion: the full 60 frames a second, a half and a
// quarter of that. Then how many there are.
enum : int32_t { SPEED_FULL, SPEED_HALF, SPEED_QUARTER, SPEED_COUNT };

// The largest window size the menu offers: the window is 1 to 6 times the
// picture's own size.
constexpr int32_t WINDOW_SCALE_MAX = 6;
// The files opened in the window that the Recent list keeps, and the room a
// path has in the record and the file.
constexpr int RECENT_COUNT = 5;
constexpr size_t PATH_TEXT_SIZE = 1024;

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
    int32_t timer = 0;    // the level timer in the picture's corner
    int32_t ghost = 0;    // the best run on a level replayed beside the player's
    int32_t pixel_shape = PIXELS_SQUARE;
    int32_t integer_scale = 0;
    // The window is this many times the picture's size; the command line may
    // ask for more than the menu offers.
    int32_t window_scale = 3;
    int32_t fast_forward = FAST_X4; // its speed
    // The keyboard's keys for each bindable action, two each, as SDL
    // scancodes; 0 is no key.
    int32_t key_up = SDL_SCANCODE_UP, key_up2 = 0;
    int32_t key_down = SDL_SCANCODE_DOWN, key_down2 = 0;
    int32_t key_left = SDL_SCANCODE_LEFT, key_left2 = 0;
    int32_t key_right = SDL_SCANCODE_RIGHT, key_right2 = 0;
    int32_t key_jump = SDL_SCANCODE_X, key_jump2 = SDL_SCANCODE_SPACE;
    int32_t key_pickup = SDL_SCANCODE_Z, key_pickup2 = SDL_SCANCODE_LCTRL;
    int32_t key_start = SDL_SCANCODE_RETURN, key_start2 = 0;
    int32_t key_select = SDL_SCANCODE_BACKSPACE, key_select2 = SDL_SCANCODE_RSHIFT;
    int32_t key_rewind = SDL_SCANCODE_R, key_rewind2 = 0;
    int32_t key_fast = SDL_SCANCODE_TAB, key_fast2 = 0;           // fast forward while held
    int32_t key_fast_toggle = SDL_SCANCODE_F, key_fast_toggle2 = 0; // fast forward on and off
    int32_t focus_pause = 1; // the game pauses while the window has lost the focus
    // Absolute paths, or empty: the folder a file was last opened from in the
    // window, and the cartridges and movies opened there, the latest first.
    char last_folder[PATH_TEXT_SIZE] = "";
    char recent[RECENT_COUNT][PATH_TEXT_SIZE] = {};

    // Never written to the file.
    int32_t picture_width = 432;
    int32_t debug_overlay = 0;
    int32_t muted = 0; // the sound is silent whatever the volume
    // Slow motion, a help for practising a passage: it lasts for this run
    // only, so that no run starts slowed and assisted without a word.
    int32_t slow_motion = SPEED_FULL;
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
    const char* key; // the file's line is key=value; null for a setting kept for the run only
    int32_t Settings::*field;
    int32_t low, high; // the values it takes
    OutOfRange out_of_range;
    // For low..high, or null: the value is its number everywhere. When the
    // file holds names, one it does not know leaves the setting as it is.
    const ValueName* names;
};

// The row of the setting kept in `field`. Every field written to the file
// has one, and so has each choice the menu steps that lasts for the run only.
const SettingRow& setting_row(int32_t Settings::*field);

// The player's word for a setting's value, or null when it is shown as its
// number (or is outside the range).
const char* shown_value(const SettingRow& row, int32_t value);

// The value whose text in the file (and on the command line) is exactly
// `text`, or -1 when it is none of them. The row's values are named in the file.
int value_from_file_name(const SettingRow& row, const char* text);

// Index of an exact aspect text or filter name, or -1 when it is none of them.
int aspect_from_text(const char* text);
int filter_from_name(const char* name);

// The file's text for the aspect or filter setting's value; the default's
// text for a value outside the range.
const char* file_name(const SettingRow& row, int32_t value);

// Picture width for an aspect index: 256, 432, 384 or 560.
int picture_width_for(int32_t aspect);

// What the composer of the wide picture takes from the settings.
PictureChoices picture_choices(const Settings& s);

// How the picture is fitted to the window, and the window that shows it at
// the chosen window size.
Fit picture_fit(const Settings& s);
WindowSize chosen_window_size(const Settings& s);

// The size the picture is shown at in a window of the chosen size: what the
// TV effects are laid for where there is no window (headless runs).
ShownSize shown_in_chosen_window(const Settings& s);

// The master volume the sound is played at: nothing while muted.
int32_t heard_volume(const Settings& s);

// Gives the running machine's sound unit the music and effect volumes and the
// stereo choice.
void apply_audio_settings(const Settings& s);

// Whether some argument is "--screenshot" or "--video": a headless run, which starts from
// the built-in defaults and opens nothing on a display, not even an error
// box. Known before anything else is looked at.
bool runs_headless(int argc, const char* const* argv);

// Whether the settings file can keep `path` on a line of its own: absolute,
// shorter than PATH_TEXT_SIZE and without control characters.
bool storable_path(const char* path);

// Copies a storable path into one of the record's path places with the rest
// of the place zeroed, so that a shorter path written over a longer one leaves
// nothing of it behind and records holding the same paths are the same bytes.
void store_path(char (&place)[PATH_TEXT_SIZE], const char* path);

// Reads config_path + "pimbly.cfg" over the current settings, unless some
// argument is "--screenshot" or "--video": headless runs start from the
// built-in defaults.
// A missing file or malformed lines are skipped silently. A path line
// ("folder=", "recent=") is read whole; every other line in pieces of 127
// bytes, each taken as a line.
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
