// The Recent list: the cartridges and movies last opened in the window, the
// latest first, and the folder the last of them came from.
#pragma once

#include "frontend/state/settings.h"

// Puts `path`, made absolute, first in the Recent list, taking it out further
// down; the oldest of a full list falls off. Its folder becomes the last one
// used. A path the settings file cannot keep changes nothing. The caller
// saves the settings.
void note_opened(Settings& s, const char* path);

// How many entries the list holds, counted from the first.
int recent_count(const Settings& s);
