#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "frontend/headless/headless.h"
#include "frontend/headless/video_progress.h"
#include "frontend/state/save_state.h"
#include "frontend/ui/hold_marker.h"
#include "render/wide_frame.h"
#include "tests/support/bmp_reader.h"
#include "tests/support/deadline.h"
#include "tests/support/png_reader.h"
#include "tests/support/run_program.h"
#include "tests/support/test_game.h"
#include "tests/support/video_reader.h"
#include "tests/support/write_faults.h"

namespace fs = std::filesystem;

namespace {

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
        env.push_back("PMB_RAMDUMP=ram.bin");
        return run_pimbly(args, dir, env);
    }
    std::string ram() { return read_text(dir / "ram.bin"); }
    int frames_counted()
    {
        std::string r = ram();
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
        uint8_t buttons = 0xEE;
        bool rewind = false;
        EXPECT_EQ(parse_script_line(k.line, frames, buttons, rewind), k.ok) << k.line;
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
    h.script("60\n1 S\nnot a line\n120 R\n");
    ProgramRun run = h.run({"--script", "script.txt", "--screenshot", "shot.bmp"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // The NMI of the last frame is taken at the start of the next one.
    EXPECT_EQ(h.frames_counted(), 180);
    EXPECT_EQ(uint8_t(h.ram()[0x12]), 0x80);
    EXPECT_EQ(run.out, "view_x=0 cam_x=0 cam_y=0 saved 864x480 level=255 scrolling=0 -> shot.bmp\n");
    EXPECT_TRUE(fs::exists(h.dir / "shot.bmp"));
    EXPECT_TRUE(fs::exists(h.dir / "shot.bmp.nes.bmp"));
}

// The name chooses the format; the picture is the same either way, and the
// NES frame beside it stays a BMP.
TEST(Headless, AScreenshotNamedPngIsThePictureTheBmpHolds)
{
    Headless h("png-shot");
    h.script("90\n1 S\n60\n");
    for (const char* name : {"shot.bmp", "shot.PNG"}) {
        ProgramRun run = h.run({"--script", "script.txt", "--screenshot", name, "--filter", "scale2x"});
        EXPECT_EQ(run.exit_code, 0) << name << run.err;
    }
    const Picture bmp = read_bmp(h.dir / "shot.bmp");
    const Picture png = read_png(h.dir / "shot.PNG");
    ASSERT_GT(bmp.width, 0);
    EXPECT_EQ(png.width, bmp.width);
    EXPECT_EQ(png.height, bmp.height);
    EXPECT_TRUE(png.pixels == bmp.pixels);
    EXPECT_EQ(read_png(h.dir / "shot.bmp").width, 0) << "a .bmp name is never given a PNG";
    EXPECT_GT(read_bmp(h.dir / "shot.PNG.nes.bmp").width, 0);
}

// Every frame of the run, at the game's rate, with the sound the --wav of
// the same run holds: the two streams end together.
TEST(HeadlessVideo, HoldsEveryFrameAtTheGamesRateWithItsSound)
{
    Headless h("video");
    h.script("300\n1 S\n299\n");
    ProgramRun run = h.run({"--script", "script.txt", "--video", "run.mp4", "--wav", "run.wav", "--aspect", "16:9"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.err.find("video: 600 frames"), std::string::npos) << "a plain final line off a terminal: " << run.err;
    EXPECT_TRUE(names_in(h.dir).count("run.mp4"));

    const VideoFacts v = read_video(h.dir / "run.mp4", 60.0988);
    ASSERT_TRUE(v.opened);
    EXPECT_EQ(v.picture_streams, 1);
    EXPECT_EQ(v.sound_streams, 1);
    EXPECT_TRUE(v.h264);
    EXPECT_TRUE(v.aac);
    EXPECT_EQ(v.width, 864) << "16:9 through the default Scale2x";
    EXPECT_EQ(v.height, 480);
    EXPECT_LT(v.worst_time_error, 1e-6) << "every frame at its number over 60.0988 Hz";
    EXPECT_EQ(v.frames, 600);
    EXPECT_NEAR(v.picture_seconds, 600 / 60.0988, 1e-4);
    EXPECT_EQ(v.sound_rate, 48000);
    EXPECT_EQ(v.sound_channels, 2);
    // The AAC encoder works in blocks of 1024 samples, so the decoded sound
    // may run up to one block past what went in.
    const int64_t queued = int64_t(fs::file_size(h.dir / "run.wav") - 44) / 4;
    EXPECT_GE(v.sound_samples, queued);
    EXPECT_LE(v.sound_samples, queued + 1024);
    EXPECT_NEAR(double(queued) / 48000, v.picture_seconds, 0.01) << "sound and picture end together";
}

TEST(HeadlessVideo, AnUnwritableOrFullTargetKeepsNothing)
{
    Headless h("video-fail");
    h.script("120\n");
    ProgramRun run = h.run({"--script", "script.txt", "--video", "no/such/dir/run.mp4"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("no/such/dir/run.mp4"), std::string::npos) << run.err;
    EXPECT_EXIT(
        {
            limit_file_size(20000);
            ProgramRun full = h.run({"--script", "script.txt", "--video", "run.mp4"});
            _exit(full.exit_code == 1 && full.err.find("Couldn't write the video run.mp4") != std::string::npos ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(names_in(h.dir), (std::set<std::string>{"game.nes", "script.txt", "ram.bin", "stderr.txt", "stdout.txt"}))
        << "neither the video nor its temporary";
}

TEST(HeadlessVideo, ProgressNamesFramesRateAndTimeLeft)
{
    EXPECT_EQ(video_progress_line(900, 3600, 3.0), "[#######                       ] 900/3600 frames, 300 fps, 0:09 left");
    EXPECT_EQ(video_progress_line(3600, 3600, 12.0), "[##############################] 3600/3600 frames, 300 fps, 0:00 left");
    EXPECT_EQ(video_progress_line(50, 0, 0.0), "50 frames, 0 fps");
}

TEST(Headless, NoFramesRunWithoutAScriptOrWhenRewinding)
{
    Headless h("no-frames");
    h.script("30 W\n");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--script", "script.txt", "--screenshot", "a.bmp"},
          std::vector<std::string>{"--screenshot", "a.bmp"}}) {
        fs::remove(h.dir / "a.bmp");
        fs::remove(h.dir / "a.bmp.nes.bmp");
        ProgramRun run = h.run(args);
        EXPECT_EQ(run.exit_code, 0) << args[1];
        // Power-on RAM is untouched: the reset code never ran.
        EXPECT_EQ(uint8_t(h.ram()[0x10]), 0xFF) << args[1];
        EXPECT_TRUE(fs::exists(h.dir / "a.bmp")) << args[1];
        EXPECT_TRUE(fs::exists(h.dir / "a.bmp.nes.bmp")) << args[1];
    }
}

// A script that cannot be read is no run of zero frames: the run says which
// file and why, and ends with 1 before anything runs or is written.
TEST(Headless, AScriptThatCannotBeReadEndsTheRunBeforeItStarts)
{
    Headless h("no-script");
    fs::create_directory(h.dir / "folder.txt");
    ASSERT_EQ(mkfifo((h.dir / "pipe.txt").c_str(), 0600), 0);
    const struct {
        const char* script;
        const char* fault;
    } cases[] = {
        {"missing.txt", "there is no such file"},
        {"folder.txt", "it is a folder, not a file"},
        {"pipe.txt", "it is not a regular file (a pipe or a device)"},
    };
    for (const auto& k : cases) {
        ProgramRun run = run_pimbly_within(RUN_DEADLINE, {"--rom", "game.nes", "--script", k.script, "--screenshot",
                                                          "a.bmp"},
                                           h.dir);
        EXPECT_TRUE(run.ended) << k.script;
        EXPECT_EQ(run.exit_code, 1) << k.script;
        EXPECT_NE(run.err.find("Couldn't read the script " + std::string(k.script) + ": " + k.fault + ".\n"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.out, "") << k.script;
        EXPECT_FALSE(fs::exists(h.dir / "a.bmp")) << k.script;
    }
}

TEST(Headless, UnwritableScreenshotFails)
{
    Headless h("unwritable");
    ProgramRun run = h.run({"--screenshot", "no/such/dir/shot.bmp"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.out.find("FAILED 864x480 level=255 scrolling=0 -> no/such/dir/shot.bmp\n"), std::string::npos)
        << run.out;
}

TEST(Headless, FailedScreenshotWriteKeepsTheOldPictureAndSaysFailed)
{
    Headless h("shot-fails");
    ASSERT_EQ(h.run({"--screenshot", "shot.bmp"}).exit_code, 0);
    const std::string old = read_text(h.dir / "shot.bmp");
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
    EXPECT_EQ(read_text(h.dir / "shot.bmp"), old);
    for (const std::string& name : names_in(h.dir))
        EXPECT_NE(name.rfind(".pimbly", 0), 0u) << name;
}

TEST(Headless, LongPathsAreUsedWholeAndTooLongStateFoldersRefused)
{
    Headless h("long-paths");
    // Cut to 1,099 characters, the companion's name would be the picture's own.
    const std::string shot = long_path(1099, ".bmp");
    const std::string shots = long_path(1099, "");
    fs::create_directories(h.dir / fs::path(shot).parent_path());
    fs::create_directories(h.dir / shots);
    h.script("2\n");
    ProgramRun run = h.run({"--script", "script.txt", "--screenshot", shot},
                           {"PMB_SHOTEVERY=1", "PMB_SHOTDIR=" + shots});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.out.find(" saved 864x480 "), std::string::npos) << run.out;
    constexpr size_t BMP_HEADERS = 122;
    EXPECT_EQ(fs::file_size(h.dir / shot), BMP_HEADERS + 864 * 480 * 4);
    EXPECT_EQ(fs::file_size(h.dir / (shot + ".nes.bmp")), BMP_HEADERS + 256 * 240 * 4);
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
    EXPECT_FALSE(fs::exists(h.dir / "sdsaves"));
    EXPECT_TRUE(fs::is_regular_file(h.dir / "f00001.bmp"));
}

TEST(Headless, StateTestSavesPlaysOnAndLoadsBack)
{
    Headless h("statetest");
    h.script("60\n");
    ProgramRun run = h.run({"--script", "script.txt", "--screenshot", "shot.bmp"}, {"PMB_STATETEST=1"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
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
    EXPECT_EQ(fs::file_size(h.dir / "states" / "saves" / "slot4.state"), STATE_FILE_SIZE);

    h.script("10\n");
    struct Case {
        const char* load;
        int frames_counted;
    };
    ProgramRun loaded = h.run({"--script", "script.txt", "--screenshot", "a.bmp"}, {state_dir, "PMB_LOAD=4"});
    EXPECT_EQ(loaded.exit_code, 0) << loaded.err;
    EXPECT_EQ(h.frames_counted(), 69);

    // A slot that holds no state is said, and the run does not go on from
    // a game it was not asked for.
    const std::string slots = (h.dir / "states" / "saves").string();
    write_file(h.dir / "states" / "saves" / "slot6.state", {'P', 'M', 'B', 'S', '1', 0x50});
    const struct {
        const char* load;
        std::string err;
    } refused[] = {
        {"PMB_LOAD=5", "Couldn't load slot 5 from " + slots + "/slot5.state: there is no such file.\n"},
        {"PMB_LOAD=6", "Couldn't load slot 6 from " + slots + "/slot6.state: it is no save state, or it is cut short.\n"},
        {"PMB_LOAD=0", "PMB_LOAD names slot 0, but the slots are 1 to 9.\n"},
    };
    for (const auto& k : refused) {
        fs::remove(h.dir / "ram.bin");
        ProgramRun run = h.run({"--script", "script.txt", "--screenshot", "a.bmp"}, {state_dir, k.load});
        EXPECT_EQ(run.exit_code, 1) << k.load;
        EXPECT_NE(run.err.find(k.err), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(h.dir / "ram.bin")) << k.load << ": no frame ran, nothing was dumped";
    }
}

// A recording in a run that loads a slot starts from the state loaded, so
// that it plays back to the same machine.
TEST(Headless, ARecordingAfterALoadedSlotStartsFromThatState)
{
    Headless h("record-loaded");
    const std::string state_dir = "PMB_STATEDIR=" + (h.dir / "states").string() + "/";
    h.script("60\n");
    ASSERT_EQ(h.run({"--script", "script.txt", "--screenshot", "a.bmp"}, {state_dir, "PMB_SAVE=2"}).exit_code, 0);
    h.script("10 R\n");
    ProgramRun recorded =
        h.run({"--script", "script.txt", "--screenshot", "a.bmp", "--record", "run.pmv"}, {state_dir, "PMB_LOAD=2"});
    EXPECT_EQ(recorded.exit_code, 0) << recorded.err;
    EXPECT_NE(read_text(h.dir / "run.pmv").find("\nstart state\n"), std::string::npos);
    ProgramRun played = h.run({"--play", "run.pmv", "--screenshot", "b.bmp"});
    EXPECT_EQ(played.exit_code, 0) << played.err;
    EXPECT_NE(played.err.find("movie: in sync at frame 10"), std::string::npos) << played.err;
}

TEST(Headless, RewindLinesStepBackTwoFramesEach)
{
    Headless h("rewind");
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
    auto corner = [&](const char* script) {
        h.script(script);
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
    std::fill(wide_frame.pixels, wide_frame.pixels + 432 * WIDE_HEIGHT, 0x123456u);
    draw_hold_marker(true);
    std::vector<uint32_t> sign;
    for (int y = 0; y < HOLD_MARKER_HEIGHT; ++y)
        for (int x = 0; x < HOLD_MARKER_WIDTH; ++x) {
            const uint32_t p = wide_frame.pixels[(HOLD_MARKER_TOP + y) * 432 + hold_marker_left(432) + x];
            sign.push_back(p == 0x123456u ? 0xFFFFFFFFu : p);
        }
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

uint32_t le32(const std::string& s, size_t at)
{
    return uint8_t(s[at]) | uint8_t(s[at + 1]) << 8 | uint8_t(s[at + 2]) << 16 | uint32_t(uint8_t(s[at + 3])) << 24;
}

TEST(Headless, WavHoldsAboutOneSecondPerSixtyFramesAndRunsRepeatExactly)
{
    Headless h("wav");
    h.script("60 A\n");
    std::string wav[2], shot[2];
    for (int i = 0; i < 2; ++i) {
        ProgramRun run = h.run({"--script", "script.txt", "--screenshot", "shot.bmp", "--wav", "out.wav"});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        wav[i] = read_text(h.dir / "out.wav");
        shot[i] = read_text(h.dir / "shot.bmp");
    }
    const std::string& w = wav[0];
    ASSERT_GE(w.size(), 44u);
    EXPECT_EQ(w.substr(0, 4), "RIFF");
    EXPECT_EQ(le32(w, 4), w.size() - 8);
    EXPECT_EQ(le32(w, 40), w.size() - 44);
    double stereo_frames = double(w.size() - 44) / 4;
    // The first frame runs from power-on to the start of vertical blank, 241
    // lines; the other 59 are whole frames of 89,342 or 89,341 dots.
    double cpu_cycles = (241 * 341 + 59 * 89341.5) / 3;
    EXPECT_NEAR(stereo_frames, cpu_cycles / (1789773.0 / 48000), 2);
    // The tone is really there: some samples are far from silence.
    int loud = 0;
    for (size_t i = 44; i + 1 < w.size(); i += 2)
        loud += std::abs(int16_t(uint8_t(w[i]) | uint8_t(w[i + 1]) << 8)) > 1000;
    EXPECT_GT(loud, 10000);

    EXPECT_EQ(wav[0], wav[1]);
    EXPECT_EQ(shot[0], shot[1]);

    // An empty run still leaves a valid, empty recording.
    ProgramRun empty = h.run({"--screenshot", "shot.bmp", "--wav", "empty.wav"});
    EXPECT_EQ(empty.exit_code, 0);
    std::string e = read_text(h.dir / "empty.wav");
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
        ASSERT_EQ(sscanf(run.err.c_str() + at, "addr %X col %X n %d", &address, &colour, &n), 3);
        EXPECT_LT(address, 32u);
        counted += n;
    }
    EXPECT_EQ(counted, 128) << run.err;
    EXPECT_NE(run.err.find(" | "), std::string::npos);
    EXPECT_EQ(fs::file_size(h.dir / "ram.bin"), 10240u);
}

} // namespace
