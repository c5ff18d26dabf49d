// Headless runs: play an input script without a window, then write the last
// picture as a BMP (and optionally the sound as a WAV file).
#pragma once

#include <cstdint>

#include "frontend/shell/startup.h"

// One script line: "<frames> [buttons]". False for a line without a leading
// number. `rewind` is set when the buttons contain W.
bool parse_script_line(const char* line, int& frames, uint8_t& buttons, bool& rewind);

// Runs the whole headless session on the loaded Console and returns the
// process exit code: 0 when the screenshot was written.
int run_headless(const StartOptions& options);
