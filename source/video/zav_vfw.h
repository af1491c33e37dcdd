// Video textures: an AVI file's video stream decoded frame by frame into one
// OpenGL texture. The caller drives the timing with the milliseconds that
// pass, grabs the current frame into the texture and draws it as it likes;
// the video loops at its end. Sound is not handled here.
//
//   ZAV_vfw video = ZAV_OpenAVI("video/intro.avi");   // texture creation state applies
//   if (video.lastframe > 0) {
//       while (!ZAV_UpdateAVI(video, elapsed_ms)) { ZAV_GrabAVIFrame(video); ...draw video.texture... }
//       ZAV_CloseAVI(video);
//   }
#pragma once

#include <cstdint>

#include "sys_bitmap.h"
#include "sys_video.h"

// One open video. A record with `lastframe` 0 did not open and holds nothing.
struct ZAV_vfw {
    Sys_VideoStreamInfo psi;           // the video stream's information; its frame rectangle gives the source size
    Sys_VideoStream* pavi = nullptr;   // the open video stream
    Sys_FrameDecoder* pgf = nullptr;   // the stream's frame decoder
    Sys_BitmapHeader bmih;             // the output bitmap: vw × vh, 24 bits, bottom row first
    int32_t lastframe = 0;             // frames in the stream; 0: not open
    int vw = 0, vh = 0;                // output size: the bitmap's and the texture's
    int w = 0, h = 0;                  // source frame size
    uint8_t* pdata = nullptr;          // pixels of the frame decoded last, inside the decoder's bitmap
    int mpf = 0;                       // whole milliseconds per frame
    int next = 0;                      // milliseconds played in the current pass
    int frame = 0;                     // current frame, from 0
    uint8_t* data = nullptr;           // the output bitmap's pixels: B, G, R, rows padded to 4 bytes
    Sys_FrameDrawer* hdd = nullptr;    // draws and scales frames into the bitmap
    Sys_Bitmap* hBitmap = nullptr;     // owns `data`
    Sys_DrawTarget* hdc = nullptr;     // drawing target with the bitmap selected
    unsigned int texture = 0;          // receives every frame
};

// Width or height 0 takes the source's. On failure the record has `lastframe`
// 0: a file that cannot be opened or holds no video stream, a format no decoder
// knows, no frames, frames shorter than a millisecond, or a frame size that no
// bitmap can hold.
ZAV_vfw ZAV_OpenAVI(const char* path, int width, int height);
ZAV_vfw ZAV_OpenAVI(const char* path);

// Moves the clock on by `ms` and sets `frame`; true when the video reached its
// end and went back to frame 0. Decodes nothing. A record that is not open is
// always at its end.
bool ZAV_UpdateAVI(ZAV_vfw& video, uint32_t ms);

// Decodes a frame into the texture (and leaves the texture bound); a frame that
// cannot be delivered leaves the texture as it was.
void ZAV_GrabAVIFrame(ZAV_vfw& video, int frame);
void ZAV_GrabAVIFrame(ZAV_vfw& video);  // the current `frame`

// Releases everything and leaves the record closed; closing a record that is
// not open does nothing.
void ZAV_CloseAVI(ZAV_vfw& video);

// Swaps red and blue in `data`.
void ZAV_FlipItAVI(ZAV_vfw& video);
