// Scenery of its own for the few screens the general side-band rules do not
// continue well: the one-colour screens of levels $55..$5B, the special
// bright screen, and the night scene of level $54. c is the centre offset.
#pragma once

#include <cstdint>

#include "render/wide_frame.h"

// Levels $55..$5B: the whole frame in the picture's dominant colour, the
// picture pasted in the middle, and the $5B sparkles.
void extend_one_colour_screen(int c);

// Recognises the special bright screen by the game's own colours, sprites
// and all, and, when it is the one, draws the whole frame from them. False
// when it is not.
bool extend_special_bright_screen(int c);

// Level $54's night scenery in the side bands under the dark sky colour
// `sky`, continued from `scenery` (the picture without its moving sprites),
// before the stars are sprinkled.
void night_scene_before_stars(const PictureColours& scenery, int c, uint32_t sky);

// Level $54's final touches after the PPU picture is pasted.
void night_scene_after_paste(int c);
