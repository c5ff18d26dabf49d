#include "frontend/shell/open_file.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>

#include "frontend/shell/console_start.h"
#include "frontend/shell/rom_file.h"
#include "frontend/shell/rom_trouble.h"
#include "frontend/shell/startup.h"
#include "frontend/state/movie.h"
#include "frontend/state/recent_files.h"
#include "frontend/state/save_state.h"
#include "frontend/state/settings.h"
#include "frontend/ui/toast.h"

namespace {

// A new game on the cartridge in `path`, as the game reset starts one: the
// patches are applied afresh and rewinding cannot reach the old game. A movie
// recording or playing ends first; `movie` says how, for the toast.
RomCheck start_cartridge_file(const char* path, const char*& movie)
{
    RomImage image;
    const RomCheck check = load_rom_file(path, image);
    if (check != RomCheck::ok)
        return check;
    movie = end_movie_before_load();
    return start_cartridge(image, start_options.warp_level) ? RomCheck::ok : RomCheck::refused;
}

bool ends_with(const char* path, const char* ending)
{
    const size_t length = std::strlen(path), n = std::strlen(ending);
    return length >= n && strcasecmp(path + length - n, ending) == 0;
}

// A movie plays at once in place of the player's input, from its own start,
// so rewinding cannot reach the game that ran before it. One that cannot be
// played leaves the game as it was; the reason goes to standard error, and
// the line at fault, if any, into the toast too.
bool take_movie(const char* path)
{
    std::string error;
    int line = 0;
    if (play_movie(path, error, &line)) {
        empty_ring();
        show_toast("Playing movie", SDL_GetTicks());
        return true;
    }
    fprintf(stderr, "%s\n", error.c_str());
    const std::string text = line ? "Couldn't play movie - line " + std::to_string(line) + " is wrong"
                                  : std::string("Couldn't play movie");
    show_toast(text.c_str(), SDL_GetTicks());
    return false;
}

bool take_cartridge(const char* path)
{
    const char* movie = nullptr;
    const RomCheck check = start_cartridge_file(path, movie);
    if (check != RomCheck::ok)
        fprintf(stderr, "%s\n", rom_trouble(path, check).c_str());
    char text[64];
    snprintf(text, sizeof text, "%s%s%s", check == RomCheck::ok ? "Cartridge loaded" : "Not a Pimbly cartridge",
             movie ? " - " : "", movie ? movie : "");
    show_toast(text, SDL_GetTicks());
    return check == RomCheck::ok;
}

} // namespace

bool is_movie_name(const char* path) { return ends_with(path, ".pmv"); }
bool is_cartridge_name(const char* path) { return ends_with(path, ".nes"); }

bool open_file(const char* path)
{
    const bool opened = is_movie_name(path) ? take_movie(path) : take_cartridge(path);
    if (opened) {
        note_opened(settings, path);
        save_settings();
    }
    return opened;
}

void take_drop(const SDL_DropEvent& drop)
{
    // Text dragged from another program names no file.
    if (drop.type == SDL_DROPFILE && drop.file)
        open_file(drop.file);
    else
        show_toast("Not a Pimbly cartridge", SDL_GetTicks());
    SDL_free(drop.file);
}
