// The values of the PMB_ variables are outside input. The first byte chooses
// the variable, the rest is its text, read as start-up reads it: PMB_POKE
// writes game RAM in the frames it names, PMB_PIXDBG counts the pixels of a
// rectangle, PMB_MENU opens the pause menu on a page and item and draws it.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/process_state.h"
#include "frontend/headless/debug_dumps.h"
#include "frontend/shell/env_switches.h"
#include "frontend/ui/menu.h"
#include "fuzz/fuzz_support.h"
#include "game/frame_runner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FILE* nowhere = [] {
        start_demo_game(2);
        return std::fopen("/dev/null", "w");
    }();
    if (!nowhere)
        std::abort();
    if (size < 1)
        return 0;
    std::vector<char> text(data + 1, data + size);
    text.push_back('\0');
    const char* const names[3] = {"PMB_POKE", "PMB_PIXDBG", "PMB_MENU"};
    const char* name = names[data[0] % 3];
    if (setenv(name, text.data(), 1) != 0)
        std::abort();
    const EnvSwitches switches = read_env_switches();
    unsetenv(name);
    // An empty value counts as unset.
    if (!switches.poke && !switches.pixel_dump && !switches.menu)
        return 0;
    switch (data[0] % 3) {
    case 0:
        // The frames around the range's ends, where an off-by-one would show.
        for (uint32_t frame : {0u, 1u, 2u, 100u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu})
            apply_debug_poke(console, frame, switches.poke.value().c_str());
        break;
    case 1: dump_pixels(nowhere, console, switches.pixel_dump.value().c_str()); break;
    default:
        if (switches.menu && menu_show(switches.menu->page, switches.menu->cursor))
            draw_menu();
        menu_state = MenuState{};
        break;
    }
    return 0;
}
