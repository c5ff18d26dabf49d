// What the player says about a ROM file it cannot use: which file, what is
// wrong with it in plain words, and what the user can do about it.
#pragma once

#include <string>

#include "frontend/shell/rom_file.h"

// What is wrong, as the end of a sentence: "the file is empty". A file
// refused as not_a_rom is looked at again, so that a missing file, a folder,
// a pipe, an unreadable file, an empty file and a file of another kind each
// get their own words.
std::string rom_fault(const char* path, RomCheck check);

// Two lines: "Couldn't load <path>: <fault>." and what to do about it.
std::string rom_trouble(const char* path, RomCheck check);
