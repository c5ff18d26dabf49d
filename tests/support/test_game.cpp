#include "tests/support/test_game.h"

std::vector<uint8_t> counting_game_rom(const RomSpec& spec)
{
    auto image = build_rom(spec);
    put_code(image, spec, 0xE000,
             {
                 0x78,             // E000: SEI
                 0xA2, 0xFF,       // LDX #$FF
                 0x9A,             // TXS
                 0xA9, 0x00,       // LDA #0
                 0x85, 0x10,       // STA $10
                 0x85, 0x11,       // STA $11
                 0xA9, 0x01,       // LDA #1
                 0x8D, 0x15, 0x40, // STA $4015   pulse 1 on
                 0xA9, 0xBF,       // LDA #$BF
                 0x8D, 0x00, 0x40, // STA $4000   duty 2, constant volume 15
                 0xA9, 0xFD,       // LDA #$FD
                 0x8D, 0x02, 0x40, // STA $4002
                 0xA9, 0x00,       // LDA #0
                 0x8D, 0x03, 0x40, // STA $4003
                 0xA9, 0x1E,       // LDA #$1E
                 0x8D, 0x01, 0x20, // STA $2001   rendering on
                 0xA9, 0x80,       // LDA #$80
                 0x8D, 0x00, 0x20, // STA $2000   NMI on
                 0x4C, 0x28, 0xE0, // E028: JMP $E028
                 // E02B: NMI
                 0xE6, 0x10,       // INC $10
                 0xD0, 0x02,       // BNE +2
                 0xE6, 0x11,       // INC $11
                 0xA6, 0x10,       // LDX $10
                 0x8A,             // TXA
                 0x9D, 0x00, 0x60, // STA $6000,X
                 0x49, 0xFF,       // EOR #$FF
                 0x9D, 0x00, 0x61, // STA $6100,X
                 0xA9, 0x3F,       // LDA #$3F
                 0x8D, 0x06, 0x20, // STA $2006
                 0xA9, 0x00,       // LDA #0
                 0x8D, 0x06, 0x20, // STA $2006
                 0x8A,             // TXA
                 0x29, 0x3F,       // AND #$3F
                 0x8D, 0x07, 0x20, // STA $2007   backdrop
                 0x49, 0x15,       // EOR #$15
                 0x8D, 0x07, 0x20, // STA $2007   entry 1
                 0xA9, 0x00,       // LDA #0
                 0x8D, 0x05, 0x20, // STA $2005
                 0x8D, 0x05, 0x20, // STA $2005
                 0xA9, 0x01,       // LDA #1
                 0x8D, 0x16, 0x40, // STA $4016
                 0xA9, 0x00,       // LDA #0
                 0x8D, 0x16, 0x40, // STA $4016
                 0xA2, 0x08,       // LDX #8
                 0xAD, 0x16, 0x40, // E065: LDA $4016
                 0x4A,             // LSR A
                 0x66, 0x12,       // ROR $12
                 0xCA,             // DEX
                 0xD0, 0xF7,       // BNE $E065
                 0x40,             // RTI
             });
    set_vectors(image, spec, 0xE000, 0xE02B, 0xE02B);
    for (size_t row = 0; row < 8; ++row)
        image[chr_at(spec, row)] = 0xAA;
    return image;
}
