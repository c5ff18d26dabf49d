// Input scripts are outside input. The headless runner reads them a line at
// a time through a 128-byte buffer, so the parser sees exactly such pieces.
#include <cstddef>
#include <cstdint>

#include "frontend/headless/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t at = 0;
    while (at < size) {
        // As fgets does: up to 127 bytes, ending after a newline.
        char line[128];
        size_t n = 0;
        while (at < size && n < sizeof line - 1) {
            line[n++] = char(data[at]);
            if (data[at++] == '\n')
                break;
        }
        line[n] = '\0';
        int frames = 0;
        uint8_t buttons = 0;
        bool rewind = false;
        parse_script_line(line, frames, buttons, rewind);
    }
    return 0;
}
