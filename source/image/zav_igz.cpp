// IGZ, the engine's own picture file: "IGZ\n", the channel count, width and
// height as little-endian 32-bit numbers, then the raw pixels, all gzipped.
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sys_files.h"
#include "core/zav_gzip.h"
#include "core/zav_endian.h"
#include "image/zav_image.h"

namespace {

constexpr char kMagic[] = "IGZ\n";

// The picture of an open IGZ stream, or null with the reason. The header is
// checked before anything is allocated, and a stream that ends before its last
// pixel is a damaged file, not a picture.
ZAV_SurfacePtr ReadIGZ(gzFile file, const char*& reason) {
    char magic[5] = {};
    if (!gzgets(file, magic, sizeof(magic)) || strcmp(magic, kMagic) != 0) {
        reason = "not an IGZ file";
        return nullptr;
    }
    unsigned char header[12];
    if (gzread(file, header, sizeof(header)) != static_cast<int>(sizeof(header))) {
        reason = "the header ends early";
        return nullptr;
    }
    const int32_t channels = static_cast<int32_t>(ZAV_GetLE32(header));
    const int32_t w = static_cast<int32_t>(ZAV_GetLE32(header + 4));
    const int32_t h = static_cast<int32_t>(ZAV_GetLE32(header + 8));
    if (channels != 3 && channels != 4) {
        reason = "not 3 or 4 channels";
        return nullptr;
    }
    if (!ZAV_ImageSizeAllowed(w, h)) {
        reason = "picture size out of range";
        return nullptr;
    }
    ZAV_SurfacePtr s(ZAV_AllocSurface(w, h, channels));
    if (!s) {
        reason = "out of memory";
        return nullptr;
    }
    // At most 16384 * 16384 * 4 bytes, which gzread's int result still holds.
    const unsigned bytes = static_cast<unsigned>(s->r) * static_cast<unsigned>(s->h);
    if (gzread(file, s->data, bytes) != static_cast<int>(bytes)) {
        reason = "the pixels end early";
        return nullptr;
    }
    return s;
}

// Writes the file through a temporary beside it (Sys_WriteReplacing), so a
// failure leaves no damaged file behind.
bool WriteIGZStream(const char* temporary, int channels, int w, int h, const std::vector<unsigned char>& pixels) {
    ZAV_GzipStream out(temporary, "wb");
    if (!out)
        return false;
    gzFile file = out.get();
    unsigned char header[12];
    ZAV_PutLE32(header, static_cast<uint32_t>(channels));
    ZAV_PutLE32(header + 4, static_cast<uint32_t>(w));
    ZAV_PutLE32(header + 8, static_cast<uint32_t>(h));
    bool ok = gzputs(file, kMagic) == 4 && gzwrite(file, header, sizeof(header)) == sizeof(header) &&
              gzwrite(file, pixels.data(), static_cast<unsigned>(pixels.size())) == static_cast<int>(pixels.size());
    return out.Close() && ok;
}

bool WriteIGZ(const char* outPath, int channels, int w, int h, const std::vector<unsigned char>& pixels) {
    return Sys_WriteReplacing(outPath, [&](const char* temporary) {
        return WriteIGZStream(temporary, channels, w, h, pixels);
    }).ok();
}

}  // namespace

ZAV_surface* ZAV_LoadIGZ(const char* path) {
    if (!path)
        return nullptr;
    // Unlike the other readers, IGZ reports a file it cannot open too: that line
    // has always been part of what it does.
    ZAV_GzipStream in(path, "rb");
    if (!in) {
        ZAV_ReportLoadFailure(path, "cannot be opened");
        return nullptr;
    }
    const char* reason = nullptr;
    ZAV_SurfacePtr s = ReadIGZ(in.get(), reason);
    if (!s) {
        ZAV_ReportLoadFailure(path, reason);
        return nullptr;
    }
    return ZAV_FinishLoadedSurface(s.release());
}

void ZAV_CreateIGZ(const char* colourPath, const char* alphaPath, const char* outPath) {
    if (!colourPath || !outPath)
        return;
    const ZAV_SurfacePtr colour(ZAV_LoadImage(colourPath));
    if (!colour)
        return;
    const ZAV_SurfacePtr alpha(alphaPath ? ZAV_LoadImage(alphaPath) : nullptr);
    // The alpha picture gives one value per colour pixel; any other size would
    // be read past its end or leave pixels without alpha, so nothing is written.
    const bool alphaFits = !alpha || (alpha->w == colour->w && alpha->h == colour->h && alpha->s == 0);
    if (alphaFits && colour->s == 0) {
        const int channels = alpha ? 4 : colour->c;
        const size_t count = static_cast<size_t>(colour->w) * colour->h;
        std::vector<unsigned char> pixels(count * channels);
        for (size_t k = 0; k < count; ++k) {
            const unsigned char* a = colour->data + k * colour->c;
            unsigned char* out = pixels.data() + k * channels;
            memcpy(out, a, 3);
            if (channels == 4) {
                if (alpha) {
                    const unsigned char* b = alpha->data + k * alpha->c;
                    out[3] = static_cast<unsigned char>((b[0] + b[1] + b[2]) / 3);
                } else {
                    out[3] = a[3];
                }
            }
        }
        WriteIGZ(outPath, channels, colour->w, colour->h, pixels);
    }
}
