/*
 * Builds a fresh game in the process-wide console, ROM image, settings and machine, then drives it
 * with scripted button presses. The play functions use that console directly, so start_demo must
 * have returned true first.
 */
#include "bench/demo_cartridge.h"

#include <cstdlib>

#include "audio/apu.h"
#include "core/process_state.h"
#include "frontend/shell/rom_file.h"
#include "frontend/state/settings.h"
#include "game/frame_runner.h"
#include "game/machine.h"
#include "present/palette.h"

bool start_demo()
{
    // Each benchmark starts afresh; the previous one's game goes.
    destroy(console);
    // Cleared at once: a failed ROM read returns early, and the next start would otherwise destroy
    // the same console twice.
    console = nullptr;
    std::free(rom_image.data);
    rom_image = RomImage{};
    if (read_rom_file(PMB_DEMO_ROM, rom_image) != RomCheck::ok || check_rom(rom_image) != RomCheck::ok)
        return false;
    console = create();
    if (!console || !load(console, rom_image.data, rom_image.length))
        return false;
    settings = Settings{};
    settings.picture_width = picture_width_for(settings.aspect);
    rebuild_palette(settings.colours);
    install_console(machine, console);
    apply_audio_settings(settings);
    return true;
}

void play_to_world_map()
{
    play(30, 0);
    play(1, BUTTON_START);
    play(60, 0);
}

void play_into_level()
{
    play_to_world_map();
    play(1, BUTTON_A);
    play(120, 0);
}

void play(int frames, uint8_t buttons)
{
    // The buttons stay held after the return, so a press ends only when a later call passes 0.
    console->pad1_buttons = buttons;
    for (int i = 0; i < frames; ++i) {
        run_game_frame(machine, Cheats{});
        machine.audio.apu.sample_count = 0;
    }
}
