/*
 * Keeps the one settings record and turns its fields into a text file and back, driven by rows
 * that pair a field with its range and words. load_settings finds a line's row by its key and
 * hands the value to apply_setting, while path lines go through path_line and take_path_line.
 * save_settings walks the same rows, so a row added to ROWS is both read and written. config_path
 * must be settled before either runs, as both build the file's path from it. The other functions
 * look up rows or derive picture, window and sound values from the record.
 */
#include "frontend/state/settings.h"

#include <SDL.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "audio/apu.h"
#include "core/file_replace.h"
#include "frontend/shell/regular_file.h"
#include "frontend/shell/file_faults.h"
#include "frontend/state/run_ahead.h"
#include "frontend/state/save_state.h"
#include "frontend/ui/toast.h"
#include "game/machine.h"

Settings settings;

namespace {

// Every name table is indexed by value minus the row's low end, so its order must follow the
// values: "16:10" stands at 2 because ASPECT_16_10 is 2.
constexpr ValueName ASPECT_NAMES[ASPECT_COUNT] = {{"4:3", "4x3"}, {"16:9", "16x9"}, {"16:10", "16x10"}, {"21:9", "21x9"}};
constexpr ValueName FILTER_NAMES[FILTER_COUNT] = {
    {"none", "Off"}, {"scale2x", "Scale2x"}, {"scale3x", "Scale3x"}, {"scale4x", "Scale4x"}, {"scale6x", "Scale6x"},
};
// A null file word makes the file hold the number, so these shown words can change without making
// old files unreadable.
constexpr ValueName TV_EFFECT_NAMES[TV_EFFECT_COUNT] = {{nullptr, "off"}, {nullptr, "Scanlines"}, {nullptr, "CRT"}};
constexpr ValueName COLOUR_MODE_NAMES[COLOUR_MODE_COUNT] = {{nullptr, "Bright"}, {nullptr, "Warm"}, {nullptr, "Soft"}};
constexpr ValueName ON_OFF[2] = {{nullptr, "off"}, {nullptr, "on"}};
constexpr ValueName FLICKER_NAMES[2] = {{nullptr, "original"}, {nullptr, "removed"}};
constexpr ValueName SOUND_NAMES[2] = {{nullptr, "Mono"}, {nullptr, "Stereo"}};
constexpr ValueName PIXEL_SHAPE_NAMES[PIXEL_SHAPE_COUNT] = {{"square", "square"}, {"tv", "TV 8:7"}};
// The row's low end is 1, so scale 1 is entry 0 and scale 3 is entry 2, "3x".
constexpr ValueName WINDOW_SCALE_NAMES[WINDOW_SCALE_MAX] = {{nullptr, "1x"}, {nullptr, "2x"}, {nullptr, "3x"},
                                                            {nullptr, "4x"}, {nullptr, "5x"}, {nullptr, "6x"}};
constexpr ValueName FAST_SPEED_NAMES[FAST_SPEED_COUNT] = {{"x2", "x2"}, {"x4", "x4"}, {"max", "max"}};

// The game's font has no percent sign.
constexpr ValueName SPEED_NAMES[SPEED_COUNT] = {{nullptr, "off"}, {nullptr, "1/2 speed"}, {nullptr, "1/4 speed"}};

// With these ends every 32-bit number is in range, so clamping leaves a button number as it was
// read.
constexpr int32_t ANY_LOW = INT32_MIN, ANY_HIGH = INT32_MAX;

// In the order of the file's lines.
constexpr SettingRow ROWS[] = {
    {"aspect", &Settings::aspect, 0, ASPECT_COUNT - 1, OutOfRange::defaulted, ASPECT_NAMES},
    {"filter", &Settings::filter, 0, FILTER_COUNT - 1, OutOfRange::defaulted, FILTER_NAMES},
    {"sharp", &Settings::sharp, 0, 1, OutOfRange::flag, ON_OFF},
    {"scanlines", &Settings::scanlines, 0, TV_EFFECT_COUNT - 1, OutOfRange::defaulted, TV_EFFECT_NAMES},
    {"fullscreen", &Settings::fullscreen, 0, 1, OutOfRange::flag, ON_OFF},
    {"volume", &Settings::volume, 0, 100, OutOfRange::clamped, nullptr},
    {"music", &Settings::music, 0, 100, OutOfRange::clamped, nullptr},
    {"sfx", &Settings::sfx, 0, 100, OutOfRange::clamped, nullptr},
    {"slot", &Settings::slot, FIRST_SLOT, LAST_SLOT, OutOfRange::defaulted, nullptr},
    // Any button number: the set-up page shows one that names no button as "none".
    {"pad_jump", &Settings::pad_jump, ANY_LOW, ANY_HIGH, OutOfRange::clamped, nullptr},
    {"pad_pickup", &Settings::pad_pickup, ANY_LOW, ANY_HIGH, OutOfRange::clamped, nullptr},
    {"pad_start", &Settings::pad_start, ANY_LOW, ANY_HIGH, OutOfRange::clamped, nullptr},
    {"pad_select", &Settings::pad_select, ANY_LOW, ANY_HIGH, OutOfRange::clamped, nullptr},
    {"pad_menu", &Settings::pad_menu, ANY_LOW, ANY_HIGH, OutOfRange::clamped, nullptr},
    {"pad_rewind", &Settings::pad_rewind, ANY_LOW, ANY_HIGH, OutOfRange::clamped, nullptr},
    {"stereo", &Settings::stereo, 0, 1, OutOfRange::flag, SOUND_NAMES},
    {"colours", &Settings::colours, 0, COLOUR_MODE_COUNT - 1, OutOfRange::defaulted, COLOUR_MODE_NAMES},
    {"noflicker", &Settings::noflicker, 0, 1, OutOfRange::flag, FLICKER_NAMES},
    {"extras", &Settings::extras, 0, 1, OutOfRange::flag, ON_OFF},
    {"runahead", &Settings::runahead, 0, RUNAHEAD_MAX, OutOfRange::defaulted, nullptr},
    {"timer", &Settings::timer, 0, 1, OutOfRange::flag, ON_OFF},
    {"ghost", &Settings::ghost, 0, 1, OutOfRange::flag, ON_OFF},
    {"pixelshape", &Settings::pixel_shape, 0, PIXEL_SHAPE_COUNT - 1, OutOfRange::defaulted, PIXEL_SHAPE_NAMES},
    {"integerscale", &Settings::integer_scale, 0, 1, OutOfRange::flag, ON_OFF},
    {"windowsize", &Settings::window_scale, 1, WINDOW_SCALE_MAX, OutOfRange::clamped, WINDOW_SCALE_NAMES},
    {"fastforward", &Settings::fast_forward, 0, FAST_SPEED_COUNT - 1, OutOfRange::defaulted, FAST_SPEED_NAMES},
    // Keys as SDL scancodes, whatever the keyboard's layout.
    {"key_up", &Settings::key_up, 0, SDL_NUM_SCANCODES - 1, OutOfRange::defaulted, nullptr},
    {"key_up2", &Settings::key_up2, 0, SDL_NUM_SCANCODES - 1, OutOfRange::defaulted, nullptr},
    {"key_down", &Settings::key_down, 0, SDL_NUM_SCANCODES - 1, OutOfRange::defaulted, nullptr},
    {"key_down2", &Settings::key_down2, 0, SDL_NUM_SCANCODES - 1, OutOfRange::defaulted, nullptr},
    {"key_left", &Settings::key_left, 0, SDL_NUM_SCANCODES - 1, OutOfRange::defaulted, nullptr},
    {"key_left2", &Settings::key_left2, 0, SDL_NUM_SCANCODES - 1, OutOfRange::defaulted, nullptr},
    {"key_right", &Settings::key_right, 0, SDL_NUM_SCANCODES - 1, OutOfRange::defaulted, nullptr},
    {"key_right2", &Settings::key_right2, 0, SDL_NUM_SCANCODES - 1, OutOfRange::defaulted, nullptr},
    {"key_jump", &Settings::key_jump, 0, SDL_NUM_SCANCODES - 1, OutOfRange::defaulted, nullptr},
    {"key_jump2", &Settings::key_jump2, 0, SDL_NUM_SCANCODES - 1, OutOfRange::defaulted, nullptr},
    {"key_pickup", &Settings::key_pickup, 0, SDL_NUM_SCANCODES - 1, OutOfRange::defaulted, nullptr},
    {"key_pickup2", &Settings::key_pickup2, 0, SDL_NUM_SCANCODES - 1, OutOfRange::defaulted, nullptr},
    {"key_start", &Settings::key_start, 0, SDL_NUM_SCANCODES - 1, OutOfRange::defaulted, nullptr},
    {"key_start2", &Settings::key_start2, 0, SDL_NUM_SCANCODES - 1, OutOfRange::defaulted, nullptr},
    {"key_select", &Settings::key_select, 0, SDL_NUM_SCANCODES - 1, OutOfRange::defaulted, nullptr},
    {"key_select2", &Settings::key_select2, 0, SDL_NUM_SCANCODES - 1, OutOfRange::defaulted, nullptr},
    {"key_rewind", &Settings::key_rewind, 0, SDL_NUM_SCANCODES - 1, OutOfRange::defaulted, nullptr},
    {"key_rewind2", &Settings::key_rewind2, 0, SDL_NUM_SCANCODES - 1, OutOfRange::defaulted, nullptr},
    {"key_fast", &Settings::key_fast, 0, SDL_NUM_SCANCODES - 1, OutOfRange::defaulted, nullptr},
    {"key_fast2", &Settings::key_fast2, 0, SDL_NUM_SCANCODES - 1, OutOfRange::defaulted, nullptr},
    {"key_fast_toggle", &Settings::key_fast_toggle, 0, SDL_NUM_SCANCODES - 1, OutOfRange::defaulted, nullptr},
    {"key_fast_toggle2", &Settings::key_fast_toggle2, 0, SDL_NUM_SCANCODES - 1, OutOfRange::defaulted, nullptr},
    {"focuspause", &Settings::focus_pause, 0, 1, OutOfRange::flag, ON_OFF},
};

// Choices the menu steps like the settings above that last for the run only:
// never read from the file nor written to it.
constexpr SettingRow RUN_ROWS[] = {
    {nullptr, &Settings::slow_motion, 0, SPEED_COUNT - 1, OutOfRange::defaulted, SPEED_NAMES},
};

bool in_range(const SettingRow& row, int32_t value) { return value >= row.low && value <= row.high; }

// Looks at the first entry alone, so a table must give a file word for all its values or for none;
// a mixed one would hand a null to strcmp or to the file.
bool named_in_file(const SettingRow& row) { return row.names && row.names[0].in_file; }

// Reads the field from a fresh record, so the initialisers in Settings are the one place where a
// default is written.
int32_t default_of(const SettingRow& row) { return Settings{}.*row.field; }

} // namespace

int value_from_file_name(const SettingRow& row, const char* text)
{
    // The match is exact, case included. The row must have file words, since its table is read
    // without a check.
    for (int32_t v = row.low; v <= row.high; v++)
        if (std::strcmp(text, row.names[v - row.low].in_file) == 0)
            return v;
    return -1;
}

// Compares member pointers, not keys, so it also finds the rows whose key is null. The reference
// points into a constant table and stays valid for the whole run.
const SettingRow& setting_row(int32_t Settings::*field)
{
    for (const SettingRow& row : ROWS)
        if (row.field == field)
            return row;
    for (const SettingRow& row : RUN_ROWS)
        if (row.field == field)
            return row;
    std::abort(); // a field neither saved nor stepped in the menu has no row to ask for
}

const char* shown_value(const SettingRow& row, int32_t value)
{
    // The range test comes before the lookup because the table has no entries beyond low..high.
    return row.names && in_range(row, value) ? row.names[value - row.low].shown : nullptr;
}

int aspect_from_text(const char* text) { return value_from_file_name(setting_row(&Settings::aspect), text); }
int filter_from_name(const char* name) { return value_from_file_name(setting_row(&Settings::filter), name); }

const char* file_name(const SettingRow& row, int32_t value)
{
    // An out-of-range value is replaced before the lookup: aspect 9 becomes the default 1 and
    // gives "16:9". The row must have a name table.
    return row.names[(in_range(row, value) ? value : default_of(row)) - row.low].in_file;
}

int picture_width_for(int32_t aspect)
{
    // In the order of the ASPECT_ values. Nothing here stores the result in
    // Settings::picture_width, which reading a new aspect from the file leaves unchanged.
    static const int widths[ASPECT_COUNT] = {256, 432, 384, 560};
    return aspect >= 0 && aspect < ASPECT_COUNT ? widths[aspect] : widths[ASPECT_16_9];
}

PictureChoices picture_choices(const Settings& s)
{
    // The fields are filled by position, and two of them are flags, so a changed order in
    // PictureChoices could swap them and still compile.
    return {s.picture_width, s.extras != 0, s.debug_overlay != 0};
}

Fit picture_fit(const Settings& s) { return {s.pixel_shape, s.integer_scale != 0}; }

WindowSize chosen_window_size(const Settings& s)
{
    // A scale under 1 counts as 1, but there is no upper limit here, because the command line may
    // ask for more than WINDOW_SCALE_MAX.
    return window_size_for(s.picture_width, s.window_scale < 1 ? 1 : s.window_scale, s.pixel_shape);
}

ShownSize shown_in_chosen_window(const Settings& s)
{
    // The picture may fill less than the window, so the size comes from the placement inside it
    // and not from the window itself.
    const WindowSize window = chosen_window_size(s);
    const SDL_Rect place = picture_placement(int(window.width), int(window.height), s.picture_width, picture_fit(s));
    return {place.w, place.h};
}

// The volume field is left alone while muted, so unmuting brings back the player's level and the
// file never gets a 0 from muting.
int32_t heard_volume(const Settings& s) { return s.muted ? 0 : s.volume; }

void apply_audio_settings(const Settings& s)
{
    // The master volume is not among these levels; heard_volume gives it. load_slot calls this
    // again after it has restored or reset the sound unit.
    apu_set_levels(machine.audio.apu, s.music, s.sfx, s.stereo != 0);
}

static void settings_file_path(char* path, size_t size)
{
    // The two parts are simply joined, so config_path must be empty or end in a separator, which
    // set_folder sees to.
    std::snprintf(path, size, "%s%s", settings.config_path, "pimbly.cfg");
}

// Leading decimal digits with an optional sign, no digits giving 0. Values
// beyond 32 bits saturate instead of overflowing.
static int32_t decimal_value(const char* text)
{
    long v = std::strtol(text, nullptr, 10);
    // Where long has 64 bits, strtol saturates only at the 64-bit limits, so the value must be
    // brought into range before it is narrowed. Where long has 32 bits, strtol has already done
    // it.
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

static int32_t clamped(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// A text the file gives a setting: an unknown name leaves the setting as it
// is; a number outside the range is taken as the row says.
static void apply_setting(const SettingRow& row, const char* value)
{
    int32_t& field = settings.*row.field;
    if (named_in_file(row)) {
        // The -1 for an unknown word is tested before it is stored, so "filter=blur" keeps the
        // filter there was.
        const int v = value_from_file_name(row, value);
        if (v >= 0)
            field = v;
        return;
    }
    const int32_t v = decimal_value(value);
    switch (row.out_of_range) {
    // A volume of 250 becomes 100 and one of -5 becomes 0. Text without digits reads as 0, so it
    // silences the volume.
    case OutOfRange::clamped: field = clamped(v, row.low, row.high); break;
    // Slot 12 is outside 1..9 and becomes slot 1, the default, not the nearer end 9.
    case OutOfRange::defaulted: field = in_range(row, v) ? v : default_of(row); break;
    case OutOfRange::flag: field = v != 0; break;
    }
}

namespace {

// The lines that hold a path, after the settings' rows: the last folder, then
// the Recent list in order.
constexpr const char* FOLDER_KEY = "folder=";
constexpr const char* RECENT_KEY = "recent=";

bool starts_with(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// The rest of a path line whose first piece is `piece`: the pieces up to its
// end, without the line break. Longer than any path the file can hold, it
// stops growing; storable_path then refuses it.
std::string path_line(const char* piece, FILE* f)
{
    // A path of 300 characters after "folder=" comes in three reads: 120 characters in the
    // caller's first piece, then 127, then the last 53 with the line break.
    std::string line = piece;
    char more[128];
    // Reading goes on to the line break even when the text has stopped growing; otherwise the rest
    // of an overlong path would be taken for setting lines.
    while ((line.empty() || line.back() != '\n') && std::fgets(more, sizeof more, f))
        if (line.size() < 2 * PATH_TEXT_SIZE)
            line += more;
    // A file with CR LF line ends leaves a '\r' too, which storable_path would refuse as a control
    // character.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

// A path line's value into the record: the folder, or the next free place of
// the Recent list when it is not there already.
void take_path_line(const char* key, const std::string& path)
{
    if (!storable_path(path.c_str()))
        return;
    if (std::strcmp(key, FOLDER_KEY) == 0) {
        // A later folder line replaces an earlier one.
        store_path(settings.last_folder, path.c_str());
        return;
    }
    // Places fill from the front, so the first empty one ends the list and the file's order is
    // kept. A repeated path is dropped, and once all RECENT_COUNT places are taken further paths
    // are ignored.
    for (auto& entry : settings.recent) {
        if (std::strcmp(entry, path.c_str()) == 0)
            return;
        if (!entry[0]) {
            store_path(entry, path.c_str());
            return;
        }
    }
}

} // namespace

bool storable_path(const char* path)
{
    const size_t length = std::strlen(path);
    // An empty path fails here too, as its first character is the terminator. The length must
    // leave room for that terminator in the record.
    if (path[0] != '/' || length >= PATH_TEXT_SIZE)
        return false;
    // The cast matters where char is signed: the bytes of a UTF-8 letter would be negative there,
    // count as below 0x20 and get the path refused.
    for (size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(path[i]) < 0x20 || path[i] == 0x7F)
            return false;
    return true;
}

// strncpy zeroes the rest of the place but adds no terminator to a text that fills it, so the path
// must have passed storable_path first.
void store_path(char (&place)[PATH_TEXT_SIZE], const char* path) { std::strncpy(place, path, PATH_TEXT_SIZE); }

bool runs_headless(int argc, const char* const* argv)
{
    // Starts after the program's own name.
    for (int i = 1; i < argc; i++)
        if (argv[i] && (std::strcmp(argv[i], "--screenshot") == 0 || std::strcmp(argv[i], "--video") == 0))
            return true;
    return false;
}

void load_settings(int argc, const char* const* argv)
{
    if (runs_headless(argc, argv))
        return;

    // config_path holds at most 1023 characters, and the 16 extra bytes take the file's name.
    char path[sizeof settings.config_path + 16];
    settings_file_path(path, sizeof path);
    FILE* f = open_regular_file(path);
    if (!f)
        return;
    // A line longer than the buffer arrives as several pieces, each taken as a line.
    char line[128];
    while (std::fgets(line, sizeof line, f)) {
        // Path lines are picked out before the general parse, which would cut a path at its first
        // blank or after 63 characters.
        if (starts_with(line, FOLDER_KEY) || starts_with(line, RECENT_KEY)) {
            const char* key = starts_with(line, FOLDER_KEY) ? FOLDER_KEY : RECENT_KEY;
            take_path_line(key, path_line(line + std::strlen(key), f));
            continue;
        }
        char key[64], value[64];
        // The value ends at the first blank, but the key keeps its blanks: "volume= 80" is read,
        // while "volume =80" matches no row. A line without "=" or without a value is skipped.
        if (std::sscanf(line, "%63[^=]=%63s", key, value) != 2)
            continue;
        // RUN_ROWS stays out of this search, as its null keys cannot be compared. A key found in
        // no row is ignored, and of repeated lines the last one that sets a value wins.
        for (const SettingRow& row : ROWS)
            if (std::strcmp(key, row.key) == 0)
                apply_setting(row, value);
    }
    std::fclose(f);
}

bool save_settings()
{
    char path[sizeof settings.config_path + 16];
    settings_file_path(path, sizeof path);
    // The user's config folder may not exist before the first save; a failure
    // shows when the file cannot be opened.
    std::error_code ignored;
    // An empty config_path is the working folder, so there is nothing to make.
    if (settings.config_path[0])
        std::filesystem::create_directories(settings.config_path, ignored);
    ReplacingFile out;
    bool saved = open_replacing(out, path);
    if (saved) {
        for (const SettingRow& row : ROWS) {
            // A number is written as it stands, even beyond its row's range: a window scale of 8
            // from the command line is saved as 8 and clamped to 6 when read.
            const int32_t v = settings.*row.field;
            if (named_in_file(row))
                std::fprintf(out.file, "%s=%s\n", row.key, file_name(row, v));
            else
                std::fprintf(out.file, "%s=%d\n", row.key, int(v));
        }
        if (settings.last_folder[0])
            std::fprintf(out.file, "%s%s\n", FOLDER_KEY, settings.last_folder);
        // Empty places write no line, so a gap in the list closes when the file is read again.
        for (const char* entry : settings.recent)
            if (entry[0])
                std::fprintf(out.file, "%s%s\n", RECENT_KEY, entry);
        // The result of each fprintf is not looked at, as a failed write stays in the stream's
        // error flag, which the commit checks.
        saved = commit_replacing(out);
    }
    // A file that cannot be written whole keeps its old content; the change
    // stays in memory for this run, and the player is told it will not last.
    if (!saved) {
        // This comes before the toast because errno still describes the failed save here, and
        // later calls may change it.
        fprintf(stderr, "Couldn't save the settings to %s: %s.\n", path, write_fault(path, errno).c_str());
        show_toast("Couldn't save settings", SDL_GetTicks());
    }
    return saved;
}

bool set_folder(char (&folder)[FOLDER_SIZE], const char* text)
{
    const size_t length = std::strlen(text);
    const bool ends_folder = length == 0 || text[length - 1] == '/';
    // Counts the added "/" and keeps a byte for the terminator: 1023 characters fit when the last
    // is "/", but without it they would need 1024 and are refused.
    if (length + (ends_folder ? 0 : 1) >= FOLDER_SIZE)
        return false;
    // The text must not lie inside the folder's own buffer, since snprintf is undefined when
    // source and target overlap.
    std::snprintf(folder, FOLDER_SIZE, "%s%s", text, ends_folder ? "" : "/");
    return true;
}
