// The world map widened from an analysis of its nametable.
#pragma once

// Draws the whole wide frame for the world map; false when the screen is not
// recognised as the world map.
bool render_world_map();
