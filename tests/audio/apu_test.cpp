/*
 * Drives the sound unit the way a program would, with register writes stamped at the unit's own
 * cycle, then runs it to a chosen cycle and checks the registers' effect on its state or on the
 * samples it put out. The fixture supplies a fresh unit for each test, and tests that loop over
 * cases reset it themselves, so no case inherits the last one's counters. The sample channel's
 * tests read through a recorder that fills one shared list, which each of them clears first. The
 * last groups restore stored state, damaged state included, and compare long runs with single
 * cycles.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "core/console.h"
#include "tests/audio/audio_fixture.h"
#include "tests/support/rom_builder.h"

namespace {

// Start pulse 1 as a steady tone: duty 50 %, constant volume 15, no length countdown.
void play_pulse1(AudioUnit& unit, uint16_t period, uint8_t sweep)
{
    ApuState& apu = unit.apu;
    // Enabling comes first because a length counter loads only while its channel is enabled;
    // otherwise the $4003 write would leave it at 0 and the tone silent.
    apu_write(unit, apu.cycle, 0x4015, 0x01, MUSIC_PC, 0);
    apu_write(unit, apu.cycle, 0x4000, 0xBF, MUSIC_PC, 0);
    apu_write(unit, apu.cycle, 0x4001, sweep, MUSIC_PC, 0);
    apu_write(unit, apu.cycle, 0x4002, period & 0xFF, MUSIC_PC, 0);
    // The low three bits are the period's top bits and the upper five the length index: period
    // $600 gives $F8 | 6 = $FE.
    apu_write(unit, apu.cycle, 0x4003, static_cast<uint8_t>(0xF8 | (period >> 8)), MUSIC_PC, 0);
}

using PulseSilence = ApuTest;

// A pulse is silent when its period is below 8 or its sweep target, period + (period >> shift),
// exceeds $7FF. The target is worked out even while the sweep is off, so it mutes a tone whose
// period it never changes.
TEST_F(PulseSilence, ShortPeriodsAndOutOfRangeSweepTargetsAreSilentEvenWithTheSweepOff)
{
    struct Case {
        uint16_t period;
        uint8_t sweep;  // $4001; bit 7 clear: the sweep never changes the period
        bool audible;
    };
    // The pairs straddle each limit. With shift 0, $3FF targets $7FE and sounds, while $400
    // targets $800 and does not. With shift 1, $400 targets $600 and sounds again.
    const Case cases[] = {
        {7, 0x00, false},     {8, 0x00, true},
        {0x3FF, 0x00, true},  {0x400, 0x00, false},  // shift 0: target is twice the period
        {0x400, 0x01, true},  {0x600, 0x01, false},  // target $600 + $300
        {0x600, 0x08, true},                         // negate: target below the period
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "period " << c.period << " sweep " << int{c.sweep});
        apu_reset(unit);
        run_frames(4);  // the triangle's resting level at power-on is a step the filter must absorb first
        play_pulse1(unit, c.period, c.sweep);
        int p = peak(run_frames(3));
        if (c.audible)
            EXPECT_GT(p, 1000);
        else
            EXPECT_EQ(p, 0);
        // The period must be the one written: the silence comes from muting, not from a sweep that
        // moved the tone away.
        EXPECT_EQ(apu.pulse1.timer_period, c.period);
    }
}

using Sweep = ApuTest;

// Both pulses subtract $100 >> 1 = $80, but pulse 1 adds the one's complement and so loses one
// more: it ends at $7F, pulse 2 at $80. The divider period of 0 lets the very first half-frame
// clock move them.
TEST_F(Sweep, NegateMovesPulse1OneLowerThanPulse2)
{
    for (uint16_t base : {0x4000, 0x4004}) {
        write(base + 1, 0x89);  // enabled, divider period 0, negate, shift 1
        write(base + 2, 0x00);
        write(base + 3, 0x01);  // period $100
    }
    write(0x4017, 0x80);  // clocks a half frame now
    EXPECT_EQ(apu.pulse1.timer_period, 0x100 - 0x80 - 1);
    EXPECT_EQ(apu.pulse2.timer_period, 0x100 - 0x80);
}

using Triangle = ApuTest;

TEST_F(Triangle, PeriodsZeroAndOneFreezeTheSequence)
{
    for (uint16_t period : {0, 1, 2}) {
        SCOPED_TRACE(period);
        apu_reset(unit);
        write(0x4015, 0x04);
        write(0x4008, 0xFF);
        write(0x400A, static_cast<uint8_t>(period));
        write(0x400B, 0xF8);
        // The target is an absolute cycle, hence the addition to the unit's current one.
        apu_run(unit, apu.cycle + 8000);  // past the first quarter frame, which loads the linear counter
        // A linear counter at 0 would stop the sequence as well, so it must be ruled out before a
        // standstill can be put down to the period.
        ASSERT_NE(apu.triangle.linear_counter, 0);
        int before = apu.triangle.sequence_step;
        // At period 2 the sequence steps every 3 cycles, about 333 times here. That is 10 full
        // rounds of 32 steps and 13 more, so the step cannot land where it began by coincidence.
        apu_run(unit, apu.cycle + 1000);
        if (period < 2)
            EXPECT_EQ(apu.triangle.sequence_step, before);
        else
            EXPECT_NE(apu.triangle.sequence_step, before);
    }
}

using FrameSequencer = ApuTest;

TEST_F(FrameSequencer, Bit7OfFrameCounterClocksEverythingAtOnceAndClearOnlyRestarts)
{
    for (uint8_t mode : {0x00, 0x80}) {
        SCOPED_TRACE(int{mode});
        apu_reset(unit);
        write(0x4015, 0x0F);
        write(0x4000, 0x05);  // envelope, period 5, length counting
        write(0x4001, 0x81);  // sweep on, shift 1
        write(0x4002, 0x00);
        write(0x4003, 0x09);  // length index 1: 254, period $100
        write(0x4008, 0x10);  // linear reload value 16, control clear
        write(0x400B, 0x08);
        // 100 cycles end well before the first quarter frame, so the envelope's start flag is
        // still pending and the linear counter still 0 when $4017 is written.
        apu_run(unit, apu.cycle + 100);
        // Set by hand to a value no reset leaves, so that the return to 0 shows in both modes.
        apu.frame_step = 1234;

        write(0x4017, mode);
        EXPECT_EQ(apu.frame_step, 0);
        EXPECT_EQ(apu.frame_mode, mode >> 7);
        if (mode) {
            // The one write gives a quarter and a half frame together: the envelope restarts at
            // 15, the linear counter takes its reload value, both lengths fall from 254 to 253 and
            // the sweep moves $100 to $100 + $80.
            EXPECT_EQ(apu.pulse1.envelope_decay, 15);
            EXPECT_EQ(apu.pulse1.envelope_start, 0);
            EXPECT_EQ(apu.triangle.linear_counter, 16);
            EXPECT_EQ(apu.pulse1.length_counter, 253);
            EXPECT_EQ(apu.triangle.length_counter, 253);
            EXPECT_EQ(apu.pulse1.timer_period, 0x180);
        } else {
            // Only the sequence restarted: the envelope's start is still waiting and every counter
            // holds what the writes above gave it.
            EXPECT_EQ(apu.pulse1.envelope_decay, 0);
            EXPECT_EQ(apu.pulse1.envelope_start, 1);
            EXPECT_EQ(apu.triangle.linear_counter, 0);
            EXPECT_EQ(apu.pulse1.length_counter, 254);
            EXPECT_EQ(apu.pulse1.timer_period, 0x100);
        }
    }
}

TEST_F(FrameSequencer, HalfFramesFallAtTheirCyclesInBothModes)
{
    struct Case {
        uint8_t mode;
        uint64_t half_frame_cycles[2];  // cycles after the $4017 write
    };
    // Bit 6 concerns the interrupt alone, so $40 must keep the same timing as $00.
    const Case cases[] = {{0x00, {14913, 29829}}, {0x40, {14913, 29829}}};
    for (const Case& c : cases) {
        apu_reset(unit);
        write(0x4015, 0x01);
        write(0x4003, 0x08);  // length 254, halt clear
        write(0x4017, c.mode);
        uint64_t start = apu.cycle;
        int expected = 254;
        for (uint64_t at : c.half_frame_cycles) {
            // Stopping one cycle short and then on the cycle itself pins the clock exactly: a half
            // frame early fails the first check, one late the second.
            apu_run(unit, start + at - 1);
            EXPECT_EQ(apu.pulse1.length_counter, expected) << at;
            apu_run(unit, start + at);
            EXPECT_EQ(apu.pulse1.length_counter, --expected) << at;
        }
    }

    // Five-step mode (its own immediate clock first): nothing at the
    // four-step end, the second half frame later.
    apu_reset(unit);
    write(0x4015, 0x01);
    write(0x4003, 0x08);
    write(0x4017, 0x80);
    EXPECT_EQ(apu.pulse1.length_counter, 253);
    uint64_t start = apu.cycle;
    apu_run(unit, start + 14913);
    EXPECT_EQ(apu.pulse1.length_counter, 252);
    apu_run(unit, start + 37280);
    EXPECT_EQ(apu.pulse1.length_counter, 252);
    apu_run(unit, start + 37281);
    EXPECT_EQ(apu.pulse1.length_counter, 251);
    // The second half frame is also the end of the five-step sequence, which starts over from 0.
    EXPECT_EQ(apu.frame_step, 0);
}

std::vector<uint16_t> fetched;
// Stands in for the unit's reader, a plain function pointer that can carry no state of its own;
// that is why the addresses go to a list outside it.
uint8_t recording_reader(Console*, uint16_t address)
{
    fetched.push_back(address);
    return 0xFF;
}

using Dmc = ApuTest;

TEST_F(Dmc, AddressWrapsToLowerHalfAndLoopingSampleRestarts)
{
    fetched.clear();
    apu.dmc_reader = recording_reader;
    write(0x4010, 0x4F);  // loop, fastest rate (54 cycles a bit)
    // The start address is $C000 + 64 * value, and the length 16 * value + 1 bytes.
    write(0x4012, 0xFF);  // $FFC0
    write(0x4013, 0x04);  // 65 bytes: $FFC0-$FFFF, then one more
    write(0x4015, 0x10);
    ASSERT_EQ(fetched.size(), 1u);  // the first byte at once
    EXPECT_EQ(apu_read_status(unit, apu.cycle) & 0x10, 0x10);

    // A byte lasts 8 * 54 = 432 cycles. With the first one fetched at once, 67 such spans leave
    // time for the 65 bytes of one pass and the first two of the next.
    apu_run(unit, apu.cycle + 67 * 8 * 54);
    ASSERT_GE(fetched.size(), 67u);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(fetched[i], 0xFFC0 + i) << i;
    EXPECT_EQ(fetched[64], 0x8000);
    EXPECT_EQ(fetched[65], 0xFFC0);
    EXPECT_EQ(fetched[66], 0xFFC1);
    // Bit 4 tells that bytes remain to be fetched. Looping refills the count after the last byte,
    // so it stays set.
    EXPECT_EQ(apu_read_status(unit, apu.cycle) & 0x10, 0x10);
}

TEST_F(Dmc, SampleWithoutLoopEndsAndItsBitsMoveTheLevel)
{
    fetched.clear();
    apu.dmc_reader = recording_reader;  // every byte $FF: each bit raises the level by 2
    write(0x4010, 0x0F);
    write(0x4011, 0x10);
    write(0x4012, 0x00);
    write(0x4013, 0x00);  // one byte
    write(0x4015, 0x10);
    EXPECT_EQ(apu_read_status(unit, apu.cycle) & 0x10, 0);  // the only byte is already fetched
    // 40 bits' time is ample: the output unit may first finish 8 bits already under way before it
    // takes up the fetched byte. Nothing follows that byte, so the level stays where its 8 bits
    // left it.
    apu_run(unit, apu.cycle + 40 * 54);
    EXPECT_EQ(fetched.size(), 1u);
    EXPECT_EQ(apu.dmc_level, 0x10 + 2 * 8);
}

TEST_F(Dmc, ReadsSampleBytesThroughTheInstalledConsole)
{
    RomSpec spec;
    spec.mapper = 0;
    auto image = build_rom(spec);
    put_prg(image, spec, 0x4000 + 0x40, {0xA5});  // $C040
    std::unique_ptr<Console, void (*)(Console*)> console(create(), destroy);
    ASSERT_TRUE(load(console.get(), image.data(), image.size()));

    // Installing on a console sets the unit's reader and hooks its registers, so the writes below
    // go over the console's bus and not straight to the unit.
    apu_install(unit, console.get(), GAME_SOUND_CODE);
    EXPECT_EQ(apu.dmc_reader, dmc_read);
    bus_write(console.get(), 0x4012, 0x01);
    bus_write(console.get(), 0x4013, 0x00);
    bus_write(console.get(), 0x4015, 0x10);  // through the installed hooks
    EXPECT_EQ(apu.dmc_buffer, 0xA5);
    EXPECT_EQ(bus_read(console.get(), 0x4015) & 0x10, 0);

    // The unit belongs to the fixture and outlives the local console, so it is put back on none.
    // The reader then answers 0.
    apu_install(unit, nullptr, GAME_SOUND_CODE);
    EXPECT_EQ(dmc_read(unit.console, 0xC040), 0);
}

using Status = ApuTest;

TEST_F(Status, ReadingTwiceGivesTheSameValueAndNoInterruptBits)
{
    write(0x4015, 0x1F);
    write(0x4003, 0x08);
    write(0x400F, 0x08);
    write(0x4013, 0x10);  // DMC stays busy
    // A sample takes its length when it starts, so enabling again is what starts one of 16 * 16 +
    // 1 = 257 bytes. Even at 54 cycles a bit that takes 111,024 cycles, longer than this test runs
    // before it switches the channels off.
    write(0x4015, 0x1F);
    write(0x4017, 0x00);
    uint8_t first = apu_read_status(unit, apu.cycle + 29000);
    uint8_t second = apu_read_status(unit, apu.cycle);
    // $19 is pulse 1, noise and the sample channel. Pulse 2 and the triangle are enabled too, but
    // no write loaded their length counters, so their bits stay 0.
    EXPECT_EQ(first, 0x19);
    EXPECT_EQ(second, first);
    // This passes the end of a four-step sequence with bit 6 of $4017 clear, where the hardware
    // would raise its frame interrupt.
    EXPECT_EQ(apu_read_status(unit, apu.cycle + 40000) & 0xE0, 0);

    write(0x4015, 0x00);
    EXPECT_EQ(apu_read_status(unit, apu.cycle), 0);
}

using Attribution = ApuTest;

TEST_F(Attribution, ProgramCounterDecidesMusicOrEffect)
{
    struct Case {
        uint16_t pc;
        uint8_t x;
        bool effect;
    };
    // The addresses sit on the edges of the ranges. From $8100 to $823D a write is an effect with
    // either x tried; from $86A0 to $86F2 it is one with x at 4 but not at 3; elsewhere it is
    // music.
    const Case cases[] = {
        {0x8150, 0, true},  {0x8100, 9, true},  {0x823D, 0, true},  {0x823E, 0, false}, {0x80FF, 0, false},
        {0x86C0, 4, true},  {0x86C0, 3, false}, {0x86A0, 4, true},  {0x86F2, 4, true},  {0x86F3, 4, false},
        {0xC000, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.pc << " x " << int{c.x});
        // The counts add up from case to case, so each case is measured against a copy taken just
        // before its write.
        ApuWriteCounts before = unit.write_counts;
        write(0x4003, 0x08, c.pc, c.x);
        EXPECT_EQ(apu.channel_is_effect[CHANNEL_PULSE1], c.effect);
        EXPECT_EQ(unit.write_counts.effect[0], before.effect[0] + (c.effect ? 1 : 0));
        EXPECT_EQ(unit.write_counts.music[0], before.music[0] + (c.effect ? 0 : 1));
    }
}

TEST_F(Attribution, RegistersMapToTheirChannelsAndControlRegistersChangeNothing)
{
    const uint16_t first_register[CHANNEL_COUNT] = {0x4000, 0x4004, 0x4008, 0x400C, 0x4010};
    for (int ch = 0; ch < CHANNEL_COUNT; ++ch)
        for (int r = 0; r < 4; ++r) {
            // Effect first, then music, so that each register has to change the mark in both
            // directions. The four per channel include $4009 and $400D, which control nothing on
            // the hardware but still mark their channel.
            write(first_register[ch] + r, 0, EFFECT_PC);
            EXPECT_EQ(apu.channel_is_effect[ch], 1);
            write(first_register[ch] + r, 0, MUSIC_PC);
            EXPECT_EQ(apu.channel_is_effect[ch], 0);
        }

    // Leaves pulse 1 marked as effect and the others as music: a control write from either kind of
    // code would then flip at least one mark if it counted.
    write(0x4002, 0, EFFECT_PC);
    ApuWriteCounts before = unit.write_counts;
    uint8_t marks[CHANNEL_COUNT];
    std::memcpy(marks, apu.channel_is_effect, sizeof marks);
    write(0x4015, 0x1F, MUSIC_PC);
    write(0x4017, 0x00, MUSIC_PC);
    write(0x4015, 0x1F, EFFECT_PC);
    write(0x4017, 0x00, EFFECT_PC);
    EXPECT_EQ(std::memcmp(marks, apu.channel_is_effect, sizeof marks), 0);
    EXPECT_EQ(std::memcmp(&before, &unit.write_counts, sizeof before), 0);
}

TEST_F(Attribution, CountsArePrintedOneLinePerChannel)
{
    unit.write_counts = {};
    write(0x4000, 0, MUSIC_PC);
    write(0x4011, 0, EFFECT_PC);
    write(0x4011, 0, EFFECT_PC);
    char text[256] = {};
    // One byte less than the array keeps its last zero out of reach, so the text stays terminated.
    // It can be read only after the stream is closed, which flushes it.
    FILE* f = fmemopen(text, sizeof text - 1, "w");
    ASSERT_NE(f, nullptr);
    apu_print_write_counts(f, unit.write_counts);
    std::fclose(f);
    EXPECT_STREQ(text, "ch0 music=1 sfx=0\nch1 music=0 sfx=0\nch2 music=0 sfx=0\nch3 music=0 sfx=0\n"
                       "ch4 music=0 sfx=2\n");
}

using Noise = ApuTest;

TEST_F(Noise, ShiftRegisterRepeatsAfter32767StepsOr93InShortMode)
{
    struct Case {
        uint8_t mode;
        int repeat;
    };
    for (Case c : {Case{0x00, 32767}, Case{0x80, 93}}) {
        apu_reset(unit);
        write(0x400E, c.mode);  // shortest period
        int steps = 0;
        // The register starts at 1, so the count of changes until it holds 1 again is the length
        // of its cycle: 2^15 - 1 for the long mode, every value but 0.
        uint16_t last = apu.noise.noise_shift;
        while (steps < 40000) {
            // One cycle at a time, so that no two shifts fall between two looks. A shift always
            // alters a register that is not 0, so each one is seen.
            apu_run(unit, apu.cycle + 1);
            if (apu.noise.noise_shift != last) {
                last = apu.noise.noise_shift;
                ++steps;
                if (last == 1)
                    break;
            }
        }
        EXPECT_EQ(steps, c.repeat) << int{c.mode};
    }
}

using StoredState = ApuTest;

TEST_F(StoredState, RestorePutsBackProcessAddressesAndCurrentSettings)
{
    write(0x4015, 0x01);
    write(0x4003, 0x08);
    run_frames(1);
    const int32_t length = apu.pulse1.length_counter;
    uint8_t image[APU_STATE_SIZE];
    std::memcpy(image, &apu, sizeof image);
    // Pointers from another process, and buffer counts, mean nothing here; filling them with junk
    // shows that the restore replaces them instead of taking them from the image.
    std::memset(image + offsetof(ApuState, sample_buffer), 0xAB, 8);
    std::memset(image + offsetof(ApuState, dmc_reader), 0xCD, 8);
    std::memset(image + offsetof(ApuState, sample_count), 0x7F, 8);  // count and capacity

    // Changed after the image was taken at 100 %, so the 128 expected below can only be the
    // current setting. The reset then clears the length counter, which must come back from the
    // image.
    apu_set_levels(apu, 50, 100, true);
    apu_reset(unit);
    apu_restore(unit, image, 123456);
    EXPECT_EQ(apu.sample_buffer, unit.output);
    EXPECT_EQ(apu.sample_capacity, OUTPUT_CAPACITY);
    EXPECT_EQ(apu.dmc_reader, dmc_read);
    EXPECT_EQ(apu.sample_count, 0);
    EXPECT_EQ(apu.cycle, 123456u);
    EXPECT_EQ(apu.music_volume, 128);
    EXPECT_EQ(apu.stereo, 1);
    EXPECT_EQ(apu.pulse1.length_counter, length);

    apu.sample_count = 100;
    // Moving the unit to another cycle also drops the samples not yet collected.
    apu_resync(unit, 999);
    EXPECT_EQ(apu.cycle, 999u);
    EXPECT_EQ(apu.sample_count, 0);
}

TEST_F(StoredState, OutputClockOutsideItsPeriodStartsAfresh)
{
    // A clock that could never reach the period's end would hold every sample
    // back and let the running count climb until it overflowed.
    for (double clock : {-1e300, 1e300, std::nan("")}) {
        apu_reset(unit);
        uint8_t image[APU_STATE_SIZE];
        std::memcpy(image, &apu, sizeof image);
        std::memcpy(image + offsetof(ApuState, sample_clock), &clock, sizeof clock);
        apu_restore(unit, image, 0);
        EXPECT_EQ(apu.sample_clock, 0.0) << clock;
        // The count covers left and right, hence the factor 2, and the tolerance is one stereo
        // frame.
        EXPECT_NEAR(double(run_frames(1).size()), 2 * FRAME_CYCLES / CYCLES_PER_SAMPLE, 2.0) << clock;
    }
}

TEST_F(StoredState, AnyBytesFromAFileRunWithoutFault)
{
    // Whole-record patterns and random fills; the sanitizers and the bounds
    // below catch any table index, counter or buffer position used unchecked.
    std::vector<std::vector<uint8_t>> images;
    for (uint8_t fill : {0x00, 0xFF, 0x7F, 0x80, 0x55})
        images.emplace_back(APU_STATE_SIZE, fill);
    // A fixed seed gives the same images and register values on each run, so a failure can be
    // repeated.
    std::mt19937 rng(5);
    for (int i = 0; i < 8; ++i) {
        std::vector<uint8_t> image(APU_STATE_SIZE);
        for (uint8_t& b : image)
            b = static_cast<uint8_t>(rng());
        images.push_back(image);
    }
    fetched.clear();
    for (const auto& image : images) {
        apu_restore(unit, image.data(), 0);
        // Must follow the restore, which puts the normal reader back.
        apu.dmc_reader = recording_reader;
        for (int f = 0; f < 2; ++f) {
            apu_run(unit, apu.cycle + FRAME_CYCLES);
            ASSERT_GE(apu.sample_count, 0);
            ASSERT_LE(apu.sample_count, OUTPUT_CAPACITY);
            apu.sample_count = 0;
        }
        apu_read_status(unit, apu.cycle);
        for (uint16_t reg = 0x4000; reg <= 0x4017; ++reg)
            write(reg, static_cast<uint8_t>(rng()));
        apu_run(unit, apu.cycle + 1000);
    }
    // Whatever address an image held, fetches have to stay in the upper half of the address space.
    for (uint16_t address : fetched)
        ASSERT_GE(address, 0x8000);
}

} // namespace

// The unit may run many cycles in one go; cycle by cycle it must come to the
// same state and the same samples, with sounding, silenced and frozen
// channels whose timers reload many times within one run.
using Batching = ApuTest;

TEST_F(Batching, LongRunsEqualSingleCycles)
{
    struct Write {
        uint16_t address;
        uint8_t value;
    };
    const std::vector<std::vector<Write>> setups = {
        {},  // power-on: every timer at period 0
        {{0x4015, 0x0F}, {0x4000, 0xBF}, {0x4002, 0x30}, {0x4003, 0x08}, {0x400C, 0x30}, {0x400E, 0x00},
         {0x400F, 0x08}, {0x4008, 0x00}, {0x400A, 0x05}, {0x400B, 0x08}},  // noise at volume 0, triangle frozen
        {{0x4015, 0x0F}, {0x4000, 0x9F}, {0x4002, 0x05}, {0x4003, 0x08}, {0x4004, 0x5F}, {0x4005, 0x87},
         {0x4006, 0xF0}, {0x4007, 0x0F}, {0x400E, 0x83}},  // pulse 1 too short to sound, pulse 2 swept out of range
        {{0x4015, 0x1F}, {0x4000, 0x7F}, {0x4002, 0x40}, {0x4003, 0xF8}, {0x4004, 0x3A}, {0x4006, 0x90},
         {0x4007, 0xF9}, {0x4008, 0xFF}, {0x400A, 0x30}, {0x400B, 0xF8}, {0x400C, 0x1F}, {0x400E, 0x04},
         {0x400F, 0xF8}, {0x4010, 0x4F}, {0x4013, 0xFF}, {0x4015, 0x1F}, {0x4017, 0x80}},  // everything playing
        {{0x4015, 0x08}, {0x400C, 0x30}, {0x400E, 0x80}, {0x400F, 0x08}},  // short-mode noise at volume 0
    };
    constexpr uint64_t CYCLES = 2 * FRAME_CYCLES;
    for (size_t k = 0; k < setups.size(); ++k) {
        SCOPED_TRACE(k);
        std::vector<uint8_t> states[2];
        std::vector<int16_t> samples[2];
        for (int single = 0; single < 2; ++single) {
            apu_reset(unit);
            for (const Write& w : setups[k])
                write(w.address, w.value);
            uint64_t end = apu.cycle + CYCLES;
            // The batched pass uses uneven runs of 1, 4, 13, 40, 121 cycles and so on, up to
            // 7,919, so their ends fall at varying points of the timers' periods.
            for (uint64_t step = 1; apu.cycle < end; step = single ? 1 : step * 3 % 7919 + 1) {
                // Capped at the end, so both passes stop on the same cycle and their states can be
                // compared.
                apu_run(unit, std::min(apu.cycle + step, end));
                samples[single].insert(samples[single].end(), apu.sample_buffer, apu.sample_buffer + apu.sample_count);
                apu.sample_count = 0;
            }
            // The whole record is compared byte for byte. Both passes use the same unit, so the
            // buffer address in it is equal too.
            const auto* bytes = reinterpret_cast<const uint8_t*>(&apu);
            states[single].assign(bytes, bytes + sizeof apu);
        }
        EXPECT_EQ(states[0], states[1]);
        EXPECT_EQ(samples[0], samples[1]);
        // Two frames give about 3,200 values; this keeps two empty outputs from passing as equal.
        EXPECT_GT(samples[0].size(), 3000u);
    }
}
