// Builds small iNES images in memory for tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

struct RomSpec {
    int mapper = 4;
    int prg_banks = 2;  // 16 KiB each
    int chr_banks = 1;  // 8 KiB each
    bool trainer = false;
    bool vertical = false;
    bool four_screen = false;
};

// Header plus zeroed PRG and CHR. PRG bank k's bytes all start as zero; write
// code into the image with `put_prg`.
std::vector<uint8_t> build_rom(const RomSpec& spec);

// Offset of PRG byte `offset` within the image built from `spec`.
size_t prg_at(const RomSpec& spec, size_t offset);
size_t chr_at(const RomSpec& spec, size_t offset);

// Writes bytes into PRG at an offset from the start of PRG data.
void put_prg(std::vector<uint8_t>& image, const RomSpec& spec, size_t offset, std::initializer_list<uint8_t> bytes);

// Writes bytes at a CPU address $8000-$FFFF as an MMC3 cartridge maps it at
// power-on: $8000 and $A000 the first two 8 KiB banks, $C000 and $E000 the
// last two.
void put_code(std::vector<uint8_t>& image, const RomSpec& spec, uint16_t address, std::initializer_list<uint8_t> bytes);

// Points the reset (and NMI, IRQ) vectors in the last 8 KiB of PRG at addresses in $E000-$FFFF.
void set_vectors(std::vector<uint8_t>& image, const RomSpec& spec, uint16_t reset, uint16_t nmi = 0xE000,
                 uint16_t irq = 0xE000);
