// NES colour indices to 0x00RRGGBB, through the user's colour mode.
#pragma once

#include <cstdint>

extern const uint32_t BASE_PALETTE[64];

// The colours every drawing step uses, indexed by colour index & 0x3F.
extern uint32_t current_palette[64];

// Rewrites current_palette for settings.colours: 0 Bright (the base table),
// 1 Warm, anything else Soft.
void rebuild_palette();
