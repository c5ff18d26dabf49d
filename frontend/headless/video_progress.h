// How far a headless video has come, on standard error: a bar redrawn in
// place on a terminal, one plain line at the end anywhere else.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// The bar's text for `done` of `total` frames (total 0 when not known) after
// `seconds`: frames, total, frames per second and the time left.
std::string video_progress_line(int64_t done, int64_t total, double seconds);

// Redraws the bar when `terminal`; with `finished`, ends it or, off a
// terminal, writes the one final line naming `path`.
void report_video_progress(FILE* out, bool terminal, bool finished, int64_t done, int64_t total, double seconds,
                           const char* path);
