#include "scene/objects_beyond.h"

// Objects beyond the picture are not drawn yet: the bands keep their scenery.
void draw_objects_beyond_picture(int) {}
void repair_seams(int) {}
void continue_clouds_level_47(int) {}
void continue_sunburst_level_4b(int) {}
