/*
 * Records the audio unit's output into WAV files and reads those files back from disk, so the
 * checks see the stored bytes rather than the writer's state. Registers are set either directly
 * through the fixture, after which record runs the unit alone, or by a small program that
 * record_program runs on an emulated CPU. Both append the samples one frame at a time, empty the
 * sample buffer after each append and close the writer before reading. parse_wav then checks the
 * header and yields the left channel, from which length, loudness and pitch are measured.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "audio/wav.h"
#include "core/console.h"
#include "core/cpu.h"
#include "tests/support/rom_builder.h"
#include "tests/audio/audio_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/write_faults.h"

namespace {

// In a folder of this test process's own: test runs in other checkouts on
// the same machine use the same file names.
std::string temp_path(const char* name)
{
    // Made on the first call and kept for the process, so later names land in the same folder.
    static const std::filesystem::path dir = make_temp_dir("wav");
    return (dir / name).string();
}

std::vector<uint8_t> read_file(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened reads as empty, which parse_wav then reports as shorter than a
    // header.
    if (!f)
        return bytes;
    uint8_t buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    return bytes;
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at)
{
    // The top byte is widened first: as a plain int, a value of 0x80 or more shifted by 24 would
    // not fit. The caller keeps at + 3 inside the vector.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t{b[at + 3]} << 24;
}
uint16_t le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

// Checks the header against the file and returns the left channel.
std::vector<int16_t> parse_wav(const std::vector<uint8_t>& file)
{
    EXPECT_GE(file.size(), 44u);
    // The expectation above only records a failure and carries on, so this return is what keeps
    // the header reads inside the vector.
    if (file.size() < 44)
        return {};
    EXPECT_EQ(std::memcmp(file.data(), "RIFF", 4), 0);
    EXPECT_EQ(le32(file, 4), file.size() - 8);
    EXPECT_EQ(std::memcmp(file.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(le32(file, 16), 16u);
    EXPECT_EQ(le16(file, 20), 1);
    EXPECT_EQ(le16(file, 22), 2);
    EXPECT_EQ(le32(file, 24), 48000u);
    // 48000 stereo frames a second of 2 channels times 2 bytes make 192000 bytes, and the frame
    // size checked next is those 4 bytes.
    EXPECT_EQ(le32(file, 28), 192000u);
    EXPECT_EQ(le16(file, 32), 4);
    EXPECT_EQ(le16(file, 34), 16);
    EXPECT_EQ(std::memcmp(file.data() + 36, "data", 4), 0);
    EXPECT_EQ(le32(file, 40), file.size() - 44);
    std::vector<int16_t> left;
    // Each step skips the right channel's two bytes, and an incomplete frame at the end is left
    // out.
    for (size_t at = 44; at + 3 < file.size(); at += 4)
        left.push_back(static_cast<int16_t>(le16(file, at)));
    return left;
}

// Records `frames` emulated frames of the running unit into a WAV file and
// returns the file's left channel.
std::vector<int16_t> record(AudioUnit& unit, const std::string& path, int frames)
{
    ApuState& apu = unit.apu;
    WavWriter wav;
    EXPECT_TRUE(wav_open(wav, path.c_str()));
    for (int f = 0; f < frames; ++f) {
        // The target counts on from the cycle the unit has reached, so a second recording
        // continues the sound instead of starting over.
        apu_run(unit, apu.cycle + FRAME_CYCLES);
        wav_append(wav, apu.sample_buffer, apu.sample_count);
        // Emptying the buffer is left to the caller; these samples are already written and must
        // not be appended again with the next frame.
        apu.sample_count = 0;
    }
    wav_close(wav);
    return parse_wav(read_file(path));
}

// Frequency of a periodic signal from its rising crossings, with hysteresis
// against the small ripples that filtering leaves near zero.
double measure_frequency(const std::vector<int16_t>& samples, size_t skip)
{
    int peak = 0;
    for (size_t i = skip; i < samples.size(); ++i)
        peak = std::max(peak, std::abs(int{samples[i]}));
    // A rise counts above a quarter of the peak and the next one only after a fall below the
    // negative quarter. With a peak of 8000, ripples between -2000 and 2000 change nothing.
    int threshold = peak / 4;
    bool high = false;
    long first = -1, last = -1, rises = 0;
    for (size_t i = skip; i < samples.size(); ++i) {
        if (!high && samples[i] > threshold) {
            high = true;
            if (first < 0)
                first = static_cast<long>(i);
            last = static_cast<long>(i);
            ++rises;
        } else if (high && samples[i] < -threshold) {
            high = false;
        }
    }
    // A single rise encloses no whole period, and the division below would be by zero.
    if (rises < 2)
        return 0.0;
    // The rises enclose one period fewer than their number: rises at samples 100, 200 and 300 give
    // 2 * 48000 / 200 = 480 Hz.
    return (rises - 1) * 48000.0 / static_cast<double>(last - first);
}

using Wav = ApuTest;

TEST_F(Wav, SixtyFramesHoldAbout47900StereoFramesWithMatchingHeader)
{
    write(0x4015, 0x01);
    write(0x4000, 0xBF);
    // The low byte 0xFD with zero high bits makes a period of 253, about 1789773 / (16 * 254) =
    // 440 Hz.
    write(0x4002, 0xFD);
    write(0x4003, 0xF8);
    std::string path = temp_path("pimbly_sixty.wav");
    std::vector<int16_t> left = record(unit, path, 60);
    EXPECT_NEAR(static_cast<double>(left.size()), 60 * FRAME_CYCLES / CYCLES_PER_SAMPLE, 2.0);
    // The bound above is built from the shared constants and would move along with them; this
    // fixed number notices when the constants themselves change.
    EXPECT_NEAR(static_cast<double>(left.size()), 47900, 100);
    EXPECT_GT(peak(left), 1000);
    std::remove(path.c_str());
}

TEST_F(Wav, EmptyRunStillGivesAValidFile)
{
    std::string path = temp_path("pimbly_empty.wav");
    std::vector<int16_t> left = record(unit, path, 0);
    EXPECT_TRUE(left.empty());
    // The header alone, in which parse_wav has already found a RIFF size of 36 and a data size of
    // 0.
    EXPECT_EQ(read_file(path).size(), 44u);
    std::remove(path.c_str());
}

TEST_F(Wav, UnopenableFileRecordsNothing)
{
    WavWriter wav;
    EXPECT_FALSE(wav_open(wav, "/nonexistent-dir/x/out.wav"));
    int16_t values[4] = {1, 2, 3, 4};
    // A writer whose open failed still accepts append and close, so callers such as record need no
    // branch for it; the count staying at zero shows that nothing was taken.
    wav_append(wav, values, 4);
    wav_close(wav);
    EXPECT_EQ(wav.values, 0u);
}

TEST_F(Wav, RecordingCutShortByAFailedWriteLeavesTheOldFile)
{
    std::string path = temp_path("pimbly_cut.wav");
    const std::vector<int16_t> old = record(unit, path, 2);
    ASSERT_FALSE(old.empty());
    const std::vector<uint8_t> old_file = read_file(path);
    // The statement runs in a child process, so the file size limit and the _exit do not touch the
    // test runner.
    EXPECT_EXIT(
        {
            limit_file_size(50000);
            WavWriter wav;
            bool opened = wav_open(wav, path.c_str());
            for (int f = 0; f < 60; ++f) {
                // Sixty frames need roughly 190000 bytes, so the limit of 50000 is hit around the
                // sixteenth. The loop keeps appending regardless, and the failure is read from the
                // result of wav_close.
                apu_run(unit, apu.cycle + FRAME_CYCLES);
                wav_append(wav, apu.sample_buffer, apu.sample_count);
                apu.sample_count = 0;
            }
            fprintf(stderr, "opened=%d closed=%d\n", opened, wav_close(wav));
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "opened=1 closed=0\n");
    EXPECT_EQ(read_file(path), old_file);
    std::remove(path.c_str());
}

TEST_F(Wav, ValuesAreStoredLittleEndianAsGiven)
{
    std::string path = temp_path("pimbly_values.wav");
    WavWriter wav;
    ASSERT_TRUE(wav_open(wav, path.c_str()));
    const int16_t values[4] = {0x1234, -2, 32767, -32768};
    // The count is in single 16-bit values, not stereo frames: four values are two frames, or 8
    // bytes after the 44 of the header.
    wav_append(wav, values, 4);
    wav_close(wav);
    std::vector<uint8_t> file = read_file(path);
    ASSERT_EQ(file.size(), 52u);
    const uint8_t expected[8] = {0x34, 0x12, 0xFE, 0xFF, 0xFF, 0x7F, 0x00, 0x80};
    EXPECT_EQ(std::memcmp(file.data() + 44, expected, 8), 0);
    EXPECT_EQ(le32(file, 40), 8u);
    std::remove(path.c_str());
}

struct RegisterWrite {
    uint16_t address;
    uint8_t value;
};

// A cartridge whose program writes the given registers and then loops; the
// CPU runs it frame by frame with the unit on the bus, as the player does,
// and the recording's left channel comes back.
std::vector<int16_t> record_program(AudioUnit& unit, const std::vector<RegisterWrite>& writes, const std::string& path,
                                    int frames)
{
    ApuState& apu = unit.apu;
    RomSpec spec;
    spec.mapper = 0;
    std::vector<uint8_t> image = build_rom(spec);
    std::vector<uint8_t> code;
    for (const RegisterWrite& w : writes) {
        // LDA immediate and STA absolute, five bytes for each write, with the address low byte
        // first.
        const uint8_t lda_sta[] = {0xA9, w.value, 0x8D, static_cast<uint8_t>(w.address),
                                   static_cast<uint8_t>(w.address >> 8)};
        code.insert(code.end(), std::begin(lda_sta), std::end(lda_sta));
    }
    // The closing jump targets itself: after five writes, 25 bytes, it sits at $E019 and reads JMP
    // $E019.
    uint16_t loop = static_cast<uint16_t>(0xE000 + code.size());
    code.insert(code.end(), {0x4C, static_cast<uint8_t>(loop), static_cast<uint8_t>(loop >> 8)});
    // PRG offset 0x6000 is what the CPU sees at $E000, with 32 KiB of PRG mapped from $8000 up.
    std::copy(code.begin(), code.end(), image.begin() + static_cast<long>(prg_at(spec, 0x6000)));
    set_vectors(image, spec, 0xE000);

    // The console reads PRG from the image while it runs, so the image is declared earlier and
    // outlives it.
    std::unique_ptr<Console, void (*)(Console*)> console(create(), destroy);
    EXPECT_TRUE(load(console.get(), image.data(), image.size()));
    // The unit goes on the bus before the first frame, since the program makes its register writes
    // right after reset.
    apu_install(unit, console.get(), GAME_SOUND_CODE);

    WavWriter wav;
    EXPECT_TRUE(wav_open(wav, path.c_str()));
    for (int f = 0; f < frames; ++f) {
        EXPECT_TRUE(run_frame(console.get()));
        // The CPU goes first and the unit then catches up to the console's cycle count, unlike in
        // record, where the unit's own cycle sets the pace.
        apu_run(unit, console->cycles);
        wav_append(wav, apu.sample_buffer, apu.sample_count);
        apu.sample_count = 0;
    }
    wav_close(wav);
    return parse_wav(read_file(path));
}

// The pitch heard in the recording, against the hardware's formula.
TEST_F(Wav, ProgramPlayingPulseOrTriangleGivesItsPitchInTheRecording)
{
    struct Case {
        bool triangle;
        uint16_t period;
    };
    const Case cases[] = {
        {false, 20}, {false, 200}, {false, 1500}, {true, 30}, {true, 300}, {true, 1200},
    };
    std::string path = temp_path("pimbly_pitch.wav");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.triangle ? "triangle " : "pulse ") << c.period);
        uint8_t low = c.period & 0xFF;
        uint8_t high = static_cast<uint8_t>(0xF8 | (c.period >> 8));
        std::vector<RegisterWrite> writes;
        // The enable in $4015 comes first because the write to a channel's last register loads its
        // length counter only while the channel is enabled.
        if (c.triangle)
            writes = {{0x4015, 0x04}, {0x4008, 0xFF}, {0x400A, low}, {0x400B, high}};
        else  // negate keeps the sweep target in range for long periods
            writes = {{0x4015, 0x01}, {0x4000, 0xBF}, {0x4001, 0x08}, {0x4002, low}, {0x4003, high}};
        std::vector<int16_t> left = record_program(unit, writes, path, 90);
        // The triangle takes 32 timer steps for one wave and the pulse 16: period 300 gives about
        // 186 Hz on the triangle, period 200 about 557 Hz on the pulse.
        double expected = 1789773.0 / ((c.triangle ? 32 : 16) * (c.period + 1.0));
        // The first 9600 samples, a fifth of a second, are skipped to leave out the start of the
        // sound. The rest still holds about 60 waves of the lowest pitch here, near 47 Hz, enough
        // for the one percent margin.
        EXPECT_NEAR(measure_frequency(left, 9600), expected, expected * 0.01);
    }
    std::remove(path.c_str());
}

} // namespace
