// Texture creation: the sticky creation state, uploads of decoded and DDS
// images, power-of-two sizing with the colour key, colour-plus-alpha and mixed
// textures, and empty render-target textures.
#include <GL/glew.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "sys_window.h"
#include "gl/zav_gl.h"
#include "image/zav_image.h"
#include "image/zav_s3tc.h"

bool zav_global_mipmap = false;
bool zav_global_alpha = false;
bool zav_global_stretch = false;
bool zav_global_texture_2d = true;
unsigned int zav_global_filter_min = GL_NEAREST;
unsigned int zav_global_filter_mag = GL_NEAREST;
unsigned int zav_global_wrap = GL_REPEAT;
unsigned int zav_global_env = GL_MODULATE;
uint8_t zav_global_alpha_r = 0, zav_global_alpha_g = 0, zav_global_alpha_b = 0;
int zav_global_stretch_w = 0, zav_global_stretch_h = 0;
int zav_global_anisotropy = 0;
int zav_global_anisotropy_max = 0;
bool zav_global_decode_blocks = false;

// ---- the creation state -------------------------------------------------------------

namespace {

bool* OptionFlag(int option) {
    switch (option) {
        case ZAV_MIPMAP: return &zav_global_mipmap;
        case ZAV_ALPHA: return &zav_global_alpha;
        case ZAV_STRETCH: return &zav_global_stretch;
        case ZAV_TEXTURE_2D: return &zav_global_texture_2d;
        default: return nullptr;
    }
}

}  // namespace

void ZAV_Enable(int option) {
    if (bool* flag = OptionFlag(option))
        *flag = true;
}

void ZAV_Disable(int option) {
    if (bool* flag = OptionFlag(option))
        *flag = false;
}

bool ZAV_IsEnable(int option) {
    const bool* flag = OptionFlag(option);
    return flag && *flag;
}

void ZAV_SetFilter(int filter) { ZAV_SetFilter(filter, filter); }

void ZAV_SetFilter(int minification, int magnification) {
    zav_global_filter_min = static_cast<unsigned int>(minification);
    zav_global_filter_mag = static_cast<unsigned int>(magnification);
}

void ZAV_GetFilter(int& minification, int& magnification) {
    minification = static_cast<int>(zav_global_filter_min);
    magnification = static_cast<int>(zav_global_filter_mag);
}

void ZAV_SetWrap(int wrap) { zav_global_wrap = static_cast<unsigned int>(wrap); }

void ZAV_SetEnv(int mode) { zav_global_env = static_cast<unsigned int>(mode); }

void ZAV_SetStretch(int width, int height) {
    zav_global_stretch_w = width;
    zav_global_stretch_h = height;
}

void ZAV_SetAlphaRGB(uint8_t r, uint8_t g, uint8_t b) {
    zav_global_alpha_r = r;
    zav_global_alpha_g = g;
    zav_global_alpha_b = b;
}

bool ZAV_CmpAlphaRGB(uint8_t r, uint8_t g, uint8_t b) {
    return r == zav_global_alpha_r && g == zav_global_alpha_g && b == zav_global_alpha_b;
}

void ZAV_GetAlphaRGB(uint8_t& r, uint8_t& g, uint8_t& b) {
    r = zav_global_alpha_r;
    g = zav_global_alpha_g;
    b = zav_global_alpha_b;
}

bool ZAV_InitBlockDecoding() {
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    zav_global_decode_blocks = false;
    if (renderer)
        for (const char* software : {"llvmpipe", "softpipe", "swrast"})
            zav_global_decode_blocks = zav_global_decode_blocks || strstr(renderer, software) != nullptr;
    return zav_global_decode_blocks;
}

bool ZAV_InitAnisotropy() {
    if (!Sys_GLExtensionSupported("GL_EXT_texture_filter_anisotropic"))
        return false;
    GLfloat largest = 0;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &largest);
    zav_global_anisotropy_max = static_cast<int>(largest);
    return true;
}

void ZAV_SetAnisotropy(int anisotropy) {
    if (anisotropy >= 0 && anisotropy <= zav_global_anisotropy_max)
        zav_global_anisotropy = anisotropy;
}

int ZAV_GetAnisotrophy() { return zav_global_anisotropy; }

int ZAV_GetAnisotropyMax() { return zav_global_anisotropy_max; }

// ---- uploads ------------------------------------------------------------------------------

namespace {

// A new name bound to GL_TEXTURE_2D with the parameters every upload shares.
GLuint BeginUpload() {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(zav_global_wrap));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(zav_global_wrap));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(zav_global_filter_min));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(zav_global_filter_mag));
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLint>(zav_global_env));
    if (zav_global_anisotropy > 1)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, zav_global_anisotropy);
    return name;
}

bool IsUncompressed(const ZAV_surface* s) {
    return s && s->data && s->s == 0 && (s->c == 3 || s->c == 4) && s->w > 0 && s->h > 0;
}

// Bytes of one compressed level; a side that halved to 0 counts as 1.
int64_t CompressedLevelBytes(int w, int h, int blockBytes) {
    const int64_t across = (std::max(w, 1) + 3) / 4;
    const int64_t down = (std::max(h, 1) + 3) / 4;
    return across * down * blockBytes;
}

// Walks a DDS surface's chain from the top: calls level(index, w, h, blocks,
// bytes) for up to `levels` levels, never past the blocks that were loaded,
// whatever the level count says, and stops where level() says false. Returns
// the number of levels walked.
template <class Level>
int WalkBlockChain(const ZAV_surface& s, int levels, Level level) {
    int w = s.w, h = s.h, index = 0;
    int64_t offset = 0;
    for (; index < levels; ++index) {
        const int64_t bytes = CompressedLevelBytes(w, h, s.x);
        if (offset + bytes > s.s || !level(index, w, h, s.data + offset, bytes))
            break;
        offset += bytes;
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
    }
    return index;
}

// Every level of the chain (up to `levels`) decoded to RGBA, one after another;
// what could be decoded when memory runs out.
std::vector<unsigned char> DecodeBlockChain(const ZAV_surface& s, int levels) {
    std::vector<unsigned char> chain;
    const bool explicitAlpha = s.f == GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
    WalkBlockChain(s, levels, [&](int, int w, int h, const unsigned char* blocks, int64_t bytes) {
        const size_t start = chain.size();
        try {
            chain.resize(start + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        } catch (const std::bad_alloc&) {
            return false;
        }
        if (ZAV_DecodeS3TCLevel(blocks, static_cast<size_t>(bytes), w, h, s.x, explicitAlpha, chain.data() + start))
            return true;
        chain.resize(start);
        return false;
    });
    return chain;
}

// The levels of a surface as blocks; false for a surface without them.
bool HasBlockChain(const ZAV_surface* s) {
    return s && s->data && s->s > 0 && s->x > 0 && s->w > 0 && s->h > 0 &&
           CompressedLevelBytes(s->w, s->h, s->x) <= s->s;
}

// A DDS surface's texture: its blocks as they are, or, while block decoding
// is on, its levels decoded to RGBA (by a worker ahead when `decoded` holds
// them, here otherwise).
unsigned int GenTextureOfBlocks(ZAV_surface* s, std::vector<unsigned char>* decoded) {
    if (!HasBlockChain(s))
        return 0;
    const int levels = zav_global_mipmap ? std::max(s->m, 1) : 1;
    std::vector<unsigned char> chain;
    if (zav_global_decode_blocks) {
        chain = decoded && !decoded->empty() ? std::move(*decoded) : DecodeBlockChain(*s, levels);
        if (chain.empty())
            return 0;
    }
    const GLuint name = BeginUpload();
    size_t pixelOffset = 0;
    const int uploaded =
        WalkBlockChain(*s, levels, [&](int level, int w, int h, const unsigned char* blocks, int64_t bytes) {
            if (!zav_global_decode_blocks) {
                glCompressedTexImage2D(GL_TEXTURE_2D, level, static_cast<GLenum>(s->f), w, h, 0,
                                       static_cast<GLsizei>(bytes), blocks);
                return true;
            }
            const size_t levelBytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
            if (pixelOffset + levelBytes > chain.size())
                return false;
            glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         chain.data() + pixelOffset);
            pixelOffset += levelBytes;
            return true;
        });
    // A chain cut short stays complete for mipmapped filtering.
    if (uploaded < levels)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, uploaded - 1);
    return name;
}

}  // namespace

unsigned int ZAV_GenTexture(int width, int height, int format, void* pixels) {
    const GLuint name = BeginUpload();
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, zav_global_mipmap ? GL_TRUE : GL_FALSE);
    glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, static_cast<GLenum>(format), GL_UNSIGNED_BYTE,
                 pixels);
    return name;
}

unsigned int ZAV_GenTexture(ZAV_surface* s) {
    // Blocks of a DDS surface are no pixels: read as such they would run past the buffer.
    if (!IsUncompressed(s))
        return 0;
    return ZAV_GenTexture(s->w, s->h, s->f, s->data);
}

unsigned int ZAV_GenTextureDDS(ZAV_surface* s) { return GenTextureOfBlocks(s, nullptr); }

// ---- sizing and preparation ---------------------------------------------------------------

namespace {

// The smallest power of two >= n, kept within int: the size limit is the caller's number.
int PowerOfTwoAtLeast(int n) { return n > (1 << 30) ? (1 << 30) : ZAV_power_of_two(n); }

struct FreeDeleter {
    void operator()(unsigned char* p) const { free(p); }
};
using PixelBuffer = std::unique_ptr<unsigned char[], FreeDeleter>;

unsigned char* AllocPixels(int w, int h, int c) {
    if (w < 1 || h < 1 || c < 1)
        return nullptr;
    return static_cast<unsigned char*>(calloc(static_cast<size_t>(w) * h, static_cast<size_t>(c)));
}

// Copies `count` pixels between channel counts: the shared channels as they
// are, a fourth channel the source lacks as 255 (opaque).
void RepackPixels(const unsigned char* src, int srcC, unsigned char* dst, int dstC, size_t count) {
    const int shared = std::min(srcC, dstC);
    for (size_t k = 0; k < count; ++k) {
        const unsigned char* in = src + k * srcC;
        unsigned char* out = dst + k * dstC;
        memcpy(out, in, static_cast<size_t>(shared));
        for (int ch = shared; ch < dstC; ++ch)
            out[ch] = 255;
    }
}

// Pixels of the exact key colour become transparent.
void ApplyColourKey(unsigned char* rgba, size_t count) {
    for (size_t k = 0; k < count; ++k) {
        unsigned char* p = rgba + k * 4;
        if (ZAV_CmpAlphaRGB(p[0], p[1], p[2]))
            p[3] = 0;
    }
}

// The pixels at w x h, resampled when that is not the source's size; the
// source buffer is handed on when no resampling is needed.
PixelBuffer ResizePixels(PixelBuffer src, int sw, int sh, int c, int w, int h) {
    if (sw == w && sh == h)
        return src;
    PixelBuffer out(AllocPixels(w, h, c));
    if (!out || !ZAV_ResampleImage(src.get(), sw, sh, c, out.get(), w, h))
        return nullptr;
    return out;
}

}  // namespace

bool ZAV_PrepareNewSize(ZAV_surface* s, int& width, int& height, int& new_width, int& new_height) {
    width = s ? s->w : 0;
    height = s ? s->h : 0;
    if (zav_global_stretch) {
        new_width = std::min(PowerOfTwoAtLeast(width), PowerOfTwoAtLeast(zav_global_stretch_w));
        new_height = std::min(PowerOfTwoAtLeast(height), PowerOfTwoAtLeast(zav_global_stretch_h));
        return true;
    }
    new_width = PowerOfTwoAtLeast(width);
    new_height = PowerOfTwoAtLeast(height);
    return new_width != width || new_height != height;
}

unsigned char* ZAV_PrepareImage(ZAV_surface* s, int& new_width, int& new_height, int& format, bool flip_x,
                                bool flip_y) {
    if (!IsUncompressed(s))
        return nullptr;
    if (flip_x)
        ZAV_SurfaceFlipX(s);
    if (flip_y)
        ZAV_SurfaceFlipY(s);
    int width, height;
    ZAV_PrepareNewSize(s, width, height, new_width, new_height);
    const bool withAlpha = zav_global_alpha || s->c == 4;
    const int c = withAlpha ? 4 : 3;
    format = withAlpha ? GL_RGBA : GL_RGB;

    PixelBuffer pixels(AllocPixels(width, height, c));
    if (!pixels)
        return nullptr;
    RepackPixels(s->data, s->c, pixels.get(), c, static_cast<size_t>(width) * height);
    pixels = ResizePixels(std::move(pixels), width, height, c, new_width, new_height);
    if (!pixels)
        return nullptr;
    // After resampling, so only pixels that kept the exact key colour go transparent.
    if (zav_global_alpha)
        ApplyColourKey(pixels.get(), static_cast<size_t>(new_width) * new_height);
    return pixels.release();
}

unsigned char* ZAV_PrepareImage(ZAV_surface* s, int& new_width, int& new_height, int& format) {
    return ZAV_PrepareImage(s, new_width, new_height, format, false, false);
}

unsigned char* ZAV_CopySurfaceToData(ZAV_surface* s, int width, int height) {
    if (!s || !s->data || s->s != 0 || s->c < 1 || s->w < 1 || s->h < 1)
        return nullptr;
    PixelBuffer out(AllocPixels(width, height, s->c));
    if (!out)
        return nullptr;
    if (width == s->w && height == s->h)
        memcpy(out.get(), s->data, static_cast<size_t>(width) * height * s->c);
    else if (!ZAV_ResampleImage(s->data, s->w, s->h, s->c, out.get(), width, height))
        return nullptr;
    return out.release();
}

// ---- textures of image files --------------------------------------------------------------

namespace {

// A picture that is not there, or that its reader refused, gives null; the
// image layer has already said why.
ZAV_SurfacePtr LoadSurface(const char* path) { return ZAV_SurfacePtr(path ? ZAV_LoadImage(path) : nullptr); }

// A picture whose pixels are combined with others' or resized. Compressed
// blocks can be neither: such a file is refused here, with its line.
ZAV_SurfacePtr LoadPixelSurface(const char* path) {
    ZAV_SurfacePtr s = LoadSurface(path);
    if (s && !IsUncompressed(s.get())) {
        ZAV_ReportLoadFailure(path, "compressed blocks cannot be mixed with other pictures");
        return nullptr;
    }
    return s;
}

// An image file's pixels at w x h with `channels` bytes each, or null.
PixelBuffer LoadPixelsAt(const char* path, int w, int h, int channels, bool flip_x, bool flip_y) {
    ZAV_SurfacePtr s = LoadPixelSurface(path);
    if (!s)
        return nullptr;
    if (flip_x)
        ZAV_SurfaceFlipX(s.get());
    if (flip_y)
        ZAV_SurfaceFlipY(s.get());
    PixelBuffer own(ZAV_CopySurfaceToData(s.get(), w, h));
    if (!own || s->c == channels)
        return own;
    PixelBuffer out(AllocPixels(w, h, channels));
    if (out)
        RepackPixels(own.get(), s->c, out.get(), channels, static_cast<size_t>(w) * h);
    return out;
}

}  // namespace

namespace {

unsigned int TextureOfSurface(const char* path, ZAV_SurfacePtr s, bool flip_x, bool flip_y,
                              std::vector<unsigned char>* decodedBlocks = nullptr) {
    if (!s)
        return 0;
    if (s->s > 0)
        return GenTextureOfBlocks(s.get(), decodedBlocks);
    int w, h, format;
    PixelBuffer pixels(ZAV_PrepareImage(s.get(), w, h, format, flip_x, flip_y));
    if (!pixels) {
        ZAV_ReportLoadFailure(path, "out of memory");
        return 0;
    }
    return ZAV_GenTexture(w, h, format, pixels.get());
}

}  // namespace

unsigned int ZAV_CheckTexture(const char* path, bool flip_x, bool flip_y) {
    return TextureOfSurface(path, LoadSurface(path), flip_x, flip_y);
}

ZAV_DecodedImage ZAV_DecodeImage(const char* path) {
    ZAV_DecodedImage decoded;
    ZAV_SetLoadFailureSink(&decoded.failures);
    decoded.surface = LoadSurface(path);
    ZAV_SetLoadFailureSink(nullptr);
    if (zav_global_decode_blocks && decoded.surface && decoded.surface->s > 0)
        decoded.levels = DecodeBlockChain(*decoded.surface, std::max(decoded.surface->m, 1));
    return decoded;
}

unsigned int ZAV_CheckDecodedTexture(const char* path, ZAV_DecodedImage& decoded) {
    fputs(decoded.failures.c_str(), stderr);
    decoded.failures.clear();
    return TextureOfSurface(path, std::move(decoded.surface), false, false, &decoded.levels);
}

unsigned int ZAV_LoadTextureAlpha(const char* color_path, const char* alpha_path) {
    const ZAV_SurfacePtr colour = LoadPixelSurface(color_path);
    const ZAV_SurfacePtr alpha = LoadPixelSurface(alpha_path);
    if (!colour || !alpha)
        return 0;
    // Each image is stepped by its own channel count, and a smaller alpha image
    // is refused rather than read past its end.
    if (colour->w != alpha->w || colour->h != alpha->h) {
        ZAV_ReportLoadFailure(alpha_path, "its size differs from the colour picture's");
        return 0;
    }
    const int w = colour->w;
    const int h = colour->h;
    const size_t count = static_cast<size_t>(w) * h;
    PixelBuffer rgba(AllocPixels(w, h, 4));
    if (!rgba)
        return 0;
    for (size_t k = 0; k < count; ++k) {
        unsigned char* out = rgba.get() + k * 4;
        memcpy(out, colour->data + k * colour->c, 3);
        out[3] = alpha->data[k * alpha->c];
    }
    if (zav_global_alpha)
        ApplyColourKey(rgba.get(), count);
    return ZAV_GenTexture(w, h, GL_RGBA, rgba.get());
}

unsigned int ZAV_GenMixedTexture(const char* first_path, const char* second_path, const char* mask_path,
                                 bool flip_x, bool flip_y) {
    int w, h, c, format;
    PixelBuffer first;
    {
        const ZAV_SurfacePtr s = LoadPixelSurface(first_path);
        if (!s)
            return 0;
        int ownW, ownH;
        ZAV_PrepareNewSize(s.get(), ownW, ownH, w, h);
        c = s->c;
        format = s->f;
        first.reset(ZAV_CopySurfaceToData(s.get(), w, h));
    }
    if (!first)
        return 0;
    // The other two come in the first image's channel count, so one step walks all three.
    PixelBuffer second = LoadPixelsAt(second_path, w, h, c, false, false);
    if (!second)
        return 0;
    PixelBuffer mask = LoadPixelsAt(mask_path, w, h, c, flip_x, flip_y);
    if (!mask)
        return 0;

    PixelBuffer mixed(AllocPixels(w, h, c));
    if (!mixed)
        return 0;
    const size_t bytes = static_cast<size_t>(w) * h * c;
    for (size_t p = 0; p < bytes; p += c) {
        const int k = (((mask[p] + mask[p + 1] + mask[p + 2]) / 3) * 100) / 255;
        const float a = k * 0.01f;
        const float b = 1.0f - a;
        for (int ch = 0; ch < 3; ++ch)
            mixed[p + ch] = static_cast<unsigned char>(static_cast<int>(first[p + ch] * a) +
                                                       static_cast<int>(second[p + ch] * b));
    }
    return ZAV_GenTexture(w, h, format, mixed.get());
}

// ---- render targets -------------------------------------------------------------------------

namespace {

GLuint BeginTarget(GLint wrap) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    if (wrap) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }
    return name;
}

// A colour target's storage, holding nothing yet. Its mipmaps are regenerated
// whenever level 0 is written, so generating them now, from empty texels,
// would be pure waste (on a software driver, a filter over a whole screen
// image per target): every level is allocated empty instead, which samples
// the same and leaves the texture just as complete.
GLuint EmptyColourTarget(int width, int height, GLint format) {
    if (!zav_global_mipmap || width < 1 || height < 1)
        return ZAV_GenTexture(width, height, format, nullptr);
    const GLuint name = BeginUpload();
    int w = width;
    int h = height;
    for (int level = 0;; ++level) {
        glTexImage2D(GL_TEXTURE_2D, level, format, w, h, 0, static_cast<GLenum>(format), GL_UNSIGNED_BYTE,
                     nullptr);
        if (w == 1 && h == 1)
            break;
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
    }
    // Set after the allocation, so only later writes into level 0 regenerate.
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
    return name;
}

}  // namespace

unsigned int ZAV_CreateTexture(int width, int height, int type) {
    if (type <= ZAV_RGBA)
        return EmptyColourTarget(width, height, type == ZAV_RGBA ? GL_RGBA : GL_RGB);
    GLuint name = 0;
    switch (type) {
        case ZAV_DEPTH:
            name = BeginTarget(GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_DEPTH_TEXTURE_MODE, GL_INTENSITY);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, width, height, 0, GL_DEPTH_COMPONENT,
                         GL_UNSIGNED_BYTE, nullptr);
            break;
        case ZAV_DEPTH_STENCIL:
            name = BeginTarget(GL_CLAMP_TO_EDGE);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, width, height, 0, GL_DEPTH_STENCIL,
                         GL_UNSIGNED_INT_24_8, nullptr);
            break;
        case ZAV_RGBA_SSAO:
            name = BeginTarget(GL_CLAMP);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
            break;
        default:
            name = BeginTarget(0);
            break;
    }
    return name;
}

unsigned int ZAV_LoadTextureCubeMap(const char*, const char*) { return 0; }

unsigned int ZAV_LoadTextureBumpMap(const char*) { return 0; }
