// Recording and playing movies on a small running game, frame by frame as
// the main loop and the headless runner drive them.
#include <gtest/gtest.h>

#include "frontend/state/movie.h"
#include "frontend/ui/toast.h"
#include "game/memory_map.h"
#include "tests/frontend/state_fixture.h"

namespace {

class Movies : public StateFixture {
protected:
    std::string path;

    void SetUp() override
    {
        StateFixture::SetUp();
        path = (dir / "run.pmv").string();
        cheats = Cheats{};
    }

    void TearDown() override
    {
        if (movie_mode() == MovieMode::recording)
            stop_recording();
        cheats = Cheats{};
        StateFixture::TearDown();
    }

    // One frame that counts, with these buttons held.
    void frame(uint8_t buttons)
    {
        c->pad1_buttons = buttons;
        movie_before_frame();
        run_game_frame(machine, cheats);
        note_frame();
        movie_after_frame();
        machine.audio.apu.sample_count = 0;
    }

    // Rewind held for `steps` frame periods, as the main loop steps it.
    void rewind(int steps)
    {
        for (int i = 0; i < steps; ++i)
            rewind_step();
        movie_rewound();
    }

    void play_to_end()
    {
        for (int guard = 0; movie_mode() == MovieMode::playing && guard < 100000; ++guard)
            frame(0);
    }

    // Plays the movie to its end: in sync, with the machine as it was when
    // the recording ended.
    void expect_replay_reaches(uint64_t end)
    {
        std::string error;
        ASSERT_TRUE(play_movie(path.c_str(), error)) << error;
        EXPECT_EQ(movie_mode(), MovieMode::playing);
        play_to_end();
        EXPECT_EQ(movie_result(), MovieResult::in_sync);
        EXPECT_EQ(console_checksum(c), end);
    }

    std::string movie_file() { return read_text(path); }

    int frames_in_movie()
    {
        std::string text = movie_file();
        size_t end = text.rfind("end ");
        return end == std::string::npos ? -1 : std::stoi(text.substr(end + 4));
    }
};

TEST_F(Movies, ARecordingReplaysToTheSameMachineWithItsCheatChanges)
{
    run(5);
    start_recording(path.c_str(), false);
    for (int i = 0; i < 40; ++i) {
        if (i == 12)
            cheats.infinite_lives = true;
        if (i == 20) {
            c->ram[RAM_QUIBS] = 0x99;
            note_movie_action(MovieEventKind::quibs);
        }
        frame(i % 3 == 0 ? BUTTON_A : i % 5 == 0 ? BUTTON_RIGHT | BUTTON_B : 0);
    }
    ASSERT_TRUE(stop_recording());
    const uint64_t end = console_checksum(c);
    const std::vector<uint8_t> end_ram(c->ram, c->ram + sizeof c->ram);
    EXPECT_NE(movie_file().find("\nrules lives=on "), std::string::npos) << movie_file();
    EXPECT_NE(movie_file().find("\nquibs\n"), std::string::npos);
    EXPECT_EQ(frames_in_movie(), 40);

    // The game runs on elsewhere with the cheat off; the replay brings back
    // the machine of the movie's end, and the player's own rules afterwards.
    cheats.infinite_lives = false;
    run(30);
    ASSERT_NE(console_checksum(c), end);
    expect_replay_reaches(end);
    EXPECT_EQ(std::vector<uint8_t>(c->ram, c->ram + sizeof c->ram), end_ram);
    EXPECT_FALSE(cheats.infinite_lives);
    EXPECT_STREQ(current_toast(), "Movie ended");
}

TEST_F(Movies, OneChangedInputLineIsOutOfSync)
{
    run(3);
    start_recording(path.c_str(), false);
    for (int i = 0; i < 20; ++i)
        frame(i < 10 ? BUTTON_START : 0);
    ASSERT_TRUE(stop_recording());
    // The small game keeps only the buttons of the last frame it read.
    std::string text = movie_file();
    const size_t at = text.find("\n10\nend ");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, 4, "\n10 A\n");
    write_file(path, {text.begin(), text.end()});

    std::string error;
    ASSERT_TRUE(play_movie(path.c_str(), error)) << error;
    play_to_end();
    EXPECT_EQ(movie_result(), MovieResult::out_of_sync);
}

// Rewinding while recording cuts the movie back to the frame shown; what is
// recorded next follows on from there, and the replay matches the game.
TEST_F(Movies, RewindWhileRecordingLosesTheFramesSteppedBackOver)
{
    run(6);
    start_recording(path.c_str(), false);
    for (int i = 0; i < 20; ++i)
        frame(BUTTON_A);
    cheats.infinite_health = true; // changed after the frame rewound to: it is noted again
    rewind(3);
    for (int i = 0; i < 10; ++i)
        frame(BUTTON_B);
    ASSERT_TRUE(stop_recording());
    const uint64_t end = console_checksum(c);
    // Snapshots are two frames apart and the first step restores the frame
    // shown, so three steps land four frames back.
    EXPECT_EQ(frames_in_movie(), 16 + 10) << movie_file();
    EXPECT_NE(movie_file().find("\nrules lives=off health=on "), std::string::npos) << movie_file();

    expect_replay_reaches(end);
}

TEST_F(Movies, RewindingToBeforeTheRecordingStartsItAgainFromTheFrameShown)
{
    run(10);
    start_recording(path.c_str(), false);
    frame(BUTTON_A);
    frame(BUTTON_A);
    rewind(4);
    for (int i = 0; i < 5; ++i)
        frame(BUTTON_UP);
    ASSERT_TRUE(stop_recording());
    const uint64_t end = console_checksum(c);
    EXPECT_EQ(frames_in_movie(), 5);

    run(7);
    expect_replay_reaches(end);
}

TEST_F(Movies, LoadingASlotEndsTheRecordingFirst)
{
    run(4);
    ASSERT_TRUE(save_slot(1));
    cheats.infinite_lives = true;
    start_recording(path.c_str(), false);
    frame(BUTTON_A);
    const uint64_t before_load = console_checksum(c);
    load_current_slot(end_movie_before_load());
    cheats.infinite_lives = false;
    EXPECT_EQ(movie_mode(), MovieMode::off);
    EXPECT_STREQ(current_toast(), "Loaded slot 1 - Movie saved");
    EXPECT_EQ(frames_in_movie(), 1);
    char checksum[17];
    snprintf(checksum, sizeof checksum, "%016llx", static_cast<unsigned long long>(before_load));
    EXPECT_NE(movie_file().find(std::string("end 1 ") + checksum), std::string::npos) << movie_file();

    // A replay ends too, with the player's own rules back.
    std::string error;
    ASSERT_TRUE(play_movie(path.c_str(), error)) << error;
    movie_before_frame();
    EXPECT_TRUE(cheats.infinite_lives);
    load_current_slot(end_movie_before_load());
    EXPECT_EQ(movie_mode(), MovieMode::off);
    EXPECT_FALSE(cheats.infinite_lives);
    EXPECT_STREQ(current_toast(), "Loaded slot 1 - Movie ended");
}

TEST_F(Movies, RefusesMoviesItCannotPlayAndKeepsTheGame)
{
    run(3);
    start_recording(path.c_str(), false);
    frame(0);
    ASSERT_TRUE(stop_recording());
    const std::string good = movie_file();

    struct Case {
        std::string text;
        const char* error;
    };
    std::string other = good;
    other.replace(other.find("cartridge 00000000"), 18, "cartridge 0badcafe");
    std::string bad = good;
    bad.replace(bad.find("\n1\n"), 3, "\n1 Q\n");
    const Case cases[] = {
        {other, "was made on another cartridge"},
        {bad, ": unknown button 'Q'"},
        {"", "line 1: this is not a Pimbly movie"},
    };
    run(2);
    const uint64_t now = console_checksum(c);
    for (const Case& k : cases) {
        write_file(path, {k.text.begin(), k.text.end()});
        std::string error;
        EXPECT_FALSE(play_movie(path.c_str(), error));
        EXPECT_NE(error.find(k.error), std::string::npos) << error;
        EXPECT_EQ(error.find(path), 0u) << error;
        EXPECT_EQ(movie_mode(), MovieMode::off);
        EXPECT_EQ(console_checksum(c), now);
    }
    std::string error;
    EXPECT_FALSE(play_movie((dir / "none.pmv").string().c_str(), error));
    EXPECT_NE(error.find("Couldn't read the movie"), std::string::npos) << error;
}

// A recording stops where the reader's limits would refuse it, so that what
// it saves can be played.
TEST_F(Movies, ARecordingEndsWhenItHoldsAsManyMenuActionsAsAMovieMay)
{
    run(3);
    start_recording(path.c_str(), false);
    frame(0);
    uint32_t noted = 0;
    for (; noted <= MOVIE_MAX_EVENTS && movie_mode() == MovieMode::recording; ++noted)
        note_movie_action(MovieEventKind::reset);
    EXPECT_EQ(noted, MOVIE_MAX_EVENTS);
    EXPECT_EQ(movie_mode(), MovieMode::off);
    EXPECT_STREQ(current_toast(), "Movie saved");
    std::string error;
    EXPECT_TRUE(play_movie(path.c_str(), error)) << error;
}

TEST_F(Movies, F7RecordsIntoTheSavesFolderWithItsToasts)
{
    run(3);
    toggle_recording();
    EXPECT_STREQ(current_toast(), "Recording movie");
    EXPECT_EQ(movie_mode(), MovieMode::recording);
    frame(BUTTON_RIGHT);
    toggle_recording();
    EXPECT_STREQ(current_toast(), "Movie saved");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "saves"))
        names.push_back(entry.path().filename().string());
    ASSERT_EQ(names.size(), 1u);
    const std::string& name = names[0];
    EXPECT_EQ(name.size(), std::string("movie-20261215-193045.pmv").size()) << name;
    EXPECT_EQ(name.rfind("movie-", 0), 0u) << name;
    EXPECT_EQ(name.find_first_not_of("0123456789", 6), 14u) << name;
    EXPECT_EQ(name.find_first_not_of("0123456789", 15), 21u) << name;
    EXPECT_EQ(name.substr(21), ".pmv");
    EXPECT_NE(read_text(dir / "saves" / name).find("\nstart state\n"), std::string::npos);

    // A saves folder that cannot be made: the toast says so and nothing is left.
    snprintf(settings.base_path, sizeof settings.base_path, "%s/absent/", dir.string().c_str());
    toggle_recording();
    frame(0);
    toggle_recording();
    EXPECT_STREQ(current_toast(), "Couldn't save movie");
    EXPECT_FALSE(std::filesystem::exists(dir / "absent"));
}

} // namespace
