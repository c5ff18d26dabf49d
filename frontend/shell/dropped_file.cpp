#include "frontend/shell/dropped_file.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/shell/console_start.h"
#include "frontend/shell/rom_file.h"
#include "frontend/shell/rom_trouble.h"
#include "frontend/shell/startup.h"
#include "frontend/state/movie.h"
#include "frontend/state/save_state.h"
#include "frontend/ui/toast.h"

namespace {

// A new game on the dropped cartridge, as the game reset starts one: the
// patches are applied afresh and rewinding cannot reach the old game. A movie
// recording or playing ends first; `movie` says how, for the toast.
RomCheck start_dropped(const char* path, const char*& movie)
{
    RomImage image;
    const RomCheck check = load_rom_file(path, image);
    if (check != RomCheck::ok)
        return check;
    movie = end_movie_before_load();
    return start_cartridge(image, start_options.warp_level) ? RomCheck::ok : RomCheck::refused;
}

bool is_movie_name(const char* path)
{
    const size_t length = std::strlen(path);
    return length >= 4 && std::strcmp(path + length - 4, ".pmv") == 0;
}

// A movie plays at once in place of the player's input, from its own start,
// so rewinding cannot reach the game that ran before it. One that cannot be
// played leaves the game as it was; the reason goes to standard error, and
// the line at fault, if any, into the toast too.
void take_movie(const char* path)
{
    std::string error;
    int line = 0;
    if (play_movie(path, error, &line)) {
        empty_ring();
        show_toast("Playing movie", SDL_GetTicks());
        return;
    }
    fprintf(stderr, "%s\n", error.c_str());
    const std::string text = line ? "Couldn't play movie - line " + std::to_string(line) + " is wrong"
                                  : std::string("Couldn't play movie");
    show_toast(text.c_str(), SDL_GetTicks());
}

} // namespace

void take_drop(const SDL_DropEvent& drop)
{
    if (drop.type == SDL_DROPFILE && drop.file && is_movie_name(drop.file)) {
        take_movie(drop.file);
        SDL_free(drop.file);
        return;
    }
    // Text dragged from another program names no file.
    const char* movie = nullptr;
    const bool is_file = drop.type == SDL_DROPFILE && drop.file;
    const RomCheck check = is_file ? start_dropped(drop.file, movie) : RomCheck::not_a_rom;
    if (check != RomCheck::ok && is_file)
        fprintf(stderr, "%s\n", rom_trouble(drop.file, check).c_str());
    char text[64];
    snprintf(text, sizeof text, "%s%s%s", check == RomCheck::ok ? "Cartridge loaded" : "Not a Pimbly cartridge",
             movie ? " - " : "", movie ? movie : "");
    show_toast(text, SDL_GetTicks());
    SDL_free(drop.file);
}
