// A small running game for the save-state and rewind tests, installed as the
// program's own Console, ROM image and audio unit, with the slots in a fresh
// temporary directory.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/apu.h"
#include "core/console.h"
#include "frontend/save_state.h"
#include "frontend/settings.h"
#include "frontend/startup.h"
#include "game/frame_runner.h"
#include "tests/support/rom_builder.h"
#include "tests/support/run_program.h"

// Plays a steady pulse tone from music code; its NMI handler counts frames in
// $10/$11, writes the count into cartridge RAM at $6000 + count and its
// complement at $6100 + count, puts the count into the first two palette
// entries, and stores the buttons it reads in $12. CHR tile 0 is striped, so
// the picture shows both palette entries.
inline std::vector<uint8_t> state_game_rom(RomSpec& spec)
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

class StateFixture : public ::testing::Test {
protected:
    RomSpec spec;
    std::vector<uint8_t> image = state_game_rom(spec);
    std::filesystem::path dir;
    Console* c = nullptr;

    void SetUp() override
    {
        saved_settings_ = settings;
        saved_console_ = console;
        saved_rom_ = rom_image;
        c = create();
        ASSERT_TRUE(c);
        ASSERT_TRUE(load(c, image.data(), image.size()));
        console = c;
        rom_image = RomImage{};
        rom_image.data = image.data();
        rom_image.length = image.size();
        settings.music = 100;
        settings.sfx = 100;
        settings.stereo = 0;
        apu_install(c);
        empty_ring();
        dir = make_temp_dir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        snprintf(settings.base_path, sizeof settings.base_path, "%s/", dir.string().c_str());
    }

    void TearDown() override
    {
        empty_ring();
        apu_install(nullptr);
        set_audio_hooks(nullptr, nullptr);
        console = saved_console_;
        rom_image = saved_rom_;
        settings = saved_settings_;
        destroy(c);
    }

    // Frames as the main loop runs them; the frame's samples are dropped.
    void run(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            run_game_frame(c);
            note_frame();
            apu.sample_count = 0;
        }
    }

    // The Console as a save state or snapshot stores it.
    std::vector<uint8_t> record() const
    {
        std::vector<uint8_t> out(CONSOLE_SIZE);
        copy_out(c, out.data());
        return out;
    }

    std::filesystem::path slot_file(int n) const { return dir / "saves" / ("slot" + std::to_string(n) + ".state"); }

    std::vector<uint8_t> read_bytes(const std::filesystem::path& path) const
    {
        std::string text = read_text(path);
        return {text.begin(), text.end()};
    }

    int frames_counted() const { return c->ram[0x10] | c->ram[0x11] << 8; }

private:
    Settings saved_settings_;
    Console* saved_console_ = nullptr;
    RomImage saved_rom_;
};
