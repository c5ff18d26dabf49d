// Every file a run writes, with something in its place that takes no file: a
// pipe, which would make the run wait for a reader for ever, or the cartridge
// itself, which the run would write over.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/support/deadline.h"
#include "tests/support/run_program.h"
#include "tests/support/test_game.h"

namespace fs = std::filesystem;

namespace {

struct Target {
    const char* what;
    std::vector<std::string> args; // after --rom game.nes
    std::vector<std::string> env;
    std::string path; // the file the run writes, relative to the run's folder
    // False for a window, which runs until it is closed, and for the
    // sprite-free picture, which only scenes of a real game need.
    bool written_every_run = true;
};

// Two frames, every shot written, the slots in states/saves/.
const Target TARGETS[] = {
    {"screenshot", {"--screenshot", "shot.bmp"}, {}, "shot.bmp"},
    {"NES frame", {"--screenshot", "shot.bmp"}, {}, "shot.bmp.nes.bmp"},
    {"WAV", {"--screenshot", "shot.bmp", "--wav", "sound.wav"}, {}, "sound.wav"},
    {"movie", {"--screenshot", "shot.bmp", "--record", "run.pmv"}, {}, "run.pmv"},
    {"PMB_RAMDUMP", {"--screenshot", "shot.bmp"}, {"PMB_RAMDUMP=ram.bin"}, "ram.bin"},
    {"PMB_TOUCHSHOT", {"--screenshot", "shot.bmp"}, {"PMB_TOUCHSHOT=touch.bmp"}, "touch.bmp"},
    {"PMB_BGPICDUMP", {"--screenshot", "shot.bmp"}, {"PMB_BGPICDUMP=bg.bmp"}, "bg.bmp", false},
    {"PMB_SAVE", {"--screenshot", "shot.bmp"}, {"PMB_STATEDIR=states/", "PMB_SAVE=1"}, "states/saves/slot1.state"},
    {"PMB_SHOTDIR frame", {"--screenshot", "shot.bmp"}, {"PMB_SHOTEVERY=1", "PMB_SHOTDIR=shots"}, "shots/f00001.bmp"},
    {"window's movie", {"--record", "run.pmv"}, {}, "run.pmv", false},
    {"window's PMB_BGPICDUMP", {}, {"PMB_BGPICDUMP=bg.bmp"}, "bg.bmp", false},
};

struct RunFolder {
    fs::path dir;
    explicit RunFolder(const std::string& name) : dir(make_temp_dir(name))
    {
        write_file(dir / "game.nes", counting_game_rom());
        write_file(dir / "script.txt", {'2', '\n'});
        fs::create_directories(dir / "states" / "saves");
        fs::create_directories(dir / "shots");
    }
    ProgramRun run(const Target& t)
    {
        std::vector<std::string> args = {"--rom", "game.nes", "--script", "script.txt"};
        args.insert(args.end(), t.args.begin(), t.args.end());
        return run_pimbly_within(RUN_DEADLINE, args, dir, t.env);
    }
};

TEST(WrittenFiles, APipeInPlaceOfAnyWrittenFileIsRefusedWithoutWaiting)
{
    for (const Target& t : TARGETS) {
        RunFolder r(std::string("pipe-") + t.what);
        ASSERT_EQ(mkfifo((r.dir / t.path).c_str(), 0600), 0);
        ProgramRun run = r.run(t);
        EXPECT_TRUE(run.ended) << t.what;
        EXPECT_EQ(run.exit_code, 1) << t.what;
        EXPECT_NE(run.err.find("Won't write " + t.path + ": it is a pipe, not a file."), std::string::npos)
            << t.what << ": " << run.err;
        EXPECT_TRUE(fs::is_fifo(r.dir / t.path)) << t.what;
    }
}

// The cartridge reached by another name: a hard link is the same file under
// a name of its own, so only the file's identity can tell.
TEST(WrittenFiles, TheCartridgeIsNeverWrittenOver)
{
    const std::vector<uint8_t> rom = counting_game_rom();
    const std::string rom_text(rom.begin(), rom.end());
    for (const Target& t : TARGETS) {
        RunFolder r(std::string("rom-") + t.what);
        fs::create_hard_link(r.dir / "game.nes", r.dir / t.path);
        ProgramRun run = r.run(t);
        EXPECT_TRUE(run.ended) << t.what;
        EXPECT_EQ(run.exit_code, 1) << t.what;
        EXPECT_NE(run.err.find("Won't write " + t.path + ": it is the cartridge being played (game.nes)"),
                  std::string::npos)
            << t.what << ": " << run.err;
        EXPECT_EQ(read_text(r.dir / "game.nes"), rom_text) << t.what;
    }

    // The same name, spelled otherwise or through a link.
    RunFolder r("rom-names");
    fs::create_symlink("game.nes", r.dir / "link.nes");
    for (const char* name : {"game.nes", "./game.nes", "link.nes"}) {
        ProgramRun run = r.run({name, {"--screenshot", name}, {}, name});
        EXPECT_EQ(run.exit_code, 1) << name;
        EXPECT_NE(run.err.find("it is the cartridge being played"), std::string::npos) << name << ": " << run.err;
        EXPECT_EQ(read_text(r.dir / "game.nes"), rom_text) << name;
    }
}

// Only what is refused is refused: the same runs with nothing in the way
// write every file.
TEST(WrittenFiles, EachTargetIsWrittenWhenNothingIsInTheWay)
{
    for (const Target& t : TARGETS) {
        if (!t.written_every_run)
            continue;
        RunFolder r(std::string("free-") + t.what);
        ProgramRun run = r.run(t);
        EXPECT_EQ(run.exit_code, 0) << t.what << ": " << run.err;
        EXPECT_TRUE(fs::is_regular_file(r.dir / t.path)) << t.what;
    }
}

} // namespace
