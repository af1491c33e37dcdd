/*
 * Paints frames of one or two flat colour bands and muxes them into an AVI file through
 * libavformat, either as raw rows or through an FFmpeg encoder. One writer object carries a single
 * file from set-up through header, packets and trailer. Both kinds of frame end in WritePacket,
 * which numbers the packets. Where the muxer changes the frame rate, the closed file is read back
 * and its stream header overwritten.
 */
#include "video_fixtures.h"

#include <cstring>

#include "test_support.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace koravel_test {

const Rgb kRed{200, 40, 40};
const Rgb kGreen{40, 180, 60};
const Rgb kBlue{50, 70, 210};
const Rgb kYellow{230, 210, 40};
const Rgb kGrey{128, 128, 128};

namespace {

// The frame's rows top first, B, G, R, `stride` bytes each.
std::vector<uint8_t> TopDownBgr(const TestVideo& video, const TestFrame& frame, int stride) {
    std::vector<uint8_t> rows(static_cast<size_t>(stride) * video.height, 0);
    for (int y = 0; y < video.height; ++y) {
        const Rgb& c = y < video.height / 2 ? frame.top : frame.bottom;
        for (int x = 0; x < video.width; ++x) {
            uint8_t* p = &rows[static_cast<size_t>(y) * stride + x * 3];
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
        }
    }
    return rows;
}

// BT.601: full range as JPEG stores colour, else the video range (Y 16..235,
// chroma 16..240) that MPEG-4 assumes.
struct Ycc {
    uint8_t y, cb, cr;
};
// For kRed (200, 40, 40) y is 87.84, cb -27.0 and cr 80: full range gives 88, 101, 208 and video
// range 91, 104, 198.
Ycc ToYcc(const Rgb& c, bool fullRange) {
    auto clamp = [](double v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v + 0.5); };
    const double y = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    const double cb = -0.168736 * c.r - 0.331264 * c.g + 0.5 * c.b;
    const double cr = 0.5 * c.r - 0.418688 * c.g - 0.081312 * c.b;
    if (fullRange)
        return {clamp(y), clamp(128 + cb), clamp(128 + cr)};
    return {clamp(16 + y * 219 / 255), clamp(128 + cb * 224 / 255), clamp(128 + cr * 224 / 255)};
}

class AviWriter {
public:
    // Runs after success and after an early return alike, so a pointer may still be null; these
    // calls accept that. The output is closed before the context that holds its pointer is freed.
    ~AviWriter() {
        av_frame_free(&picture_);
        av_packet_free(&packet_);
        avcodec_free_context(&encoder_);
        if (format_) {
            avio_closep(&format_->pb);
            avformat_free_context(format_);
        }
    }

    bool Write(const std::string& path, const TestVideo& video) {
        video_ = &video;
        // A time base is the inverse of a rate: 30000 / 1001 frames per second becomes 1001 /
        // 30000 of a second a frame.
        frameTime_ = AVRational{video.rateDenominator, video.rateNumerator};
        if (avformat_alloc_output_context2(&format_, nullptr, "avi", path.c_str()) < 0)
            return false;
        stream_ = avformat_new_stream(format_, nullptr);
        if (!stream_ || !(packet_ = av_packet_alloc()))
            return false;
        stream_->time_base = frameTime_;
        if (!(video.codec == TestCodec::Raw ? SetUpRaw() : SetUpEncoder()))
            return false;
        if (avio_open(&format_->pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
            return false;
        // Raw rows are stored bottom row first, as Windows writes them.
        AVDictionary* options = nullptr;
        // The option only says which way up the rows are; WriteRaw does the turning.
        av_dict_set(&options, "flipped_raw_rgb", "1", 0);
        const int header = avformat_write_header(format_, &options);  // may round the frame rate
        av_dict_free(&options);
        if (header < 0)
            return false;
        for (size_t i = 0; i < video.frames.size(); ++i)
            if (!(video.codec == TestCodec::Raw ? WriteRaw(i) : Encode(i)))
                return false;
        // An encoder may hold packets back until it is told that the input has ended.
        if (video.codec != TestCodec::Raw && !Encode(-1))
            return false;
        if (av_write_trailer(format_) != 0)
            return false;
        // Closing flushes the file, which PatchFrameRate then reads by its path; it also clears
        // pb, so the destructor does not close it again.
        avio_closep(&format_->pb);
        return av_cmp_q(stream_->time_base, frameTime_) == 0 || PatchFrameRate(path);
    }

private:
    bool SetUpRaw() {
        AVCodecParameters* p = stream_->codecpar;
        p->codec_type = AVMEDIA_TYPE_VIDEO;
        p->codec_id = AV_CODEC_ID_RAWVIDEO;
        p->format = AV_PIX_FMT_BGR24;
        p->bits_per_coded_sample = 24;
        p->width = video_->width;
        p->height = video_->height;
        return true;
    }

    bool SetUpEncoder() {
        const bool jpeg = video_->codec == TestCodec::Mjpeg;
        const AVCodec* codec = avcodec_find_encoder(jpeg ? AV_CODEC_ID_MJPEG : AV_CODEC_ID_MPEG4);
        if (!codec || !(encoder_ = avcodec_alloc_context3(codec)) || !(picture_ = av_frame_alloc()))
            return false;
        encoder_->width = video_->width;
        encoder_->height = video_->height;
        encoder_->time_base = frameTime_;
        encoder_->pix_fmt = jpeg ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
        encoder_->gop_size = 2;  // MPEG-4: a key frame, then a frame predicted from it
        // Without B-frames packets come out in display order, which WritePacket relies on when it
        // numbers them as they arrive.
        encoder_->max_b_frames = 0;
        encoder_->flags |= AV_CODEC_FLAG_QSCALE;
        encoder_->global_quality = FF_QP2LAMBDA * 2;  // near lossless: the test reads colours back
        if (avcodec_open2(encoder_, codec, nullptr) < 0 ||
            avcodec_parameters_from_context(stream_->codecpar, encoder_) < 0)
            return false;
        picture_->format = encoder_->pix_fmt;
        picture_->width = video_->width;
        picture_->height = video_->height;
        return av_frame_get_buffer(picture_, 0) >= 0;
    }

    // AVI stores frames one after another: one tick of the stream's time base each.
    bool WritePacket() {
        packet_->stream_index = stream_->index;
        // Counts packets and ignores the encoder's timestamps, so a time base rounded by the muxer
        // still gets one tick a frame.
        packet_->pts = packet_->dts = written_++;
        packet_->duration = 1;
        // The call takes over the packet's data and leaves it blank, ready for the next frame.
        return av_interleaved_write_frame(format_, packet_) == 0;
    }

    bool WriteRaw(size_t index) {
        // Rounds up to a multiple of 4: width 37 gives 111 bytes, padded to 112.
        const int stride = (video_->width * 3 + 3) & ~3;
        const std::vector<uint8_t> rows = TopDownBgr(*video_, video_->frames[index], stride);
        if (av_new_packet(packet_, stride * video_->height) < 0)
            return false;
        for (int y = 0; y < video_->height; ++y)
            memcpy(packet_->data + static_cast<size_t>(video_->height - 1 - y) * stride,
                   &rows[static_cast<size_t>(y) * stride], stride);
        packet_->flags |= AV_PKT_FLAG_KEY;
        return WritePacket();
    }

    // Each band straight into the planes; a chroma row takes the band of its first luma row.
    void FillPicture(const TestFrame& frame) {
        const bool fullRange = encoder_->pix_fmt == AV_PIX_FMT_YUVJ420P;
        const Ycc top = ToYcc(frame.top, fullRange), bottom = ToYcc(frame.bottom, fullRange);
        for (int y = 0; y < video_->height; ++y)
            memset(picture_->data[0] + y * picture_->linesize[0], (y < video_->height / 2 ? top : bottom).y,
                   video_->width);
        // Chroma sizes round up: 37 x 21 has 19 x 11 samples, and row 5 starts at luma row 10, the
        // first of the bottom band.
        for (int y = 0; y < (video_->height + 1) / 2; ++y) {
            const Ycc& c = 2 * y < video_->height / 2 ? top : bottom;
            memset(picture_->data[1] + y * picture_->linesize[1], c.cb, (video_->width + 1) / 2);
            memset(picture_->data[2] + y * picture_->linesize[2], c.cr, (video_->width + 1) / 2);
        }
    }

    // Sends frame `index` (or, for -1, the end of the input) and writes what comes out.
    bool Encode(int64_t index) {
        if (index >= 0) {
            // The encoder may still hold a reference to the last picture; this gives a private
            // copy before it is painted over.
            if (av_frame_make_writable(picture_) < 0)
                return false;
            FillPicture(video_->frames[index]);
            picture_->pts = index;
        }
        if (avcodec_send_frame(encoder_, index >= 0 ? picture_ : nullptr) < 0)
            return false;
        for (;;) {
            const int got = avcodec_receive_packet(encoder_, packet_);
            // Wanting more input and having been drained are both normal ends of this loop.
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return true;
            if (got < 0 || !WritePacket())
                return false;
        }
    }

    // The muxer rounds frame rates above 600 per second; the stream header
    // gets the asked-for rate back: scale and rate lie 20 bytes into "strh".
    bool PatchFrameRate(const std::string& path) {
        std::string bytes = ReadBytes(path);
        const size_t header = bytes.find("strh");
        if (header == std::string::npos)
            return false;
        const uint32_t values[2] = {static_cast<uint32_t>(frameTime_.num), static_cast<uint32_t>(frameTime_.den)};
        // Little-endian, past the 8 bytes of tag and size: scale at offset 28 from the tag and
        // rate at 32, so a rate of 1000 is stored as E8 03 00 00.
        for (int i = 0; i < 2; ++i)
            for (int b = 0; b < 4; ++b)
                bytes[header + 8 + 20 + 4 * i + b] = static_cast<char>(values[i] >> (8 * b));
        WriteBytes(path, bytes);
        return true;
    }

    const TestVideo* video_ = nullptr;
    int64_t written_ = 0;
    AVRational frameTime_{1, 25};
    AVFormatContext* format_ = nullptr;
    AVStream* stream_ = nullptr;
    AVCodecContext* encoder_ = nullptr;
    AVFrame* picture_ = nullptr;
    AVPacket* packet_ = nullptr;
};

}  // namespace

// A fresh writer for each file, since its counter and pointers are not reset. The temporary's
// destructor frees everything before the caller goes on.
bool WriteTestAvi(const std::string& path, const TestVideo& video) { return AviWriter().Write(path, video); }

}  // namespace koravel_test
