#include "video/zav_vfw.h"

#include <GL/glew.h>

#include <climits>
#include <utility>

#include "gl/zav_gl.h"

namespace {

// The timer divides by the frame time and counts the play time in a 32-bit
// millisecond counter, so a video must have frames, frames of at least a
// millisecond, and a play time the counter can hold.
bool HasPlayableTiming(int64_t frames, int64_t msPerFrame) {
    return frames > 0 && msPerFrame > 0 && frames * msPerFrame <= INT_MAX;
}

// A failed open releases what it took and reports itself by `lastframe` 0.
ZAV_vfw Refuse(ZAV_vfw& video) {
    ZAV_CloseAVI(video);
    return ZAV_vfw();
}

}  // namespace

ZAV_vfw ZAV_OpenAVI(const char* path, int width, int height) {
    ZAV_vfw video;
    video.hdd = Sys_OpenFrameDrawer();
    video.hdc = Sys_CreateDrawTarget();
    video.lastframe = video.next = video.frame = 0;
    Sys_VideoFilesInit();

    video.pavi = Sys_OpenVideoStream(path);
    if (!video.pavi)
        return Refuse(video);

    Sys_GetVideoStreamInfo(video.pavi, video.psi);
    video.w = video.psi.frame.right - video.psi.frame.left;
    video.h = video.psi.frame.bottom - video.psi.frame.top;
    video.vw = width ? width : video.w;
    video.vh = height ? height : video.h;

    const int32_t frames = Sys_VideoStreamLength(video.pavi);
    const int64_t msPerFrame = frames > 0 ? Sys_VideoFrameToMilliseconds(video.pavi, frames) / frames : 0;
    if (!HasPlayableTiming(frames, msPerFrame))
        return Refuse(video);
    video.lastframe = frames;
    video.mpf = static_cast<int>(msPerFrame);

    video.bmih = Sys_BitmapHeader();
    video.bmih.width = video.vw;
    video.bmih.height = video.vh;
    video.hBitmap = Sys_CreateBitmap(video.bmih, &video.data);
    if (!video.hBitmap)
        return Refuse(video);
    Sys_SelectBitmap(video.hdc, video.hBitmap);

    video.pgf = Sys_OpenFrameDecoder(video.pavi);
    if (!video.pgf)
        return Refuse(video);
    video.texture = ZAV_GenTexture(video.vw, video.vh, GL_RGB, video.data);
    return video;
}

ZAV_vfw ZAV_OpenAVI(const char* path) { return ZAV_OpenAVI(path, 0, 0); }

bool ZAV_UpdateAVI(ZAV_vfw& video, uint32_t ms) {
    if (video.mpf <= 0)
        return true;
    // Counted wide: one long step must not overflow the counter.
    const int64_t played = int64_t{video.next} + ms;
    const int64_t reached = played / video.mpf;
    if (reached < video.lastframe) {
        video.next = static_cast<int>(played);
        video.frame = static_cast<int>(reached);
        return false;
    }
    video.frame = 0;
    video.next = 0;
    return true;
}

void ZAV_GrabAVIFrame(ZAV_vfw& video, int frame) {
    if (video.lastframe <= 0)
        return;
    glBindTexture(GL_TEXTURE_2D, video.texture);
    const Sys_BitmapHeader* packed = Sys_DecodeFrame(video.pgf, frame);
    if (!packed)
        return;
    video.pdata = reinterpret_cast<uint8_t*>(const_cast<Sys_BitmapHeader*>(packed)) + packed->size +
                  packed->colorsUsed * 4;
    if (!Sys_DrawFrame(video.hdd, video.hdc, video.vw, video.vh, packed, video.pdata, video.w, video.h))
        return;
    // The bitmap's rows are padded to 4 bytes; texture creation leaves the
    // unpack alignment at 1, which would read them skewed.
    GLint alignment = 1;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The first stored row is the picture's bottom one, where texture coordinate t is 0.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, video.vw, video.vh, GL_BGR, GL_UNSIGNED_BYTE, video.data);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

void ZAV_GrabAVIFrame(ZAV_vfw& video) { ZAV_GrabAVIFrame(video, video.frame); }

void ZAV_CloseAVI(ZAV_vfw& video) {
    if (!video.hdd && !video.hdc)
        return;  // never opened, or closed already
    ZAV_RemoveTexture(video.texture);
    Sys_DeleteBitmap(video.hBitmap);
    Sys_CloseFrameDrawer(video.hdd);
    Sys_CloseFrameDecoder(video.pgf);
    Sys_ReleaseVideoStream(video.pavi);
    Sys_DeleteDrawTarget(video.hdc);
    Sys_VideoFilesExit();
    video = ZAV_vfw();
}

void ZAV_FlipItAVI(ZAV_vfw& video) {
    if (!video.data)
        return;
    // Row by row: the padding at the end of each row holds no pixel.
    const int64_t stride = Sys_BitmapStride(video.vw, 24);
    for (int y = 0; y < video.vh; ++y) {
        uint8_t* pixel = video.data + y * stride;
        for (int x = 0; x < video.vw; ++x, pixel += 3)
            std::swap(pixel[0], pixel[2]);
    }
}
