#include "sys_video.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "sys_ffmpeg.h"
#include "sys_files.h"

extern "C" {
#include <libavutil/common.h>
}

struct Sys_VideoStream {
    AVFormatContext* format = nullptr;
    AVStream* stream = nullptr;
    AVRational frameTime{0, 1};  // seconds per frame
    int64_t firstTimestamp = 0;  // of frame 0, in the stream's time base
};

struct Sys_FrameDecoder {
    Sys_VideoStream* source = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;      // as decoded
    AVFrame* converted = nullptr;  // in blue, green, red, top row first
    SwsContext* converter = nullptr;
    int width = 0;   // every frame is delivered at the size the stream declares
    int height = 0;
    bool inputEnded = false;  // the end of the file was reported to the decoder
    int64_t nextIndex = -1;   // the frame the decoder gives next; -1 after a seek, until a frame comes
    // The delivered bitmap: header, then pixels. It answers every request from
    // heldFirst to heldLast, so a frame asked for again (or one missing from
    // the file) is not decoded anew.
    std::vector<uint8_t> packed;
    int64_t heldFirst = -1;
    int64_t heldLast = -1;
};

namespace {

int g_videoUsers = 0;
int g_savedLogLevel = AV_LOG_INFO;

bool IsValid(AVRational r) { return r.num > 0 && r.den > 0; }

// The frame rate FFmpeg worked out, else the one the container states, else
// one frame per tick of the time base (which for AVI is the frame time itself).
AVRational FrameTimeOf(const AVStream* stream) {
    if (IsValid(stream->avg_frame_rate))
        return av_inv_q(stream->avg_frame_rate);
    if (IsValid(stream->r_frame_rate))
        return av_inv_q(stream->r_frame_rate);
    return stream->time_base;
}

AVStream* FirstVideoStream(AVFormatContext* format) {
    for (unsigned i = 0; i < format->nb_streams; ++i)
        if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            return format->streams[i];
    return nullptr;
}

uint8_t* PackedPixels(Sys_FrameDecoder* decoder) { return decoder->packed.data() + sizeof(Sys_BitmapHeader); }

const Sys_BitmapHeader* PackedHeader(Sys_FrameDecoder* decoder) {
    return reinterpret_cast<const Sys_BitmapHeader*>(decoder->packed.data());
}

bool AllocatePackedBitmap(Sys_FrameDecoder* decoder) {
    Sys_BitmapHeader header;
    header.width = decoder->width;
    header.height = decoder->height;
    const int64_t stride = Sys_BitmapStride(header.width, header.bitCount);
    header.sizeImage = static_cast<uint32_t>(stride * header.height);
    try {
        decoder->packed.assign(sizeof(Sys_BitmapHeader) + static_cast<size_t>(header.sizeImage), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    new (decoder->packed.data()) Sys_BitmapHeader(header);
    return true;
}

// The frame number of a decoded picture, from its time stamp.
int64_t FrameIndexOf(Sys_FrameDecoder* decoder, const AVFrame* frame) {
    const int64_t timestamp = frame->best_effort_timestamp;
    if (timestamp == AV_NOPTS_VALUE)
        return decoder->nextIndex >= 0 ? decoder->nextIndex : 0;
    const Sys_VideoStream* source = decoder->source;
    // Saturating: time stamps come from the file and may be anything.
    return FF().av_rescale_q(av_sat_sub64(timestamp, source->firstTimestamp), source->stream->time_base,
                             source->frameTime);
}

// The next decoded picture into decoder->frame; false at the end of the file.
// Packets the decoder rejects as damaged are passed over.
bool ReceiveNextFrame(Sys_FrameDecoder* decoder) {
    for (;;) {
        const int received = FF().avcodec_receive_frame(decoder->codec, decoder->frame);
        if (received == 0)
            return true;
        if (received == AVERROR_EOF || decoder->inputEnded)
            return false;
        if (FF().av_read_frame(decoder->source->format, decoder->packet) < 0) {
            FF().avcodec_send_packet(decoder->codec, nullptr);  // let it give up the pictures it holds
            decoder->inputEnded = true;
            continue;
        }
        if (decoder->packet->stream_index == decoder->source->stream->index)
            FF().avcodec_send_packet(decoder->codec, decoder->packet);
        FF().av_packet_unref(decoder->packet);
    }
}

bool SeekBackTo(Sys_FrameDecoder* decoder, int64_t index) {
    Sys_VideoStream* source = decoder->source;
    const int64_t timestamp =
        av_sat_add64(source->firstTimestamp, FF().av_rescale_q(index, source->frameTime, source->stream->time_base));
    if (FF().av_seek_frame(source->format, source->stream->index, timestamp, AVSEEK_FLAG_BACKWARD) < 0 &&
        FF().av_seek_frame(source->format, source->stream->index, source->firstTimestamp, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    FF().avcodec_flush_buffers(decoder->codec);
    decoder->inputEnded = false;
    decoder->nextIndex = -1;
    return true;
}

// Converted into a scratch picture (sys_ffmpeg.h), then copied row by row,
// turned over: the bitmap stores the bottom row first. Full chroma
// interpolation keeps swscale off its quick YUV paths, which leave the last
// pixels of rows that are not a multiple of 8 wide unwritten.
bool ConvertToPackedBitmap(Sys_FrameDecoder* decoder) {
    const AVFrame* frame = decoder->frame;
    if (frame->width <= 0 || frame->height <= 0 || frame->format < 0)
        return false;
    decoder->converter = FF().sws_getCachedContext(
        decoder->converter, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), decoder->width,
        decoder->height, AV_PIX_FMT_BGR24, SWS_BILINEAR | SWS_FULL_CHR_H_INT | SWS_ACCURATE_RND, nullptr, nullptr,
        nullptr);
    AVFrame* converted = decoder->converted;
    if (!decoder->converter || FF().sws_scale(decoder->converter, frame->data, frame->linesize, 0, frame->height,
                                              converted->data, converted->linesize) != decoder->height)
        return false;
    const int64_t stride = Sys_BitmapStride(decoder->width, 24);
    for (int y = 0; y < decoder->height; ++y)
        memcpy(PackedPixels(decoder) + (decoder->height - 1 - y) * stride,
               converted->data[0] + y * converted->linesize[0], static_cast<size_t>(decoder->width) * 3);
    return true;
}

}  // namespace

// The libraries open with the first user; without them every video refuses to open.
void Sys_VideoFilesInit() {
    const Sys_FFmpegCalls* ff = Sys_LoadFFmpeg();
    if (g_videoUsers++ == 0 && ff) {
        g_savedLogLevel = ff->av_log_get_level();
        ff->av_log_set_level(AV_LOG_QUIET);
    }
}

void Sys_VideoFilesExit() {
    if (g_videoUsers > 0 && --g_videoUsers == 0 && Sys_FFmpegLoaded())
        FF().av_log_set_level(g_savedLogLevel);
}

Sys_VideoStream* Sys_OpenVideoStream(const char* path) {
    if (!path || !Sys_LoadFFmpeg())
        return nullptr;
    AVFormatContext* format = nullptr;
    if (FF().avformat_open_input(&format, Sys_ResolvePath(path).c_str(), nullptr, nullptr) < 0)
        return nullptr;
    AVStream* stream = nullptr;
    if (FF().avformat_find_stream_info(format, nullptr) < 0 || !(stream = FirstVideoStream(format))) {
        FF().avformat_close_input(&format);
        return nullptr;
    }
    auto* video = new Sys_VideoStream;
    video->format = format;
    video->stream = stream;
    video->frameTime = FrameTimeOf(stream);
    video->firstTimestamp = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    return video;
}

void Sys_ReleaseVideoStream(Sys_VideoStream* stream) {
    if (!stream)
        return;
    FF().avformat_close_input(&stream->format);
    delete stream;
}

bool Sys_GetVideoStreamInfo(Sys_VideoStream* stream, Sys_VideoStreamInfo& info) {
    if (!stream)
        return false;
    info = Sys_VideoStreamInfo();
    info.scale = static_cast<uint32_t>(stream->frameTime.num);
    info.rate = static_cast<uint32_t>(stream->frameTime.den);
    info.frame.right = stream->stream->codecpar->width;
    info.frame.bottom = stream->stream->codecpar->height;
    return true;
}

int32_t Sys_VideoStreamLength(Sys_VideoStream* stream) {
    if (!stream || !IsValid(stream->frameTime))
        return 0;
    int64_t frames = stream->stream->nb_frames;
    if (frames <= 0 && stream->stream->duration != AV_NOPTS_VALUE)
        frames = FF().av_rescale_q(stream->stream->duration, stream->stream->time_base, stream->frameTime);
    return frames > 0 && frames <= INT32_MAX ? static_cast<int32_t>(frames) : 0;
}

int64_t Sys_VideoFrameToMilliseconds(Sys_VideoStream* stream, int64_t frame) {
    if (!stream || !IsValid(stream->frameTime))
        return 0;
    return FF().av_rescale_rnd(frame, int64_t{stream->frameTime.num} * 1000, stream->frameTime.den, AV_ROUND_DOWN);
}

Sys_FrameDecoder* Sys_OpenFrameDecoder(Sys_VideoStream* stream) {
    if (!stream)
        return nullptr;
    const AVCodecParameters* parameters = stream->stream->codecpar;
    const AVCodec* codec = FF().avcodec_find_decoder(parameters->codec_id);
    if (!codec || parameters->width <= 0 || parameters->height <= 0 ||
        FF().av_image_check_size(static_cast<unsigned>(parameters->width),
                                 static_cast<unsigned>(parameters->height), 0, nullptr) < 0)
        return nullptr;
    auto* decoder = new Sys_FrameDecoder;
    decoder->source = stream;
    decoder->width = parameters->width;
    decoder->height = parameters->height;
    decoder->codec = FF().avcodec_alloc_context3(codec);
    decoder->packet = FF().av_packet_alloc();
    decoder->frame = FF().av_frame_alloc();
    decoder->converted = Sys_NewScratchPicture(decoder->width, decoder->height);
    bool ready = decoder->codec && decoder->packet && decoder->frame && decoder->converted &&
                 AllocatePackedBitmap(decoder) && FF().avcodec_parameters_to_context(decoder->codec, parameters) >= 0;
    if (ready) {
        decoder->codec->pkt_timebase = stream->stream->time_base;
        decoder->codec->thread_count = 1;  // the engine starts no threads
        ready = FF().avcodec_open2(decoder->codec, codec, nullptr) >= 0;
    }
    if (!ready) {
        Sys_CloseFrameDecoder(decoder);
        return nullptr;
    }
    return decoder;
}

void Sys_CloseFrameDecoder(Sys_FrameDecoder* decoder) {
    if (!decoder)
        return;
    FF().sws_freeContext(decoder->converter);
    FF().av_frame_free(&decoder->converted);
    FF().av_frame_free(&decoder->frame);
    FF().av_packet_free(&decoder->packet);
    FF().avcodec_free_context(&decoder->codec);
    delete decoder;
}

const Sys_BitmapHeader* Sys_DecodeFrame(Sys_FrameDecoder* decoder, int32_t frame) {
    if (!decoder || frame < 0)
        return nullptr;
    if (frame >= decoder->heldFirst && frame <= decoder->heldLast)
        return PackedHeader(decoder);
    const bool behind = decoder->nextIndex < 0 || frame < decoder->nextIndex;
    if (behind && !SeekBackTo(decoder, frame))
        return nullptr;
    decoder->heldFirst = decoder->heldLast = -1;
    while (ReceiveNextFrame(decoder)) {
        const int64_t index = FrameIndexOf(decoder, decoder->frame);
        decoder->nextIndex = av_sat_add64(index, 1);
        if (index < frame)
            continue;
        // A frame the file lacks shows the one that follows it.
        const bool converted = ConvertToPackedBitmap(decoder);
        FF().av_frame_unref(decoder->frame);
        if (!converted)
            return nullptr;
        decoder->heldFirst = frame;
        decoder->heldLast = index;
        return PackedHeader(decoder);
    }
    return nullptr;
}
