/*
 * Runs the emulator as a separate process in a fresh folder and checks what it leaves behind: exit
 * code, printed lines, pictures, sound, RAM dump and saved states. The Headless struct prepares
 * the folder with a cartridge that counts frames in RAM. A test usually writes a script, runs the
 * program, then reads the counter from the dump of that run. The counter stands one below the
 * number of frames run, which explains expected values such as 180 for 181 frames.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include "frontend/headless/headless.h"
#include "frontend/state/save_state.h"
#include "frontend/ui/hold_marker.h"
#include "render/wide_frame.h"
#include "tests/support/bmp_reader.h"
#include "tests/support/run_program.h"
#include "tests/support/test_game.h"
#include "tests/support/write_faults.h"

namespace fs = std::filesystem;

namespace {

// Runs made through one Headless share its folder, so files of an earlier run stay. Some tests
// depend on that, such as the one that loads a saved state, and others must delete leftovers
// before they check that a file exists.
struct Headless {
    fs::path dir;
    explicit Headless(const std::string& name) : dir(make_temp_dir(name))
    {
        write_file(dir / "game.nes", counting_game_rom());
    }
    void script(const std::string& text) { write_file(dir / "script.txt", {text.begin(), text.end()}); }
    ProgramRun run(std::vector<std::string> args, std::vector<std::string> env = {})
    {
        args.insert(args.begin(), {"--rom", "game.nes"});
        // Each run dumps to the same name, so ram() and frames_counted() tell of the latest run
        // only.
        env.push_back("PMB_RAMDUMP=ram.bin");
        return run_pimbly(args, dir, env);
    }
    std::string ram() { return read_text(dir / "ram.bin"); }
    int frames_counted()
    {
        std::string r = ram();
        // The counter is 16 bits, low byte first: B4 00 reads as 180. The casts matter where char
        // is signed, since 0xB4 would otherwise widen to a negative number. A missing or short
        // dump gives -1, which no run can count; the limit of 0x13 also covers byte 0x12, which
        // the script test reads.
        return r.size() < 0x13 ? -1 : uint8_t(r[0x10]) | uint8_t(r[0x11]) << 8;
    }
};

TEST(Headless, ScriptLinesParse)
{
    struct Case {
        const char* line;
        bool ok;
        int frames;
        uint8_t buttons;
        bool rewind;
    };
    // The letters are case-sensitive: s and S are different buttons, and both are needed to reach
    // 0xFF. Unknown letters are skipped, and U with D stays 0x30, so opposite directions are not
    // cancelled here. W gives rewind and no button.
    const Case cases[] = {
        {"60\n", true, 60, 0, false},
        {"1 S\n", true, 1, 0x08, false},
        {"10 UD", true, 10, 0x30, false},
        {"5 ABsSUDLRxyz", true, 5, 0xFF, false},
        {"30 W", true, 30, 0, true},
        {"# comment", false, 0, 0, false},
        {"", false, 0, 0, false},
    };
    for (const Case& k : cases) {
        int frames = 0;
        // No row expects 0xEE, so a parser that leaves the buttons unset fails the rows that
        // expect 0.
        uint8_t buttons = 0xEE;
        bool rewind = false;
        EXPECT_EQ(parse_script_line(k.line, frames, buttons, rewind), k.ok) << k.line;
        // For a refused line only the return value counts; the zeros in those rows are fillers.
        if (!k.ok)
            continue;
        EXPECT_EQ(frames, k.frames) << k.line;
        EXPECT_EQ(buttons, k.buttons) << k.line;
        EXPECT_EQ(rewind, k.rewind) << k.line;
    }
}

TEST(Headless, ScriptRunsItsFramesWithItsButtons)
{
    Headless h("script");
    // The frames add up to 60 + 1 + 120 = 181, with the unreadable line adding none.
    h.script("60\n1 S\nnot a line\n120 R\n");
    ProgramRun run = h.run({"--script", "script.txt", "--screenshot", "shot.bmp"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // The NMI of the last frame is taken at the start of the next one.
    EXPECT_EQ(h.frames_counted(), 180);
    // 0x80 is the bit for R, held through the last 120 frames; the single frame of S has left
    // nothing behind.
    EXPECT_EQ(uint8_t(h.ram()[0x12]), 0x80);
    // The whole of standard output is compared, so one more printed line anywhere in a run breaks
    // this test.
    EXPECT_EQ(run.out, "view_x=0 cam_x=0 cam_y=0 saved 864x480 level=255 scrolling=0 -> shot.bmp\n");
    EXPECT_TRUE(fs::exists(h.dir / "shot.bmp"));
    EXPECT_TRUE(fs::exists(h.dir / "shot.bmp.nes.bmp"));
}

TEST(Headless, NoFramesRunWithoutAScriptOrWhenRewinding)
{
    Headless h("no-frames");
    h.script("30 W\n");
    // Three ways to run no frame: a script that only rewinds, a script that does not exist, and no
    // script. None of them is an error, and each still writes both pictures.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--script", "script.txt", "--screenshot", "a.bmp"},
          std::vector<std::string>{"--script", "missing.txt", "--screenshot", "a.bmp"},
          std::vector<std::string>{"--screenshot", "a.bmp"}}) {
        // The previous round wrote the same names, and its files would satisfy the checks below.
        fs::remove(h.dir / "a.bmp");
        fs::remove(h.dir / "a.bmp.nes.bmp");
        ProgramRun run = h.run(args);
        // args[1] differs in the three rounds, while args[0] is the same in two of them.
        EXPECT_EQ(run.exit_code, 0) << args[1];
        // Power-on RAM is untouched: the reset code never ran.
        EXPECT_EQ(uint8_t(h.ram()[0x10]), 0xFF) << args[1];
        EXPECT_TRUE(fs::exists(h.dir / "a.bmp")) << args[1];
        EXPECT_TRUE(fs::exists(h.dir / "a.bmp.nes.bmp")) << args[1];
    }
}

TEST(Headless, UnwritableScreenshotFails)
{
    Headless h("unwritable");
    ProgramRun run = h.run({"--screenshot", "no/such/dir/shot.bmp"});
    EXPECT_EQ(run.exit_code, 1);
    // The result line is printed even on failure, with FAILED in place of saved, and the exit code
    // agrees with it.
    EXPECT_NE(run.out.find("FAILED 864x480 level=255 scrolling=0 -> no/such/dir/shot.bmp\n"), std::string::npos)
        << run.out;
}

TEST(Headless, FailedScreenshotWriteKeepsTheOldPictureAndSaysFailed)
{
    Headless h("shot-fails");
    // This run leaves a good picture that the failing one could destroy.
    ASSERT_EQ(h.run({"--screenshot", "shot.bmp"}).exit_code, 0);
    const std::string old = read_text(h.dir / "shot.bmp");
    // The limit set below is 100,000 bytes: the RAM dump takes 10,240, while the pixels alone of
    // an 864x480 picture take 864 * 480 * 4 = 1,658,880.
    h.script("30\n");
    // Room for the RAM dump, not for a picture.
    EXPECT_EXIT(
        {
            limit_file_size(100000);
            ProgramRun run = h.run({"--script", "script.txt", "--screenshot", "shot.bmp"});
            fprintf(stderr, "%d %s", run.exit_code, run.out.c_str());
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "^1 view_x=0 cam_x=0 cam_y=0 FAILED 864x480 level=255 scrolling=0 -> shot.bmp\n$");
    // EXPECT_EXIT runs its block in a child process, so the size limit ended with that process,
    // while the folder it worked in is this one.
    EXPECT_EQ(read_text(h.dir / "shot.bmp"), old);
    // The failed write may not leave a file whose name begins with .pimbly. With a start position
    // of 0, rfind can match only at the front, which makes it a prefix test.
    for (const std::string& name : names_in(h.dir))
        EXPECT_NE(name.rfind(".pimbly", 0), 0u) << name;
}

TEST(Headless, LongPathsAreUsedWholeAndTooLongStateFoldersRefused)
{
    Headless h("long-paths");
    // Cut to 1,099 characters, the companion's name would be the picture's own.
    const std::string shot = long_path(1099, ".bmp");
    const std::string shots = long_path(1099, "");
    // The last part of shot is the picture itself, so only its parent is created; shots is a
    // folder to its last part.
    fs::create_directories(h.dir / fs::path(shot).parent_path());
    fs::create_directories(h.dir / shots);
    h.script("2\n");
    ProgramRun run = h.run({"--script", "script.txt", "--screenshot", shot},
                           {"PMB_SHOTEVERY=1", "PMB_SHOTDIR=" + shots});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.out.find(" saved 864x480 "), std::string::npos) << run.out;
    constexpr size_t BMP_HEADERS = 122;
    // The sizes come to 1,659,002 and 245,882 bytes. Being different, they show that neither
    // picture was written over the other.
    EXPECT_EQ(fs::file_size(h.dir / shot), BMP_HEADERS + 864 * 480 * 4);
    EXPECT_EQ(fs::file_size(h.dir / (shot + ".nes.bmp")), BMP_HEADERS + 256 * 240 * 4);
    // With a shot after every frame, two frames give two files numbered from 1, and comparing sets
    // also rules out stray files.
    EXPECT_EQ(names_in(h.dir / shots), (std::set<std::string>{"f00001.bmp", "f00002.bmp"}));

    // A state folder that does not fit is refused, not cut to another one.
    ProgramRun refused = h.run({"--screenshot", "a.bmp"}, {"PMB_STATEDIR=" + long_path(1100, "/"), "PMB_SAVE=1"});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_NE(refused.err.find("PMB_STATEDIR is too long\n"), std::string::npos) << refused.err;
}

// Folders given without their separator, or given empty, are still the folders meant.
TEST(Headless, FoldersAreTheOnesNamed)
{
    Headless h("folders-named");
    fs::create_directories(h.dir / "sd");
    h.script("1\n");
    ProgramRun run = h.run({"--script", "script.txt", "--screenshot", "a.bmp"},
                           {"PMB_STATEDIR=" + (h.dir / "sd").string(), "PMB_SAVE=1", "PMB_SHOTEVERY=1", "PMB_SHOTDIR="});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(fs::is_regular_file(h.dir / "sd" / "saves" / "slot1.state"));
    // This is the name that gluing sd and saves together without a separator would give.
    EXPECT_FALSE(fs::exists(h.dir / "sdsaves"));
    // An empty PMB_SHOTDIR means the folder of the run. Adding a separator to the empty name would
    // have pointed at the root of the file system.
    EXPECT_TRUE(fs::is_regular_file(h.dir / "f00001.bmp"));
}

TEST(Headless, StateTestSavesPlaysOnAndLoadsBack)
{
    Headless h("statetest");
    h.script("60\n");
    ProgramRun run = h.run({"--script", "script.txt", "--screenshot", "shot.bmp"}, {"PMB_STATETEST=1"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // The round trip takes place inside this one run, so its outcome can be read only from the
    // line the program prints about it.
    EXPECT_NE(run.err.find("statetest save=1 load=1 ram_restored=1\n"), std::string::npos) << run.err;
}

TEST(Headless, StatesCarryOverBetweenRunsThroughTheStateDirectory)
{
    Headless h("state-runs");
    const std::string state_dir = "PMB_STATEDIR=" + (h.dir / "states").string() + "/";
    fs::create_directories(h.dir / "states");
    h.script("60\n");
    ProgramRun first = h.run({"--script", "script.txt", "--screenshot", "a.bmp"}, {state_dir, "PMB_SAVE=4"});
    EXPECT_EQ(first.exit_code, 0) << first.err;
    // Checked before the second run, so that a cut-off state file is reported here and not as a
    // wrong frame count later.
    EXPECT_EQ(fs::file_size(h.dir / "states" / "saves" / "slot4.state"), STATE_FILE_SIZE);

    h.script("10\n");
    struct Case {
        const char* load;
        int frames_counted;
    };
    // The state saved after 60 frames has 59 counted and one NMI still to come. Ten more frames
    // therefore reach 69, so the pending NMI must survive saving and loading. Slot 5 is empty and
    // 0 names no slot: both start from power-on, count 9 and still exit with 0.
    for (Case k : {Case{"PMB_LOAD=4", 69}, Case{"PMB_LOAD=5", 9}, Case{"PMB_LOAD=0", 9}}) {
        ProgramRun run = h.run({"--script", "script.txt", "--screenshot", "a.bmp"}, {state_dir, k.load});
        EXPECT_EQ(run.exit_code, 0) << k.load;
        EXPECT_EQ(h.frames_counted(), k.frames_counted) << k.load;
    }
}

TEST(Headless, RewindLinesStepBackTwoFramesEach)
{
    Headless h("rewind");
    // Six steps of two frames end at frame 10 and not 8, which fits the first step landing on the
    // snapshot of frame 20 itself. Frame 10 plus four makes 14 frames, so 13 are counted.
    h.script("20\n6 W\n4\n");
    ProgramRun run = h.run({"--script", "script.txt", "--screenshot", "a.bmp"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // Back from frame 20 to the snapshot after frame 10, then four more.
    EXPECT_EQ(h.frames_counted(), 13);
}

// A script that ends holding rewind shows the rewind sign in its
// screenshot, as the window shows it while rewind is held; one that has let
// go of it shows the picture alone.
TEST(Headless, ShotTakenWhileRewindingShowsTheRewindSign)
{
    Headless h("rewind-sign");
    // Returns the pixels of the sign's box row by row, the same order in which sign is filled
    // below, so the two can be compared index by index.
    auto corner = [&](const char* script) {
        h.script(script);
        // Without an upscale filter the picture has the scale of the frame the sign is drawn into,
        // so the box has the same size in both.
        ProgramRun run = h.run({"--script", "script.txt", "--screenshot", "a.bmp", "--filter", "none"});
        EXPECT_EQ(run.exit_code, 0) << run.err;
        const Picture shot = read_bmp(h.dir / "a.bmp");
        std::vector<uint32_t> box;
        for (int y = 0; y < HOLD_MARKER_HEIGHT; ++y)
            for (int x = 0; x < HOLD_MARKER_WIDTH; ++x)
                box.push_back(shot.at(hold_marker_left(shot.width) + x, HOLD_MARKER_TOP + y));
        return box;
    };
    // The sign as it is drawn, over a picture of one colour.
    wide_frame.width = 432;
    // The fill colour marks what the sign leaves uncovered. This wide_frame belongs to the test
    // process; the program that takes the shots has its own.
    std::fill(wide_frame.pixels, wide_frame.pixels + 432 * WIDE_HEIGHT, 0x123456u);
    draw_hold_marker(true);
    std::vector<uint32_t> sign;
    for (int y = 0; y < HOLD_MARKER_HEIGHT; ++y)
        for (int x = 0; x < HOLD_MARKER_WIDTH; ++x) {
            const uint32_t p = wide_frame.pixels[(HOLD_MARKER_TOP + y) * 432 + hold_marker_left(432) + x];
            // 0xFFFFFFFF stands for a pixel the sign does not cover, where the game's picture may
            // show anything.
            sign.push_back(p == 0x123456u ? 0xFFFFFFFFu : p);
        }
    // Compares only the pixels the sign covers. Were the sign empty, every box would match, and
    // the two EXPECT_FALSE checks below would fail.
    auto shows_sign = [&](const std::vector<uint32_t>& box) {
        for (size_t i = 0; i < box.size(); ++i)
            if (sign[i] != 0xFFFFFFFFu && box[i] != sign[i])
                return false;
        return true;
    };
    EXPECT_TRUE(shows_sign(corner("20\n6 W\n")));
    EXPECT_FALSE(shows_sign(corner("20\n6 W\n4\n")));
    EXPECT_FALSE(shows_sign(corner("20\n")));
}

// Reads four bytes, lowest first; at + 3 must lie inside the string. The top byte is widened to
// uint32_t before its shift, because a byte of 0x80 or more shifted by 24 does not fit a signed
// int.
uint32_t le32(const std::string& s, size_t at)
{
    return uint8_t(s[at]) | uint8_t(s[at + 1]) << 8 | uint8_t(s[at + 2]) << 16 | uint32_t(uint8_t(s[at + 3])) << 24;
}

TEST(Headless, WavHoldsAboutOneSecondPerSixtyFramesAndRunsRepeatExactly)
{
    Headless h("wav");
    h.script("60 A\n");
    std::string wav[2], shot[2];
    // Both rounds write the same names, so each round's files are read before the next replaces
    // them.
    for (int i = 0; i < 2; ++i) {
        ProgramRun run = h.run({"--script", "script.txt", "--screenshot", "shot.bmp", "--wav", "out.wav"});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        wav[i] = read_text(h.dir / "out.wav");
        shot[i] = read_text(h.dir / "shot.bmp");
    }
    const std::string& w = wav[0];
    ASSERT_GE(w.size(), 44u);
    EXPECT_EQ(w.substr(0, 4), "RIFF");
    // The size at offset 4 leaves out the first 8 bytes, the one at offset 40 the whole 44-byte
    // header.
    EXPECT_EQ(le32(w, 4), w.size() - 8);
    EXPECT_EQ(le32(w, 40), w.size() - 44);
    double stereo_frames = double(w.size() - 44) / 4;
    // The first frame runs from power-on to the start of vertical blank, 241
    // lines; the other 59 are whole frames of 89,342 or 89,341 dots.
    double cpu_cycles = (241 * 341 + 59 * 89341.5) / 3;
    // Three dots make one CPU cycle, so the run lasts about 1,784,443 cycles. At 48,000 samples a
    // second that is about 47,857 stereo frames, a little under one second; the result may be off
    // by 2.
    EXPECT_NEAR(stereo_frames, cpu_cycles / (1789773.0 / 48000), 2);
    // The tone is really there: some samples are far from silence.
    int loud = 0;
    // Steps over 16-bit samples of both channels, about 95,700 in all. The int16_t cast restores
    // the sign, so that loud negative samples count too.
    for (size_t i = 44; i + 1 < w.size(); i += 2)
        loud += std::abs(int16_t(uint8_t(w[i]) | uint8_t(w[i + 1]) << 8)) > 1000;
    EXPECT_GT(loud, 10000);

    // Byte for byte: nothing in the sound or the picture may depend on the clock or on files the
    // first run left.
    EXPECT_EQ(wav[0], wav[1]);
    EXPECT_EQ(shot[0], shot[1]);

    // An empty run still leaves a valid, empty recording.
    ProgramRun empty = h.run({"--screenshot", "shot.bmp", "--wav", "empty.wav"});
    EXPECT_EQ(empty.exit_code, 0);
    std::string e = read_text(h.dir / "empty.wav");
    // Only the header is there, and its data size is 0.
    ASSERT_EQ(e.size(), 44u);
    EXPECT_EQ(le32(e, 40), 0u);
}

} // namespace

namespace {

TEST(Headless, DebugHooksWriteShotsAndDumps)
{
    Headless h("hooks");
    fs::create_directories(h.dir / "shots");
    h.script("5\n");
    ProgramRun run = h.run({"--script", "script.txt", "--screenshot", "shot.bmp"},
                           {"PMB_SHOTEVERY=2", "PMB_SHOTDIR=shots", "PMB_OAMDBG=1", "PMB_PIXDBG=0,0,16,8"});
    EXPECT_EQ(run.exit_code, 0);
    // Of the five frames, 2 and 4 must have a shot, and 1, 3 and 5 must have none.
    for (int n = 1; n <= 5; ++n) {
        char name[16];
        snprintf(name, sizeof name, "f%05d.bmp", n);
        EXPECT_EQ(fs::exists(h.dir / "shots" / name), n % 2 == 0) << name;
    }
    // Empty OAM: every sprite sits at Y 0, all 64 are listed.
    EXPECT_NE(run.err.find("spr  0 y=  0 t=00 a=00 x=  0\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("spr 63 y=  0 t=00 a=00 x=  0\n"), std::string::npos);
    // Every one of the 128 pixels of the rectangle is counted once, then the
    // palette line follows in groups of four.
    int counted = 0;
    for (size_t at = run.err.find("addr "); at != std::string::npos; at = run.err.find("addr ", at + 1)) {
        unsigned address, colour;
        int n;
        // An assertion, because the three variables hold nothing usable if the line does not
        // parse.
        ASSERT_EQ(sscanf(run.err.c_str() + at, "addr %X col %X n %d", &address, &colour, &n), 3);
        EXPECT_LT(address, 32u);
        counted += n;
    }
    EXPECT_EQ(counted, 128) << run.err;
    EXPECT_NE(run.err.find(" | "), std::string::npos);
    EXPECT_EQ(fs::file_size(h.dir / "ram.bin"), 10240u);
}

} // namespace
