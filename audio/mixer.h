// From five channel levels per CPU cycle to 16-bit stereo at 48,000 Hz:
// the nonlinear mix with music/effect gains and pulse panning, the box
// average down to the output rate, DC removal and smoothing, and the rules
// for handing a frame's samples to the audio device.
#pragma once

#include <cstdint>

#include "audio/apu.h"

constexpr double CPU_CLOCK = 1789773.0;
constexpr int OUTPUT_RATE = 48000;
constexpr double CYCLES_PER_SAMPLE = CPU_CLOCK / OUTPUT_RATE;

// Interleaved stereo values (left first), so at most 2048 frames.
constexpr int OUTPUT_CAPACITY = 4096;

// Most bytes that may still be queued on the device for a new frame to be added.
constexpr uint32_t QUEUE_LIMIT_BYTES = 23999;

// Gain from a 0..100 setting, 256 = unity.
int32_t gain_from_setting(int32_t percent);

struct StereoLevel {
    double left;
    double right;
};

// Channel levels in the order pulse 1, pulse 2, triangle, noise, DMC, with
// each channel's gain (256 = unity); pulse 1 leans left, pulse 2 right in stereo.
StereoLevel mix_levels(const int32_t level[CHANNEL_COUNT], const int32_t gain[CHANNEL_COUNT], bool stereo);

// What one unit's mixer keeps from call to call to skip work it has done:
// levels change only every few dozen cycles, so the last mix is kept with
// everything it was computed from; and each filter stage keeps its last step
// and what it was computed from, for in silence the high-pass state decays
// into subnormal numbers and then stays put, and arithmetic on those is many
// times slower than on normal ones. A step whose inputs repeat bit for bit
// takes the kept result, so the output is the same with or without it.
struct MixInputs {
    int32_t level[CHANNEL_COUNT];
    int32_t gain[CHANNEL_COUNT];
    int32_t stereo;
};

struct FilterStep {
    bool valid;
    uint64_t highpass_in, change_in, lowpass_in;
    double highpass, lowpass;
};

struct MixMemory {
    MixInputs last_inputs = {{-1}, {}, 0}; // no unit's levels: the first mix is computed
    StereoLevel last_mix = {0.0, 0.0};     // the mix of those inputs
    FilterStep left = {}, right = {};
};

// The same with the gains and stereo flag of the unit.
StereoLevel mix_channels(const ApuState& apu, MixMemory& memory, const int32_t level[CHANNEL_COUNT]);

// Adds the same mix for `cycles` CPU cycles, one cycle at a time; every
// output period appends one filtered stereo frame to the output buffer while
// it has room.
void resample_push(ApuState& apu, MixMemory& memory, StereoLevel level, uint64_t cycles = 1);

// Makes the unit produce `rate` times 48,000 output frames per second of
// emulated time, from the output frame in progress on: what it sums and filters
// carries on as it was, so the sound goes on without a seam.
void set_output_rate(ApuState& apu, double rate);

// A filtered level as a 16-bit value: times 30000, truncated, saturated.
int16_t to_sample(double level);

// Master volume 0..100 applied in place.
void scale_by_master_volume(int16_t* values, int count, int32_t volume);

// Whether the frame's samples go to the device, given what it still holds.
bool queue_has_room(uint32_t queued_bytes);
