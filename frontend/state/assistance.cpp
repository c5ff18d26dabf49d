/*
 * Joins the aids with "or": one alone is enough, warp level 0 included.
 */
#include "frontend/state/assistance.h"

bool assisted_play(const Cheats& cheats, int warp_level, const Settings& s, bool fast_forward)
{
    return cheats.infinite_lives || cheats.infinite_health || warp_level >= 0 || s.runahead > 0 ||
           s.slow_motion != SPEED_FULL || fast_forward;
}
