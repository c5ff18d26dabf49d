#include "frontend/shell/dropped_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend/shell/console_start.h"
#include "frontend/shell/rom_file.h"
#include "frontend/shell/startup.h"
#include "frontend/state/movie.h"
#include "frontend/state/save_state.h"
#include "frontend/ui/toast.h"

namespace {

// A new game on the dropped cartridge, as the game reset starts one: the
// patches are applied afresh and rewinding cannot reach the old game. A movie
// recording or playing ends first; `movie` says how, for the toast.
bool start_dropped(const char* path, const char*& movie)
{
    RomImage image;
    if (read_rom_file(path, image) != RomCheck::ok)
        return false;
    if (check_rom(image) != RomCheck::ok) {
        std::free(image.data);
        return false;
    }
    movie = end_movie_before_load();
    return start_cartridge(image, start_options.warp_level);
}

bool is_movie_name(const char* path)
{
    const size_t length = std::strlen(path);
    return length >= 4 && std::strcmp(path + length - 4, ".pmv") == 0;
}

// A movie plays at once in place of the player's input, from its own start,
// so rewinding cannot reach the game that ran before it. One that cannot be
// played leaves the game as it was; the reason goes to standard error.
void take_movie(const char* path)
{
    std::string error;
    if (play_movie(path, error)) {
        empty_ring();
        show_toast("Playing movie", SDL_GetTicks());
    } else {
        fprintf(stderr, "%s\n", error.c_str());
        show_toast("Couldn't play movie", SDL_GetTicks());
    }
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
    bool started = drop.type == SDL_DROPFILE && drop.file && start_dropped(drop.file, movie);
    char text[64];
    snprintf(text, sizeof text, "%s%s%s", started ? "Cartridge loaded" : "Not a Pimbly cartridge", movie ? " - " : "",
             movie ? movie : "");
    show_toast(text, SDL_GetTicks());
    SDL_free(drop.file);
}
