// The running machine (`machine`, game/machine.h), the ROM image it plays and
// the player's cheats, and the machine's fresh start at power-on, a game reset
// or a new cartridge.
#pragma once

#include "core/process_state.h"
#include "game/frame_runner.h"

// The player's cheats, toggled in the pause menu and set by a movie's rules:
// every frame of the running machine gets them. They last until the program
// ends.
extern Cheats cheats;

// Replaces the running Console with a fresh one built from the ROM image, as
// at power-on, and gives the sound unit a fresh start on it; flicker removal
// stays as it was. False, keeping the old Console, when the core refuses the
// image.
bool start_console();

// Makes a checked image (check_rom) the running cartridge: a plain iNES header
// for the core, a fresh Console on it, the warp patch for `warp_level` (none
// below 0) and the widescreen spawn patch for the picture width, and an empty
// rewind ring. Takes the image's block and frees the one it replaces. False
// when the core refuses the image: its block is freed and the old cartridge
// runs on untouched.
bool start_cartridge(const RomImage& image, int warp_level);
