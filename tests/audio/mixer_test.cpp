/*
 * Follows channel levels through the output path: percent settings become gains, the mixer weighs
 * each channel by who last wrote it, a filter takes out constant offsets, and the resampler turns
 * one level per CPU cycle into interleaved left and right samples. Some tests hand levels straight
 * to the mixer or the resampler, others play tones through the registers and look at the peaks.
 * The plain output functions are checked on tables of limits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/queue_control.h"
#include "tests/audio/audio_fixture.h"

namespace {

using Mix = ApuTest;

TEST_F(Mix, GainsComeFromPercentSettings)
{
    // A gain is percent * 256 / 100 with the fraction dropped: 33 gives 84.48, so 84, and 1 gives
    // 2.56, so 2.
    const int32_t cases[][2] = {{100, 256}, {50, 128}, {33, 84}, {1, 2}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(gain_from_setting(c[0]), c[1]) << c[0];
}

TEST_F(Mix, MusicGainZeroSilencesOnlyChannelsLastWrittenByMusicCode)
{
    apu_set_levels(apu, 0, 100, false);
    ASSERT_EQ(apu.music_volume, 0);
    ASSERT_EQ(apu.effect_volume, 256);

    // The top of each channel's range: four bits for the first four, seven for the sample channel.
    const int32_t loud[CHANNEL_COUNT] = {15, 15, 15, 15, 127};
    for (int ch = 0; ch < CHANNEL_COUNT; ++ch) {
        SCOPED_TRACE(ch);
        int32_t level[CHANNEL_COUNT] = {};
        level[ch] = loud[ch];
        apu.channel_is_effect[ch] = 0;
        EXPECT_EQ(mix_channels(apu, unit.mix, level).left, 0.0);
        apu.channel_is_effect[ch] = 1;
        EXPECT_GT(mix_channels(apu, unit.mix, level).left, 0.0);
        apu.channel_is_effect[ch] = 0;
    }

    // End to end: an effect's tone plays until music code writes the channel again.
    apu_write(unit, apu.cycle, 0x4015, 0x01, EFFECT_PC, 0);
    apu_write(unit, apu.cycle, 0x4000, 0xBF, EFFECT_PC, 0);
    apu_write(unit, apu.cycle, 0x4002, 0x80, EFFECT_PC, 0);
    apu_write(unit, apu.cycle, 0x4003, 0xF8, EFFECT_PC, 0);
    EXPECT_GT(peak(run_frames(2)), 1000);
    // The same value again leaves the tone as it was and changes only the channel's mark, so the
    // silence comes from the music gain of 0.
    apu_write(unit, apu.cycle, 0x4000, 0xBF, MUSIC_PC, 0);
    run_frames(4);  // lets the filter's response to the drop die away
    EXPECT_EQ(peak(run_frames(1)), 0);
}

TEST_F(Mix, StereoLeansPulse1LeftAndPulse2Right)
{
    const int32_t pulse1[CHANNEL_COUNT] = {15, 0, 0, 0, 0};
    const int32_t pulse2[CHANNEL_COUNT] = {0, 15, 0, 0, 0};
    const int32_t centred[CHANNEL_COUNT] = {0, 0, 15, 15, 60};

    apu.stereo = 1;
    StereoLevel p1 = mix_channels(apu, unit.mix, pulse1);
    EXPECT_GT(p1.left, p1.right);
    EXPECT_GT(p1.right, 0.0);
    StereoLevel p2 = mix_channels(apu, unit.mix, pulse2);
    // The two pulses mirror each other exactly, so swapping the channel swaps the sides.
    EXPECT_DOUBLE_EQ(p2.right, p1.left);
    EXPECT_DOUBLE_EQ(p2.left, p1.right);
    StereoLevel c = mix_channels(apu, unit.mix, centred);
    EXPECT_EQ(c.left, c.right);

    apu.stereo = 0;
    StereoLevel mono = mix_channels(apu, unit.mix, pulse1);
    EXPECT_EQ(mono.left, mono.right);
    // At full gain one pulse at 15 follows the console's usual pulse formula: 8128 / 15 + 100 is
    // about 641.87, which gives a level near 0.1494.
    EXPECT_NEAR(mono.left, 95.88 / (8128.0 / 15 + 100), 1e-12);
}

TEST_F(Mix, SilenceAndAConstantDmcLevelSettleToZero)
{
    // At power-on the triangle rests at level 15: a step at the first sample.
    std::vector<int16_t> start = run_frames(4);
    EXPECT_GT(peak(std::vector<int16_t>(start.begin(), start.begin() + 20)), 1000);
    EXPECT_EQ(peak(run_frames(2)), 0);

    write(0x4011, 100);  // a step, then a constant offset
    std::vector<int16_t> out = run_frames(60);
    EXPECT_GT(peak(std::vector<int16_t>(out.begin(), out.begin() + 200)), 1000);
    // The filter removes a constant level only gradually, so the end of 60 frames is checked. The
    // peak reaches exactly 0 because what is left is truncated.
    EXPECT_EQ(peak(std::vector<int16_t>(out.end() - 2000, out.end())), 0);
}

TEST_F(Mix, OneFrameGivesAbout799StereoFramesAndAFullBufferDropsTheRest)
{
    apu_run(unit, apu.cycle + FRAME_CYCLES);
    EXPECT_NEAR(apu.sample_count, 2 * 799, 2);
    EXPECT_EQ(apu.sample_count % 2, 0);

    // Four undrained frames would make about 6,400 values. The count must stop at the capacity,
    // since writing on would run past the buffer.
    apu_run(unit, apu.cycle + 3 * FRAME_CYCLES);  // never drained
    EXPECT_EQ(apu.sample_count, OUTPUT_CAPACITY);
}

TEST(Output, SamplesAreTruncatedAndSaturated)
{
    // Full scale is 30,000 per unit of level: 1.09223 gives 32,766.9 and is cut to 32,766. Huge
    // values and NaN have to be caught before the conversion, which C++ leaves undefined for a
    // double that does not fit.
    const struct {
        double level;
        int16_t sample;
    } cases[] = {
        {0.5, 15000},      {-0.5, -15000},     {0.00003, 0},         {-0.00003, 0},
        {1.09223, 32766},  {2.0, 32767},       {-2.0, -32768},       {1e300, 32767},
        {-1e300, -32768},  {std::nan(""), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(to_sample(c.level), c.sample) << c.level;
}

TEST(Output, MasterVolumeScalesTowardZero)
{
    const std::vector<int16_t> original = {0, 1, -1, 3, -3, 32767, -32768, 1000};
    struct Case {
        int32_t volume;
        std::vector<int16_t> expected;
    };
    const Case cases[] = {
        {0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {100, original},
        {50, {0, 0, 0, 1, -1, 16383, -16384, 500}},
    };
    for (const Case& c : cases) {
        std::vector<int16_t> values = original;
        scale_by_master_volume(values.data(), static_cast<int>(values.size()), c.volume);
        EXPECT_EQ(values, c.expected) << c.volume;
    }
}

TEST(Output, QueueTakesFramesOnlyWhileShort)
{
    EXPECT_TRUE(queue_has_room(0));
    EXPECT_TRUE(queue_has_room(23999));
    EXPECT_FALSE(queue_has_room(24000));
}

} // namespace

namespace {

// A 440 Hz sine at a fifth of full scale, one level per CPU cycle, through the
// resampler for `seconds`; the rate is set to rates[i] at the start of the
// i-th of as many equal parts.
std::vector<int16_t> resample_sine(AudioUnit& unit, const std::vector<double>& rates, double seconds)
{
    ApuState& apu = unit.apu;
    // Each call starts from a reset unit, so runs at different rates can be compared.
    apu_reset(unit);
    const uint64_t cycles = uint64_t(CPU_CLOCK * seconds);
    std::vector<int16_t> out;
    for (uint64_t c = 0; c < cycles; ++c) {
        // The second condition covers the remainder of the division: 10 cycles in 4 parts make
        // parts of 2, and cycle 8 would ask for a fifth rate.
        if (c % (cycles / rates.size()) == 0 && c / (cycles / rates.size()) < rates.size())
            set_output_rate(apu, rates[c / (cycles / rates.size())]);
        double level = 0.2 * std::sin(2.0 * M_PI * 440.0 * double(c) / CPU_CLOCK);
        resample_push(apu, unit.mix, {level, level});
        // Emptied while one stereo frame still fits, because a full buffer drops what comes after.
        if (apu.sample_count >= OUTPUT_CAPACITY - 2) {
            out.insert(out.end(), apu.sample_buffer, apu.sample_buffer + apu.sample_count);
            apu.sample_count = 0;
        }
    }
    out.insert(out.end(), apu.sample_buffer, apu.sample_buffer + apu.sample_count);
    apu.sample_count = 0;
    return out;
}

int largest_step(const std::vector<int16_t>& values)
{
    int step = 0;
    for (size_t i = 2; i < values.size(); ++i)
        step = std::max(step, std::abs(values[i] - values[i - 2]));  // left to left
    return step;
}

} // namespace

TEST_F(Mix, ANudgedOutputRateMakesThatManyFramesWithoutASeam)
{
    const double seconds = 0.25;
    const std::vector<int16_t> steady = resample_sine(unit, {1.0}, seconds);
    const std::vector<int16_t> nudged =
        resample_sine(unit, {1.0, 1.0 + RATE_NUDGE_LIMIT, 1.0 - RATE_NUDGE_LIMIT, 1.0 + RATE_NUDGE_LIMIT}, seconds);
    const std::vector<int16_t> fast = resample_sine(unit, {1.0 + RATE_NUDGE_LIMIT}, seconds);

    const double frames = OUTPUT_RATE * seconds;
    EXPECT_NEAR(double(steady.size() / 2), frames, 1.0);
    EXPECT_NEAR(double(fast.size() / 2), frames * (1.0 + RATE_NUDGE_LIMIT), 1.0);
    // The four equal parts run at 1, 1 + L, 1 - L and 1 + L, which average 1 + L / 4.
    EXPECT_NEAR(double(nudged.size() / 2), frames * (1.0 + RATE_NUDGE_LIMIT / 4), 1.0);

    // Every change of rate, even from one limit to the other at once, is a
    // sample like its neighbours: no step beyond the sine's own slope.
    const int slope = largest_step(steady);
    // Makes sure there is a real slope to compare with; silence would pass the checks below.
    ASSERT_GT(slope, 100);
    // The slower rate puts samples farther apart on the sine, so its steps are slightly larger;
    // the extra 1 allows for truncation.
    EXPECT_LE(largest_step(nudged), slope * 1.01 + 1);
    EXPECT_LE(largest_step(fast), slope * 1.01 + 1);
}
