#include "frontend/shell/console_start.h"

#include <cstdio>
#include <cstdlib>

#include "core/ppu.h"
#include "frontend/state/level_retry.h"
#include "frontend/state/save_state.h"
#include "frontend/state/settings.h"
#include "game/machine.h"
#include "game/rom_patches.h"

RomImage rom_image;
Machine machine;
Console*& console = machine.console;
Cheats cheats;

bool start_console()
{
    Console* fresh = create();
    if (!fresh || !load(fresh, rom_image.data, rom_image.length)) {
        destroy(fresh);
        return false;
    }
    // Flicker removal is the player's choice and outlasts the Console.
    if (console)
        ppu_set_no_flicker(fresh, ppu_no_flicker(console));
    destroy(console);
    install_console(machine, fresh);
    apply_audio_settings(settings);
    // Power-on is no entry into a level, and a run it cut short is no best.
    forget_level_entry();
    note_state_jump(machine.knowledge.level_timer);
    return true;
}

bool start_cartridge(const RomImage& image, int warp_level)
{
    RomImage old = rom_image;
    rom_image = image;
    // The core reads plain iNES headers only.
    rom_image.data[7] &= ~0x0C;
    if (!start_console()) {
        std::free(rom_image.data);
        rom_image = old;
        return false;
    }
    std::free(old.data);
    empty_ring();
    if (warp_level >= 0 && !apply_warp_patch(rom_image.prg, rom_image.prg_size, warp_level))
        fputs("note: --warp not supported on this ROM\n", stderr);
    if (!apply_spawn_patch(rom_image.prg, rom_image.prg_size, settings.picture_width))
        fputs("note: unknown ROM revision, widescreen spawn patch skipped\n", stderr);
    return true;
}
