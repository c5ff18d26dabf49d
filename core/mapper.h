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

// CPU $4020-$FFFF and PPU pattern-table $0000-$1FFF accesses.
uint8_t cartridge_read(Console* console, uint16_t address);
void cartridge_write(Console* console, uint16_t address, uint8_t value);

// The MMC3 scanline counter, clocked by the PPU once per rendered line.
void mmc3_clock(Console* console);
