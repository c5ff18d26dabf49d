// The user's ROM file: finding it, reading the cartridge it holds and
// checking that it is one this player can run.
#pragma once

#include <cstddef>

#include "core/process_state.h"

enum class RomCheck {
    ok,
    not_a_rom,  // unreadable, too short or no signature
    truncated,  // no CHR ROM, or shorter than its header announces
    wrong_mapper,
    oversized,  // far longer than its header announces
};

// Some dumps carry a little more after the data their header names: a title
// block, or padding to a round size. That much is accepted and left unread. A
// file longer still is damaged or no dump at all, and reading it could take
// any amount of memory.
constexpr size_t ROM_MAX_TRAILING = 1 << 20;

// Looks for "pimbly.nes" next to the program, one and two folders up, then in
// the user's data folder (`user_data`, empty for none), then next to, one and
// two folders above the working directory. Writes the first regular file that
// opens into `path`; false when none does.
bool find_rom(const char* base_path, const char* user_data, char* path, size_t size);

// Reads the iNES header first, then only what it names: the trainer, PRG and
// CHR data. `not_a_rom` when the file cannot be opened or read, is no regular
// file (a pipe or a device) or has no header; `truncated` or `oversized` when
// its length does not fit the header. Only an `ok` image holds a block.
RomCheck read_rom_file(const char* path, RomImage& image);

// Checks the header in order and, when it passes, records where PRG and CHR
// data sit in the image and the cartridge's mark. NES 2.0 size bits are
// honoured.
RomCheck check_rom(RomImage& image);
