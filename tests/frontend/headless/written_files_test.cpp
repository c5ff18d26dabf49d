// Every file a run writes, with something in its place that takes no file: a
// pipe, which would make the run wait for a reader for ever, or the cartridge
// itself, which the run would write over.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/support/deadline.h"
#include "tests/support/run_program.h"
#include "tests/support/test_game.h"
#include "tests/support/write_faults.h"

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

// Two frames, every shot written, the slots in states/saves/; each file in
// `folder` ("" for the run's own, else ending in '/'), all else in the run's.
std::vector<Target> targets_in(const std::string& folder)
{
    const std::string f = folder;
    return {
        {"screenshot", {"--screenshot", f + "shot.bmp"}, {}, f + "shot.bmp"},
        {"NES frame", {"--screenshot", f + "shot.bmp"}, {}, f + "shot.bmp.nes.bmp"},
        {"WAV", {"--screenshot", "shot.bmp", "--wav", f + "sound.wav"}, {}, f + "sound.wav"},
        // A movie that cannot be written goes into the saves folder instead.
        {"movie", {"--screenshot", "shot.bmp", "--record", f + "run.pmv"}, {"PMB_STATEDIR=" + f + "states/"},
         f + "run.pmv"},
        {"PMB_RAMDUMP", {"--screenshot", "shot.bmp"}, {"PMB_RAMDUMP=" + f + "ram.bin"}, f + "ram.bin"},
        {"PMB_TOUCHSHOT", {"--screenshot", "shot.bmp"}, {"PMB_TOUCHSHOT=" + f + "touch.bmp"}, f + "touch.bmp"},
        {"PMB_BGPICDUMP", {"--screenshot", "shot.bmp"}, {"PMB_BGPICDUMP=" + f + "bg.bmp"}, f + "bg.bmp", false},
        {"PMB_SAVE", {"--screenshot", "shot.bmp"}, {"PMB_STATEDIR=" + f + "states/", "PMB_SAVE=1"},
         f + "states/saves/slot1.state"},
        {"PMB_SHOTDIR frame", {"--screenshot", "shot.bmp"}, {"PMB_SHOTEVERY=1", "PMB_SHOTDIR=" + f + "shots"},
         f + "shots/f00001.bmp"},
        {"window's movie", {"--record", f + "run.pmv"}, {}, f + "run.pmv", false},
        {"window's PMB_BGPICDUMP", {}, {"PMB_BGPICDUMP=" + f + "bg.bmp"}, f + "bg.bmp", false},
    };
}

const std::vector<Target> TARGETS = targets_in("");

struct RunFolder {
    fs::path dir;
    explicit RunFolder(const std::string& name) : dir(make_temp_dir(name))
    {
        write_file(dir / "game.nes", counting_game_rom());
        write_file(dir / "script.txt", {'2', '\n'});
        make_folders("");
    }
    // The folders the targets in `folder` write into.
    void make_folders(const std::string& folder)
    {
        fs::create_directories(dir / folder / "states" / "saves");
        fs::create_directories(dir / folder / "shots");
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

// Every file a run writes, in a folder that is not there: the run says so
// before it starts, naming the file, and ends with 1. Only the screenshot's
// own failure waits for the end, where the summary line says FAILED; the
// slot's folder is made, as the save makes it.
TEST(WrittenFiles, AMissingFolderIsSaidBeforeTheRunStarts)
{
    for (const Target& t : targets_in("missing/")) {
        RunFolder r(std::string("missing-") + t.what);
        ProgramRun run = r.run(t);
        EXPECT_TRUE(run.ended) << t.what;
        if (t.path.find("/saves/") != std::string::npos) {
            EXPECT_EQ(run.exit_code, 0) << t.what << ": " << run.err;
            EXPECT_TRUE(fs::is_regular_file(r.dir / t.path)) << t.what;
            continue;
        }
        EXPECT_EQ(run.exit_code, 1) << t.what;
        const std::string folder = fs::path(t.path).parent_path().string();
        EXPECT_NE(run.err.find(t.path + ": the folder " + folder + " doesn't exist."), std::string::npos)
            << t.what << ": " << run.err;
        const bool screenshot = t.path.find("shot.bmp") != std::string::npos;
        EXPECT_EQ(run.out.find("FAILED") != std::string::npos, screenshot) << t.what << ": " << run.out;
        EXPECT_FALSE(fs::exists(r.dir / "missing")) << t.what;
    }
}

// Every file a run writes, on a full disk: a small file system filled up
// where the test may mount one, else each file a link to /dev/full, which
// takes no byte. The run ends with 1 and says which file could not be
// written and why.
TEST(WrittenFiles, AFullDiskIsSaidForEveryFileAndEndsTheRunWith1)
{
    RunFolder disk("full-disk");
    fs::create_directory(disk.dir / "full");
    const bool mounted = mount_full_disk(disk.dir / "full");
    SCOPED_TRACE(mounted ? "on a full file system" : "through links to /dev/full");
    for (const Target& t : targets_in("full/")) {
        if (!t.written_every_run)
            continue;
        RunFolder r(std::string("full-") + t.what);
        if (mounted) {
            r.dir = disk.dir;
            for (const fs::path& made : {fs::path("full/states"), fs::path("full/shots")})
                fs::remove_all(r.dir / made);
            r.make_folders("full");
        } else {
            r.make_folders("full");
            fs::create_symlink("/dev/full", r.dir / t.path);
        }
        ProgramRun run = r.run(t);
        EXPECT_TRUE(run.ended) << t.what;
        EXPECT_EQ(run.exit_code, 1) << t.what << ": " << run.err;
        EXPECT_NE(run.err.find(t.path + ": the disk is full."), std::string::npos) << t.what << ": " << run.err;
        if (mounted) {
            for (const std::string& name : names_in(r.dir / "full"))
                EXPECT_NE(name.rfind(".pimbly", 0), 0u) << t.what << ": a temporary left behind";
        }
    }
    if (mounted)
        unmount_disk(disk.dir / "full");
}

} // namespace
