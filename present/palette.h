// NES colour indices to 0x00RRGGBB, through the user's colour mode.
#pragma once

#include <cstdint>

// The colour modes, then how many there are.
enum : int32_t { COLOURS_BRIGHT, COLOURS_WARM, COLOURS_SOFT, COLOUR_MODE_COUNT };

extern const uint32_t BASE_PALETTE[64];

// The colours every drawing step uses, indexed by colour index & 0x3F.
extern uint32_t current_palette[64];

// Rewrites current_palette for a colour mode: Bright is the base table; any
// mode other than Bright or Warm is Soft.
void rebuild_palette(int32_t colours);
