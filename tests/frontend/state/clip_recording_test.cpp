// F10 clips: every frame the game ran reaches the file or is counted as
// missed, picture and sound stay together, a clip survives the menu and
// ends cleanly when the picture changes size, and a clip that cannot be
// written leaves nothing behind.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "frontend/state/clip_recording.h"
#include "frontend/state/screenshot.h"
#include "frontend/state/settings.h"
#include "frontend/ui/toast.h"
#include "present/video_file.h"
#include "tests/support/video_reader.h"
#include "tests/support/write_faults.h"

namespace fs = std::filesystem;

namespace {

constexpr double RATE = double(VIDEO_RATE_NUMERATOR) / VIDEO_RATE_DENOMINATOR;
constexpr int SAMPLES_PER_FRAME = 800; // stereo frames of sound a game frame gives, about

// A picture that changes every frame and does not compress to nothing, so
// that files grow as a game's do.
std::vector<uint32_t> picture(int width, int height, int frame)
{
    std::vector<uint32_t> p(size_t(width) * size_t(height));
    uint32_t h = 2166136261u + uint32_t(frame) * 16777619u;
    for (uint32_t& px : p) {
        h = (h ^ (h >> 13)) * 0x5bd1e995u;
        px = h & 0xFFFFFF;
    }
    return p;
}

struct ClipRecording : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("pimbly-clips-" + std::to_string(getpid()));
    std::vector<int16_t> sound = std::vector<int16_t>(2 * SAMPLES_PER_FRAME, 1000);

    void SetUp() override
    {
        fs::remove_all(dir);
        fs::create_directories(dir);
        settings = Settings{};
        set_pictures_folder(dir.string() + "/");
    }
    void TearDown() override
    {
        end_clip_recording();
        set_pictures_folder("");
        fs::remove_all(dir);
    }

    // One pass of the window that ran `frames` frames and showed a picture.
    void pass(int frames, int width, int height, int n)
    {
        for (int i = 0; i < frames; ++i)
            keep_clip_frame(sound.data(), int(sound.size()));
        offer_shown_picture(picture(width, height, n).data(), width, height);
        tend_clip_recording();
    }

    std::vector<fs::path> clips() const
    {
        std::vector<fs::path> found;
        for (const fs::directory_entry& e : fs::directory_iterator(dir))
            found.push_back(e.path());
        return found;
    }
};

// "Saved NAME - N frames missed": the N, 0 without the note.
long missed_in(const std::string& toast)
{
    const size_t dash = toast.find(" - ");
    return dash == std::string::npos ? 0 : std::strtol(toast.c_str() + dash + 3, nullptr, 10);
}

TEST_F(ClipRecording, EveryFrameRunIsInTheFileOrCountedWithItsSoundBeside)
{
    toggle_clip_recording();
    ASSERT_TRUE(clip_recording());
    // Passes of one and of two frames, as a 60 Hz display gives them, handed
    // over as fast as a loop can: the encoder falls behind at times, which
    // must cost frames only as counted ones.
    int run = 0;
    for (int n = 0; n < 300; ++n) {
        const int frames = n % 7 == 3 ? 2 : 1;
        pass(frames, 64, 48, n);
        run += frames;
    }
    toggle_clip_recording();
    EXPECT_FALSE(clip_recording());
    end_clip_recording();

    const std::string toast = current_toast();
    ASSERT_EQ(toast.rfind("Saved pimbly-", 0), 0u) << toast;
    const std::vector<fs::path> files = clips();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".mp4");
    EXPECT_NE(toast.find(files[0].filename().string()), std::string::npos) << toast;

    const VideoFacts v = read_video(files[0], RATE);
    ASSERT_TRUE(v.opened);
    EXPECT_TRUE(v.h264 && v.aac);
    EXPECT_EQ(v.width, 64);
    EXPECT_EQ(v.height, 48);
    const long missed = missed_in(toast);
    // Frames still waiting for a picture when the clip stops are lost, and
    // counted: a missed picture's frames go with the next one taken.
    EXPECT_LE(v.frames, run);
    EXPECT_GE(v.frames + missed, run) << toast;
    EXPECT_LT(v.worst_time_error, 1e-6);
    // The sound of every frame in the file is there: at most an encoder
    // frame of AAC padding off.
    const double sound_seconds = double(v.sound_samples) / 48000;
    EXPECT_NEAR(sound_seconds, double(v.frames) * SAMPLES_PER_FRAME / 48000, 2048.0 / 48000);
}

// The menu runs no frame, so it adds nothing; a new screen shape or upscale
// filter changes the picture's size, which ends the clip, kept whole.
TEST_F(ClipRecording, TheMenuAddsNothingAndANewPictureSizeEndsTheClipSaved)
{
    toggle_clip_recording();
    for (int n = 0; n < 10; ++n)
        pass(1, 64, 48, n);
    for (int n = 0; n < 50; ++n)
        pass(0, 64, 48, n); // the menu is open
    for (int n = 10; n < 20; ++n)
        pass(1, 64, 48, n);
    pass(1, 96, 48, 20);
    EXPECT_FALSE(clip_recording());
    pass(1, 96, 48, 21); // the next pass has no clip to hand its picture to
    end_clip_recording();

    const std::string toast = current_toast();
    ASSERT_EQ(toast.rfind("Saved pimbly-", 0), 0u) << toast;
    const std::vector<fs::path> files = clips();
    ASSERT_EQ(files.size(), 1u);
    const VideoFacts v = read_video(files[0], RATE);
    const long missed = missed_in(toast);
    EXPECT_EQ(v.width, 64);
    EXPECT_LE(v.frames, 20);
    EXPECT_GE(v.frames + missed, 20);
}

TEST_F(ClipRecording, AClipThatCannotBeWrittenIsSaidAndLeavesNothing)
{
    // A folder that cannot be made: its parent is a file.
    {
        std::ofstream(dir / "not-a-folder") << "x";
        set_pictures_folder((dir / "not-a-folder" / "clips").string() + "/");
        toggle_clip_recording();
        // The encoder's failure reaches the game's side without a clock:
        // the passes go on until the clip has ended itself.
        for (int n = 0; clip_recording() && n < 100000; ++n)
            pass(1, 64, 48, n);
        EXPECT_FALSE(clip_recording());
        end_clip_recording();
        EXPECT_EQ(std::string(current_toast()).rfind("Couldn't save clip - check ", 0), 0u) << current_toast();
        EXPECT_EQ(names_in(dir), std::set<std::string>{"not-a-folder"});
    }
    // A disk that fills up while the clip is recorded: the clip ends at once,
    // and neither it nor its temporary stays.
    set_pictures_folder(dir.string() + "/");
    EXPECT_EXIT(
        {
            limit_file_size(50000);
            toggle_clip_recording();
            for (int n = 0; clip_recording() && n < 100000; ++n)
                pass(1, 64, 48, n);
            end_clip_recording();
            fprintf(stderr, "ended: %d toast: %s\n", clip_recording() ? 0 : 1, current_toast());
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "ended: 1 toast: Couldn't save clip - check ");
    EXPECT_EQ(names_in(dir), (std::set<std::string>{"not-a-folder"}));
}

} // namespace
