// Recording the output to a WAV file: 16-bit stereo PCM at 48,000 Hz. The
// header is written last, once the data size is known, and the file takes its
// name only when all of it was written, so a recording cut short by a failed
// write never claims data it lacks.
#pragma once

#include <cstdint>

#include "core/file_replace.h"

constexpr int WAV_HEADER_SIZE = 44;

// The most sample bytes a WAV file can say it holds: its RIFF size field,
// 36 + data size, is 32 bits, and the data ends on a whole stereo frame.
// About 6 h 12 min of sound.
constexpr uint32_t WAV_MAX_DATA_BYTES = (UINT32_MAX - 36) / 4 * 4;
// An hour of sound: 48,000 stereo frames of 4 bytes a second.
constexpr uint32_t WAV_BYTES_PER_HOUR = 48000u * 4u * 3600u;

struct WavWriter {
    ReplacingFile out;   // not open: not recording
    uint32_t values = 0; // 16-bit values written so far
    uint32_t max_data_bytes = WAV_MAX_DATA_BYTES;
    bool full = false;   // the file took all it can hold; later samples were left out
};

// The 44-byte header for `data_bytes` bytes of samples.
void wav_header(uint8_t out[WAV_HEADER_SIZE], uint32_t data_bytes);

// Opens `path` and positions it past the header. A file that cannot be opened
// leaves the writer not recording, and every later call does nothing.
bool wav_open(WavWriter& wav, const char* path);

// Appends interleaved values as they are, as far as the file can hold them:
// once it is full the recording stops there with every header field true,
// and `full` says so.
void wav_append(WavWriter& wav, const int16_t* values, int count);

// Writes the header and puts the file in place. False when not recording or
// when any write failed; the file at the path is then as it was before.
bool wav_close(WavWriter& wav);
