// Glyphs for the characters the game's font has no tile for but the player's
// own texts use: the colon, a capital Z (the font's Z is its small z), the
// equals sign of the volume key and the punctuation found in controller names.
#pragma once

#include <cstdint>

// The 16 bytes of an 8 x 8 tile in the CHR layout (bit plane 0, then bit
// plane 1), or null for a character without one. Drawn like the font's
// letters: the strokes in pixel value 3 with a shadow down and right in value 1.
const uint8_t* builtin_glyph(char c);
