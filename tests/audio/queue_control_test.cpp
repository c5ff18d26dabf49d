// The queue's cushion and the rate control against a simulated sound card:
// it takes 1024-frame buffers on its own clock, which runs a little fast or
// slow, while the emulated frames arrive a few milliseconds early or late.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "audio/mixer.h"
#include "audio/queue_control.h"

namespace {

constexpr double FRAME_SECONDS = 1.0 / 60.0988;
constexpr double FRAME_CYCLES = CPU_CLOCK / 60.0988;
constexpr uint32_t BYTES_PER_MS = OUTPUT_RATE * 4 / 1000;
constexpr double SETTLE_SECONDS = 3.0;

struct Play {
    double clock_offset;    // the card's clock against the nominal 48 kHz, +0.003 = 0.3 % fast
    double jitter_seconds;  // each frame arrives up to this much early or late
    double minutes;
    double pause_every_minutes = 0;  // a pause (menu, rewind) of two seconds this often; 0 for none
};

struct PlayReport {
    int starts = 0;           // how often the device started after a cushion was built
    int short_takes = 0;      // buffers the card found short while playing, padded with silence
    uint32_t lowest = UINT32_MAX, highest = 0;  // readings after each frame while playing
    // The same from SETTLE_SECONDS after each start on, once the rate has
    // found the card's clock and the card's phase against the frames.
    uint32_t settled_lowest = UINT32_MAX, settled_highest = 0;
    double mean_ms = 0;
    double lowest_rate = 1, highest_rate = 1;
};

// Frame times jittered by a fixed sequence, the same on every run.
struct Jitter {
    uint32_t state = 12345;
    double next(double range)
    {
        state = state * 1664525u + 1013904223u;
        return (double(state >> 8) / double(1u << 24) * 2.0 - 1.0) * range;
    }
};

PlayReport simulate(const Play& play)
{
    PlayReport report;
    const double buffer_seconds = (DEVICE_BUFFER_BYTES / 4) / (OUTPUT_RATE * (1.0 + play.clock_offset));
    const int frames = int(play.minutes * 60.0 / FRAME_SECONDS);
    const int pause_frames = int(2.0 / FRAME_SECONDS);
    const int pause_period = play.pause_every_minutes > 0 ? int(play.pause_every_minutes * 60.0 / FRAME_SECONDS) : 0;
    Jitter jitter;
    QueueControl control = QUEUE_CONTROL_START;
    uint32_t queued = 0;
    double next_take = 0.007;  // the card's timer runs whether or not it plays
    double sample_clock = 0;   // the mixer's position within its output period
    double sum_ms = 0;
    int readings = 0;
    int started = 0;

    for (int k = 0; k < frames; ++k) {
        const double now = k * FRAME_SECONDS + jitter.next(play.jitter_seconds);
        for (; next_take < now; next_take += buffer_seconds) {
            if (!control.playing)
                continue;
            if (queued < DEVICE_BUFFER_BYTES)
                ++report.short_takes;
            queued -= std::min(queued, DEVICE_BUFFER_BYTES);
        }
        if (pause_period && k % pause_period >= pause_period - pause_frames) {
            queued = 0;
            control = after_queue_cleared(control);
            continue;
        }

        // The mixer's output frames for one emulated frame at the current rate.
        const double period = CYCLES_PER_SAMPLE / control.rate;
        sample_clock += FRAME_CYCLES;
        const uint32_t made = uint32_t(sample_clock / period);
        sample_clock -= made * period;
        if (queue_has_room(queued))
            queued += made * 4;

        const bool was_playing = control.playing;
        control = after_frame_queued(control, queued);
        if (control.playing && !was_playing) {
            ++report.starts;
            started = k;
        }
        if (control.playing) {
            report.lowest = std::min(report.lowest, queued);
            report.highest = std::max(report.highest, queued);
            if ((k - started) * FRAME_SECONDS >= SETTLE_SECONDS) {
                report.settled_lowest = std::min(report.settled_lowest, queued);
                report.settled_highest = std::max(report.settled_highest, queued);
            }
            sum_ms += double(queued) / BYTES_PER_MS;
            ++readings;
        }
        report.lowest_rate = std::min(report.lowest_rate, control.rate);
        report.highest_rate = std::max(report.highest_rate, control.rate);
    }
    report.mean_ms = readings ? sum_ms / readings : 0;
    return report;
}

TEST(QueueControl, AnHourOfPlayKeepsTheCushionWhateverTheCardsClock)
{
    for (double offset : {-0.003, -0.0001, 0.0, 0.0001, 0.003}) {
        SCOPED_TRACE(offset);
        PlayReport r = simulate({offset, 0.003, 60.0, 10.0});
        EXPECT_EQ(r.short_takes, 0);
        EXPECT_EQ(r.starts, 6) << "once at the start and once after each pause";
        EXPECT_GE(r.settled_lowest, 30 * BYTES_PER_MS) << r.settled_lowest / BYTES_PER_MS << " ms";
        EXPECT_LE(r.settled_highest, 70 * BYTES_PER_MS) << r.settled_highest / BYTES_PER_MS << " ms";
        EXPECT_GE(r.lowest, 20 * BYTES_PER_MS) << r.lowest / BYTES_PER_MS << " ms";
        EXPECT_LE(r.highest, 80 * BYTES_PER_MS) << r.highest / BYTES_PER_MS << " ms";
        EXPECT_NEAR(r.mean_ms, double(QUEUE_TARGET_BYTES) / BYTES_PER_MS, 1.0);
        EXPECT_GE(r.lowest_rate, 1.0 - RATE_NUDGE_LIMIT);
        EXPECT_LE(r.highest_rate, 1.0 + RATE_NUDGE_LIMIT);
        // The nudge leans the way the card's clock does.
        if (offset > 0.001) {
            EXPECT_GT(r.highest_rate, 1.0 + 0.002);
        }
        if (offset < -0.001) {
            EXPECT_LT(r.lowest_rate, 1.0 - 0.002);
        }
    }
}

TEST(QueueControl, ACardBeyondTheNudgeIsFollowedAsFarAsTheLimitAllows)
{
    // Too fast: the rate sits at the limit and the device waits for a new
    // cushion whenever the queue runs dry, rather than taking short buffers
    // one after another. Too slow: the cap bounds the latency.
    PlayReport fast = simulate({0.02, 0.0, 10.0});
    EXPECT_DOUBLE_EQ(fast.highest_rate, 1.0 + RATE_NUDGE_LIMIT);
    EXPECT_GT(fast.starts, 10);
    EXPECT_EQ(fast.short_takes, 0);
    EXPECT_GE(fast.lowest, DEVICE_BUFFER_BYTES);

    PlayReport slow = simulate({-0.02, 0.0, 10.0});
    EXPECT_DOUBLE_EQ(slow.lowest_rate, 1.0 - RATE_NUDGE_LIMIT);
    EXPECT_EQ(slow.starts, 1);
    EXPECT_EQ(slow.short_takes, 0);
    EXPECT_LE(slow.highest, QUEUE_LIMIT_BYTES + 4 * 810);
}

TEST(QueueControl, TheDeviceStartsOnceTheCushionIsQueued)
{
    QueueControl c = after_frame_queued(QUEUE_CONTROL_START, QUEUE_START_BYTES - 1);
    EXPECT_FALSE(c.playing);
    EXPECT_EQ(c.rate, 1.0);
    c = after_frame_queued(c, QUEUE_START_BYTES);
    EXPECT_TRUE(c.playing);

    // A learned lean survives a pause; the level's offset starts afresh.
    for (int i = 0; i < 600; ++i)
        c = after_frame_queued(c, QUEUE_TARGET_BYTES + 1000);
    ASSERT_LT(c.rate, 1.0);
    QueueControl cleared = after_queue_cleared(c);
    EXPECT_FALSE(cleared.playing);
    EXPECT_EQ(cleared.smoothed_offset, 0.0);
    EXPECT_EQ(cleared.rate, 1.0 - c.drift);
    EXPECT_LT(cleared.rate, 1.0);
}

} // namespace
