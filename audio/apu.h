// The 2A03 sound unit: two pulses, triangle, noise and the delta-modulation
// channel, run up to the CPU's cycle count when the CPU touches it and at
// the end of each frame. Its results are those of stepping it one CPU cycle
// at a time; runs of cycles in which no channel output changes are counted
// in one go.
//
// Save-state files hold `ApuState` byte for byte after the Console, so its
// layout is a file format and every field is pinned by offset below. Any
// bytes may come back from such a file: table indices are masked where they
// are used, counters only count down while positive, and the two process
// addresses are put back by `apu_restore`.
//
// Everything else one machine's unit keeps is in `AudioUnit`
// (audio/audio_unit.h), which the functions below work on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "audio/sound_code.h"
#include "core/console.h"

struct AudioUnit;

// Reads one sample byte for the DMC from the Console the unit is installed on.
using DmcReader = uint8_t (*)(Console* console, uint16_t address);

// One channel slot; each kind of channel uses only some of the words.
struct ApuChannel {
    int32_t enabled;
    int32_t length_counter;
    int32_t halt;
    int32_t envelope_start;
    int32_t envelope_divider;
    int32_t envelope_decay;
    int32_t volume;
    int32_t constant_volume;
    int32_t timer_counter;
    int32_t timer_period;
    int32_t duty;
    int32_t sequence_step;
    int32_t sweep_enabled;
    int32_t sweep_period;
    int32_t sweep_negate;
    int32_t sweep_shift;
    int32_t sweep_divider;
    int32_t sweep_reload;
    int32_t second_pulse;
    int32_t linear_counter;
    int32_t linear_reload;
    int32_t linear_reload_value;
    int32_t linear_control;
    int32_t noise_mode;
    uint16_t noise_shift;
    uint8_t reserved[2];
};

enum : int { CHANNEL_PULSE1 = 0, CHANNEL_PULSE2 = 1, CHANNEL_TRIANGLE = 2, CHANNEL_NOISE = 3, CHANNEL_DMC = 4 };
constexpr int CHANNEL_COUNT = 5;

struct ApuState {
    ApuChannel pulse1;
    ApuChannel pulse2;
    ApuChannel triangle;
    ApuChannel noise;

    int32_t reserved0;
    int32_t dmc_irq_enable;
    int32_t dmc_loop;
    int32_t dmc_rate;
    int32_t dmc_timer;
    int32_t dmc_level;
    int32_t dmc_sample_address;
    int32_t dmc_sample_length;
    int32_t dmc_address;
    int32_t dmc_remaining;
    int32_t dmc_buffer;
    int32_t dmc_buffer_full;
    int32_t dmc_shift;
    int32_t dmc_bits;
    int32_t dmc_silence;

    int32_t frame_mode;
    int32_t frame_step;
    uint8_t reserved1[4];
    uint64_t cycle;
    int32_t odd_cycle;
    uint8_t reserved2[4];

    double sample_clock;
    double cycles_per_sample;
    double sum_left;
    int32_t sum_count;
    uint8_t reserved3[4];
    double last_mean_left;
    double highpass_left;
    double lowpass_left;
    int16_t* sample_buffer;
    int32_t sample_count;
    int32_t sample_capacity;
    DmcReader dmc_reader;
    uint8_t channel_is_effect[CHANNEL_COUNT];
    uint8_t reserved4[3];
    int32_t music_volume;
    int32_t effect_volume;
    int32_t stereo;
    uint8_t reserved5[4];
    double sum_right;
    double last_mean_right;
    double highpass_right;
    double lowpass_right;
};

constexpr size_t APU_STATE_SIZE = 624;

static_assert(sizeof(void*) == 8, "the record layout assumes 64-bit pointers");
static_assert(sizeof(double) == 8);
static_assert(sizeof(ApuChannel) == 100);
static_assert(offsetof(ApuChannel, enabled) == 0);
static_assert(offsetof(ApuChannel, length_counter) == 4);
static_assert(offsetof(ApuChannel, halt) == 8);
static_assert(offsetof(ApuChannel, envelope_start) == 12);
static_assert(offsetof(ApuChannel, envelope_divider) == 16);
static_assert(offsetof(ApuChannel, envelope_decay) == 20);
static_assert(offsetof(ApuChannel, volume) == 24);
static_assert(offsetof(ApuChannel, constant_volume) == 28);
static_assert(offsetof(ApuChannel, timer_counter) == 32);
static_assert(offsetof(ApuChannel, timer_period) == 36);
static_assert(offsetof(ApuChannel, duty) == 40);
static_assert(offsetof(ApuChannel, sequence_step) == 44);
static_assert(offsetof(ApuChannel, sweep_enabled) == 48);
static_assert(offsetof(ApuChannel, sweep_period) == 52);
static_assert(offsetof(ApuChannel, sweep_negate) == 56);
static_assert(offsetof(ApuChannel, sweep_shift) == 60);
static_assert(offsetof(ApuChannel, sweep_divider) == 64);
static_assert(offsetof(ApuChannel, sweep_reload) == 68);
static_assert(offsetof(ApuChannel, second_pulse) == 72);
static_assert(offsetof(ApuChannel, linear_counter) == 76);
static_assert(offsetof(ApuChannel, linear_reload) == 80);
static_assert(offsetof(ApuChannel, linear_reload_value) == 84);
static_assert(offsetof(ApuChannel, linear_control) == 88);
static_assert(offsetof(ApuChannel, noise_mode) == 92);
static_assert(offsetof(ApuChannel, noise_shift) == 96);

static_assert(sizeof(ApuState) == APU_STATE_SIZE);
static_assert(offsetof(ApuState, pulse1) == 0);
static_assert(offsetof(ApuState, pulse2) == 100);
static_assert(offsetof(ApuState, triangle) == 200);
static_assert(offsetof(ApuState, noise) == 300);
static_assert(offsetof(ApuState, dmc_irq_enable) == 404);
static_assert(offsetof(ApuState, dmc_loop) == 408);
static_assert(offsetof(ApuState, dmc_rate) == 412);
static_assert(offsetof(ApuState, dmc_timer) == 416);
static_assert(offsetof(ApuState, dmc_level) == 420);
static_assert(offsetof(ApuState, dmc_sample_address) == 424);
static_assert(offsetof(ApuState, dmc_sample_length) == 428);
static_assert(offsetof(ApuState, dmc_address) == 432);
static_assert(offsetof(ApuState, dmc_remaining) == 436);
static_assert(offsetof(ApuState, dmc_buffer) == 440);
static_assert(offsetof(ApuState, dmc_buffer_full) == 444);
static_assert(offsetof(ApuState, dmc_shift) == 448);
static_assert(offsetof(ApuState, dmc_bits) == 452);
static_assert(offsetof(ApuState, dmc_silence) == 456);
static_assert(offsetof(ApuState, frame_mode) == 460);
static_assert(offsetof(ApuState, frame_step) == 464);
static_assert(offsetof(ApuState, cycle) == 472);
static_assert(offsetof(ApuState, odd_cycle) == 480);
static_assert(offsetof(ApuState, sample_clock) == 488);
static_assert(offsetof(ApuState, cycles_per_sample) == 496);
static_assert(offsetof(ApuState, sum_left) == 504);
static_assert(offsetof(ApuState, sum_count) == 512);
static_assert(offsetof(ApuState, last_mean_left) == 520);
static_assert(offsetof(ApuState, highpass_left) == 528);
static_assert(offsetof(ApuState, lowpass_left) == 536);
static_assert(offsetof(ApuState, sample_buffer) == 544);
static_assert(offsetof(ApuState, sample_count) == 552);
static_assert(offsetof(ApuState, sample_capacity) == 556);
static_assert(offsetof(ApuState, dmc_reader) == 560);
static_assert(offsetof(ApuState, channel_is_effect) == 568);
static_assert(offsetof(ApuState, music_volume) == 576);
static_assert(offsetof(ApuState, effect_volume) == 580);
static_assert(offsetof(ApuState, stereo) == 584);
static_assert(offsetof(ApuState, sum_right) == 592);
static_assert(offsetof(ApuState, last_mean_right) == 600);
static_assert(offsetof(ApuState, highpass_right) == 608);
static_assert(offsetof(ApuState, lowpass_right) == 616);

// How often each channel was last written by music code or by effect code;
// never reset, not even by `apu_reset`.
struct ApuWriteCounts {
    uint32_t music[CHANNEL_COUNT];
    uint32_t effect[CHANNEL_COUNT];
};

// Power-on state of the unit's record, keeping the gains and the stereo flag.
void apu_reset(AudioUnit& unit);

// Resets the unit, makes `console` the one it serves (none for null) and puts
// the unit on its bus, telling effect writes from music ones by `sound_code`.
// Called at start-up and again with the fresh Console of a game reset.
void apu_install(AudioUnit& unit, Console* console, const SoundCode& sound_code);

// Runs the unit up to the given CPU cycle count.
void apu_run(AudioUnit& unit, uint64_t cycle);

// What the bus hooks do: a register write by the code at `pc` with X = `x`,
// and a read of $4015.
void apu_write(AudioUnit& unit, uint64_t cycle, uint16_t address, uint8_t value, uint16_t pc, uint8_t x);
uint8_t apu_read_status(AudioUnit& unit, uint64_t cycle);

// The DMC reader the unit installs: one byte through the Console's bus, 0 without one.
uint8_t dmc_read(Console* console, uint16_t address);

// The music and effect gains from their volumes in percent, and stereo or
// mono. Zero, silent, until first set.
void apu_set_levels(ApuState& apu, int32_t music, int32_t sfx, bool stereo);

// Takes a stored record (APU_STATE_SIZE bytes) in place of the live one. The
// process addresses it holds mean nothing here and are replaced, and the
// gains and the stereo flag stay as they are; the unit
// continues from the given CPU cycle with an empty output buffer.
void apu_restore(AudioUnit& unit, const void* image, uint64_t cycle);

// After the Console has been moved to another point in time without the unit
// (rewind): continue from its cycle count with an empty output buffer.
void apu_resync(AudioUnit& unit, uint64_t cycle);

// One line per channel: "ch%d music=%ld sfx=%ld".
void apu_print_write_counts(FILE* out, const ApuWriteCounts& counts);
