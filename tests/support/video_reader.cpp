/*
 * Opens a media file, notes the parameters of its video and audio streams, then decodes the
 * packets in file order to count pictures and samples. Setup gives each usable stream a decoder in
 * a slot matching its stream index, and the packet loop routes by that index. One lambda collects
 * decoded frames both during reading and in the final flush, so the running totals continue across
 * the two.
 */
#include "tests/support/video_reader.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

VideoFacts read_video(const std::filesystem::path& path, double rate)
{
    VideoFacts facts;
    facts.rate = rate;
    AVFormatContext* format = nullptr;
    // A failed open leaves no context to close, unlike a failure in the next step.
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return facts;
    if (avformat_find_stream_info(format, nullptr) < 0) {
        avformat_close_input(&format);
        return facts;
    }
    facts.opened = true;
    AVCodecContext* decoders[8] = {};
    // Bounds every index into decoders; packets of later streams are skipped.
    const unsigned streams = format->nb_streams < 8 ? format->nb_streams : 8;
    int64_t first_pts = -1;
    AVRational picture_base{1, 1};
    for (unsigned i = 0; i < streams; ++i) {
        const AVCodecParameters* p = format->streams[i]->codecpar;
        if (p->codec_type == AVMEDIA_TYPE_VIDEO) {
            ++facts.picture_streams;
            facts.h264 = p->codec_id == AV_CODEC_ID_H264;
            facts.width = p->width;
            facts.height = p->height;
            picture_base = format->streams[i]->time_base;
        } else if (p->codec_type == AVMEDIA_TYPE_AUDIO) {
            ++facts.sound_streams;
            facts.aac = p->codec_id == AV_CODEC_ID_AAC;
            facts.sound_rate = p->sample_rate;
            facts.sound_channels = p->ch_layout.nb_channels;
        } else {
            continue;
        }
        const AVCodec* codec = avcodec_find_decoder(p->codec_id);
        decoders[i] = codec ? avcodec_alloc_context3(codec) : nullptr;
        // A decoder that fails to open is freed and its slot becomes null, so the stream is still
        // described but adds no frames or samples.
        if (decoders[i] && (avcodec_parameters_to_context(decoders[i], p) < 0 || avcodec_open2(decoders[i], codec, nullptr) < 0))
            avcodec_free_context(&decoders[i]);
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto drain = [&](unsigned i) {
        while (avcodec_receive_frame(decoders[i], frame) >= 0) {
            if (decoders[i]->codec_type == AVMEDIA_TYPE_VIDEO) {
                if (first_pts < 0)
                    first_pts = frame->best_effort_timestamp;
                const double time = double(frame->best_effort_timestamp - first_pts) * av_q2d(picture_base);
                // frames is still the zero-based number of this picture. With time base 1/15360
                // and rate 60, the third picture at offset 512 gives 1/30 s against 2/60, so no
                // error, and picture_seconds becomes 0.05.
                facts.worst_time_error = std::max(facts.worst_time_error, std::abs(time - double(facts.frames) / rate));
                facts.picture_seconds = time + 1.0 / rate;
                ++facts.frames;
            } else {
                facts.sound_samples += frame->nb_samples;
            }
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        const unsigned i = unsigned(packet->stream_index);
        if (i < streams && decoders[i] && avcodec_send_packet(decoders[i], packet) >= 0)
            drain(i);
        av_packet_unref(packet);
    }
    // A null packet starts the flush: decoders may hold frames back, and without this the last
    // ones would be missing from the totals.
    for (unsigned i = 0; i < streams; ++i)
        if (decoders[i] && avcodec_send_packet(decoders[i], nullptr) >= 0)
            drain(i);
    av_frame_free(&frame);
    av_packet_free(&packet);
    for (AVCodecContext*& d : decoders)
        avcodec_free_context(&d);
    avformat_close_input(&format);
    return facts;
}
