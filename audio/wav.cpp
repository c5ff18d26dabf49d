/*
 * Streams 16-bit stereo samples to disk behind a gap left for the header, which is filled in at
 * the end. Opening seeks past that gap, appending writes on from there and counts the values, and
 * closing turns the count into byte sizes, seeks back to the start and writes the header before
 * the file is committed. A failed seek discards the file instead.
 */
#include "audio/wav.h"

#include <cstdio>
#include <cstring>

#include "audio/mixer.h"

namespace {

constexpr int CHANNELS = 2;
constexpr int BYTES_PER_VALUE = 2;

void put16(uint8_t* p, uint32_t v)
{
    // Low byte first whatever the host's byte order, as WAV requires.
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void put32(uint8_t* p, uint32_t v)
{
    put16(p, v & 0xFFFF);
    put16(p + 2, v >> 16);
}

} // namespace

void wav_header(uint8_t out[WAV_HEADER_SIZE], uint32_t data_bytes)
{
    std::memcpy(out, "RIFF", 4);
    // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes, hence 36 plus
    // the data.
    put32(out + 4, 36 + data_bytes);
    std::memcpy(out + 8, "WAVEfmt ", 8);
    put32(out + 16, 16);
    put16(out + 20, 1);
    put16(out + 22, CHANNELS);
    put32(out + 24, OUTPUT_RATE);
    put32(out + 28, OUTPUT_RATE * CHANNELS * BYTES_PER_VALUE);
    put16(out + 32, CHANNELS * BYTES_PER_VALUE);
    put16(out + 34, 8 * BYTES_PER_VALUE);
    std::memcpy(out + 36, "data", 4);
    put32(out + 40, data_bytes);
}

bool wav_open(WavWriter& wav, const char* path)
{
    wav.values = 0;
    wav.full = false;
    if (!open_replacing(wav.out, path))
        return false;
    if (std::fseek(wav.out.file, WAV_HEADER_SIZE, SEEK_SET) != 0) {
        discard_replacing(wav.out);
        return false;
    }
    return true;
}

void wav_append(WavWriter& wav, const int16_t* values, int count)
{
    // After a failed write the recording is lost anyway; writing on would
    // only fill the disk further.
    if (!wav.out.file || std::ferror(wav.out.file))
        return;
    // Counted in values and rounded down to a whole stereo pair: 10 bytes left give 5 values, so 4
    // are taken.
    const uint32_t room = (wav.max_data_bytes - wav.values * BYTES_PER_VALUE) / BYTES_PER_VALUE / CHANNELS * CHANNELS;
    if (uint32_t(count) > room) {
        count = int(room);
        wav.full = true;
    }
    uint8_t bytes[OUTPUT_CAPACITY * BYTES_PER_VALUE];
    while (count > 0) {
        int chunk = count < OUTPUT_CAPACITY ? count : OUTPUT_CAPACITY;
        for (int i = 0; i < chunk; ++i)
            put16(bytes + i * BYTES_PER_VALUE, static_cast<uint16_t>(values[i]));
        std::fwrite(bytes, BYTES_PER_VALUE, chunk, wav.out.file);
        wav.values += chunk;
        values += chunk;
        count -= chunk;
    }
}

bool wav_close(WavWriter& wav)
{
    if (!wav.out.file)
        return false;
    uint8_t header[WAV_HEADER_SIZE];
    wav_header(header, wav.values * BYTES_PER_VALUE);
    if (std::fseek(wav.out.file, 0, SEEK_SET) != 0) {
        discard_replacing(wav.out);
        return false;
    }
    std::fwrite(header, 1, sizeof header, wav.out.file);
    return commit_replacing(wav.out);
}
