// A tiny game that the tests run in place of a real cartridge.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/rom_builder.h"

// Plays a steady pulse tone from music code; its NMI handler counts frames in
// $10/$11, writes the count into cartridge RAM at $6000 + count and its
// complement at $6100 + count, puts the count into the first two palette
// entries, and stores the buttons it reads in $12. CHR tile 0 is striped, so
// the picture shows both palette entries.
std::vector<uint8_t> counting_game_rom(const RomSpec& spec = RomSpec{});
