// Recording the output to a WAV file: 16-bit stereo PCM at 48,000 Hz. The
// header is written last, once the data size is known.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int WAV_HEADER_SIZE = 44;

struct WavWriter {
    FILE* file;        // null: not recording
    uint32_t values;   // 16-bit values written so far
};

// The 44-byte header for `data_bytes` bytes of samples.
void wav_header(uint8_t out[WAV_HEADER_SIZE], uint32_t data_bytes);

// Opens `path` and positions it past the header. A file that cannot be opened
// leaves the writer not recording, and every later call does nothing.
bool wav_open(WavWriter& wav, const char* path);

// Appends interleaved values as they are.
void wav_append(WavWriter& wav, const int16_t* values, int count);

// Writes the header and closes the file.
void wav_close(WavWriter& wav);
