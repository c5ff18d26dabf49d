// Reads video files the player wrote back with FFmpeg's libraries: what the
// streams are and what decoding them gives.
#pragma once

#include <cstdint>
#include <filesystem>

struct VideoFacts {
    bool opened = false;
    int picture_streams = 0, sound_streams = 0;
    bool h264 = false, aac = false;
    int width = 0, height = 0;
    int64_t frames = 0;         // pictures decoded
    double picture_seconds = 0; // from the first picture's time to the last's plus one frame at `rate`
    double rate = 0;            // the frame rate the times are checked against
    double worst_time_error = 0; // seconds between a picture's time and its number over `rate`, at most
    int64_t sound_samples = 0;  // per channel, decoded
    int sound_rate = 0, sound_channels = 0;
};

VideoFacts read_video(const std::filesystem::path& path, double rate);
