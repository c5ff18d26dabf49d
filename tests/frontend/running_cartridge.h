// The small test game's cartridge (or the one a test names), first.nes in a fresh temporary folder,
// started as the running one as a dropped cartridge is; the settings file
// and the saves live in that folder. What it replaces comes back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "core/console.h"
#include "core/process_state.h"
#include "frontend/shell/console_start.h"
#include "frontend/shell/rom_file.h"
#include "frontend/shell/startup.h"
#include "frontend/state/save_state.h"
#include "frontend/state/settings.h"
#include "game/machine.h"
#include "tests/support/run_program.h"
#include "tests/support/test_game.h"

class RunningCartridge : public ::testing::Test {
protected:
    std::filesystem::path dir;

    void SetUp() override
    {
        saved_console_ = console;
        saved_rom_ = rom_image;
        saved_settings_ = settings;
        saved_options_ = start_options;
        console = nullptr;
        rom_image = RomImage{};
        settings = Settings{};
        dir = make_temp_dir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        set_folder(settings.base_path, (dir.string() + "/").c_str());
        set_folder(settings.config_path, (dir.string() + "/").c_str());
        write_file(dir / "first.nes", cartridge());
        RomImage first;
        ASSERT_EQ(read_rom_file((dir / "first.nes").c_str(), first), RomCheck::ok);
        ASSERT_EQ(check_rom(first), RomCheck::ok);
        ASSERT_TRUE(start_cartridge(first, -1));
    }

    // The cartridge's file: the small test game unless a test says otherwise.
    virtual std::vector<uint8_t> cartridge() const { return counting_game_rom(); }

    void TearDown() override
    {
        empty_ring();
        destroy(console);
        install_console(machine, nullptr);
        std::free(rom_image.data);
        console = saved_console_;
        rom_image = saved_rom_;
        settings = saved_settings_;
        start_options = saved_options_;
    }

private:
    Console* saved_console_ = nullptr;
    RomImage saved_rom_;
    Settings saved_settings_;
    StartOptions saved_options_;
};
