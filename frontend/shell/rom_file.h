// The user's ROM file: finding it, reading it whole and checking that it is
// a cartridge this player can run.
#pragma once

#include <cstddef>

#include "core/process_state.h"

enum class RomCheck {
    ok,
    not_a_rom,  // unreadable, too short or no signature
    truncated,  // no CHR ROM, or shorter than its header announces
    wrong_mapper,
};

// Looks for "pimbly.nes" next to the program, one and two folders up, then
// the same relative to the working directory. Writes the first regular file
// that opens into `path`; false when none does.
bool find_rom(const char* base_path, char* path, size_t size);

// Reads the file whole into `image`; false when it cannot be opened or read,
// or is no regular file (a pipe or a device).
bool read_rom_file(const char* path, RomImage& image);

// Checks the header in order and, when it passes, records where PRG and CHR
// data sit in the image. NES 2.0 size bits are honoured.
RomCheck check_rom(RomImage& image);
