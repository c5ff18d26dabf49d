#include "frontend/shell/env_switches.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The variable's text, or null when it is unset or set empty: "PMB_SHOTDIR="
// in a script clears a switch rather than naming the root folder or the
// empty path.
const char* value(const char* name)
{
    const char* text = std::getenv(name);
    return text && text[0] ? text : nullptr;
}

bool is_set(const char* name) { return value(name) != nullptr; }

std::optional<std::string> text(const char* name)
{
    const char* given = value(name);
    return given ? std::optional<std::string>(given) : std::nullopt;
}

// A slot number: any text reads as atoi reads it.
int slot(const char* name)
{
    const char* given = value(name);
    return given ? std::atoi(given) : -1;
}

} // namespace

EnvSwitches read_env_switches()
{
    EnvSwitches s;
    s.poke = text("PMB_POKE");
    s.map_debug = is_set("PMB_MAPDBG");
    s.map_cells_debug = is_set("PMB_MAPDBG2");
    s.cloud_debug = is_set("PMB_CLOUDDBG");
    s.path_debug = is_set("PMB_PATHDBG");
    s.room_debug = is_set("PMB_ROOMDBG");
    s.sound_debug = is_set("PMB_SNDDBG");
    s.pace_debug = is_set("PMB_PACEDBG");
    s.sprite_free_dump = text("PMB_BGPICDUMP");
    s.touch = is_set("PMB_TOUCH");

    s.render_all = is_set("PMB_RENDERALL");
    if (const char* every = value("PMB_SHOTEVERY")) {
        // Only a positive number asks for shots; anything else is ignored.
        const int n = std::atoi(every);
        s.shot_every = n > 0 ? n : 0;
    }
    if (const char* dir = value("PMB_SHOTDIR"))
        s.shot_dir = dir;
    s.state_dir = text("PMB_STATEDIR");
    s.load_slot = slot("PMB_LOAD");
    s.save_slot = slot("PMB_SAVE");
    s.object_dump = is_set("PMB_OBJDBG");
    s.pixel_dump = text("PMB_PIXDBG");
    s.oam_dump = is_set("PMB_OAMDBG");
    s.ram_dump = text("PMB_RAMDUMP");
    s.state_test = is_set("PMB_STATETEST");
    if (const char* shown = value("PMB_MENU")) {
        MenuShown menu{0, 0};
        if (std::sscanf(shown, "%d,%d", &menu.page, &menu.cursor) == 2)
            s.menu = menu;
    }
    s.touch_shot = text("PMB_TOUCHSHOT");
    s.ghost = text("PMB_GHOST");
    return s;
}
