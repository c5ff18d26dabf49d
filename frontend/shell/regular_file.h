// Opening a file the player reads back: a ROM, a save slot, the settings.
#pragma once

#include <cstdio>

// Opens `path` for binary reading when it is a regular file, else null.
// Opening a pipe would wait for a writer and a device could stream forever,
// so neither is opened for reading at all.
FILE* open_regular_file(const char* path);
