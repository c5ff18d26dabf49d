// The PMB_ environment switches: debug output, a RAM poke and the extra files
// and checks of a headless run. The front end reads the environment into this
// record once at start-up (frontend/shell/env_switches.h); every other part
// of the program reads the record, never the environment.
#pragma once

#include <optional>
#include <string>

struct MenuShown {
    int page, cursor;
    friend bool operator==(const MenuShown&, const MenuShown&) = default;
};

struct EnvSwitches {
    // PMB_POKE, "first:last:address=value": game RAM written before each of those frames.
    std::optional<std::string> poke;

    // Debug lines on stderr; each is on when its variable is set at all.
    bool map_debug = false;       // PMB_MAPDBG: the world map's scenery candidates and analysis
    bool map_cells_debug = false; // PMB_MAPDBG2: the world map's cells, classified
    bool cloud_debug = false;     // PMB_CLOUDDBG: the cloud bank's sky and top on each side
    bool path_debug = false;      // PMB_PATHDBG: how each frame outside a level was composed
    bool room_debug = false;      // PMB_ROOMDBG: room mode's matches for views shifted around the camera's
    bool sound_debug = false;     // PMB_SNDDBG: the audio queue's level; headless, the sound writes counted
    bool pace_debug = false;      // PMB_PACEDBG: at the end, the frames the window ran and how many it never showed

    std::optional<std::string> sprite_free_dump; // PMB_BGPICDUMP: the sprite-free picture, as a BMP file
    bool touch = false;                          // PMB_TOUCH: the touch overlay shown without a finger

    // Headless runs.
    bool render_all = false;              // PMB_RENDERALL: every frame composed, as the window would
    int shot_every = 0;                   // PMB_SHOTEVERY: a wide picture every this many frames; 0 none
    std::string shot_dir = ".";           // PMB_SHOTDIR: where those pictures go
    std::optional<std::string> state_dir; // PMB_STATEDIR: the folder of the save slots
    int load_slot = -1;                   // PMB_LOAD: the slot loaded before the script; -1 none
    int save_slot = -1;                   // PMB_SAVE: the slot saved after it; -1 none
    bool object_dump = false;             // PMB_OBJDBG: the object slots on stderr
    std::optional<std::string> pixel_dump; // PMB_PIXDBG, "x0,y0,x1,y1": the colours counted in that box
    bool oam_dump = false;                // PMB_OAMDBG: the sprites on stderr
    std::optional<std::string> ram_dump;  // PMB_RAMDUMP: both RAMs into this file
    bool state_test = false;              // PMB_STATETEST: a save, two seconds of play and a load, checked
    std::optional<MenuShown> menu;        // PMB_MENU, "page,cursor": the pause menu drawn over the picture
    std::optional<std::string> touch_shot; // PMB_TOUCHSHOT: the picture with every touch control, as a BMP
    std::optional<std::string> ghost;      // PMB_GHOST: a movie replayed as the ghost at each level's entry

    friend bool operator==(const EnvSwitches&, const EnvSwitches&) = default;
};

// Process-wide, filled by the front end at start-up.
inline EnvSwitches env_switches;
