#include "frontend/shell/dropped_file.h"

#include <cstdio>
#include <cstdlib>

#include "frontend/shell/console_start.h"
#include "frontend/shell/rom_file.h"
#include "frontend/shell/startup.h"
#include "frontend/state/movie.h"
#include "frontend/ui/toast.h"

namespace {

// A new game on the dropped cartridge, as the game reset starts one: the
// patches are applied afresh and rewinding cannot reach the old game. A movie
// recording or playing ends first; `movie` says how, for the toast.
bool start_dropped(const char* path, const char*& movie)
{
    RomImage image;
    if (!read_rom_file(path, image))
        return false;
    if (check_rom(image) != RomCheck::ok) {
        std::free(image.data);
        return false;
    }
    movie = end_movie_before_load();
    return start_cartridge(image, start_options.warp_level);
}

} // namespace

void take_drop(const SDL_DropEvent& drop)
{
    // Text dragged from another program names no file.
    const char* movie = nullptr;
    bool started = drop.type == SDL_DROPFILE && drop.file && start_dropped(drop.file, movie);
    char text[64];
    snprintf(text, sizeof text, "%s%s%s", started ? "Cartridge loaded" : "Not a Pimbly cartridge", movie ? " - " : "",
             movie ? movie : "");
    show_toast(text, SDL_GetTicks());
    SDL_free(drop.file);
}
