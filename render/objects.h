// The game's objects and leftover sprites drawn in level mode.
#pragma once

// Draws every active object of the object table from its sprite layout, layer by layer.
void object_pass();

// Draws the OAM-page sprites that belong to no object slot.
void leftover_sprite_pass();
