// Debug dumps of the game state that headless runs print when the PMB_
// variables ask for them.
#pragma once

#include <cstdio>

#include "core/console.h"

// PMB_OBJDBG: the occupied object slots, the CHR bank windows and palette RAM.
void dump_objects(FILE* out, const Console* console);

// PMB_PIXDBG: which palette entry and colour the pixels of a rectangle of the
// NES frame came from. `spec` is "x0,y0,x1,y1"; anything else prints nothing.
void dump_pixels(FILE* out, const Console* console, const char* spec);

// PMB_OAMDBG: every OAM entry whose Y is on screen.
void dump_oam(FILE* out, const Console* console);

// PMB_RAMDUMP: CPU RAM then cartridge work RAM, 10,240 bytes; false when the
// file cannot be written.
bool dump_ram(const char* path, const Console* console);
