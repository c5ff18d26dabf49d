/*
 * Encodes pictures and sound with FFmpeg and muxes them as MP4 into a replacement file that takes
 * the target's place only at a successful close. open_video builds the whole chain or nothing,
 * add_video_frame then runs once per picture, and close_video drains both encoders, writes the
 * trailer and frees everything. Sound waits in pending until it fills an encoder frame, and both
 * streams reach the muxer through encode. The first failure sets failed, after which frames are
 * refused and the close gives the file up.
 */
#include "present/video_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>
#include <vector>

#include "audio/mixer.h"
#include "core/file_replace.h"

namespace {

constexpr int IO_BUFFER_SIZE = 1 << 16;

} // namespace

// Pointers start null so that free_video can release an object at whatever stage open_video left
// it. Its address is also the I/O callbacks' opaque pointer, so it must not move while io exists.
struct VideoFile {
    ReplacingFile file;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* picture_codec = nullptr;
    AVCodecContext* sound_codec = nullptr;
    AVStream* picture_stream = nullptr;
    AVStream* sound_stream = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;
    int width = 0, height = 0;
    int64_t frames = 0;
    int64_t sound_pts = 0;            // samples handed to the sound encoder
    std::vector<float> pending[2];    // samples waiting for a whole encoder frame
    bool failed = false;
};

namespace {

int write_bytes(void* opaque, uint8_t* bytes, int size)
{
    FILE* file = static_cast<VideoFile*>(opaque)->file.file;
    return fwrite(bytes, 1, size_t(size), file) == size_t(size) ? size : AVERROR(EIO);
}

int64_t seek_bytes(void* opaque, int64_t offset, int whence)
{
    FILE* file = static_cast<VideoFile*>(opaque)->file.file;
    // FFmpeg asks for the file's size this way; a negative answer means it is not available.
    if (whence == AVSEEK_SIZE)
        return -1;
    // AVSEEK_FORCE is an FFmpeg flag bit that fseeko does not know, so it is masked off.
    return fseeko(file, offset, whence & ~AVSEEK_FORCE) == 0 ? ftello(file) : AVERROR(EIO);
}

// Sends one frame (null: the end) and writes every packet that comes out.
bool encode(VideoFile& v, AVCodecContext* codec, AVStream* stream, AVFrame* frame)
{
    if (avcodec_send_frame(codec, frame) < 0)
        return false;
    // One frame can yield no packet or several. EAGAIN means the encoder wants more input, EOF
    // that it is drained after the null frame; both are success.
    for (;;) {
        const int got = avcodec_receive_packet(codec, v.packet);
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            return true;
        if (got < 0)
            return false;
        // Encoder times count in the codec's time base, but the muxer may have chosen another for
        // the stream when the header was written.
        av_packet_rescale_ts(v.packet, codec->time_base, stream->time_base);
        v.packet->stream_index = stream->index;
        if (av_interleaved_write_frame(v.format, v.packet) < 0)
            return false;
    }
}

// Encodes whole encoder frames of the pending sound; with `last`, the rest too.
bool encode_sound(VideoFile& v, bool last)
{
    const size_t size = size_t(v.sound_codec->frame_size);
    // With 1024-sample encoder frames and 1600 samples pending, one full frame goes out and 576
    // samples stay; with `last` they follow as a short final frame.
    while (v.pending[0].size() >= size || (last && !v.pending[0].empty())) {
        const size_t n = std::min(size, v.pending[0].size());
        // The encoder may still hold a reference to the previous frame's buffers; this makes a
        // private copy then, so its input is not overwritten.
        if (av_frame_make_writable(v.sound) < 0)
            return false;
        v.sound->nb_samples = int(n);
        for (int c = 0; c < 2; ++c) {
            std::copy_n(v.pending[c].begin(), n, reinterpret_cast<float*>(v.sound->data[c]));
            v.pending[c].erase(v.pending[c].begin(), v.pending[c].begin() + std::ptrdiff_t(n));
        }
        v.sound->pts = v.sound_pts;
        v.sound_pts += int64_t(n);
        if (!encode(v, v.sound_codec, v.sound_stream, v.sound))
            return false;
    }
    return true;
}

AVCodecContext* open_picture_codec(int width, int height)
{
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec)
        codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    AVCodecContext* c = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!c)
        return nullptr;
    c->width = width;
    c->height = height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one frame, so the plain frame number serves as pts.
    c->time_base = {VIDEO_RATE_DENOMINATOR, VIDEO_RATE_NUMERATOR};
    c->framerate = {VIDEO_RATE_NUMERATOR, VIDEO_RATE_DENOMINATOR};
    c->gop_size = 120;
    c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // An encoder other than libx264 may not know these options; the results are ignored so that it
    // can still open.
    av_opt_set(c->priv_data, "preset", "veryfast", 0);
    av_opt_set(c->priv_data, "crf", "18", 0);
    if (avcodec_open2(c, codec, nullptr) < 0)
        avcodec_free_context(&c);
    return c;
}

AVCodecContext* open_sound_codec()
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    AVCodecContext* c = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!c)
        return nullptr;
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->sample_rate = OUTPUT_RATE;
    av_channel_layout_default(&c->ch_layout, 2);
    c->bit_rate = 192000;
    c->time_base = {1, OUTPUT_RATE};
    c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(c, codec, nullptr) < 0)
        avcodec_free_context(&c);
    return c;
}

// Also takes a partly built object, as open_video calls it on each failure: FFmpeg's free
// functions used here accept null, and the other members are checked first.
void free_video(VideoFile* v)
{
    sws_freeContext(v->scaler);
    av_frame_free(&v->picture);
    av_frame_free(&v->sound);
    av_packet_free(&v->packet);
    avcodec_free_context(&v->picture_codec);
    avcodec_free_context(&v->sound_codec);
    if (v->format)
        avformat_free_context(v->format);
    // Custom I/O is not freed with the format context. The buffer is released through io because
    // FFmpeg may have replaced the one first given.
    if (v->io) {
        av_freep(&v->io->buffer);
        avio_context_free(&v->io);
    }
    if (v->file.file)
        discard_replacing(v->file);
    delete v;
}

AVStream* add_stream(AVFormatContext* format, const AVCodecContext* codec)
{
    AVStream* stream = avformat_new_stream(format, nullptr);
    if (stream && avcodec_parameters_from_context(stream->codecpar, codec) >= 0) {
        stream->time_base = codec->time_base;
        return stream;
    }
    return nullptr;
}

} // namespace

VideoFile* open_video(const char* path, int width, int height, std::string& error)
{
    // The encoders describe every run on standard error; only their errors are wanted.
    av_log_set_level(AV_LOG_ERROR);
    auto* v = new VideoFile;
    v->width = width;
    v->height = height;
    if (!open_replacing(v->file, path)) {
        error = std::string("Couldn't write ") + path + ": check that its folder exists and can be written.";
        free_video(v);
        return nullptr;
    }
    auto* buffer = static_cast<uint8_t*>(av_malloc(IO_BUFFER_SIZE));
    v->io = buffer ? avio_alloc_context(buffer, IO_BUFFER_SIZE, 1, v, nullptr, write_bytes, seek_bytes) : nullptr;
    // When the I/O context could not be made, the buffer still has no other owner.
    if (!v->io)
        av_free(buffer);
    v->picture_codec = open_picture_codec(width, height);
    v->sound_codec = open_sound_codec();
    v->picture = av_frame_alloc();
    v->sound = av_frame_alloc();
    v->packet = av_packet_alloc();
    // BGR0 names bytes in memory order, which is how 0x00RRGGBB words lie on a little-endian
    // machine.
    v->scaler = sws_getContext(width, height, AV_PIX_FMT_BGR0, width, height, AV_PIX_FMT_YUV420P, SWS_POINT, nullptr,
                               nullptr, nullptr);
    bool ok = v->io && v->picture_codec && v->sound_codec && v->picture && v->sound && v->packet && v->scaler &&
              avformat_alloc_output_context2(&v->format, nullptr, "mp4", nullptr) >= 0;
    if (ok) {
        v->format->pb = v->io;
        v->format->flags |= AVFMT_FLAG_CUSTOM_IO;
        v->picture_stream = add_stream(v->format, v->picture_codec);
        v->sound_stream = add_stream(v->format, v->sound_codec);
        v->picture->format = AV_PIX_FMT_YUV420P;
        v->picture->width = width;
        v->picture->height = height;
        v->sound->format = AV_SAMPLE_FMT_FLTP;
        v->sound->sample_rate = OUTPUT_RATE;
        v->sound->nb_samples = v->sound_codec->frame_size;
        // The order matters: av_frame_get_buffer needs the formats and sizes set above and the
        // sound's channel layout, and the header needs both streams added.
        ok = v->picture_stream && v->sound_stream &&
             av_channel_layout_copy(&v->sound->ch_layout, &v->sound_codec->ch_layout) >= 0 &&
             av_frame_get_buffer(v->picture, 0) >= 0 && av_frame_get_buffer(v->sound, 0) >= 0 &&
             avformat_write_header(v->format, nullptr) >= 0;
    }
    if (!ok) {
        error = std::string("Couldn't make the video ") + path + ": the H.264 or AAC encoder would not start.";
        free_video(v);
        return nullptr;
    }
    return v;
}

bool add_video_frame(VideoFile* v, const uint32_t* pixels, const int16_t* samples, int count)
{
    if (v->failed)
        return false;
    const uint8_t* planes[1] = {reinterpret_cast<const uint8_t*>(pixels)};
    const int strides[1] = {v->width * 4};
    bool ok = av_frame_make_writable(v->picture) >= 0 &&
              sws_scale(v->scaler, planes, strides, 0, v->height, v->picture->data, v->picture->linesize) == v->height;
    v->picture->pts = v->frames++;
    ok = ok && encode(*v, v->picture_codec, v->picture_stream, v->picture);
    // Takes whole left/right pairs; an unpaired last value is dropped. Dividing by 32768 maps
    // -32768 to -1.0 and 16384 to 0.5.
    for (int i = 0; i + 1 < count; i += 2) {
        v->pending[0].push_back(float(samples[i]) / 32768.0f);
        v->pending[1].push_back(float(samples[i + 1]) / 32768.0f);
    }
    ok = ok && encode_sound(*v, false);
    v->failed = !ok;
    return ok;
}

int64_t video_frames(const VideoFile* v) { return v->frames; }

bool close_video(VideoFile* v)
{
    // The held-back sound must go in before the sound encoder gets its null frame, which ends its
    // input; the trailer follows once both encoders are drained. A failure skips the remaining
    // steps.
    bool ok = !v->failed && encode(*v, v->picture_codec, v->picture_stream, nullptr) && encode_sound(*v, true) &&
              encode(*v, v->sound_codec, v->sound_stream, nullptr) && av_write_trailer(v->format) >= 0;
    if (ok) {
        // Bytes still in the I/O buffer must reach write_bytes before the file is put in place,
        // and a failed write shows in io->error.
        avio_flush(v->io);
        ok = v->io->error >= 0 && commit_replacing(v->file);
    }
    free_video(v);
    return ok;
}
