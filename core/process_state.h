// The process-wide state every subsystem reads: the running Console and the
// ROM image it runs from. The front end owns, defines and fills both; the
// layers below only see them here, so none of them has to know how start-up
// works.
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

// The running machine's Console (`machine.console`, game/machine.h), by the
// name the layers that draw the running game read it by.
extern Console*& console;
extern RomImage rom_image;
