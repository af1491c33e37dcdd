// Device-independent bitmaps in memory and the scaled drawing of video frames
// into them, as the engine's video textures expect from their original
// platform: 24 bits per pixel in the order blue, green, red, the bottom row
// stored first, every row padded to a multiple of 4 bytes.
//
//   Sys_FrameDrawer* drawer = Sys_OpenFrameDrawer();
//   Sys_DrawTarget* target = Sys_CreateDrawTarget();
//   uint8_t* pixels;
//   Sys_Bitmap* bitmap = Sys_CreateBitmap(header, &pixels);
//   Sys_SelectBitmap(target, bitmap);
//   Sys_DrawFrame(drawer, target, width, height, frameHeader, frameBits, frameWidth, frameHeight);
#pragma once

#include <cstdint>

#define SYS_BITMAP_RGB 0  // uncompressed pixels

// The 40-byte header of a bitmap, laid out as in BMP files.
struct Sys_BitmapHeader {
    uint32_t size = sizeof(Sys_BitmapHeader);
    int32_t width = 0;
    int32_t height = 0;  // positive: the bottom row is stored first
    uint16_t planes = 1;
    uint16_t bitCount = 24;
    uint32_t compression = SYS_BITMAP_RGB;
    uint32_t sizeImage = 0;
    int32_t xPixelsPerMeter = 0;
    int32_t yPixelsPerMeter = 0;
    uint32_t colorsUsed = 0;  // entries of the colour table that follows the header
    uint32_t colorsImportant = 0;
};
static_assert(sizeof(Sys_BitmapHeader) == 40, "bitmap headers are 40 bytes");

// Bytes of one stored row: width × bitCount bits, rounded up to 4 bytes.
int64_t Sys_BitmapStride(int64_t width, int bitCount);

struct Sys_Bitmap;       // pixels owned by the bitmap
struct Sys_DrawTarget;   // where drawing lands: the bitmap selected into it
struct Sys_FrameDrawer;  // scales frames while drawing them

// A zero-filled bitmap for a header of 24 bits, uncompressed, with a positive
// width and height; `*pixels` receives its pixels. Null (and `*pixels` null)
// for any other header or when memory runs out.
Sys_Bitmap* Sys_CreateBitmap(const Sys_BitmapHeader& header, uint8_t** pixels);
void Sys_DeleteBitmap(Sys_Bitmap* bitmap);  // null is ignored

Sys_DrawTarget* Sys_CreateDrawTarget();
// Later drawing into the target lands in this bitmap (null: nowhere).
void Sys_SelectBitmap(Sys_DrawTarget* target, Sys_Bitmap* bitmap);
void Sys_DeleteDrawTarget(Sys_DrawTarget* target);  // leaves the bitmap alone

Sys_FrameDrawer* Sys_OpenFrameDrawer();
void Sys_CloseFrameDrawer(Sys_FrameDrawer* drawer);

// Draws the top-left `sourceWidth` × `sourceHeight` pixels of a 24-bit
// bottom-up bitmap (header and pixels) over the top-left `width` × `height`
// pixels of the target's bitmap, scaling them to that size. False, drawing
// nothing, when an area does not lie inside its bitmap or no bitmap is selected.
bool Sys_DrawFrame(Sys_FrameDrawer* drawer, Sys_DrawTarget* target, int width, int height,
                   const Sys_BitmapHeader* sourceHeader, const void* sourcePixels, int sourceWidth,
                   int sourceHeight);
