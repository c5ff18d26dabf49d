// Files dropped on the window, as SDL delivers them: drop events in the
// event queue, handled by the same code as every other event.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "audio/apu.h"
#include "core/console.h"
#include "core/process_state.h"
#include "frontend/input/input.h"
#include "frontend/shell/console_start.h"
#include "frontend/shell/rom_file.h"
#include "frontend/shell/startup.h"
#include "frontend/state/movie.h"
#include "frontend/state/save_state.h"
#include "frontend/state/settings.h"
#include "frontend/ui/toast.h"
#include "tests/frontend/state_fixture.h"
#include "tests/support/rom_builder.h"
#include "tests/support/run_program.h"
#include "tests/support/test_game.h"

namespace fs = std::filesystem;

namespace {

class DroppedFile : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override
    {
        saved_console_ = console;
        saved_rom_ = rom_image;
        saved_settings_ = settings;
        saved_options_ = start_options;
        console = nullptr;
        rom_image = RomImage{};
        dir = make_temp_dir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        set_folder(settings.base_path, (dir.string() + "/").c_str());
        write_file(dir / "first.nes", counting_game_rom());
        RomImage first;
        ASSERT_EQ(read_rom_file((dir / "first.nes").c_str(), first), RomCheck::ok);
        ASSERT_EQ(check_rom(first), RomCheck::ok);
        ASSERT_TRUE(start_cartridge(first, -1));
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    }

    void TearDown() override
    {
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        empty_ring();
        destroy(console);
        install_console(machine, nullptr);
        std::free(rom_image.data);
        console = saved_console_;
        rom_image = saved_rom_;
        settings = saved_settings_;
        start_options = saved_options_;
    }

    void run(int frames) { run_noted_frames(frames); }
    std::vector<uint8_t> record() const { return console_record(console); }

    // Pushes one drop event the way SDL queues it, with its text in SDL's
    // memory, and handles the queue.
    void drop(uint32_t type, const std::string& text)
    {
        SDL_Event event{};
        event.type = type;
        event.drop.file = SDL_strdup(text.c_str());
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        EffectFlags effects;
        int handled = 0;
        for (SDL_Event got; SDL_PollEvent(&got); ++handled)
            handle_event(got, effects);
        EXPECT_EQ(handled, 1);
    }

private:
    Console* saved_console_ = nullptr;
    RomImage saved_rom_;
    Settings saved_settings_;
    StartOptions saved_options_;
};

TEST_F(DroppedFile, AnythingButACartridgeIsRefusedAndTheGameGoesOn)
{
    write_file(dir / "notes.txt", {'h', 'e', 'l', 'l', 'o'});
    RomSpec mmc1;
    mmc1.mapper = 1;
    write_file(dir / "mmc1.nes", build_rom(mmc1));
    fs::create_directory(dir / "folder.nes");
    // Opening a pipe for reading would wait for a writer for ever.
    ASSERT_EQ(mkfifo((dir / "pipe.nes").c_str(), 0600), 0);
    struct Case {
        const char* what;
        uint32_t type;
        std::string text;
    };
    const Case cases[] = {
        {"a text file", SDL_DROPFILE, (dir / "notes.txt").string()},
        {"a cartridge of another mapper", SDL_DROPFILE, (dir / "mmc1.nes").string()},
        {"a folder", SDL_DROPFILE, (dir / "folder.nes").string()},
        {"a pipe", SDL_DROPFILE, (dir / "pipe.nes").string()},
        {"a missing file", SDL_DROPFILE, (dir / "absent.nes").string()},
        {"dragged text", SDL_DROPTEXT, (dir / "first.nes").string()},
    };
    for (const Case& k : cases) {
        run(8);
        const Console* running = console;
        const RomImage image = rom_image;
        const std::vector<uint8_t> before = record();
        const int snapshots = rewind_count();
        show_toast("", SDL_GetTicks());
        drop(k.type, k.text);
        EXPECT_STREQ(current_toast(), "Not a Pimbly cartridge") << k.what;
        EXPECT_EQ(console, running) << k.what;
        EXPECT_EQ(rom_image.data, image.data) << k.what;
        EXPECT_EQ(rom_image.mark, image.mark) << k.what;
        EXPECT_EQ(record(), before) << k.what;
        EXPECT_EQ(rewind_count(), snapshots) << k.what;
    }
}

// A movie dropped on the window plays from its own start, with nothing left
// to rewind to; a .pmv file that is no movie leaves the game as it was.
TEST_F(DroppedFile, AMovieFilePlaysFromItsStart)
{
    run(8);
    const std::string movie = (dir / "run.pmv").string();
    const std::vector<uint8_t> at_start = record();
    start_recording(movie.c_str(), false);
    ASSERT_TRUE(stop_recording());
    write_file(dir / "broken.pmv", {'n', 'o'});

    run(20);
    const std::vector<uint8_t> before = record();
    ASSERT_NE(before, at_start);
    ASSERT_GT(rewind_count(), 0);
    drop(SDL_DROPFILE, (dir / "broken.pmv").string());
    EXPECT_STREQ(current_toast(), "Couldn't play movie");
    EXPECT_EQ(record(), before);
    EXPECT_GT(rewind_count(), 0);

    drop(SDL_DROPFILE, movie);
    EXPECT_STREQ(current_toast(), "Playing movie");
    EXPECT_EQ(record(), at_start);
    EXPECT_EQ(rewind_count(), 0);
    end_movie_before_load();
}

// The demo cartridge dropped on a running game: a new game on it from
// power-on with the warp patch applied, nothing to rewind to, and the first
// cartridge's slot refused on it.
TEST_F(DroppedFile, ACartridgeReplacesTheRunningGame)
{
#ifndef PMB_DEMO_ROM
    GTEST_SKIP() << "the demo cartridge was not built (cc65 missing)";
#else
    settings.slot = 1;
    run(30);
    ASSERT_TRUE(save_slot(1));
    ASSERT_GT(rewind_count(), 0);
    const uint32_t first_mark = rom_image.mark;

    RomImage plain;
    ASSERT_EQ(read_rom_file(PMB_DEMO_ROM, plain), RomCheck::ok);
    ASSERT_EQ(check_rom(plain), RomCheck::ok);
    start_options.warp_level = 16;
    // A recording of the first cartridge ends before the second one runs.
    const std::string movie = (dir / "first.pmv").string();
    start_recording(movie.c_str(), false);
    drop(SDL_DROPFILE, PMB_DEMO_ROM);

    EXPECT_STREQ(current_toast(), "Cartridge loaded - Movie saved");
    EXPECT_EQ(movie_mode(), MovieMode::off);
    char mark_line[32];
    snprintf(mark_line, sizeof mark_line, "\ncartridge %08x\n", unsigned(first_mark));
    EXPECT_NE(read_text(movie).find(mark_line), std::string::npos) << read_text(movie);
    EXPECT_EQ(rom_image.mark, plain.mark);
    EXPECT_NE(rom_image.mark, first_mark);
    EXPECT_EQ(rom_image.length, plain.length);
    EXPECT_NE(std::memcmp(rom_image.prg, plain.prg, plain.prg_size), 0) << "the warp patch changes the PRG";
    EXPECT_EQ(console->rom, rom_image.data);
    EXPECT_LT(console->cycles, 100u) << "a game from power-on";
    EXPECT_EQ(rewind_count(), 0);
    std::free(plain.data);

    run(10);
    const std::vector<uint8_t> before = record();
    load_current_slot();
    EXPECT_STREQ(current_toast(), "Slot 1 is from another cartridge");
    EXPECT_EQ(record(), before);
#endif
}

} // namespace
