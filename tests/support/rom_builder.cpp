/*
 * Lays out an iNES image as a 16-byte header, an optional 512-byte trainer, PRG and then CHR, and
 * writes into it by PRG offset or CPU address. Writes go through prg_at, so the spec passed must
 * be the one the image was built from.
 */
#include "tests/support/rom_builder.h"

std::vector<uint8_t> build_rom(const RomSpec& spec)
{
    size_t trainer = spec.trainer ? 512 : 0;
    std::vector<uint8_t> image(16 + trainer + size_t(spec.prg_banks) * 16384 + size_t(spec.chr_banks) * 8192, 0);
    image[0] = 'N';
    image[1] = 'E';
    image[2] = 'S';
    image[3] = 0x1A;
    image[4] = static_cast<uint8_t>(spec.prg_banks);
    image[5] = static_cast<uint8_t>(spec.chr_banks);
    // The mapper's low four bits go here and its high four into byte 7: mapper 4 without flags
    // gives 0x40 and 0.
    image[6] = static_cast<uint8_t>(((spec.mapper & 0x0F) << 4) | (spec.trainer ? 0x04 : 0) |
                                    (spec.vertical ? 0x01 : 0) | (spec.four_screen ? 0x08 : 0));
    image[7] = static_cast<uint8_t>(spec.mapper & 0xF0);
    return image;
}

size_t prg_at(const RomSpec& spec, size_t offset) { return 16 + (spec.trainer ? 512 : 0) + offset; }

size_t chr_at(const RomSpec& spec, size_t offset) { return prg_at(spec, size_t(spec.prg_banks) * 16384) + offset; }

void put_prg(std::vector<uint8_t>& image, const RomSpec& spec, size_t offset, std::initializer_list<uint8_t> bytes)
{
    size_t at = prg_at(spec, offset);
    for (uint8_t b : bytes)
        image.at(at++) = b;
}

void set_vectors(std::vector<uint8_t>& image, const RomSpec& spec, uint16_t reset, uint16_t nmi, uint16_t irq)
{
    size_t last = size_t(spec.prg_banks) * 16384 - 8192;
    // The six bytes at $FFFA are NMI, reset and IRQ, low byte first, which is not the parameters'
    // order.
    put_prg(image, spec, last + 0x1FFA,
            {uint8_t(nmi), uint8_t(nmi >> 8), uint8_t(reset), uint8_t(reset >> 8), uint8_t(irq), uint8_t(irq >> 8)});
}

void put_code(std::vector<uint8_t>& image, const RomSpec& spec, uint16_t address, std::initializer_list<uint8_t> bytes)
{
    size_t banks = size_t(spec.prg_banks) * 2;
    size_t window = (address - 0x8000u) / 0x2000;
    // With 4 PRG banks there are 8 of 8 KiB: $C000 is window 2 and gives bank 6, $E000 gives 7.
    size_t bank = window < 2 ? window : banks - 4 + window;
    put_prg(image, spec, bank * 0x2000 + (address & 0x1FFF), bytes);
}
