#include "audio/apu.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "audio/audio_unit.h"
#include "audio/mixer.h"

namespace {

constexpr uint8_t LENGTH_TABLE[32] = {10, 254, 20, 2,  40, 4,  80, 6,  160, 8,  60, 10, 14, 12, 26, 14,
                                      12, 16,  24, 18, 48, 20, 96, 22, 192, 24, 72, 26, 16, 28, 32, 30};

constexpr uint8_t DUTY_TABLE[4][8] = {
    {0, 1, 0, 0, 0, 0, 0, 0},
    {0, 1, 1, 0, 0, 0, 0, 0},
    {0, 1, 1, 1, 1, 0, 0, 0},
    {1, 0, 0, 1, 1, 1, 1, 1},
};

constexpr uint8_t TRIANGLE_TABLE[32] = {15, 14, 13, 12, 11, 10, 9,  8,  7,  6,  5,  4,  3,  2,  1,  0,
                                        0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15};

constexpr int32_t NOISE_TABLE[16] = {4, 8, 16, 32, 64, 96, 128, 160, 202, 254, 380, 508, 762, 1016, 2034, 4068};

constexpr int32_t DMC_TABLE[16] = {428, 380, 340, 320, 286, 254, 226, 214, 190, 160, 142, 128, 106, 84, 72, 54};

// Counters only count down while positive, so a negative value from a stored
// record reloads instead of running down towards overflow.
bool count_down(int32_t& counter)
{
    if (counter > 0) {
        --counter;
        return false;
    }
    return true;
}

// Period the sweep would move to, also used to silence a pulse whose target
// is out of range. Wide arithmetic: a stored record may hold any period.
int64_t sweep_target(const ApuChannel& ch)
{
    int64_t change = ch.timer_period >> (ch.sweep_shift & 7);
    if (ch.sweep_negate)
        change = -change - (ch.second_pulse ? 0 : 1);
    return int64_t{ch.timer_period} + change;
}

int32_t envelope_output(const ApuChannel& ch) { return ch.constant_volume ? ch.volume : ch.envelope_decay; }

int32_t pulse_output(const ApuChannel& ch)
{
    if (ch.length_counter == 0 || ch.timer_period < 8 || sweep_target(ch) > 0x7FF)
        return 0;
    if (!DUTY_TABLE[ch.duty & 3][ch.sequence_step & 7])
        return 0;
    return envelope_output(ch);
}

int32_t noise_output(const ApuChannel& ch)
{
    if (ch.length_counter == 0 || (ch.noise_shift & 1))
        return 0;
    return envelope_output(ch);
}

void clock_envelope(ApuChannel& ch)
{
    if (ch.envelope_start) {
        ch.envelope_start = 0;
        ch.envelope_decay = 15;
        ch.envelope_divider = ch.volume;
    } else if (count_down(ch.envelope_divider)) {
        ch.envelope_divider = ch.volume;
        if (ch.envelope_decay > 0)
            --ch.envelope_decay;
        else if (ch.halt)
            ch.envelope_decay = 15;
    }
}

void clock_sweep(ApuChannel& ch)
{
    if (ch.sweep_divider <= 0) {
        int64_t target = sweep_target(ch);
        if (ch.sweep_enabled && (ch.sweep_shift & 7) != 0 && ch.timer_period >= 8 && target <= 0x7FF)
            ch.timer_period = static_cast<int32_t>(target);
        ch.sweep_divider = ch.sweep_period;
        ch.sweep_reload = 0;
    } else if (ch.sweep_reload) {
        ch.sweep_divider = ch.sweep_period;
        ch.sweep_reload = 0;
    } else {
        --ch.sweep_divider;
    }
}

ApuChannel& channel_at(ApuState& apu, int index)
{
    ApuChannel* slots[4] = {&apu.pulse1, &apu.pulse2, &apu.triangle, &apu.noise};
    return *slots[index];
}

void quarter_frame(ApuState& apu)
{
    clock_envelope(apu.pulse1);
    clock_envelope(apu.pulse2);
    clock_envelope(apu.noise);

    ApuChannel& tri = apu.triangle;
    if (tri.linear_reload)
        tri.linear_counter = tri.linear_reload_value;
    else
        count_down(tri.linear_counter);
    if (!tri.linear_control)
        tri.linear_reload = 0;
}

void half_frame(ApuState& apu)
{
    for (int c = 0; c < 4; ++c) {
        ApuChannel& ch = channel_at(apu, c);
        if (!ch.halt)
            count_down(ch.length_counter);
    }
    clock_sweep(apu.pulse1);
    clock_sweep(apu.pulse2);
}

// Sample bytes live in $8000-$FFFF; a stored record may point anywhere, and
// reading registers through the bus would disturb them.
uint16_t dmc_fetch_address(const ApuState& apu) { return static_cast<uint16_t>(apu.dmc_address | 0x8000); }

void restart_sample(ApuState& apu)
{
    apu.dmc_address = apu.dmc_sample_address;
    apu.dmc_remaining = apu.dmc_sample_length;
}

void dmc_fetch(AudioUnit& unit)
{
    ApuState& apu = unit.apu;
    uint16_t address = dmc_fetch_address(apu);
    apu.dmc_buffer = apu.dmc_reader ? apu.dmc_reader(unit.console, address) : 0;
    apu.dmc_buffer_full = 1;
    apu.dmc_address = address == 0xFFFF ? 0x8000 : address + 1;
    if (--apu.dmc_remaining == 0 && apu.dmc_loop)
        restart_sample(apu);
}

void clock_dmc(AudioUnit& unit)
{
    ApuState& apu = unit.apu;
    if (apu.dmc_timer > 0) {
        --apu.dmc_timer;
        return;
    }
    apu.dmc_timer = apu.dmc_rate > 0 ? apu.dmc_rate - 1 : 0;

    if (!apu.dmc_silence) {
        if (apu.dmc_shift & 1) {
            if (apu.dmc_level <= 125)
                apu.dmc_level += 2;
        } else if (apu.dmc_level >= 2) {
            apu.dmc_level -= 2;
        }
    }
    apu.dmc_shift >>= 1;

    if (apu.dmc_bits > 1) {
        --apu.dmc_bits;
    } else {
        apu.dmc_bits = 8;
        if (apu.dmc_buffer_full) {
            apu.dmc_shift = apu.dmc_buffer;
            apu.dmc_buffer_full = 0;
            apu.dmc_silence = 0;
        } else {
            apu.dmc_silence = 1;
        }
        if (apu.dmc_remaining > 0)
            dmc_fetch(unit);
    }
}

void clock_frame_sequencer(ApuState& apu)
{
    int32_t old = apu.frame_step;
    // At or past the end of the sequence, so that a stored count beyond it
    // wraps instead of climbing for ever.
    if (old >= (apu.frame_mode ? 37280 : 29828)) {
        quarter_frame(apu);
        half_frame(apu);
        apu.frame_step = 0;
        return;
    }
    apu.frame_step = old + 1;
    if (old == 7456 || old == 22370) {
        quarter_frame(apu);
    } else if (old == 14912) {
        quarter_frame(apu);
        half_frame(apu);
    }
}

// Whether a channel's timer events can change its output before the next
// register write or sequencer clock: a frozen triangle only reloads its
// timer, and a pulse or noise channel that is silenced for other reasons
// stays at 0 whatever its sequencer or shift register does.
bool triangle_moves(const ApuChannel& ch)
{
    return ch.length_counter != 0 && ch.linear_counter != 0 && ch.timer_period >= 2;
}

bool pulse_sounds(const ApuChannel& ch)
{
    return ch.length_counter != 0 && ch.timer_period >= 8 && sweep_target(ch) <= 0x7FF && envelope_output(ch) != 0;
}

bool noise_sounds(const ApuChannel& ch) { return ch.length_counter != 0 && envelope_output(ch) != 0; }

// Clock ticks until a timer's next reload; it reloads at the tick that finds
// it at zero.
int64_t ticks_to_reload(const ApuChannel& ch) { return std::max(ch.timer_counter, 0); }

// `ticks` timer clocks at once; the number of reloads among them.
int64_t advance_timer(ApuChannel& ch, int64_t ticks)
{
    int64_t first = ticks_to_reload(ch);
    if (ticks <= first) {
        ch.timer_counter -= int32_t(ticks);
        return 0;
    }
    int64_t spacing = int64_t(std::max(ch.timer_period, 0)) + 1;
    int64_t reloads = 1 + (ticks - first - 1) / spacing;
    int64_t after_last = ticks - (first + (reloads - 1) * spacing) - 1;
    ch.timer_counter = int32_t(ch.timer_period - after_last);
    return reloads;
}

constexpr uint16_t shifted_noise(uint16_t shift, int tap)
{
    int feedback = (shift ^ (shift >> tap)) & 1;
    return static_cast<uint16_t>((feedback << 14) | (shift >> 1));
}

void shift_noise(ApuChannel& noise) { noise.noise_shift = shifted_noise(noise.noise_shift, noise.noise_mode ? 6 : 1); }

// While its top bit is clear the noise shift register is linear over its
// 15 low bits: a shift is a fixed bit matrix, and n shifts are the product
// with its nth power. A matrix is kept as the images of the 15 single bits.
using NoiseMatrix = std::array<uint16_t, 15>;

constexpr uint16_t times_matrix(const NoiseMatrix& m, uint16_t shift)
{
    uint16_t image = 0;
    for (int bit = 0; bit < 15; ++bit)
        if ((shift >> bit) & 1)
            image ^= m[bit];
    return image;
}

// For each mode, the matrices that make 2^k shifts, k = 0 to 63.
constexpr auto NOISE_JUMPS = [] {
    std::array<std::array<NoiseMatrix, 64>, 2> jumps{};
    for (int mode = 0; mode < 2; ++mode) {
        NoiseMatrix m{};
        for (int bit = 0; bit < 15; ++bit)
            m[bit] = shifted_noise(uint16_t(1 << bit), mode ? 6 : 1);
        for (NoiseMatrix& jump : jumps[mode]) {
            jump = m;
            for (uint16_t& image : m)
                image = times_matrix(jump, image);
        }
    }
    return jumps;
}();

// `times` shifts at once, as that many single shifts leave the register.
void shift_noise_times(ApuChannel& noise, int64_t times)
{
    // A few are shifted one by one; so is the first when the top bit is set,
    // which only a stored record can do and a shift clears.
    while (times > 0 && (times < 16 || (noise.noise_shift & 0x8000))) {
        shift_noise(noise);
        --times;
    }
    const auto& jumps = NOISE_JUMPS[noise.noise_mode ? 1 : 0];
    for (int k = 0; times > 0; ++k, times >>= 1)
        if (times & 1)
            noise.noise_shift = times_matrix(jumps[k], noise.noise_shift);
}

void clock_pulse_timer(ApuChannel& ch)
{
    if (count_down(ch.timer_counter)) {
        ch.timer_counter = ch.timer_period;
        ch.sequence_step = ((ch.sequence_step & 7) - 1) & 7;
    }
}

StereoLevel current_mix(AudioUnit& unit)
{
    const ApuState& apu = unit.apu;
    const int32_t level[CHANNEL_COUNT] = {
        pulse_output(apu.pulse1),
        pulse_output(apu.pulse2),
        TRIANGLE_TABLE[apu.triangle.sequence_step & 31],
        noise_output(apu.noise),
        apu.dmc_level,
    };
    return mix_channels(apu, unit.mix, level);
}

// `heard` false: a unit whose sound nobody listens to runs every channel,
// counter and sequencer the same but mixes nothing.
template <bool heard>
void step_cycle(AudioUnit& unit)
{
    ApuState& apu = unit.apu;
    ApuChannel& tri = apu.triangle;
    if (count_down(tri.timer_counter)) {
        tri.timer_counter = tri.timer_period;
        if (triangle_moves(tri))
            tri.sequence_step = ((tri.sequence_step & 31) + 1) & 31;
    }

    if (apu.odd_cycle) {
        clock_pulse_timer(apu.pulse1);
        clock_pulse_timer(apu.pulse2);
        ApuChannel& noise = apu.noise;
        if (count_down(noise.timer_counter)) {
            noise.timer_counter = noise.timer_period;
            shift_noise(noise);
        }
    }

    clock_dmc(unit);
    apu.odd_cycle = !apu.odd_cycle;
    clock_frame_sequencer(apu);
    if constexpr (heard)
        resample_push(apu, unit.mix, current_mix(unit));
}

// How many cycles from now on change no channel output and clock no
// sequencer or DMC step: each sounding channel's timer runs down until the
// cycle that finds it at zero (pulse and noise timers only on odd cycles);
// the timers of silent channels may reload on the way.
int64_t quiet_cycles(const ApuState& apu)
{
    int64_t quiet = std::max(apu.dmc_timer, 0);
    if (triangle_moves(apu.triangle))
        quiet = std::min(quiet, ticks_to_reload(apu.triangle));
    bool odd = apu.odd_cycle != 0;
    auto on_odd_cycles = [odd](const ApuChannel& ch) { return 2 * ticks_to_reload(ch) + (odd ? 0 : 1); };
    if (pulse_sounds(apu.pulse1))
        quiet = std::min(quiet, on_odd_cycles(apu.pulse1));
    if (pulse_sounds(apu.pulse2))
        quiet = std::min(quiet, on_odd_cycles(apu.pulse2));
    if (noise_sounds(apu.noise))
        quiet = std::min(quiet, on_odd_cycles(apu.noise));
    int64_t step = apu.frame_step;
    int64_t end = apu.frame_mode ? 37280 : 29828;
    int64_t next = step <= 7456 ? 7456 : step <= 14912 ? 14912 : step <= 22370 ? 22370 : end;
    return std::min(quiet, std::max<int64_t>(next - step, 0));
}

// `cycles` quiet cycles at once: the same counts, steps and shifts as that
// many single cycles, and the unchanged mix summed once per cycle.
template <bool heard>
void run_quietly(AudioUnit& unit, int64_t cycles)
{
    ApuState& apu = unit.apu;
    bool odd = apu.odd_cycle != 0;
    int64_t odd_cycles = (cycles + odd) / 2;
    advance_timer(apu.triangle, cycles);
    for (ApuChannel* pulse : {&apu.pulse1, &apu.pulse2}) {
        int64_t reloads = advance_timer(*pulse, odd_cycles);
        pulse->sequence_step = int32_t(((pulse->sequence_step & 7) - reloads) & 7);
    }
    shift_noise_times(apu.noise, advance_timer(apu.noise, odd_cycles));
    apu.dmc_timer -= int32_t(cycles);
    apu.odd_cycle = odd != bool(cycles & 1);
    apu.frame_step += int32_t(cycles);
    if constexpr (heard)
        resample_push(apu, unit.mix, current_mix(unit), uint64_t(cycles));
}

template <bool heard>
void run_up_to(AudioUnit& unit, uint64_t cycle)
{
    ApuState& apu = unit.apu;
    while (apu.cycle < cycle) {
        int64_t quiet = std::min<uint64_t>(uint64_t(quiet_cycles(apu)), cycle - apu.cycle);
        if (quiet > 0) {
            run_quietly<heard>(unit, quiet);
            apu.cycle += uint64_t(quiet);
        } else {
            step_cycle<heard>(unit);
            ++apu.cycle;
        }
    }
}

void attribute_write(AudioUnit& unit, uint16_t address, uint16_t pc, uint8_t x)
{
    int channel = address < 0x4010 ? (address - 0x4000) / 4 : CHANNEL_DMC;
    bool effect = unit.sound_code.plays_effect(pc, x);
    unit.apu.channel_is_effect[channel] = effect;
    ++(effect ? unit.write_counts.effect : unit.write_counts.music)[channel];
}

void write_pulse(ApuChannel& ch, int reg, uint8_t v)
{
    switch (reg) {
    case 0:
        ch.duty = v >> 6;
        ch.halt = (v >> 5) & 1;
        ch.constant_volume = (v >> 4) & 1;
        ch.volume = v & 15;
        break;
    case 1:
        ch.sweep_enabled = v >> 7;
        ch.sweep_period = (v >> 4) & 7;
        ch.sweep_negate = (v >> 3) & 1;
        ch.sweep_shift = v & 7;
        ch.sweep_reload = 1;
        break;
    case 2: ch.timer_period = (ch.timer_period & 0x700) | v; break;
    default:
        ch.timer_period = (ch.timer_period & 0xFF) | ((v & 7) << 8);
        if (ch.enabled)
            ch.length_counter = LENGTH_TABLE[v >> 3];
        ch.sequence_step = 0;
        ch.envelope_start = 1;
        break;
    }
}

void write_register(AudioUnit& unit, uint16_t address, uint8_t v)
{
    ApuState& apu = unit.apu;
    ApuChannel& tri = apu.triangle;
    ApuChannel& noise = apu.noise;
    switch (address) {
    case 0x4000:
    case 0x4001:
    case 0x4002:
    case 0x4003: write_pulse(apu.pulse1, address & 3, v); break;
    case 0x4004:
    case 0x4005:
    case 0x4006:
    case 0x4007: write_pulse(apu.pulse2, address & 3, v); break;
    case 0x4008:
        tri.halt = tri.linear_control = v >> 7;
        tri.linear_reload_value = v & 127;
        break;
    case 0x400A: tri.timer_period = (tri.timer_period & 0x700) | v; break;
    case 0x400B:
        tri.timer_period = (tri.timer_period & 0xFF) | ((v & 7) << 8);
        if (tri.enabled)
            tri.length_counter = LENGTH_TABLE[v >> 3];
        tri.linear_reload = 1;
        break;
    case 0x400C:
        noise.halt = (v >> 5) & 1;
        noise.constant_volume = (v >> 4) & 1;
        noise.volume = v & 15;
        break;
    case 0x400E:
        noise.noise_mode = v >> 7;
        noise.timer_period = NOISE_TABLE[v & 15] / 2;
        break;
    case 0x400F:
        if (noise.enabled)
            noise.length_counter = LENGTH_TABLE[v >> 3];
        noise.envelope_start = 1;
        break;
    case 0x4010:
        apu.dmc_irq_enable = v >> 7;
        apu.dmc_loop = (v >> 6) & 1;
        apu.dmc_rate = DMC_TABLE[v & 15];
        break;
    case 0x4011: apu.dmc_level = v & 127; break;
    case 0x4012: apu.dmc_sample_address = 0xC000 + v * 64; break;
    case 0x4013: apu.dmc_sample_length = v * 16 + 1; break;
    case 0x4015:
        for (int c = 0; c < 4; ++c) {
            ApuChannel& ch = channel_at(apu, c);
            ch.enabled = (v >> c) & 1;
            if (!ch.enabled)
                ch.length_counter = 0;
        }
        if (!(v & 0x10)) {
            apu.dmc_remaining = 0;
        } else if (apu.dmc_remaining == 0) {
            restart_sample(apu);
            if (!apu.dmc_buffer_full && apu.dmc_remaining > 0)
                dmc_fetch(unit);
        }
        break;
    case 0x4017:
        apu.frame_mode = v >> 7;
        apu.frame_step = 0;
        if (v & 0x80) {
            quarter_frame(apu);
            half_frame(apu);
        }
        break;
    default: break;
    }
}

void write_hook(void* unit, uint64_t cycle, uint16_t address, uint8_t value, uint16_t pc, uint8_t x)
{
    apu_write(*static_cast<AudioUnit*>(unit), cycle, address, value, pc, x);
}

uint8_t status_hook(void* unit, uint64_t cycle) { return apu_read_status(*static_cast<AudioUnit*>(unit), cycle); }

// The addresses a live record holds: the unit's own output buffer and DMC reader.
void point_into(AudioUnit& unit)
{
    unit.apu.sample_buffer = unit.output;
    unit.apu.sample_capacity = OUTPUT_CAPACITY;
    unit.apu.dmc_reader = dmc_read;
}

} // namespace

uint8_t dmc_read(Console* console, uint16_t address) { return console ? bus_read(console, address) : 0; }

void apu_set_levels(ApuState& apu, int32_t music, int32_t sfx, bool stereo)
{
    apu.music_volume = gain_from_setting(music);
    apu.effect_volume = gain_from_setting(sfx);
    apu.stereo = stereo;
}

namespace {

// The gains and the stereo flag are the player's, not the machine's: a reset
// or a stored record leaves them as they were.
struct Levels {
    int32_t music_volume, effect_volume, stereo;
};

Levels current_levels(const ApuState& apu) { return {apu.music_volume, apu.effect_volume, apu.stereo}; }

void keep_levels(ApuState& apu, const Levels& levels)
{
    apu.music_volume = levels.music_volume;
    apu.effect_volume = levels.effect_volume;
    apu.stereo = levels.stereo;
}

} // namespace

void apu_reset(AudioUnit& unit)
{
    ApuState& apu = unit.apu;
    const Levels levels = current_levels(apu);
    std::memset(&apu, 0, sizeof apu);
    apu.pulse2.second_pulse = 1;
    apu.noise.noise_shift = 1;
    apu.dmc_rate = DMC_TABLE[0];
    apu.dmc_bits = 8;
    apu.dmc_silence = 1;
    apu.cycles_per_sample = CYCLES_PER_SAMPLE;
    point_into(unit);
    keep_levels(apu, levels);
}

void apu_install(AudioUnit& unit, Console* console, const SoundCode& sound_code)
{
    unit.console = console;
    unit.sound_code = sound_code;
    apu_reset(unit);
    if (console)
        set_audio_hooks(console, write_hook, status_hook, &unit);
}

void apu_run(AudioUnit& unit, uint64_t cycle)
{
    if (unit.heard)
        run_up_to<true>(unit, cycle);
    else
        run_up_to<false>(unit, cycle);
}

void apu_write(AudioUnit& unit, uint64_t cycle, uint16_t address, uint8_t value, uint16_t pc, uint8_t x)
{
    apu_run(unit, cycle);
    if (address >= 0x4000 && address <= 0x4013)
        attribute_write(unit, address, pc, x);
    write_register(unit, address, value);
}

uint8_t apu_read_status(AudioUnit& unit, uint64_t cycle)
{
    apu_run(unit, cycle);
    const ApuState& apu = unit.apu;
    return static_cast<uint8_t>((apu.pulse1.length_counter != 0) | (apu.pulse2.length_counter != 0) << 1 |
                                (apu.triangle.length_counter != 0) << 2 | (apu.noise.length_counter != 0) << 3 |
                                (apu.dmc_remaining != 0) << 4);
}

void apu_resync(AudioUnit& unit, uint64_t cycle)
{
    unit.apu.cycle = cycle;
    unit.apu.sample_count = 0;
}

void apu_restore(AudioUnit& unit, const void* image, uint64_t cycle)
{
    ApuState& apu = unit.apu;
    const Levels levels = current_levels(apu);
    std::memcpy(&apu, image, sizeof apu);
    point_into(unit);
    // The output period in progress is started afresh: its running count is
    // what divides the sums, and a stored one may be anything.
    apu.cycles_per_sample = CYCLES_PER_SAMPLE;
    apu.sum_left = apu.sum_right = 0.0;
    apu.sum_count = 0;
    // A clock below the period's start would never reach its end, and the
    // running count would climb until it overflowed.
    if (!(apu.sample_clock >= 0.0 && apu.sample_clock < CYCLES_PER_SAMPLE))
        apu.sample_clock = 0.0;
    keep_levels(apu, levels);
    apu_resync(unit, cycle);
}

void apu_print_write_counts(FILE* out, const ApuWriteCounts& counts)
{
    for (int c = 0; c < CHANNEL_COUNT; ++c)
        std::fprintf(out, "ch%d music=%ld sfx=%ld\n", c, static_cast<long>(counts.music[c]),
                     static_cast<long>(counts.effect[c]));
}
