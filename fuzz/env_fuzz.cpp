// The values of the PMB_ variables are outside input. The first byte chooses
// the variable, the rest is its text: PMB_POKE writes game RAM in the frames
// it names, PMB_PIXDBG counts the pixels of a rectangle.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/console.h"
#include "frontend/debug_dumps.h"
#include "game/frame_runner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Console* c = create();
    static FILE* nowhere = std::fopen("/dev/null", "w");
    if (!c || !nowhere)
        std::abort();
    if (size < 1)
        return 0;
    std::vector<char> text(data + 1, data + size);
    text.push_back('\0');
    switch (data[0] % 2) {
    case 0:
        // The frames around the range's ends, where an off-by-one would show.
        for (uint32_t frame : {0u, 1u, 2u, 100u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu})
            apply_debug_poke(c, frame, text.data());
        break;
    default: dump_pixels(nowhere, c, text.data()); break;
    }
    return 0;
}
