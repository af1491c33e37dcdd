// Image surfaces and every image reader and writer of the engine: PNG, JPEG,
// DDS, the engine's own IGZ, TGA, BMP, PCX, IFF (ILBM and PBM) and SGI.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/zav.h"
#include "sys_files.h"

// Format codes of the two recognisers.
#define ZAV_IMAGE_FORMAT_UNKNOWN -1
#define ZAV_IMAGE_FORMAT_PNG 0
#define ZAV_IMAGE_FORMAT_TGA 1
#define ZAV_IMAGE_FORMAT_JPG 2
#define ZAV_IMAGE_FORMAT_BMP 3
#define ZAV_IMAGE_FORMAT_IFF 4
#define ZAV_IMAGE_FORMAT_PCX 5
#define ZAV_IMAGE_FORMAT_SGI 6
#define ZAV_IMAGE_FORMAT_GIF 7  // recognised only: there is no GIF reader

// The stream buffer the hand-written readers give their file.
#define BITMAP_BUFOR_SIZE 0x4000

// The largest width or height any reader accepts. Bigger pictures are no
// texture any graphics card takes, and a damaged header must not make the
// reader ask for gigabytes.
#define ZAV_IMAGE_MAX_SIZE 16384

// Thrown by value by the hand-written readers and writers; it never leaves
// ZAV_LoadImage or ZAV_LoadImageSmart.
enum BitmapError {
    BITMAP_ERROR_READ = 0,    // a file cannot be opened, positioned or read
    BITMAP_ERROR_WRITE = 1,   // a file cannot be written
    BITMAP_ERROR_FORMAT = 2,  // the data is malformed or of an unsupported kind
};

// Layout of a picture decoded by a hand-written reader before it becomes a surface.
enum BitmapType {
    BITMAP_INDEX2 = 1,    // one byte per pixel, an index into a colour table
    BITMAP_INDEX4 = 2,
    BITMAP_INDEX16 = 3,
    BITMAP_INDEX256 = 4,  // also Extra Half-Brite's 64 entries
    BITMAP_GREY = 5,      // one grey byte per pixel
    BITMAP_RGB = 6,       // R, G, B
    BITMAP_RGBA = 7,      // R, G, B, A
};

// A decoded picture: rows top first for files (bottom first for frame-buffer
// grabs), no gap bytes between rows. A DDS surface holds its compressed blocks
// instead, every mip level one after another, and is the only kind with s > 0.
struct ZAV_surface {
    int c;  // bytes per pixel: 3 or 4 (DDS: 3 for DXT1, 4 for DXT3 and DXT5)
    int r;  // bytes per row, w * c
    int f;  // GL format: GL_RGB, GL_RGBA, or an S3TC format for DDS
    int w;
    int h;
    int m;  // DDS: mip levels stored; 0 otherwise
    int x;  // DDS: bytes per 4 x 4 block; 0 otherwise
    int s;  // DDS: byte size of the block chain; 0 for every uncompressed surface
    unsigned char* data;
};

// ---- switch and small helpers ---------------------------------------------------
// With the switch on, every reader but PNG and DDS turns alpha a into 255 - a at
// the end of a load; PNG, which libpng always inverts, then keeps its stored alpha.
void ZAV_SetInverseAlpha(bool on);
bool ZAV_GetInverseAlpha();
int ZAV_power_of_two(int n);  // smallest power of two >= n; 1 for n <= 1; n <= 2^30
int ZAV_GetRGB(unsigned char* data, int channels, int index, unsigned char& r, unsigned char& g,
               unsigned char& b);  // returns the offset of the pixel's fourth byte
int ZAV_GetSurfaceRGB(ZAV_surface* s, int index, unsigned char& r, unsigned char& g, unsigned char& b);
unsigned char** ZAV_AllocData2d(int count, int size);  // null, with nothing kept, on failure
void ZAV_FreeData2d(unsigned char** rows, int count, int size);

// ---- surfaces -------------------------------------------------------------------
ZAV_surface* ZAV_AllocSurface(int w, int h, int c);  // zeroed pixels; null on failure
bool ZAV_AllocSurfaceB(ZAV_surface& s, int w, int h, int c);
void ZAV_FreeSurface(ZAV_surface* s);
// The one owner of a surface: frees it with ZAV_FreeSurface when it goes.
struct ZAV_SurfaceDeleter {
    void operator()(ZAV_surface* s) const { ZAV_FreeSurface(s); }
};
using ZAV_SurfacePtr = std::unique_ptr<ZAV_surface, ZAV_SurfaceDeleter>;
// Converts src's pixels into dst's buffer; copies nothing unless src holds at
// least as many pixels as dst.
void ZAV_CopySurface(ZAV_surface* dst, ZAV_surface* src);
ZAV_surface* ZAV_ScaleSurface(ZAV_surface* src, int w, int h);
void ZAV_ConvertSurfaceToGrey(ZAV_surface* s);
void ZAV_SurfaceInverseAlpha(ZAV_surface* s);
void ZAV_SurfaceFlipX(ZAV_surface* s);
void ZAV_SurfaceFlipY(ZAV_surface* s);
void ZAV_SurfaceInverseAlphaFlipX(ZAV_surface* s);
void ZAV_SurfaceInverseAlphaFlipY(ZAV_surface* s);

// Resamples tightly packed 8-bit pixels of `channels` bytes from sw x sh to
// dw x dh, each output pixel the area-weighted mean of the source pixels under
// it. Needs no GL context; false for sizes below 1.
bool ZAV_ResampleImage(const unsigned char* src, int sw, int sh, int channels, unsigned char* dst, int dw,
                       int dh);

// ---- drawing and frame-buffer grabs (need the GL context) -------------------------
void ZAV_DrawSurface(ZAV_surface* s);
void ZAV_DrawSurfaceZoom(ZAV_surface* s, float zx, float zy);
ZAV_surface* ZAV_CopyScreenToSurface(int x0, int y0, int x1, int y1, int tw, int th);
// False, nothing read, unless s holds 3-channel pixels and is at least w x h.
bool ZAV_CopyScreenToSurface(ZAV_surface* s, int x, int y, int w, int h);
void ZAV_CopyScreenToData(unsigned char*** buffer, int x, int y, int w, int h);  // buffer: w * h * 3 bytes

// ---- effects --------------------------------------------------------------------
void ZAV_FX_EdgeDetection(ZAV_surface* s, int threshold);
unsigned char* ZAV_FX_EdgeDetection(unsigned char*** pixels, int w, int h, int, int, int threshold);

// ---- loading and recognition ------------------------------------------------------
ZAV_surface* ZAV_LoadImage(const char* path);       // reader chosen by the last three letters
ZAV_surface* ZAV_LoadImageSmart(const char* name);  // name without suffix; the first file found
int ZAV_GetFileImageFormat(const char* path);
int ZAV_GetBinImageFormat(ZAV_MemResource& res);

// ---- PNG, JPEG and DDS: null on failure -------------------------------------------
ZAV_surface* ZAV_LoadPNG(const char* path);
ZAV_surface* ZAV_LoadPNGFromData(char* data, int size);
ZAV_surface* ZAV_LoadJPG(const char* path);
ZAV_surface* ZAV_LoadDDS(const char* path);

// ---- IGZ: the engine's gzip-compressed pixel dump -------------------------------------
ZAV_surface* ZAV_LoadIGZ(const char* path);
void ZAV_CreateIGZ(const char* colourPath, const char* alphaPath, const char* outPath);

// ---- the hand-written readers: a surface, or a thrown BitmapError -------------------
ZAV_surface* ZAV_LoadTGA(const char* path);
ZAV_surface* ZAV_LoadBMP(const char* path);
ZAV_surface* ZAV_LoadPCX(const char* path);
ZAV_surface* ZAV_LoadIFF(const char* path);
ZAV_surface* ZAV_LoadSGI(const char* path);

// ---- writers of pixel data ----------------------------------------------------------
// Each writes the image data of its format at the stream's position from
// pixels whose row 0 is the top row; the headers are the caller's.
void saveTGA8(FILE* file, const unsigned char* pixels, int width, int height, bool rle);
void saveTGA24(FILE* file, const unsigned char* rgb, int width, int height, bool rle);
void saveTGA32(FILE* file, const unsigned char* rgba, int width, int height, bool rle);

void saveBMP1(FILE* file, const unsigned char* indices, int width, int height);
void saveBMP4(FILE* file, const unsigned char* indices, int width, int height);
void saveBMP8(FILE* file, const unsigned char* indices, int width, int height, bool rle);
void saveBMP24(FILE* file, const unsigned char* rgb, int width, int height);
void saveBMP32(FILE* file, const unsigned char* rgba, int width, int height);

void savePCX1(FILE* file, const unsigned char* indices, int width, int height);
void savePCX2(FILE* file, const unsigned char* indices, int width, int height);
void savePCX4(FILE* file, const unsigned char* indices, int width, int height);
void savePCX8(FILE* file, const unsigned char* indices, const unsigned char* palette, int width,
              int height);  // throws BITMAP_ERROR_WRITE when the palette cannot be written
void savePCXgray(FILE* file, const unsigned char* grey, int width, int height);
void savePCX24(FILE* file, const unsigned char* rgb, int width, int height);
void savePCX32(FILE* file, const unsigned char* rgba, int width, int height);

void SaveIFFILBM1_8(FILE* file, const unsigned char* indices, int width, int height, int planes, bool rle);
void SaveIFFILBM24(FILE* file, const unsigned char* rgb, int width, int height, bool rle);
void SaveIFFILBM32(FILE* file, const unsigned char* rgba, int width, int height, bool rle);

// With rle the stream must stand right after the 512-byte header.
void saveSGIRGB1_8(FILE* file, const unsigned char* indices, const unsigned char* palette, int width,
                   int height, bool rle);
void saveSGIRGBgray(FILE* file, const unsigned char* grey, int width, int height, bool rle);
void saveSGIRGB24(FILE* file, const unsigned char* rgb, int width, int height, bool rle);
void saveSGIRGB32(FILE* file, const unsigned char* rgba, int width, int height, bool rle);

// ---- shared by the readers ----------------------------------------------------------
// True when both dimensions lie in 1..ZAV_IMAGE_MAX_SIZE (or the testing limit).
bool ZAV_ImageSizeAllowed(int64_t w, int64_t h);
// Lowers the accepted size for fuzzing, where a tiny file must not make a
// reader fill gigabytes; 0 restores ZAV_IMAGE_MAX_SIZE.
void ZAV_SetImageSizeLimitForTesting(int maxSide);
// Applies the inverse-alpha switch to a freshly loaded surface and returns it.
ZAV_surface* ZAV_FinishLoadedSurface(ZAV_surface* s);

// The open file of a hand-written reader, with the reader's own stream buffer;
// closed when the reader returns or throws.
class ZAV_BitmapFile {
public:
    explicit ZAV_BitmapFile(const char* path);  // throws BITMAP_ERROR_READ when it cannot open

    FILE* stream() const { return file_.get(); }
    bool Read(void* out, size_t n) { return fread(out, 1, n, file_.get()) == n; }
    size_t ReadSome(void* out, size_t n) { return fread(out, 1, n, file_.get()); }
    int Byte() { return getc_unlocked(file_.get()); }  // EOF at the end
    bool Seek(int64_t offset, int whence);

private:
    // The buffer comes first, so the file is closed before the buffer it uses goes.
    std::unique_ptr<char[]> buffer_;
    Sys_File file_;
};

// A 15-bit pixel (TGA, BMP) as R, G, B: each five-bit channel lands in the top
// of its byte, the low three bits 0; bit 15 is not looked at.
inline void ZAV_Expand555(unsigned v, unsigned char* rgb) {
    rgb[0] = static_cast<unsigned char>(((v >> 10) & 31) * 8);
    rgb[1] = static_cast<unsigned char>(((v >> 5) & 31) * 8);
    rgb[2] = static_cast<unsigned char>((v & 31) * 8);
}

// The packets of the engine's run-length writers over the `count` items of a
// row. From the current item P: k = the items right after P that equal it, at
// most maxMore; k >= 1 makes a run of k + 1 items. Otherwise l = the items after
// P that each differ from their right neighbour (the row's last item counts as
// differing), at most maxMore, makes a literal stretch of l + 1 items from P, so
// a stretch ends just before the first pair of equal neighbours, which opens a run.
// same(a, b) compares items a and b; run(first, n) and literal(first, n) emit.
template <typename Same, typename Run, typename Literal>
void ZAV_SplitRunsAndLiterals(int count, int maxMore, Same same, Run run, Literal literal) {
    int i = 0;
    while (i < count) {
        int k = 0;
        while (k < maxMore && i + 1 + k < count && same(i, i + 1 + k))
            ++k;
        if (k >= 1) {
            run(i, k + 1);
            i += k + 1;
            continue;
        }
        int l = 0;
        while (l < maxMore && i + 1 + l < count) {
            const int j = i + 1 + l;
            if (j + 1 < count && same(j, j + 1))
                break;
            ++l;
        }
        literal(i, l + 1);
        i += l + 1;
    }
}

// A decoded picture on its way to a surface, laid out by its BitmapType, and
// the colour table that indexed pictures go through (256 R, G, B entries, the
// unused ones black, so every index byte finds an entry).
struct ZAV_Bitmap {
    struct FreeDeleter {
        void operator()(unsigned char* p) const { free(p); }
    };

    int w = 0;
    int h = 0;
    BitmapType type = BITMAP_RGB;
    std::unique_ptr<unsigned char[], FreeDeleter> pixels;  // zeroed: pixels a file does not supply stay 0
    unsigned char palette[256 * 3] = {};

    // Sizes and zeroes the pixel buffer; throws BITMAP_ERROR_FORMAT for a size
    // outside the accepted range and std::bad_alloc when memory runs out.
    void Allocate(int64_t width, int64_t height, BitmapType layout);
    int BytesPerPixel() const;
    // The surface of this picture after the inverse-alpha switch. RGB and RGBA
    // pictures hand their buffer over instead of copying it, so the bitmap is
    // empty afterwards. Throws std::bad_alloc when memory runs out.
    ZAV_surface* ToSurface();
};
