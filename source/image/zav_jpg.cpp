// JPEG pictures through libjpeg, decoded to RGB (grey files too), or to four
// bytes per pixel for four-component files.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "sys_files.h"
#include "image/zav_image.h"

namespace {

// libjpeg's standard manager ends the process on a damaged file; ours keeps
// libjpeg's message and returns to the reader, which reports the failure and
// goes on.
struct ErrorManager {
    jpeg_error_mgr base;
    jmp_buf back;
    char message[JMSG_LENGTH_MAX];
};

void ReturnOnError(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    longjmp(errors->back, 1);
}

// Warnings such as a premature end of data stay out of the log.
void SilentMessage(j_common_ptr) {}

// Fills s from an already created decompressor: the default output, but grey
// files come out as RGB, since every surface has 3 or 4 channels. Null when
// done, else why not.
const char* DecodeJPG(jpeg_decompress_struct* cinfo, ZAV_surface* s) {
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK)
        return "no picture in the file";
    if (!ZAV_ImageSizeAllowed(cinfo->image_width, cinfo->image_height))
        return "picture too large";
    if (cinfo->jpeg_color_space == JCS_GRAYSCALE)
        cinfo->out_color_space = JCS_RGB;
    jpeg_start_decompress(cinfo);
    const int channels = cinfo->output_components;
    if (channels != 3 && channels != 4)
        return "unexpected channel count";
    if (!ZAV_AllocSurfaceB(*s, static_cast<int>(cinfo->output_width), static_cast<int>(cinfo->output_height),
                           channels))
        return "out of memory";
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row = s->data + static_cast<size_t>(cinfo->output_scanline) * s->r;
        jpeg_read_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_decompress(cinfo);
    return nullptr;
}

}  // namespace

ZAV_surface* ZAV_LoadJPG(const char* path) {
    if (!path)
        return nullptr;
    // A file that cannot be opened is absent, not refused: no line for it.
    const Sys_File file = Sys_OpenOwnedFile(path, "rb");
    if (!file)
        return nullptr;
    // Touched between setjmp and longjmp, so volatile.
    ZAV_surface* volatile surface = static_cast<ZAV_surface*>(calloc(1, sizeof(ZAV_surface)));
    volatile bool created = false;
    const char* volatile failure = "out of memory";
    jpeg_decompress_struct cinfo;
    ErrorManager errors;
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = ReturnOnError;
    errors.base.output_message = SilentMessage;
    if (surface) {
        if (setjmp(errors.back) == 0) {
            jpeg_create_decompress(&cinfo);
            created = true;
            jpeg_stdio_src(&cinfo, file.get());
            failure = DecodeJPG(&cinfo, surface);
        } else {
            failure = errors.message;
        }
    }
    if (created)
        jpeg_destroy_decompress(&cinfo);

    if (failure) {
        ZAV_FreeSurface(surface);
        ZAV_ReportLoadFailure(path, failure);
        return nullptr;
    }
    surface->x = surface->m = surface->s = 0;
    return ZAV_FinishLoadedSurface(surface);
}
