/*
 * Turns the five channel levels into interleaved left and right 16-bit samples. Each level is
 * scaled by its music or effect gain and passed through non-linear mixing curves, and the result
 * is summed per CPU cycle in `resample_push`. When an output period fills, `emit_frame` averages
 * the sums, filters both sides and appends a pair to the record's buffer. Running sums and filter
 * state live in `ApuState`, while `MixMemory` only caches earlier results to save repeated
 * arithmetic.
 */
#include "audio/mixer.h"

#include <cstring>

namespace {

// Share of a pulse that reaches the far side, and the factor that keeps a
// panned pair as loud as the centred mix.
constexpr double PAN_BLEED = 0.45;
constexpr double PAN_BOOST = 1.3793103448275863;

// The curve flattens as levels add up, so pulses sharing a side must be summed before the call. A
// q of 15 gives 95.88 / (541.87 + 100), about 0.149; the threshold keeps silence from dividing by
// zero.
double pulse_group(double q) { return q > 0.0001 ? 95.88 / (8128.0 / q + 100.0) : 0.0; }

} // namespace

// Fixed point with 256 as unity, rounded towards zero: 100 gives 256, 33 gives 84.
int32_t gain_from_setting(int32_t percent) { return percent * 256 / 100; }

StereoLevel mix_levels(const int32_t level[CHANNEL_COUNT], const int32_t gain[CHANNEL_COUNT], bool stereo)
{
    double scaled[CHANNEL_COUNT];
    for (int c = 0; c < CHANNEL_COUNT; ++c)
        scaled[c] = gain[c] / 256.0 * level[c];

    double s = scaled[CHANNEL_DMC] / 22638.0 + (scaled[CHANNEL_TRIANGLE] / 8227.0 + scaled[CHANNEL_NOISE] / 12241.0);
    double tnd = s > 0.0 ? 159.79 / (1.0 / s + 100.0) : 0.0;

    double p1 = scaled[CHANNEL_PULSE1];
    double p2 = scaled[CHANNEL_PULSE2];
    if (!stereo) {
        double pulse = pulse_group(p1 + p2);
        return {pulse + tnd, pulse + tnd};
    }
    // With equal pulses p, each side gets 1.45p * 1.3793 = 2p, the same input as the mono branch.
    return {pulse_group((p1 + PAN_BLEED * p2) * PAN_BOOST) + tnd, pulse_group((p2 + PAN_BLEED * p1) * PAN_BOOST) + tnd};
}

StereoLevel mix_channels(const ApuState& apu, MixMemory& memory, const int32_t level[CHANNEL_COUNT])
{
    MixInputs in;
    for (int c = 0; c < CHANNEL_COUNT; ++c) {
        in.level[c] = level[c];
        in.gain[c] = apu.channel_is_effect[c] ? apu.effect_volume : apu.music_volume;
    }
    in.stereo = apu.stereo != 0;
    // Levels stay put over many cycles, so the divisions are redone only when a level, gain or the
    // stereo flag differs.
    if (std::memcmp(&in, &memory.last_inputs, sizeof in) != 0) {
        memory.last_inputs = in;
        memory.last_mix = mix_levels(in.level, in.gain, in.stereo);
    }
    return memory.last_mix;
}

int16_t to_sample(double level)
{
    double v = level * 30000.0;
    // Also catches NaN, which a damaged stored record could feed in.
    if (!(v > -32768.0))
        return v <= -32768.0 ? -32768 : 0;
    if (v >= 32767.0)
        return 32767;
    return static_cast<int16_t>(v);
}

namespace {

// Comparing bit patterns tells 0.0 from -0.0 and lets a NaN match itself, so a cached step is
// replayed only for identical inputs.
uint64_t bits(double v)
{
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

void filter_step(double& highpass, double& lowpass, double change, FilterStep& last)
{
    if (last.valid && bits(highpass) == last.highpass_in && bits(change) == last.change_in &&
        bits(lowpass) == last.lowpass_in) {
        highpass = last.highpass;
        lowpass = last.lowpass;
        return;
    }
    last.valid = true;
    // The inputs must be saved before the two filter values are overwritten below.
    last.highpass_in = bits(highpass);
    last.change_in = bits(change);
    last.lowpass_in = bits(lowpass);
    highpass = 0.995 * highpass + change;
    lowpass += 0.6 * (highpass - lowpass);
    last.highpass = highpass;
    last.lowpass = lowpass;
}

// Needs a non-zero `sum_count`, which `resample_push` ensures by counting the cycle first.
void emit_frame(ApuState& apu, MixMemory& memory)
{
    double mean_left = apu.sum_left / apu.sum_count;
    double mean_right = apu.sum_right / apu.sum_count;
    apu.sum_left = apu.sum_right = 0.0;
    apu.sum_count = 0;

    filter_step(apu.highpass_left, apu.lowpass_left, mean_left - apu.last_mean_left, memory.left);
    filter_step(apu.highpass_right, apu.lowpass_right, mean_right - apu.last_mean_right, memory.right);
    apu.last_mean_left = mean_left;
    apu.last_mean_right = mean_right;

    // A pair needs two free slots; when full it is dropped, though the filters have already
    // advanced.
    if (apu.sample_count + 1 < apu.sample_capacity) {
        apu.sample_buffer[apu.sample_count] = to_sample(apu.lowpass_left);
        apu.sample_buffer[apu.sample_count + 1] = to_sample(apu.lowpass_right);
        apu.sample_count += 2;
    }
}

} // namespace

void resample_push(ApuState& apu, MixMemory& memory, StereoLevel level, uint64_t cycles)
{
    // Summed one cycle at a time, exactly as cycle-by-cycle pushes would:
    // a product would round differently. The running values stay in locals
    // between output frames.
    double left = apu.sum_left;
    double right = apu.sum_right;
    int32_t count = apu.sum_count;
    double clock = apu.sample_clock;
    const double period = apu.cycles_per_sample;
    for (; cycles; --cycles) {
        left += level.left;
        right += level.right;
        ++count;
        clock += 1.0;
        // Written so that a clock a damaged stored record made NaN still
        // empties the sums every cycle instead of letting the count run away.
        if (!(clock < period)) {
            // The overshoot carries over, so fractional periods average out: a period of 40.5
            // alternates between 41 and 40 cycles.
            apu.sample_clock = clock - period;
            apu.sum_left = left;
            apu.sum_right = right;
            apu.sum_count = count;
            emit_frame(apu, memory);
            left = right = 0.0;
            count = 0;
            clock = apu.sample_clock;
        }
    }
    apu.sum_left = left;
    apu.sum_right = right;
    apu.sum_count = count;
    apu.sample_clock = clock;
}

// A rate above 1 shortens the period and so yields more samples for the same cycles.
void set_output_rate(ApuState& apu, double rate) { apu.cycles_per_sample = CYCLES_PER_SAMPLE / rate; }

void scale_by_master_volume(int16_t* values, int count, int32_t volume)
{
    // The product is formed in 32 bits, but the cast does not clamp, so volumes should stay within
    // 0 to 100.
    for (int i = 0; i < count; ++i)
        values[i] = static_cast<int16_t>(values[i] * volume / 100);
}

bool queue_has_room(uint32_t queued_bytes) { return queued_bytes <= QUEUE_LIMIT_BYTES; }
