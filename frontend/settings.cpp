/*
 * Defines the shared settings and maps aspect indexes to picture widths, using the 16:9 width for
 * unknown ones.
 */
#include "frontend/settings.h"

Settings settings;

int picture_width_for(int32_t aspect)
{
    static const int widths[4] = {256, 432, 384, 560};
    return aspect >= 0 && aspect < 4 ? widths[aspect] : widths[ASPECT_16_9];
}
