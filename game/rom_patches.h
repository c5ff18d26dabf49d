// The two changes the player makes to the game's code in the ROM image: the
// warp (entering a level from the world map leads to a chosen level) and the
// widescreen spawn patch. Both work on PRG data in memory only, which the
// running game reads directly, so they apply at once and survive a reset.
#pragma once

#include <cstddef>
#include <cstdint>

// False, changing nothing, when the game's instruction is not where expected.
bool apply_warp_patch(uint8_t* prg, size_t prg_size, int level);
void remove_warp_patch(uint8_t* prg, size_t prg_size);

// The level every world-map entrance leads to, or -1 while the game's own
// instruction is in place.
int warp_patch_level(const uint8_t* prg, size_t prg_size);

// Moves the spawn distance out for a picture `picture_width` pixels wide.
// False, changing nothing, for an unrecognised ROM revision.
bool apply_spawn_patch(uint8_t* prg, size_t prg_size, int picture_width);
