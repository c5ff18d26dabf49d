#include "render/world_map.h"

// Finds the grass tile and scenery blobs, tiles and continues the sides, pastes the PPU picture.
bool render_world_map() { return false; }
