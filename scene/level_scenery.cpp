#include "scene/level_scenery.h"

// These screens fall to the general side-band rules until their scenery exists.
void extend_one_colour_screen(int) {}
bool extend_special_bright_screen(int) { return false; }
void night_scene_before_stars(int, uint32_t) {}
void night_scene_after_paste(int) {}
