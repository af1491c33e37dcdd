// Video files read with FFmpeg the way the engine's video textures expect
// from their original platform: the file's first video stream, its frame
// rectangle, length and frame time, and any frame by number delivered as a
// packed bitmap (sys_bitmap.h): 24-bit blue, green, red, bottom row first, rows
// padded to 4 bytes, at the stream's frame size.
//
//   Sys_VideoFilesInit();
//   Sys_VideoStream* stream = Sys_OpenVideoStream("video/intro.avi");
//   Sys_FrameDecoder* decoder = Sys_OpenFrameDecoder(stream);
//   const Sys_BitmapHeader* frame = Sys_DecodeFrame(decoder, 12);
//   ...
//   Sys_CloseFrameDecoder(decoder);
//   Sys_ReleaseVideoStream(stream);
//   Sys_VideoFilesExit();
#pragma once

#include <cstdint>

#include "sys_bitmap.h"

struct Sys_VideoRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct Sys_VideoStreamInfo {
    // A frame lasts scale / rate seconds.
    uint32_t scale = 0;
    uint32_t rate = 0;
    Sys_VideoRect frame;  // the frame size: right − left by bottom − top
};

struct Sys_VideoStream;
struct Sys_FrameDecoder;

// Counted: every Sys_VideoFilesInit is matched by one Sys_VideoFilesExit. While the
// library is in use FFmpeg writes no messages, since the engine writes none of
// its own about a video it cannot play.
void Sys_VideoFilesInit();
void Sys_VideoFilesExit();

// The file's first video stream, or null when the file cannot be opened or
// read or holds no video stream. The path goes through Sys_ResolvePath.
Sys_VideoStream* Sys_OpenVideoStream(const char* path);
void Sys_ReleaseVideoStream(Sys_VideoStream* stream);  // null is ignored

bool Sys_GetVideoStreamInfo(Sys_VideoStream* stream, Sys_VideoStreamInfo& info);
// Frames in the stream; 0 when unknown or beyond a 32-bit count.
int32_t Sys_VideoStreamLength(Sys_VideoStream* stream);
// Where a frame starts, in whole milliseconds from the first frame.
int64_t Sys_VideoFrameToMilliseconds(Sys_VideoStream* stream, int64_t frame);

// A decoder of the stream's frames, or null when no decoder knows its format.
// The stream must outlive it.
Sys_FrameDecoder* Sys_OpenFrameDecoder(Sys_VideoStream* stream);
void Sys_CloseFrameDecoder(Sys_FrameDecoder* decoder);  // null is ignored

// Frame `frame` (from 0) as a packed bitmap: the header, its colour table of
// `colorsUsed` entries (none here), then the pixels. It stays valid until the
// next call for this decoder. Null when the frame cannot be delivered: beyond
// the end, or damaged. Frames run forward cheaply; an earlier frame seeks back
// and decodes forward again.
const Sys_BitmapHeader* Sys_DecodeFrame(Sys_FrameDecoder* decoder, int32_t frame);
