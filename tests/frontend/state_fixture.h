// A small running game for the save-state and rewind tests, installed as the
// program's own Console, ROM image and audio unit, with the slots and the
// settings file in a fresh temporary directory.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/apu.h"
#include "core/console.h"
#include "core/process_state.h"
#include "frontend/shell/console_start.h"
#include "frontend/state/save_state.h"
#include "frontend/state/settings.h"
#include "game/frame_runner.h"
#include "game/machine.h"
#include "tests/support/run_program.h"
#include "tests/support/test_game.h"

// Frames as the main loop runs them; the frame's samples are dropped.
inline void run_noted_frames(int frames)
{
    for (int i = 0; i < frames; ++i) {
        run_game_frame(machine, cheats);
        note_frame();
        machine.audio.apu.sample_count = 0;
    }
}

// The Console as a save state or snapshot stores it.
inline std::vector<uint8_t> console_record(const Console* c)
{
    std::vector<uint8_t> out(CONSOLE_SIZE);
    copy_out(c, out.data());
    return out;
}

class StateFixture : public ::testing::Test {
protected:
    RomSpec spec;
    std::vector<uint8_t> image = counting_game_rom(spec);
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
        rom_image = RomImage{};
        rom_image.data = image.data();
        rom_image.length = image.size();
        settings.music = 100;
        settings.sfx = 100;
        settings.stereo = 0;
        install_console(machine, c);
        apply_audio_settings(settings);
        empty_ring();
        dir = make_temp_dir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        snprintf(settings.base_path, sizeof settings.base_path, "%s/", dir.string().c_str());
        snprintf(settings.config_path, sizeof settings.config_path, "%s/", dir.string().c_str());
    }

    void TearDown() override
    {
        empty_ring();
        install_console(machine, nullptr);
        console = saved_console_;
        rom_image = saved_rom_;
        settings = saved_settings_;
        destroy(c);
    }

    void run(int frames) { run_noted_frames(frames); }
    std::vector<uint8_t> record() const { return console_record(c); }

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
