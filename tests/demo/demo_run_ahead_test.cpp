// Run-ahead in headless runs on the demo cartridge: what the player keeps is
// the same whatever the run-ahead, and each shot is the picture that the run
// without it shows that many frames later.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/console.h"
#include "frontend/state/save_state.h"
#include "tests/demo/demo_play.h"
#include "tests/support/bmp_reader.h"

namespace fs = std::filesystem;

namespace {

// Both tests repeat one script with a run-ahead of 0, 1 and 2 and hold the later runs against the
// one with 0. The first compares the sound file and the saved state byte for byte. The second
// saves a state in the level once, loads it for each run and compares pictures frame by frame.
// This function points the saving and the loading runs at the same directory, so the save has to
// come first.
std::string state_dir(const fs::path& dir) { return "PMB_STATEDIR=" + dir.string() + "/"; }

TEST(DemoRunAhead, SoundAndTheSavedStateAreTheSameWhateverTheRunAhead)
{
    const fs::path dir = make_temp_dir("demo_run_ahead_kept");
    // Into the level, walking, jumping, a moment of rewind and on.
    const std::string script = TO_LEVEL + std::string("20 R\n6 RA\n25 R\n10 W\n15 L\n");
    std::string plain_wav, plain_state;
    // 0 must stay first, because its run fills the references the others are compared with.
    for (int ahead : {0, 1, 2}) {
        SCOPED_TRACE("run-ahead " + std::to_string(ahead));
        // Without this, a run that saved nothing would be compared by the state its predecessor
        // left.
        fs::remove_all(dir / "saves");
        ProgramRun run = play(dir, script, {"--runahead", std::to_string(ahead), "--wav", "sound.wav"},
                              {state_dir(dir), "PMB_SAVE=1"});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        const std::string wav = read_text(dir / "sound.wav");
        const std::string state = read_text(dir / "saves" / "slot1.state");
        ASSERT_EQ(state.size(), STATE_FILE_SIZE);
        ASSERT_GT(wav.size(), 44u + 4u * 800u * 200u);
        if (ahead == 0) {
            plain_wav = wav;
            plain_state = state;
        } else {
            // Comparing inside EXPECT_TRUE keeps a failure from printing the binary contents.
            EXPECT_TRUE(wav == plain_wav);
            EXPECT_TRUE(state == plain_state);
        }
    }
}

TEST(DemoRunAhead, EachShotIsThePlainRunsShotThatManyFramesLater)
{
    const fs::path dir = make_temp_dir("demo_run_ahead_shots");
    ProgramRun start = play(dir, TO_LEVEL, {}, {state_dir(dir), "PMB_SAVE=1"});
    ASSERT_EQ(start.exit_code, 0) << start.err;

    // From the level's start: walk, jump, walk, stand, walk back.
    struct Line {
        int frames;
        const char* buttons;
        uint8_t held;
    };
    const Line lines[] = {{10, "R", BUTTON_RIGHT}, {6, "RA", BUTTON_RIGHT | BUTTON_A}, {20, "R", BUTTON_RIGHT},
                          {8, "", 0},               {12, "L", BUTTON_LEFT}};
    std::string script;
    // The leading 0 stands for no frame and makes held[k] the buttons of frame k: 1 to 10 hold
    // right, 11 to 16 right and A. The five lines give 56 frames.
    std::vector<uint8_t> held = {0}; // shot k is taken after frame k, counted from 1
    for (const Line& l : lines) {
        script += std::to_string(l.frames) + " " + l.buttons + "\n";
        held.insert(held.end(), l.frames, l.held);
    }
    const int frames = int(held.size()) - 1;

    auto shots = [&](int ahead) {
        const std::string folder = "shots" + std::to_string(ahead);
        fs::create_directories(dir / folder);
        ProgramRun run = play(dir, script, {"--runahead", std::to_string(ahead)},
                              {state_dir(dir), "PMB_LOAD=1", "PMB_SHOTEVERY=1", "PMB_SHOTDIR=" + folder});
        // ASSERT_EQ cannot be used in a lambda that returns a value.
        EXPECT_EQ(run.exit_code, 0) << run.err;
        // The empty picture at index 0 lets out[k] be shot k.
        std::vector<Picture> out(1);
        for (int k = 1; k <= frames; ++k) {
            char name[16];
            snprintf(name, sizeof name, "f%05d.bmp", k);
            out.push_back(read_bmp(dir / folder / name));
        }
        return out;
    };
    const std::vector<Picture> plain = shots(0);
    for (int ahead : {1, 2}) {
        SCOPED_TRACE("run-ahead " + std::to_string(ahead));
        const std::vector<Picture> run = shots(ahead);
        int compared = 0, sooner = 0;
        for (int k = 1; k + ahead <= frames; ++k) {
            // A shot can only foretell frames whose buttons stay as they are at frame k. With a
            // run-ahead of 2, shot 8 is compared with plain shot 10, but shot 9 is skipped because
            // A goes down in frame 11.
            bool held_on = true;
            for (int i = 1; i <= ahead; ++i)
                held_on = held_on && held[k + i] == held[k];
            if (!held_on)
                continue;
            ++compared;
            // Two empty pictures would compare equal.
            ASSERT_FALSE(run[k].pixels.empty());
            EXPECT_TRUE(run[k].pixels == plain[k + ahead].pixels) << "shot " << k;
            sooner += run[k].pixels != plain[k].pixels;
        }
        // The four button changes leave 51 shots to compare at a run-ahead of 1 and 46 at 2.
        EXPECT_GT(compared, 40);
        // On a still picture the comparison would hold even with no run-ahead at all, so enough
        // shots must differ from the plain shot of the same frame.
        EXPECT_GT(sooner, 30);
    }
}

} // namespace
