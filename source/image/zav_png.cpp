// PNG pictures through libpng, from a file or from a block of memory, always
// expanded to 8-bit RGB or RGBA.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "sys_files.h"
#include "image/zav_image.h"

namespace {

// The memory source: libpng's I/O pointer while reading from a block.
struct MemoryCursor {
    const unsigned char* data;
    size_t size;
    size_t position;
};

// A file that ends early is a damaged picture, not the rest of one.
void png_read_data(png_structp png, png_bytep buffer, size_t length) {
    FILE* file = static_cast<FILE*>(png_get_io_ptr(png));
    if (fread(buffer, 1, length, file) != length)
        png_error(png, "the file ends early");
}

void png_read_data_memory(png_structp png, png_bytep buffer, size_t length) {
    auto* cursor = static_cast<MemoryCursor*>(png_get_io_ptr(png));
    if (cursor->size - cursor->position < length)
        png_error(png, "the data ends early");
    memcpy(buffer, cursor->data + cursor->position, length);
    cursor->position += length;
}

// Why decoding stopped: libpng's message, kept for the caller's error line.
struct DecodeError {
    char text[160] = "out of memory";
};

// libpng's messages stay out of the log; a failure is reported once by the
// caller, with the file's name and this message.
void KeepError(png_structp png, png_const_charp message) {
    if (auto* error = static_cast<DecodeError*>(png_get_error_ptr(png)))
        snprintf(error->text, sizeof(error->text), "%s", message);
    png_longjmp(png, 1);
}
void SilentWarning(png_structp, png_const_charp) {}

// Decodes the PNG behind `io` into a new surface; null, with nothing kept and
// the reason in `error`, on any failure, including data that ends before the
// picture does.
ZAV_surface* DecodePNG(png_rw_ptr read, void* io, DecodeError& error) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, KeepError, SilentWarning);
    if (!png)
        return nullptr;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return nullptr;
    }
    // Touched between setjmp and longjmp, so volatile.
    ZAV_surface* volatile surface = nullptr;
    png_bytep* volatile rows = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        ZAV_FreeSurface(surface);
        delete[] rows;
        png_destroy_read_struct(&png, &info, nullptr);
        return nullptr;
    }
    png_set_read_fn(png, io, read);
    png_set_user_limits(png, ZAV_IMAGE_MAX_SIZE, ZAV_IMAGE_MAX_SIZE);
    png_read_info(png, info);

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colourType = 0;
    int interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
    if (!ZAV_ImageSizeAllowed(width, height))
        png_error(png, "picture too large");

    png_set_strip_16(png);
    png_set_packing(png);
    if (depth < 8)
        png_set_expand(png);
    png_set_invert_alpha(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_expand(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const int channels = png_get_channels(png, info);
    if (channels != 3 && channels != 4)
        png_error(png, "unexpected channel count");
    surface = ZAV_AllocSurface(static_cast<int>(width), static_cast<int>(height), channels);
    if (!surface)
        png_error(png, "out of memory");
    rows = new (std::nothrow) png_bytep[height];
    if (!rows)
        png_error(png, "out of memory");
    for (png_uint_32 i = 0; i < height; ++i)
        rows[i] = surface->data + static_cast<size_t>(i) * surface->r;
    png_read_image(png, rows);
    png_read_end(png, nullptr);

    png_destroy_read_struct(&png, &info, nullptr);
    delete[] rows;
    return ZAV_FinishLoadedSurface(surface);
}

}  // namespace

ZAV_surface* ZAV_LoadPNG(const char* path) {
    if (!path)
        return nullptr;
    // A file that cannot be opened is absent, not refused: no line for it.
    const Sys_File file = Sys_OpenOwnedFile(path, "rb");
    if (!file)
        return nullptr;
    unsigned char signature[8];
    if (fread(signature, 1, sizeof(signature), file.get()) != sizeof(signature) ||
        png_sig_cmp(signature, 0, sizeof(signature)) != 0) {
        ZAV_ReportLoadFailure(path, "not a PNG file");
        return nullptr;
    }
    rewind(file.get());
    DecodeError error;
    ZAV_surface* surface = DecodePNG(png_read_data, file.get(), error);
    if (!surface)
        ZAV_ReportLoadFailure(path, error.text);
    return surface;
}

ZAV_surface* ZAV_LoadPNGFromData(char* data, int size) {
    if (!data || size <= 0)
        return nullptr;
    MemoryCursor cursor{reinterpret_cast<const unsigned char*>(data), static_cast<size_t>(size), 0};
    DecodeError error;  // a block in memory has no name to report it by
    return DecodePNG(png_read_data_memory, &cursor, error);
}
