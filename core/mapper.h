// The cartridge side of the Console: mappers 0 (no banking), 1 (MMC1),
// 2 (UxROM) and 4 (MMC3). State lives in the record's mapper area.
#pragma once

#include "core/console.h"

// Power-on state for the mapper the header named; false for unsupported ones.
bool mapper_setup(Console* console);

// Recomputes every window from the mapper's registers and the cartridge
// geometry. Windows are a cache of the registers; a record copied in from
// outside may hold any bytes in them, so they are never trusted.
void mapper_refresh(Console* console);

// The MMC3's ROM windows: PRG at $8000-$FFFF, CHR pattern addresses as an
// offset into CHR data (or RAM).
inline uint8_t mmc3_prg_byte(const Console* console, uint16_t address)
{
    return console->rom[console->prg_offset + uint32_t(console->map.mmc3.prg_window[(address >> 13) & 3]) +
                        (address & 0x1FFF)];
}

inline int32_t mmc3_chr_offset(const Console* console, uint16_t address)
{
    return console->map.mmc3.chr_window[(address >> 10) & 7] + (address & 0x3FF);
}

// Every mapper's reads, through a dispatch on the mapper number.
uint8_t mapper_read(Console* console, uint16_t address);

// CPU $4020-$FFFF and PPU pattern-table $0000-$1FFF accesses. Nearly every
// byte the CPU and the PPU read is the game's own board's ROM, read here in
// place rather than through the dispatch.
[[gnu::always_inline]] inline uint8_t cartridge_read(Console* console, uint16_t address)
{
    if (console->mapper == 4) {
        if (address >= 0x8000)
            return mmc3_prg_byte(console, address);
        if (address < 0x2000 && !console->map.mmc3.chr_is_ram)
            return console->rom[console->chr_offset + uint32_t(mmc3_chr_offset(console, address))];
    }
    return mapper_read(console, address);
}

// The 1 KiB of pattern data the PPU sees at $0000 + 1024 x `page` (0-7), as
// the current banks show it; the same bytes `cartridge_read` gives there. Valid
// until the next cartridge write.
const uint8_t* chr_page(const Console* console, int page);

void cartridge_write(Console* console, uint16_t address, uint8_t value);

// The MMC3 scanline counter, clocked by the PPU once per rendered line.
void mmc3_clock(Console* console);
