// FFmpeg helpers shared by the video-file and bitmap layers (platform only).
#pragma once

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

// FFmpeg's libraries are opened when the first video is, not with the
// program: they bring some hundred libraries more with them, a tenth of a
// second at every start, and only the videos need them. The calls this
// layer makes go through this table.
struct Sys_FFmpegCalls {
    decltype(&::av_frame_alloc) av_frame_alloc;
    decltype(&::av_frame_free) av_frame_free;
    decltype(&::av_frame_get_buffer) av_frame_get_buffer;
    decltype(&::av_frame_unref) av_frame_unref;
    decltype(&::av_image_check_size) av_image_check_size;
    decltype(&::av_log_get_level) av_log_get_level;
    decltype(&::av_log_set_level) av_log_set_level;
    decltype(&::av_rescale_q) av_rescale_q;
    decltype(&::av_rescale_rnd) av_rescale_rnd;
    decltype(&::av_packet_alloc) av_packet_alloc;
    decltype(&::av_packet_free) av_packet_free;
    decltype(&::av_packet_unref) av_packet_unref;
    decltype(&::avcodec_alloc_context3) avcodec_alloc_context3;
    decltype(&::avcodec_find_decoder) avcodec_find_decoder;
    decltype(&::avcodec_flush_buffers) avcodec_flush_buffers;
    decltype(&::avcodec_free_context) avcodec_free_context;
    decltype(&::avcodec_open2) avcodec_open2;
    decltype(&::avcodec_parameters_to_context) avcodec_parameters_to_context;
    decltype(&::avcodec_receive_frame) avcodec_receive_frame;
    decltype(&::avcodec_send_packet) avcodec_send_packet;
    decltype(&::av_read_frame) av_read_frame;
    decltype(&::av_seek_frame) av_seek_frame;
    decltype(&::avformat_close_input) avformat_close_input;
    decltype(&::avformat_find_stream_info) avformat_find_stream_info;
    decltype(&::avformat_open_input) avformat_open_input;
    decltype(&::sws_freeContext) sws_freeContext;
    decltype(&::sws_getCachedContext) sws_getCachedContext;
    decltype(&::sws_scale) sws_scale;
};

// Opens the libraries at the first call; null when one of them or of the
// calls is missing (said once on standard error, and videos stay closed).
const Sys_FFmpegCalls* Sys_LoadFFmpeg();
bool Sys_FFmpegLoaded();
// The table, for code behind an FFmpeg object, which exists only once it loaded.
inline const Sys_FFmpegCalls& FF() { return *Sys_LoadFFmpeg(); }

// A zero-filled blue, green, red picture in FFmpeg's padded, aligned buffers,
// or null. swscale reads and writes past the ends of rows, so its pictures
// live here, never in a bitmap's exact rows; zero-filled, the bytes it reads
// beyond the picture are defined.
inline AVFrame* Sys_NewScratchPicture(int width, int height) {
    const Sys_FFmpegCalls* ff = Sys_LoadFFmpeg();
    if (!ff)
        return nullptr;
    AVFrame* picture = ff->av_frame_alloc();
    if (!picture)
        return nullptr;
    picture->format = AV_PIX_FMT_BGR24;
    picture->width = width;
    picture->height = height;
    if (ff->av_frame_get_buffer(picture, 0) < 0) {
        ff->av_frame_free(&picture);
        return nullptr;
    }
    memset(picture->buf[0]->data, 0, picture->buf[0]->size);
    return picture;
}
