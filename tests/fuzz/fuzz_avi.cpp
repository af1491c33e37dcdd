// Feeds arbitrary bytes to the video-file layer as an AVI file: open the first
// video stream, read its size, length and frame times, then decode frames
// forward, backward and past the end, drawing each into a small bitmap. FFmpeg
// parses the file; what is checked is our side: the numbers taken from the
// stream, the seeking and the bitmaps handed out.
// The corpus: make_video_seeds' raw and MJPEG videos; the data generator's
// small intro video (--small videos) cut to its first two frames, its JUNK
// padding dropped and its counts and index made to match; and the intro's Ogg
// Vorbis soundtrack, which has no video stream to open.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "image_fuzzing.h"
#include "sys_bitmap.h"
#include "sys_video.h"

namespace {

// Frames stay small so that a tiny input cannot make the decoder fill gigabytes.
constexpr int kMaxSide = 512;

void CheckFrame(const Sys_BitmapHeader* frame, const Sys_VideoStreamInfo& info, Sys_FrameDrawer* drawer,
                Sys_DrawTarget* target) {
    if (!frame)
        return;
    const int width = info.frame.right - info.frame.left;
    const int height = info.frame.bottom - info.frame.top;
    if (frame->size != sizeof(Sys_BitmapHeader) || frame->width != width || frame->height != height ||
        frame->bitCount != 24 || frame->colorsUsed != 0)
        abort();
    const uint8_t* pixels = reinterpret_cast<const uint8_t*>(frame) + frame->size;
    // Every stored byte is there to read (the sanitizer sees a short buffer).
    volatile uint8_t last = pixels[Sys_BitmapStride(width, 24) * height - 1];
    (void)last;
    if (!Sys_DrawFrame(drawer, target, 16, 9, frame, pixels, width, height))
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    if (size > (1u << 16))
        return 0;
    const std::string path = image_fuzzing::InputPath("avi");
    if (!image_fuzzing::WriteInput(path, input, size))
        return 0;

    Sys_VideoFilesInit();
    Sys_VideoStream* stream = Sys_OpenVideoStream(path.c_str());
    Sys_VideoStreamInfo info;
    if (stream && Sys_GetVideoStreamInfo(stream, info)) {
        const int32_t length = Sys_VideoStreamLength(stream);
        if (length < 0)
            abort();
        Sys_VideoFrameToMilliseconds(stream, length);
        const int width = info.frame.right - info.frame.left;
        const int height = info.frame.bottom - info.frame.top;
        Sys_FrameDecoder* decoder =
            width <= kMaxSide && height <= kMaxSide ? Sys_OpenFrameDecoder(stream) : nullptr;
        if (decoder) {
            Sys_BitmapHeader header;
            header.width = 16;
            header.height = 9;
            uint8_t* pixels = nullptr;
            Sys_Bitmap* bitmap = Sys_CreateBitmap(header, &pixels);
            Sys_DrawTarget* target = Sys_CreateDrawTarget();
            Sys_SelectBitmap(target, bitmap);
            Sys_FrameDrawer* drawer = Sys_OpenFrameDrawer();
            for (int32_t frame : {0, 2, 1, 1, length - 1, length, 0})
                CheckFrame(Sys_DecodeFrame(decoder, frame), info, drawer, target);
            Sys_CloseFrameDrawer(drawer);
            Sys_DeleteDrawTarget(target);
            Sys_DeleteBitmap(bitmap);
        }
        Sys_CloseFrameDecoder(decoder);
    }
    Sys_ReleaseVideoStream(stream);
    Sys_VideoFilesExit();
    remove(path.c_str());
    return 0;
}
