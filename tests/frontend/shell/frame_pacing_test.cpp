#include <gtest/gtest.h>

#include <string>

#include "frontend/shell/audio_device.h"
#include "frontend/shell/frame_pacing.h"
#include "frontend/state/settings.h"

namespace {

constexpr uint64_t FREQUENCY = 1000000000;  // a nanosecond counter
const uint64_t PERIOD = frame_period(FREQUENCY);
constexpr uint64_t MS = FREQUENCY / 1000;

TEST(FramePacing, PeriodIsTheCounterFrequencyOverTheNesRateTruncated)
{
    EXPECT_EQ(frame_period(FREQUENCY), 16639267u);
    EXPECT_EQ(frame_period(1000), 16u);
}

TEST(FramePacing, A200msPassIsCappedAtFivePeriods)
{
    struct Case {
        LoopMode mode;
        int steps;
    };
    const Case cases[] = {
        {LoopMode::running, 5}, {LoopMode::fast_forward, 20}, {LoopMode::rewinding, 5}, {LoopMode::paused, 0}};
    for (const Case& c : cases) {
        PaceStep step = pace_frames(0, 200 * MS, PERIOD, c.mode, 0);
        EXPECT_EQ(step.steps, c.steps) << int(c.mode);
        EXPECT_EQ(step.lag, 0u) << int(c.mode);
    }
    // Lag already owed counts towards the same cap.
    EXPECT_EQ(pace_frames(4 * PERIOD, 3 * PERIOD, PERIOD, LoopMode::running, 0).steps, 5);
    EXPECT_EQ(pace_frames(0, UINT64_MAX, PERIOD, LoopMode::running, 0).steps, 5);
}

// Each fast-forward speed runs its frames for every period owed; the fastest
// runs one for each and then as many as three quarters of a pass leave time for.
TEST(FramePacing, FastForwardSpeedsRunTheirFramesPerPeriod)
{
    const std::pair<int32_t, int> speeds[] = {{FAST_X2, 10}, {FAST_X4, 20}, {FAST_MAX, 5}};
    for (auto [speed, frames] : speeds)
        EXPECT_EQ(pace_frames(0, 200 * MS, PERIOD, LoopMode::fast_forward, 0, fast_forward_frames(speed)).steps,
                  frames)
            << speed;
    EXPECT_EQ(pace_frames(0, 200 * MS, PERIOD, LoopMode::running, 0, fast_forward_frames(FAST_X2)).steps, 5);
    EXPECT_EQ(fastest_budget(PERIOD / 2, PERIOD), PERIOD / 2 * 3 / 4);
    EXPECT_EQ(fastest_budget(10 * PERIOD, PERIOD), PERIOD * 3 / 4);
}

TEST(FramePacing, MenuOpenDropsTheLagSoClosingItResumesAtNormalSpeed)
{
    PaceStep step = pace_frames(3 * PERIOD + 7, 10000 * MS, PERIOD, LoopMode::paused, 0);
    EXPECT_EQ(step.steps, 0);
    EXPECT_EQ(step.lag, 0u);
    step = pace_frames(step.lag, PERIOD + 5, PERIOD, LoopMode::running, 0);
    EXPECT_EQ(step.steps, 1);
    EXPECT_EQ(step.lag, 5u);
}

TEST(FramePacing, RemaindersCarrySoTheRateFollowsRealTime)
{
    // Ten seconds of 60 Hz passes, then of 144 Hz passes.
    for (uint64_t refresh : {60u, 144u}) {
        uint64_t lag = 0;
        int frames = 0, most = 0;
        for (uint64_t pass = 0; pass < 10 * refresh; ++pass) {
            PaceStep step = pace_frames(lag, FREQUENCY / refresh, PERIOD, LoopMode::running, 0);
            lag = step.lag;
            frames += step.steps;
            most = std::max(most, step.steps);
        }
        EXPECT_NEAR(frames, 601, 1) << refresh;
        EXPECT_LE(most, refresh == 60 ? 2 : 1) << refresh;
    }
}

// Slow motion paces normal play with a period two or four times as long: on
// passes one display period apart, a frame on every second or fourth pass
// and none between, with a stall still made up for at most five frames.
TEST(FramePacing, SlowMotionRunsOneFramePerTwoOrFourDisplayPeriods)
{
    const struct {
        int32_t speed;
        const char* frames; // frames run on each of twelve passes
    } cases[] = {
        {SPEED_FULL, "111111111111"},
        {SPEED_HALF, "010101010101"},
        {SPEED_QUARTER, "000100010001"},
    };
    for (const auto& c : cases) {
        const uint64_t period = PERIOD * uint64_t(periods_per_frame(c.speed));
        uint64_t lag = 0;
        std::string frames;
        for (int pass = 0; pass < 12; ++pass) {
            const PaceStep step = pace_frames(lag, PERIOD, period, LoopMode::running, 0);
            lag = step.lag;
            frames += char('0' + step.steps);
        }
        EXPECT_EQ(frames, c.frames) << c.speed;
        EXPECT_EQ(pace_frames(0, 10000 * MS, period, LoopMode::running, 0).steps, 5) << c.speed;
    }
}

TEST(AudioOutput, WithoutADeviceTheFrameSamplesAreDroppedNotKept)
{
    ASSERT_EQ(audio_device, 0u);
    int16_t samples[4] = {100, 200, 300, 400};
    int32_t count = 4;
    queue_frame_audio(samples, count, false);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(samples[0], 100);  // nothing was scaled for a device that isn't there
}

} // namespace

// The main loop's pacing with a fixed clock while the player has paused the
// game: whatever time passes, each frame-advance press runs exactly one
// frame, and going on afterwards starts without a burst of catch-up frames.
TEST(FramePacing, WhilePausedEachFrameAdvancePressRunsExactlyOneFrame)
{
    const int presses_per_pass[] = {0, 1, 0, 0, 1, 2, 0, 1};
    uint64_t lag = 2 * PERIOD;
    int frames = 0, presses = 0;
    for (int p : presses_per_pass) {
        PaceStep step = pace_frames(lag, 3 * PERIOD + 11, PERIOD, LoopMode::stepping, p);
        EXPECT_EQ(step.steps, p);
        EXPECT_EQ(step.lag, 0u);
        lag = step.lag;
        frames += step.steps;
        presses += p;
    }
    EXPECT_EQ(frames, presses);
    // Presses only count while paused; running ignores them.
    EXPECT_EQ(pace_frames(0, PERIOD + 3, PERIOD, LoopMode::running, 4).steps, 1);
    EXPECT_EQ(pace_frames(lag, PERIOD + 3, PERIOD, LoopMode::running, 0).steps, 1);
}
