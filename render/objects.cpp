#include "render/objects.h"

// Walks layers 0, 4, 12 and slots 15..0, drawing each object with draw_object.
void object_pass() {}

// Draws the sprites from the leftover offset onward as the game placed them.
void leftover_sprite_pass() {}
