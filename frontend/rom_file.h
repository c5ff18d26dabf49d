// The user's ROM file: finding it, reading it whole and checking that it is
// a cartridge this player can run.
#pragma once

#include <cstddef>
#include <cstdint>

// The whole file in memory, for the whole run. The Console reads through it
// and the game patches change it in place.
struct RomImage {
    uint8_t* data = nullptr;
    size_t length = 0;
    uint8_t* prg = nullptr;
    size_t prg_size = 0;
    uint8_t* chr = nullptr;
    size_t chr_size = 0;
};

enum class RomCheck {
    ok,
    not_a_rom,  // unreadable, too short or no signature
    truncated,  // no CHR ROM, or shorter than its header announces
    wrong_mapper,
};

// Looks for "pimbly.nes" next to the program, one and two folders up, then
// the same relative to the working directory. Writes the first that opens
// into `path`; false when none does.
bool find_rom(const char* base_path, char* path, size_t size);

// Reads the file whole into `image`; false when it cannot be opened or read.
bool read_rom_file(const char* path, RomImage& image);

// Checks the header in order and, when it passes, records where PRG and CHR
// data sit in the image. NES 2.0 size bits are honoured.
RomCheck check_rom(RomImage& image);
