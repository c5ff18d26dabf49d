// MP4 files of the shown picture and its sound: H.264 pictures and AAC sound
// through FFmpeg's libraries, written to a temporary beside the target and
// renamed into place only when the whole file is written.
#pragma once

#include <cstdint>
#include <string>

// The game's frame rate as a fraction, 60.0988 Hz: every frame's time is its
// number times 10000/600988 s, and the sound's is its sample count over
// 48000, so over any length neither drifts from the other.
constexpr int VIDEO_RATE_NUMERATOR = 600988;
constexpr int VIDEO_RATE_DENOMINATOR = 10000;

struct VideoFile;

// Opens `path` for pictures of width x height (both even) and 48 kHz stereo
// sound. Null, with `error` in plain words, when it cannot.
VideoFile* open_video(const char* path, int width, int height, std::string& error);

// One frame's picture, 0x00RRGGBB words of the size opened with, and the
// sound queued with it: `count` interleaved left/right values. False when
// the encoder failed; the file is then given up at the close.
bool add_video_frame(VideoFile* video, const uint32_t* pixels, const int16_t* samples, int count);

// Frames added so far.
int64_t video_frames(const VideoFile* video);

// Ends the streams and puts the file in place. False, keeping nothing, when
// any step failed. Always frees `video`.
bool close_video(VideoFile* video);
