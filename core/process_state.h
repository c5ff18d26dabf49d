// The process-wide state every subsystem reads: the running Console, the ROM
// image it runs from and the audio unit. The front end owns, defines and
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

struct ApuState;

extern Console* console;
extern RomImage rom_image;
extern ApuState apu;
