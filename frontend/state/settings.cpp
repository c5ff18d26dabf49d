#include "frontend/state/settings.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/file_replace.h"
#include "frontend/shell/regular_file.h"

Settings settings;

const char* const ASPECT_TEXTS[4] = {"4:3", "16:9", "16:10", "21:9"};
const char* const FILTER_NAMES[5] = {"none", "scale2x", "scale3x", "scale4x", "scale6x"};

static int index_of(const char* text, const char* const* names, int count)
{
    for (int i = 0; i < count; i++)
        if (std::strcmp(text, names[i]) == 0)
            return i;
    return -1;
}

int aspect_from_text(const char* text) { return index_of(text, ASPECT_TEXTS, 4); }
int filter_from_name(const char* name) { return index_of(name, FILTER_NAMES, 5); }

int picture_width_for(int32_t aspect)
{
    static const int widths[4] = {256, 432, 384, 560};
    return aspect >= 0 && aspect < 4 ? widths[aspect] : widths[ASPECT_16_9];
}

static void settings_file_path(char* path, size_t size)
{
    std::snprintf(path, size, "%s%s", settings.config_path, "pimbly.cfg");
}

// Leading decimal digits with an optional sign, no digits giving 0. Values
// beyond 32 bits saturate instead of overflowing.
static int32_t decimal_value(const char* text)
{
    long v = std::strtol(text, nullptr, 10);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

static int32_t clamped(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

static void apply_setting(const char* key, const char* value)
{
    struct Numeric {
        const char* key;
        int32_t Settings::*field;
        enum { FLAG, MODE, PERCENT, SLOT, RAW } kind;
    };
    static const Numeric numeric[] = {
        {"sharp", &Settings::sharp, Numeric::FLAG},
        {"fullscreen", &Settings::fullscreen, Numeric::FLAG},
        {"stereo", &Settings::stereo, Numeric::FLAG},
        {"extras", &Settings::extras, Numeric::FLAG},
        {"noflicker", &Settings::noflicker, Numeric::FLAG},
        {"scanlines", &Settings::scanlines, Numeric::MODE},
        {"colours", &Settings::colours, Numeric::MODE},
        {"runahead", &Settings::runahead, Numeric::MODE},
        {"volume", &Settings::volume, Numeric::PERCENT},
        {"music", &Settings::music, Numeric::PERCENT},
        {"sfx", &Settings::sfx, Numeric::PERCENT},
        {"slot", &Settings::slot, Numeric::SLOT},
        {"pad_jump", &Settings::pad_jump, Numeric::RAW},
        {"pad_pickup", &Settings::pad_pickup, Numeric::RAW},
        {"pad_start", &Settings::pad_start, Numeric::RAW},
        {"pad_select", &Settings::pad_select, Numeric::RAW},
        {"pad_menu", &Settings::pad_menu, Numeric::RAW},
        {"pad_rewind", &Settings::pad_rewind, Numeric::RAW},
    };

    if (std::strcmp(key, "aspect") == 0) {
        int i = aspect_from_text(value);
        if (i >= 0) settings.aspect = i;
        return;
    }
    if (std::strcmp(key, "filter") == 0) {
        int i = filter_from_name(value);
        if (i >= 0) settings.filter = i;
        return;
    }
    for (const Numeric& n : numeric) {
        if (std::strcmp(key, n.key) != 0)
            continue;
        int32_t v = decimal_value(value);
        switch (n.kind) {
        case Numeric::FLAG: v = v != 0; break;
        case Numeric::MODE: v = v >= 0 && v <= 2 ? v : 0; break;
        case Numeric::PERCENT: v = clamped(v, 0, 100); break;
        case Numeric::SLOT: v = v >= 1 && v <= 9 ? v : 1; break;
        case Numeric::RAW: break;
        }
        settings.*n.field = v;
        return;
    }
}

void load_settings(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; i++)
        if (argv[i] && std::strcmp(argv[i], "--screenshot") == 0)
            return;

    char path[sizeof settings.config_path + 16];
    settings_file_path(path, sizeof path);
    FILE* f = open_regular_file(path);
    if (!f)
        return;
    // A line longer than the buffer arrives as several pieces, each taken as a line.
    char line[128];
    while (std::fgets(line, sizeof line, f)) {
        char key[64], value[64];
        if (std::sscanf(line, "%63[^=]=%63s", key, value) == 2)
            apply_setting(key, value);
    }
    std::fclose(f);
}

void save_settings()
{
    char path[sizeof settings.config_path + 16];
    settings_file_path(path, sizeof path);
    // The user's config folder may not exist before the first save; a failure
    // shows when the file cannot be opened.
    std::error_code ignored;
    if (settings.config_path[0])
        std::filesystem::create_directories(settings.config_path, ignored);
    ReplacingFile out;
    if (!open_replacing(out, path))
        return;
    FILE* f = out.file;
    const Settings& s = settings;
    std::fprintf(f, "aspect=%s\nfilter=%s\nsharp=%d\nscanlines=%d\nfullscreen=%d\nvolume=%d\nmusic=%d\nsfx=%d\nslot=%d\n",
                 ASPECT_TEXTS[s.aspect >= 0 && s.aspect < 4 ? s.aspect : ASPECT_16_9],
                 FILTER_NAMES[s.filter >= 0 && s.filter < 5 ? s.filter : FILTER_SCALE2X], s.sharp, s.scanlines,
                 s.fullscreen, s.volume, s.music, s.sfx, s.slot);
    std::fprintf(f,
                 "pad_jump=%d\npad_pickup=%d\npad_start=%d\npad_select=%d\npad_menu=%d\npad_rewind=%d\nstereo=%d\n"
                 "colours=%d\nnoflicker=%d\nextras=%d\nrunahead=%d\n",
                 s.pad_jump, s.pad_pickup, s.pad_start, s.pad_select, s.pad_menu, s.pad_rewind, s.stereo, s.colours,
                 s.noflicker, s.extras, s.runahead);
    // A file that cannot be written whole keeps its old content; the change
    // stays in memory.
    commit_replacing(out);
}

bool set_folder(char (&folder)[FOLDER_SIZE], const char* text)
{
    if (std::strlen(text) >= FOLDER_SIZE)
        return false;
    std::strcpy(folder, text);
    return true;
}
