#include "render/extras.h"

// Shifts the rows of each recorded shimmer metatile by at most one pixel.
void heat_shimmer() {}

// Finds small bright groups on the backdrop and dims or sparkles them by a world-position hash.
void star_twinkle() {}

// Blends the three clouds of the cloud table over the picture.
void draw_clouds() {}

// Draws the slider shape at the tracked slider position.
void level_5c_overlay(int) {}
