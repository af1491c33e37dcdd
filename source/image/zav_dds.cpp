// DirectDraw Surface files with DXT1, DXT3 or DXT5 blocks, kept compressed for
// the texture layer's compressed upload.
#include <GL/glew.h>

#include <cstdlib>
#include <cstring>

#include "sys_files.h"
#include "core/zav_endian.h"
#include "image/zav_image.h"

namespace {

constexpr size_t kHeaderSize = 124;  // after the four-byte magic
constexpr size_t kHeightOffset = 8;  // offsets within the header
constexpr size_t kWidthOffset = 12;
constexpr size_t kMipCountOffset = 24;
constexpr size_t kFourCCOffset = 80;

struct BlockFormat {
    const char* fourCC;
    int channels;
    int blockBytes;
    int glFormat;
};

const BlockFormat kFormats[] = {
    {"DXT1", 3, 8, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT},
    {"DXT3", 4, 16, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT},
    {"DXT5", 4, 16, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT},
};

int FullChainLevels(int w, int h) {
    int levels = 1;
    for (int side = w > h ? w : h; side > 1; side /= 2)
        ++levels;
    return levels;
}

// Bytes of `levels` mip levels from w x h down, each level a whole number of blocks.
int64_t ChainBytes(int w, int h, int levels, int blockBytes) {
    int64_t total = 0;
    for (int i = 0; i < levels; ++i) {
        const int64_t across = (w + 3) / 4 > 0 ? (w + 3) / 4 : 1;
        const int64_t down = (h + 3) / 4 > 0 ? (h + 3) / 4 : 1;
        total += across * down * blockBytes;
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    return total;
}

// The surface of an open DDS file, or null. The header's size fields are not
// trusted: the chain is measured from the picture's size, and all of it must be
// in the file, so the texture layer never reads past the blocks.
ZAV_surface* ReadDDS(FILE* file) {
    unsigned char magic[4];
    unsigned char header[kHeaderSize];
    if (fread(magic, 1, 4, file) != 4 || memcmp(magic, "DDS ", 4) != 0)
        return nullptr;
    if (fread(header, 1, kHeaderSize, file) != kHeaderSize)
        return nullptr;
    const int64_t h = ZAV_GetLE32(header + kHeightOffset);
    const int64_t w = ZAV_GetLE32(header + kWidthOffset);
    if (!ZAV_ImageSizeAllowed(w, h))
        return nullptr;
    const BlockFormat* format = nullptr;
    for (const BlockFormat& candidate : kFormats)
        if (memcmp(header + kFourCCOffset, candidate.fourCC, 4) == 0)
            format = &candidate;
    if (!format)
        return nullptr;

    const uint32_t stored = ZAV_GetLE32(header + kMipCountOffset);
    const int maxLevels = FullChainLevels(static_cast<int>(w), static_cast<int>(h));
    const int levels = stored < static_cast<uint32_t>(maxLevels) ? static_cast<int>(stored) : maxLevels;
    const int64_t bytes = ChainBytes(static_cast<int>(w), static_cast<int>(h), levels > 0 ? levels : 1,
                                     format->blockBytes);

    // A header that claims more than the file holds is refused before allocating.
    const off_t blocksStart = ftello(file);
    if (fseeko(file, 0, SEEK_END) != 0 || ftello(file) - blocksStart < bytes ||
        fseeko(file, blocksStart, SEEK_SET) != 0)
        return nullptr;
    auto* s = static_cast<ZAV_surface*>(calloc(1, sizeof(ZAV_surface)));
    if (!s)
        return nullptr;
    s->data = static_cast<unsigned char*>(malloc(static_cast<size_t>(bytes)));
    if (!s->data || fread(s->data, 1, static_cast<size_t>(bytes), file) != static_cast<size_t>(bytes)) {
        ZAV_FreeSurface(s);
        return nullptr;
    }
    s->w = static_cast<int>(w);
    s->h = static_cast<int>(h);
    s->c = format->channels;
    s->r = s->w * s->c;
    s->f = format->glFormat;
    s->x = format->blockBytes;
    s->m = levels;
    s->s = static_cast<int>(bytes);
    return s;
}

}  // namespace

ZAV_surface* ZAV_LoadDDS(const char* path) {
    if (!path)
        return nullptr;
    FILE* file = Sys_OpenFile(path, "rb");
    if (!file)
        return nullptr;
    ZAV_surface* s = ReadDDS(file);
    fclose(file);
    return s;
}
