// Direct reads of the game's memory for the player's own use: straight from
// the Console record and the ROM image, never through the emulated bus, so
// they have no side effects on the emulation. Out-of-range reads give 0.
#pragma once

#include <cstdint>

#include "core/console.h"

// Work RAM at a CPU address below $2000 (mirrors of $0000-$07FF).
inline uint8_t read_work_ram(const Console* console, uint16_t address)
{
    return address < 0x2000 ? console->ram[address & 0x7FF] : 0;
}

// Cartridge RAM at a CPU address $6000-$7FFF: the MMC3's PRG RAM.
inline uint8_t read_cart_ram(const Console* console, uint16_t address)
{
    if (console->mapper != 4 || address < 0x6000 || address >= 0x8000)
        return 0;
    return console->map.mmc3.prg_ram[address - 0x6000];
}

// PRG ROM size in bytes, as the record gives it.
inline uint32_t prg_rom_size(const Console* console)
{
    return console->prg_banks > 0 ? static_cast<uint32_t>(console->prg_banks) * 16384 : 0;
}

// The PRG ROM byte at an offset from the start of PRG data.
inline uint8_t read_prg_rom(const Console* console, uint32_t offset)
{
    if (!console->rom || offset >= prg_rom_size(console))
        return 0;
    return console->rom[console->prg_offset + offset];
}
