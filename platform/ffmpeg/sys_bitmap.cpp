#include "sys_bitmap.h"

#include <cstdlib>
#include <cstring>

#include "sys_ffmpeg.h"

struct Sys_Bitmap {
    Sys_BitmapHeader header;
    int64_t stride = 0;
    uint8_t* pixels = nullptr;  // calloc'd
};

struct Sys_DrawTarget {
    Sys_Bitmap* selected = nullptr;
};

struct Sys_FrameDrawer {
    SwsContext* scaler = nullptr;  // kept between draws: every frame of a video has the same sizes
    // Scaling goes through scratch pictures (sys_ffmpeg.h).
    AVFrame* from = nullptr;
    AVFrame* to = nullptr;
};

namespace {

// Only the layout the video textures use; FFmpeg's own size limit keeps every
// such bitmap within what the scaler and the byte counts can take (without
// FFmpeg there is nothing to draw).
bool IsDrawableHeader(const Sys_BitmapHeader& h) {
    const Sys_FFmpegCalls* ff = Sys_LoadFFmpeg();
    return h.bitCount == 24 && h.compression == SYS_BITMAP_RGB && h.planes == 1 && h.width > 0 && h.height > 0 &&
           ff &&
           ff->av_image_check_size(static_cast<unsigned>(h.width), static_cast<unsigned>(h.height), 0, nullptr) == 0;
}

// Rows of 3-byte pixels, `stride` bytes apart.
struct Rows {
    uint8_t* first;
    int64_t stride;
};

// The top-left `height` rows of a picture whose bottom row is stored first:
// the last rows stored, in stored order. Scaling them in that order is the
// same as scaling the picture top row first.
Rows TopRows(const Sys_BitmapHeader& header, const void* pixels, int height) {
    const int64_t stride = Sys_BitmapStride(header.width, header.bitCount);
    uint8_t* bytes = static_cast<uint8_t*>(const_cast<void*>(pixels));
    return {bytes + (header.height - height) * stride, stride};
}

Rows RowsOf(AVFrame* frame) { return {frame->data[0], frame->linesize[0]}; }

void CopyRows(const Rows& from, const Rows& to, int width, int height) {
    for (int y = 0; y < height; ++y)
        memcpy(to.first + y * to.stride, from.first + y * from.stride, static_cast<size_t>(width) * 3);
}

// A scratch picture of this size, made anew when the size changes.
bool FitPicture(AVFrame*& picture, int width, int height) {
    if (picture && picture->width == width && picture->height == height)
        return true;
    FF().av_frame_free(&picture);
    picture = Sys_NewScratchPicture(width, height);
    return picture != nullptr;
}

// swscale scales RGB through YUV; without full-resolution chroma on both
// sides it tints the last pixel of rows scaled down.
constexpr int kScaleFlags = SWS_BILINEAR | SWS_FULL_CHR_H_INP | SWS_FULL_CHR_H_INT | SWS_ACCURATE_RND;

bool ScaleRows(Sys_FrameDrawer* drawer, const Rows& from, int fromWidth, int fromHeight, const Rows& to, int toWidth,
               int toHeight) {
    if (!FitPicture(drawer->from, fromWidth, fromHeight) || !FitPicture(drawer->to, toWidth, toHeight))
        return false;
    drawer->scaler = FF().sws_getCachedContext(drawer->scaler, fromWidth, fromHeight, AV_PIX_FMT_BGR24, toWidth,
                                               toHeight, AV_PIX_FMT_BGR24, kScaleFlags, nullptr, nullptr, nullptr);
    if (!drawer->scaler)
        return false;
    CopyRows(from, RowsOf(drawer->from), fromWidth, fromHeight);
    if (FF().sws_scale(drawer->scaler, drawer->from->data, drawer->from->linesize, 0, fromHeight,
                       drawer->to->data, drawer->to->linesize) != toHeight)
        return false;
    CopyRows(RowsOf(drawer->to), to, toWidth, toHeight);
    return true;
}

}  // namespace

int64_t Sys_BitmapStride(int64_t width, int bitCount) { return (width * bitCount + 31) / 32 * 4; }

Sys_Bitmap* Sys_CreateBitmap(const Sys_BitmapHeader& header, uint8_t** pixels) {
    *pixels = nullptr;
    if (!IsDrawableHeader(header))
        return nullptr;
    auto* bitmap = new Sys_Bitmap;
    bitmap->header = header;
    bitmap->stride = Sys_BitmapStride(header.width, header.bitCount);
    bitmap->pixels = static_cast<uint8_t*>(calloc(static_cast<size_t>(bitmap->stride), static_cast<size_t>(header.height)));
    if (!bitmap->pixels) {
        delete bitmap;
        return nullptr;
    }
    *pixels = bitmap->pixels;
    return bitmap;
}

void Sys_DeleteBitmap(Sys_Bitmap* bitmap) {
    if (!bitmap)
        return;
    free(bitmap->pixels);
    delete bitmap;
}

Sys_DrawTarget* Sys_CreateDrawTarget() { return new Sys_DrawTarget; }

void Sys_SelectBitmap(Sys_DrawTarget* target, Sys_Bitmap* bitmap) {
    if (target)
        target->selected = bitmap;
}

void Sys_DeleteDrawTarget(Sys_DrawTarget* target) { delete target; }

Sys_FrameDrawer* Sys_OpenFrameDrawer() { return new Sys_FrameDrawer; }

void Sys_CloseFrameDrawer(Sys_FrameDrawer* drawer) {
    if (!drawer)
        return;
    // Its scaler and pictures exist only once FFmpeg is loaded.
    if (Sys_FFmpegLoaded()) {
        FF().sws_freeContext(drawer->scaler);
        FF().av_frame_free(&drawer->from);
        FF().av_frame_free(&drawer->to);
    }
    delete drawer;
}

bool Sys_DrawFrame(Sys_FrameDrawer* drawer, Sys_DrawTarget* target, int width, int height,
                   const Sys_BitmapHeader* sourceHeader, const void* sourcePixels, int sourceWidth,
                   int sourceHeight) {
    if (!drawer || !target || !target->selected || !sourceHeader || !sourcePixels || !IsDrawableHeader(*sourceHeader))
        return false;
    const Sys_BitmapHeader& targetHeader = target->selected->header;
    const bool sourceFits = sourceWidth > 0 && sourceHeight > 0 && sourceWidth <= sourceHeader->width &&
                            sourceHeight <= sourceHeader->height;
    const bool targetFits = width > 0 && height > 0 && width <= targetHeader.width && height <= targetHeader.height;
    if (!sourceFits || !targetFits)
        return false;
    const Rows from = TopRows(*sourceHeader, sourcePixels, sourceHeight);
    const Rows to = TopRows(targetHeader, target->selected->pixels, height);
    if (sourceWidth == width && sourceHeight == height) {
        CopyRows(from, to, width, height);
        return true;
    }
    return ScaleRows(drawer, from, sourceWidth, sourceHeight, to, width, height);
}
