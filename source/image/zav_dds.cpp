// DirectDraw Surface files with DXT1, DXT3 or DXT5 blocks, kept compressed for
// the texture layer's compressed upload.
#include <GL/glew.h>

#include <cstdlib>
#include <cstring>
#include <vector>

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

// The surface of a whole DDS file, or null with the reason. The header's size
// fields are not trusted: the chain is measured from the picture's size, and
// all of it must be in the file, so the texture layer never reads past the blocks.
ZAV_SurfacePtr ReadDDS(const std::vector<unsigned char>& file, const char*& reason) {
    constexpr size_t kBlocksStart = 4 + kHeaderSize;
    if (file.size() < 4 || memcmp(file.data(), "DDS ", 4) != 0) {
        reason = "not a DDS file";
        return nullptr;
    }
    if (file.size() < kBlocksStart) {
        reason = "the header ends early";
        return nullptr;
    }
    const unsigned char* header = file.data() + 4;
    const int64_t h = ZAV_GetLE32(header + kHeightOffset);
    const int64_t w = ZAV_GetLE32(header + kWidthOffset);
    if (!ZAV_ImageSizeAllowed(w, h)) {
        reason = "picture size out of range";
        return nullptr;
    }
    const BlockFormat* format = nullptr;
    for (const BlockFormat& candidate : kFormats)
        if (memcmp(header + kFourCCOffset, candidate.fourCC, 4) == 0)
            format = &candidate;
    if (!format) {
        reason = "not DXT1, DXT3 or DXT5 blocks";
        return nullptr;
    }

    const uint32_t stored = ZAV_GetLE32(header + kMipCountOffset);
    const int maxLevels = FullChainLevels(static_cast<int>(w), static_cast<int>(h));
    const int levels = stored < static_cast<uint32_t>(maxLevels) ? static_cast<int>(stored) : maxLevels;
    const int64_t bytes = ChainBytes(static_cast<int>(w), static_cast<int>(h), levels > 0 ? levels : 1,
                                     format->blockBytes);
    if (static_cast<int64_t>(file.size() - kBlocksStart) < bytes) {
        reason = "the blocks end early";
        return nullptr;
    }
    ZAV_SurfacePtr s(static_cast<ZAV_surface*>(calloc(1, sizeof(ZAV_surface))));
    if (s)
        s->data = static_cast<unsigned char*>(malloc(static_cast<size_t>(bytes)));
    if (!s || !s->data) {
        reason = "out of memory";
        return nullptr;
    }
    memcpy(s->data, file.data() + kBlocksStart, static_cast<size_t>(bytes));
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
    std::vector<unsigned char> file;
    const Sys_ReadResult read = Sys_ReadWholeFile(path, file);
    // A file that cannot be opened is absent, not refused: no line for it.
    if (read == Sys_ReadResult::NotFound)
        return nullptr;
    const char* reason = Sys_ReadResultText(read);
    ZAV_SurfacePtr s = read == Sys_ReadResult::Ok ? ReadDDS(file, reason) : nullptr;
    if (!s)
        ZAV_ReportLoadFailure(path, reason);
    return s.release();
}
