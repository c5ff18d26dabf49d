// Scanline darkening, laid per row of the picture as the window shows it, so
// that every game line gets the same pattern at any size.
#pragma once

#include <cstdint>

#include "present/shown_size.h"

// Whether a picture shown_height rows tall has room for scanlines: two window
// rows or more to every game line.
inline bool scanlines_fit(int shown_height) { return shown_height >= 2 * 240; }

// Makes the shown rows of a picture `width` wide and source_height (a whole
// multiple of 240) rows tall, shown shown_height rows tall, from its rows
// first..last-1, which `rows` holds: of the shown rows whose nearest source
// row lies among them, each is that source row,
// halved when it is the last shown row of its game line, when the scanlines
// fit. out may be the whole source picture when the two heights are the same.
void lay_scanlines(const uint32_t* rows, int width, int source_height, int first, int last, uint32_t* out,
                   int shown_height);
