// The process-wide state every subsystem reads: the running Console, the ROM
// image it runs from and the user's settings. The front end owns, defines and
// fills all three; the layers below only see them here, so none of them has
// to know how start-up works.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/console.h"

// The whole ROM file in memory, for the whole run. The Console reads through
// it and the game patches change it in place.
struct RomImage {
    uint8_t* data = nullptr;
    size_t length = 0;
    uint8_t* prg = nullptr;
    size_t prg_size = 0;
    uint8_t* chr = nullptr;
    size_t chr_size = 0;
    uint32_t mark = 0;  // tells this cartridge's PRG and CHR data from another's, as loaded
};

enum : int32_t { ASPECT_4_3 = 0, ASPECT_16_9 = 1, ASPECT_16_10 = 2, ASPECT_21_9 = 3 };
enum : int32_t { FILTER_NONE = 0, FILTER_SCALE2X = 1, FILTER_SCALE3X = 2, FILTER_SCALE4X = 3, FILTER_SCALE6X = 4 };
enum : int32_t { TV_OFF = 0, TV_SCANLINES = 1, TV_CRT = 2 };

// The user's choices that outlive a run, kept in pimbly.cfg.
struct Settings {
    int32_t aspect = ASPECT_16_9;
    int32_t filter = FILTER_SCALE2X;
    int32_t sharp = 1;
    int32_t scanlines = TV_OFF;
    int32_t fullscreen = 0;
    int32_t volume = 80;
    int32_t music = 100;
    int32_t sfx = 100;
    int32_t slot = 1;
    int32_t pad_jump = 0;
    int32_t pad_pickup = 2;
    int32_t pad_start = 6;
    int32_t pad_select = 4;
    int32_t pad_menu = 8;
    int32_t pad_rewind = 9;
    int32_t stereo = 1;
    int32_t colours = 0;
    int32_t noflicker = 0;
    int32_t extras = 1;
    int32_t runahead = 0; // hidden frames run before each picture is shown, 0..2

    // Never written to the file.
    int32_t picture_width = 432;
    int32_t debug_overlay = 0;
    char base_path[1024] = "";    // the folder of the saves folder, ending in a separator
    char config_path[1024] = "";  // the folder of pimbly.cfg, ending in a separator
};

// The running machine's Console (`machine.console`, game/machine.h), by the
// name the layers that draw the running game read it by.
extern Console*& console;
extern RomImage rom_image;
extern Settings settings;
