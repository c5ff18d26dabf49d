// Movies recorded and played by the program itself on the demo cartridge.
#include <gtest/gtest.h>

#include "tests/demo/demo_play.h"
#include "tests/support/test_game.h"

namespace fs = std::filesystem;

namespace {

// Into the first level with a jump and a walk, a moment of rewind, then on.
const char* const RUN = "60\n4 S\n30\n4 A\n40\n20 R\n6 AR\n30 R\n20 W\n25 L\n8 A\n30\n";

ProgramRun play_movie(const fs::path& dir, const std::string& movie, const std::string& shot,
                      std::vector<std::string> extra = {})
{
    std::vector<std::string> args = {"--rom", PMB_DEMO_ROM, "--play", movie, "--screenshot", shot};
    args.insert(args.end(), extra.begin(), extra.end());
    return run_pimbly(args, dir);
}

TEST(DemoMovie, ARecordedRunReplaysInSyncToTheSamePicture)
{
    const fs::path dir = make_temp_dir("DemoMovieReplay");
    // Recorded with run-ahead's hidden frames before every picture: none of
    // them may reach the movie, which replays without them.
    ProgramRun recorded =
        play(dir, RUN, {"--record", "run.pmv", "--warp", "16", "--runahead", "2"}, {"PMB_RENDERALL=1"});
    ASSERT_EQ(recorded.exit_code, 0) << recorded.err;
    const std::string movie = read_text(dir / "run.pmv");
    ASSERT_EQ(movie.rfind("pimbly-movie 1\n", 0), 0u) << movie;
    EXPECT_TRUE(has(movie, "\nrules lives=off health=off warp=16 flicker=original width=432\nstart power-on\n"))
        << movie;
    // 194 frames forward, 20 rewind steps back to frame 156 (the first
    // restores the frame shown, each further one two frames), 63 more.
    EXPECT_TRUE(has(movie, "\nend 219 ")) << movie;

    // Without --warp: the movie's own rules apply.
    for (const char* shot : {"first.bmp", "second.bmp"}) {
        ProgramRun played = play_movie(dir, "run.pmv", shot);
        EXPECT_EQ(played.exit_code, 0) << played.err;
        EXPECT_TRUE(has(played.err, "movie: in sync at frame 219\n")) << played.err;
    }
    const std::string first = read_text(dir / "first.bmp");
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, read_text(dir / "second.bmp"));
}

TEST(DemoMovie, OneChangedInputLineIsOutOfSyncAndExitsWith1)
{
    const fs::path dir = make_temp_dir("DemoMovieChanged");
    ASSERT_EQ(play(dir, TO_LEVEL, {"--record", "run.pmv"}).exit_code, 0);
    std::string movie = read_text(dir / "run.pmv");
    const size_t at = movie.find("\n4 A\n");
    ASSERT_NE(at, std::string::npos) << movie;
    movie.replace(at, 5, "\n4 B\n");
    write_file(dir / "changed.pmv", {movie.begin(), movie.end()});

    ProgramRun played = play_movie(dir, "changed.pmv", "shot.bmp");
    EXPECT_EQ(played.exit_code, 1);
    EXPECT_TRUE(has(played.err, "movie: out of sync at frame 138\n")) << played.err;
}

// Refused before anything runs: no frame, no picture written.
TEST(DemoMovie, AMovieFromAnotherCartridgeOrABrokenOneIsRefused)
{
    const fs::path dir = make_temp_dir("DemoMovieRefused");
    ASSERT_EQ(play(dir, TO_MAP, {"--record", "run.pmv"}).exit_code, 0);
    fs::remove(dir / "shot.bmp");
    write_file(dir / "other.nes", counting_game_rom());
    ProgramRun other = run_pimbly({"--rom", "other.nes", "--play", "run.pmv", "--screenshot", "shot.bmp"}, dir);
    EXPECT_EQ(other.exit_code, 1);
    EXPECT_TRUE(has(other.err, "run.pmv was made on another cartridge")) << other.err;
    EXPECT_FALSE(fs::exists(dir / "shot.bmp"));

    write_file(dir / "broken.pmv", {'p', 'i', 'm', 'b', 'l', 'y', '-', 'm', 'o', 'v', 'i', 'e', ' ', '1', '\n', '#'});
    ProgramRun broken = play_movie(dir, "broken.pmv", "shot.bmp");
    EXPECT_EQ(broken.exit_code, 1);
    EXPECT_TRUE(has(broken.err, "broken.pmv, line 3: expected \"cartridge\"")) << broken.err;
    EXPECT_FALSE(fs::exists(dir / "shot.bmp"));
}

} // namespace
