#include <gtest/gtest.h>

#include "frontend/shell/audio_device.h"
#include "frontend/shell/frame_pacing.h"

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
        PaceStep step = pace_frames(0, 200 * MS, PERIOD, c.mode);
        EXPECT_EQ(step.steps, c.steps) << int(c.mode);
        EXPECT_EQ(step.lag, 0u) << int(c.mode);
    }
    // Lag already owed counts towards the same cap.
    EXPECT_EQ(pace_frames(4 * PERIOD, 3 * PERIOD, PERIOD, LoopMode::running).steps, 5);
    EXPECT_EQ(pace_frames(0, UINT64_MAX, PERIOD, LoopMode::running).steps, 5);
}

TEST(FramePacing, MenuOpenDropsTheLagSoClosingItResumesAtNormalSpeed)
{
    PaceStep step = pace_frames(3 * PERIOD + 7, 10000 * MS, PERIOD, LoopMode::paused);
    EXPECT_EQ(step.steps, 0);
    EXPECT_EQ(step.lag, 0u);
    step = pace_frames(step.lag, PERIOD + 5, PERIOD, LoopMode::running);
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
            PaceStep step = pace_frames(lag, FREQUENCY / refresh, PERIOD, LoopMode::running);
            lag = step.lag;
            frames += step.steps;
            most = std::max(most, step.steps);
        }
        EXPECT_NEAR(frames, 601, 1) << refresh;
        EXPECT_LE(most, refresh == 60 ? 2 : 1) << refresh;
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
