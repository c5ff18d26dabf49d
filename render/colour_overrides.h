// Fixed colours the player gives some PPU picture pixels of this game in
// place of the colour table's: warmer skin tones, the one-colour screens'
// sprites, and one recoloured window. They apply whatever the extras setting.
#pragma once

#include <cstdint>

// The game's skin-tone sprite palettes: a $12 shade with a $28 or $18 midtone
// come out in warmer colours than the colour table gives them.
constexpr uint8_t SKIN_SHADE = 0x12;
constexpr uint8_t SKIN_LIGHT = 0x28;
constexpr uint8_t SKIN_DARK = 0x18;
constexpr uint32_t SKIN_LIGHT_COLOUR = 0xF0C4A0;
constexpr uint32_t SKIN_DARK_COLOUR = 0xB97D52;

// The dominant colour of the last one-colour screen, which the scenery of
// those screens finds; level $5B's star sprites are shown in it.
extern uint32_t one_colour_dominant;

// Colour of PPU picture pixel (x, y), x 0..255, y 0..239: the current
// palette's colour for its index, unless an override claims the pixel.
uint32_t overridden_ppu_colour(int x, int y);

// The same for PPU columns first..end - 1 of row y, into out[0..end - first).
void overridden_ppu_row(int y, int first, int end, uint32_t* out);
