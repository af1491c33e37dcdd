// FFmpeg helpers shared by the video-file and bitmap layers (platform only).
#pragma once

#include <cstring>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

// A zero-filled blue, green, red picture in FFmpeg's padded, aligned buffers,
// or null. swscale reads and writes past the ends of rows, so its pictures
// live here, never in a bitmap's exact rows; zero-filled, the bytes it reads
// beyond the picture are defined.
inline AVFrame* Sys_NewScratchPicture(int width, int height) {
    AVFrame* picture = av_frame_alloc();
    if (!picture)
        return nullptr;
    picture->format = AV_PIX_FMT_BGR24;
    picture->width = width;
    picture->height = height;
    if (av_frame_get_buffer(picture, 0) < 0) {
        av_frame_free(&picture);
        return nullptr;
    }
    memset(picture->buf[0]->data, 0, picture->buf[0]->size);
    return picture;
}
