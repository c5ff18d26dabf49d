#include "frontend/shell/dropped_file.h"

#include <cstdlib>

#include "frontend/shell/console_start.h"
#include "frontend/shell/rom_file.h"
#include "frontend/shell/startup.h"
#include "frontend/ui/toast.h"

namespace {

// A new game on the dropped cartridge, as the game reset starts one: the
// patches are applied afresh and rewinding cannot reach the old game.
bool start_dropped(const char* path)
{
    RomImage image;
    if (!read_rom_file(path, image))
        return false;
    if (check_rom(image) != RomCheck::ok) {
        std::free(image.data);
        return false;
    }
    return start_cartridge(image, start_options.warp_level);
}

} // namespace

void take_drop(const SDL_DropEvent& drop)
{
    // Text dragged from another program names no file.
    bool started = drop.type == SDL_DROPFILE && drop.file && start_dropped(drop.file);
    show_toast(started ? "Cartridge loaded" : "Not a Pimbly cartridge", SDL_GetTicks());
    SDL_free(drop.file);
}
