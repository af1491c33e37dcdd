// Texture creation on a real context: uploads of pictures and DDS blocks with
// their mip levels, the creation state, colour-plus-alpha and mixed textures,
// render targets, and a textured quad on screen.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "gl_window.h"
#include "image_files.h"
#include "test_support.h"
#include "texture_state.h"
#include "core/zav.h"
#include "gl/zav_gl.h"
#include "image/zav_image.h"

using koravel_test::IsOneLoadFailureLine;
using koravel_test::NearRgb;
using koravel_test::PngPicture;
using koravel_test::ReadPixel;
using koravel_test::ReadTextureRGBA;
using koravel_test::ScopedInverseAlpha;
using koravel_test::ScopedTextureState;
using koravel_test::TempDir;
using koravel_test::TextureLevelParameter;
using koravel_test::WriteBytes;

namespace {

using Bytes = std::vector<unsigned char>;

int TextureParameter(unsigned texture, GLenum pname) {
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexParameteriv(GL_TEXTURE_2D, pname, &value);
    return value;
}

Bytes Pixel(const std::vector<uint8_t>& rgba, size_t index) {
    return Bytes(rgba.begin() + index * 4, rgba.begin() + index * 4 + 4);
}

// Each test starts from the default creation state, with PNG alpha as stored
// (the game's inverse-alpha setting), and a folder for its pictures.
class TextureTest : public koravel_test::GLWindowTest {
protected:
    void TearDown() override {
        for (GLuint name : made)
            glDeleteTextures(1, &name);
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    std::string Picture(const std::string& name, int w, int h, int channels, const Bytes& pixels) {
        WriteBytes(dir.file(name), PngPicture(w, h, channels, pixels));
        return dir.file(name);
    }
    GLuint Keep(GLuint name) {
        if (name)
            made.push_back(name);
        return name;
    }

    ScopedTextureState state;
    ScopedInverseAlpha storedAlpha{true};
    TempDir dir;
    std::vector<GLuint> made;
};

TEST_F(TextureTest, DefaultStateMakesAPowerOfTwoRgbTexture) {
    const std::string path = Picture("odd.png", 100, 60, 3, Bytes(100 * 60 * 3, 90));
    const GLuint tex = Keep(ZAV_CheckTexture(path.c_str(), false, false));
    ASSERT_NE(tex, 0u);
    EXPECT_EQ(TextureLevelParameter(tex, 0, GL_TEXTURE_WIDTH), 128);
    EXPECT_EQ(TextureLevelParameter(tex, 0, GL_TEXTURE_HEIGHT), 64);
    EXPECT_EQ(TextureLevelParameter(tex, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGB);
    EXPECT_EQ(TextureParameter(tex, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(TextureParameter(tex, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(TextureParameter(tex, GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(TextureParameter(tex, GL_TEXTURE_WRAP_T), GL_REPEAT);
    EXPECT_EQ(TextureParameter(tex, GL_GENERATE_MIPMAP), GL_FALSE);
    EXPECT_EQ(Pixel(ReadTextureRGBA(tex), 128 * 64 - 1), (Bytes{90, 90, 90, 255}));
}

TEST_F(TextureTest, NewTexturesTakeTheStateCurrentAtCreation) {
    ASSERT_TRUE(ZAV_InitAnisotropy());
    ASSERT_GE(ZAV_GetAnisotropyMax(), 4);
    ZAV_SetAnisotropy(4);
    ZAV_SetAnisotropy(ZAV_GetAnisotropyMax() + 1);  // beyond the largest: ignored
    ZAV_Enable(ZAV_MIPMAP);
    ZAV_SetFilter(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
    ZAV_SetWrap(GL_CLAMP_TO_EDGE);
    ZAV_SetEnv(GL_REPLACE);
    Bytes pixels(4 * 4 * 4, 200);
    const GLuint tex = Keep(ZAV_GenTexture(4, 4, GL_RGBA, pixels.data()));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), tex);
    // A later change does not reach a texture already made.
    ZAV_SetFilter(GL_NEAREST);

    EXPECT_EQ(TextureParameter(tex, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
    EXPECT_EQ(TextureParameter(tex, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(TextureParameter(tex, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(TextureParameter(tex, GL_TEXTURE_MAX_ANISOTROPY_EXT), 4);
    EXPECT_EQ(TextureLevelParameter(tex, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA);
    // Mipmap generation filled the chain down to 1 x 1.
    EXPECT_EQ(TextureLevelParameter(tex, 2, GL_TEXTURE_WIDTH), 1);
    GLint env = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
    EXPECT_EQ(env, GL_REPLACE);
}

TEST_F(TextureTest, SizeLimitAndColourKeyReachTheUpload) {
    ZAV_Enable(ZAV_STRETCH);
    ZAV_SetStretch(30, 30);
    ZAV_Enable(ZAV_ALPHA);
    ZAV_SetAlphaRGB(255, 0, 255);
    Bytes pixels;
    for (int k = 0; k < 64 * 64; ++k)
        pixels.insert(pixels.end(), {255, 0, 255});
    const GLuint tex = Keep(ZAV_CheckTexture(Picture("key.png", 64, 64, 3, pixels).c_str(), false, false));
    EXPECT_EQ(TextureLevelParameter(tex, 0, GL_TEXTURE_WIDTH), 32);
    EXPECT_EQ(TextureLevelParameter(tex, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA);
    EXPECT_EQ(Pixel(ReadTextureRGBA(tex), 100), (Bytes{255, 0, 255, 0}));
}

TEST_F(TextureTest, UnreadablePicturesGiveNoTexture) {
    WriteBytes(dir.file("broken.png"), "not a picture");
    EXPECT_EQ(ZAV_CheckTexture(dir.file("broken.png").c_str(), false, false), 0u);
    EXPECT_EQ(ZAV_CheckTexture(dir.file("missing.png").c_str(), false, false), 0u);
    EXPECT_EQ(ZAV_GenTexture(nullptr), 0u);
    EXPECT_EQ(ZAV_LoadTextureCubeMap("a", "b"), 0u);
    EXPECT_EQ(ZAV_LoadTextureBumpMap("a"), 0u);
}

// ---- DDS ------------------------------------------------------------------------------------

struct DdsCase {
    const char* fourCC;
    GLenum format;
    int blockBytes;
};

void PrintTo(const DdsCase& c, std::ostream* os) { *os << c.fourCC; }

class DdsUpload : public TextureTest, public testing::WithParamInterface<DdsCase> {
protected:
    std::string DdsPicture(const DdsCase& c) {
        size_t bytes = 0;
        for (int side = 256; side >= 1; side /= 2)
            bytes += static_cast<size_t>((side + 3) / 4) * ((side + 3) / 4) * c.blockBytes;
        WriteBytes(dir.file("mips.dds"), koravel_test::DdsFile(c.fourCC, 256, 256, 9, 0, bytes));
        return dir.file("mips.dds");
    }
};

TEST_P(DdsUpload, OnlyTheTopLevelWithoutMipmaps) {
    const GLuint tex = Keep(ZAV_CheckTexture(DdsPicture(GetParam()).c_str(), false, false));
    ASSERT_NE(tex, 0u);
    EXPECT_EQ(TextureLevelParameter(tex, 0, GL_TEXTURE_INTERNAL_FORMAT), static_cast<int>(GetParam().format));
    EXPECT_EQ(TextureLevelParameter(tex, 0, GL_TEXTURE_WIDTH), 256);
    EXPECT_EQ(TextureLevelParameter(tex, 1, GL_TEXTURE_WIDTH), 0);
}

TEST_P(DdsUpload, EveryStoredLevelWithMipmaps) {
    ZAV_Enable(ZAV_MIPMAP);
    const GLuint tex = Keep(ZAV_CheckTexture(DdsPicture(GetParam()).c_str(), false, false));
    ASSERT_NE(tex, 0u);
    for (int level = 0, side = 256; level < 9; ++level, side /= 2) {
        EXPECT_EQ(TextureLevelParameter(tex, level, GL_TEXTURE_WIDTH), side) << "level " << level;
        EXPECT_EQ(TextureLevelParameter(tex, level, GL_TEXTURE_COMPRESSED_IMAGE_SIZE),
                  ((side + 3) / 4) * ((side + 3) / 4) * GetParam().blockBytes)
            << "level " << level;
    }
    EXPECT_EQ(TextureParameter(tex, GL_GENERATE_MIPMAP), GL_FALSE);
}

Bytes LevelTexels(GLuint texture, int level, int side) {
    Bytes texels(static_cast<size_t>(side) * side * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

// A software renderer gets the blocks decoded: the same texels at every level
// as the driver's own decoding of the blocks gives (within a level's rounding
// of the thirds), as plain RGBA. The blocks are varied bytes, so every colour
// code, both DXT1 forms and every alpha step turn up.
TEST_P(DdsUpload, DecodedOnUploadReadAsTheDriverDecodesTheBlocks) {
    ZAV_Enable(ZAV_MIPMAP);
    const std::string file = DdsPicture(GetParam());
    const GLuint blocks = Keep(ZAV_CheckTexture(file.c_str(), false, false));
    zav_global_decode_blocks = true;
    const GLuint decoded = Keep(ZAV_CheckTexture(file.c_str(), false, false));
    ASSERT_NE(blocks, 0u);
    ASSERT_NE(decoded, 0u);
    EXPECT_EQ(TextureLevelParameter(decoded, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA8);
    for (int level = 0, side = 256; level < 9; ++level, side /= 2) {
        ASSERT_EQ(TextureLevelParameter(decoded, level, GL_TEXTURE_WIDTH), side) << "level " << level;
        const Bytes expected = LevelTexels(blocks, level, side), got = LevelTexels(decoded, level, side);
        int worst = 0;
        for (size_t k = 0; k < got.size(); ++k)
            worst = std::max(worst, std::abs(got[k] - expected[k]));
        EXPECT_LE(worst, 1) << "level " << level;
    }
}

// Decoded ahead on a worker, the levels make the texture an upload would make;
// with mipmaps off only the top one is sent.
TEST_P(DdsUpload, DecodedOnAWorkerAsOnUpload) {
    zav_global_decode_blocks = true;
    const std::string file = DdsPicture(GetParam());
    for (const bool mipmaps : {true, false}) {
        SCOPED_TRACE(mipmaps ? "mipmaps" : "top level only");
        zav_global_mipmap = mipmaps;
        ZAV_DecodedImage ahead;
        std::thread worker([&] { ahead = ZAV_DecodeImage(file.c_str()); });
        worker.join();
        size_t chainBytes = 0;
        for (size_t side = 256; side >= 1; side /= 2)
            chainBytes += side * side * 4;
        EXPECT_EQ(ahead.levels.size(), chainBytes) << "all nine levels";
        const GLuint fromWorker = Keep(ZAV_CheckDecodedTexture(file.c_str(), ahead));
        const GLuint onUpload = Keep(ZAV_CheckTexture(file.c_str(), false, false));
        ASSERT_NE(fromWorker, 0u);
        const int levels = mipmaps ? 9 : 1;
        EXPECT_EQ(TextureLevelParameter(fromWorker, levels, GL_TEXTURE_WIDTH), 0);
        for (int level = 0, side = 256; level < levels; ++level, side /= 2)
            EXPECT_EQ(LevelTexels(fromWorker, level, side), LevelTexels(onUpload, level, side)) << "level " << level;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, DdsUpload,
                         testing::Values(DdsCase{"DXT1", GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 8},
                                         DdsCase{"DXT3", GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 16},
                                         DdsCase{"DXT5", GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 16}));

// One DXT1 block of a single 5-6-5 colour.
std::string SolidDxt1Block(uint16_t colour) {
    const unsigned char block[8] = {static_cast<unsigned char>(colour), static_cast<unsigned char>(colour >> 8),
                                    0, 0, 0, 0, 0, 0};
    return std::string(reinterpret_cast<const char*>(block), 8);
}

TEST_F(TextureTest, DdsIgnoresFlipsSizeLimitAndColourKey) {
    // 8 x 4: a red block on the left, a green one on the right.
    std::string file = koravel_test::DdsFile("DXT1", 8, 4, 1, 0, 0);
    file += SolidDxt1Block(0xF800) + SolidDxt1Block(0x07E0);
    WriteBytes(dir.file("two.dds"), file);
    ZAV_Enable(ZAV_STRETCH);
    ZAV_SetStretch(4, 4);
    ZAV_Enable(ZAV_ALPHA);
    ZAV_SetAlphaRGB(255, 0, 0);
    const GLuint tex = Keep(ZAV_CheckTexture(dir.file("two.dds").c_str(), true, true));
    ASSERT_NE(tex, 0u);
    EXPECT_EQ(TextureLevelParameter(tex, 0, GL_TEXTURE_WIDTH), 8);
    const auto texels = ReadTextureRGBA(tex);
    EXPECT_EQ(Pixel(texels, 0), (Bytes{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(texels, 7), (Bytes{0, 255, 0, 255}));
}

TEST_F(TextureTest, CompressedUploadStopsAtTheEndOfTheBlocks) {
    ZAV_Enable(ZAV_MIPMAP);
    // An 8 x 8 DXT1 surface that claims 4 levels but holds only the first.
    ZAV_surface s{};
    s.w = s.h = 8;
    s.c = 3;
    s.f = GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
    s.m = 4;
    s.x = 8;
    s.s = 32;
    std::vector<unsigned char> blocks(32, 0);
    s.data = blocks.data();
    const GLuint tex = Keep(ZAV_GenTextureDDS(&s));
    ASSERT_NE(tex, 0u);
    EXPECT_EQ(TextureLevelParameter(tex, 0, GL_TEXTURE_WIDTH), 8);
    EXPECT_EQ(TextureLevelParameter(tex, 1, GL_TEXTURE_WIDTH), 0);
    // The chain ends where the blocks do, so the texture stays complete.
    EXPECT_EQ(TextureParameter(tex, GL_TEXTURE_MAX_LEVEL), 0);

    s.s = 16;  // not even the first level
    EXPECT_EQ(ZAV_GenTextureDDS(&s), 0u);
}

// ---- colour-plus-alpha and mixed textures ----------------------------------------------------

TEST_F(TextureTest, AlphaTextureTakesEachImageByItsOwnChannels) {
    // RGBA colour and RGB alpha: each must be stepped by its own pixel size.
    const std::string colour = Picture("c.png", 2, 1, 4, {10, 20, 30, 99, 40, 50, 60, 99});
    const std::string alpha = Picture("a.png", 2, 1, 3, {111, 0, 0, 222, 5, 5});
    const GLuint tex = Keep(ZAV_LoadTextureAlpha(colour.c_str(), alpha.c_str()));
    ASSERT_NE(tex, 0u);
    EXPECT_EQ(TextureLevelParameter(tex, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA);
    const auto texels = ReadTextureRGBA(tex);
    EXPECT_EQ(Pixel(texels, 0), (Bytes{10, 20, 30, 111}));
    EXPECT_EQ(Pixel(texels, 1), (Bytes{40, 50, 60, 222}));
}

TEST_F(TextureTest, AlphaTextureKeepsTheColourImagesOwnSizeAndKey) {
    ZAV_Enable(ZAV_ALPHA);
    ZAV_SetAlphaRGB(40, 50, 60);
    const std::string colour = Picture("c.png", 3, 1, 3, {10, 20, 30, 40, 50, 60, 1, 2, 3});
    const std::string alpha = Picture("a.png", 3, 1, 3, {200, 0, 0, 200, 0, 0, 200, 0, 0});
    const GLuint tex = Keep(ZAV_LoadTextureAlpha(colour.c_str(), alpha.c_str()));
    ASSERT_NE(tex, 0u);
    EXPECT_EQ(TextureLevelParameter(tex, 0, GL_TEXTURE_WIDTH), 3);
    const auto texels = ReadTextureRGBA(tex);
    EXPECT_EQ(Pixel(texels, 0)[3], 200);
    EXPECT_EQ(Pixel(texels, 1)[3], 0);
}

TEST_F(TextureTest, AlphaTextureRefusesMissingOrMismatchedImages) {
    const std::string colour = Picture("c.png", 4, 4, 3, Bytes(48, 1));
    const std::string smaller = Picture("s.png", 2, 2, 3, Bytes(12, 1));
    testing::internal::CaptureStderr();
    EXPECT_EQ(ZAV_LoadTextureAlpha(colour.c_str(), smaller.c_str()), 0u);
    EXPECT_TRUE(IsOneLoadFailureLine(testing::internal::GetCapturedStderr(), smaller));
    testing::internal::CaptureStderr();
    EXPECT_EQ(ZAV_LoadTextureAlpha(colour.c_str(), dir.file("missing.png").c_str()), 0u);
    EXPECT_EQ(ZAV_LoadTextureAlpha(dir.file("missing.png").c_str(), colour.c_str()), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(TextureTest, MixedTextureBlendsUnderTheMask) {
    // Mask pixels: white keeps the first image, black gives the second, a byte
    // sum of 382 weighs them 0.49 and 0.51. The first image has four channels,
    // the others three: they are read at the first one's channel count.
    const std::string first = Picture("f.png", 4, 1, 4, {100, 100, 100, 255, 100, 100, 100, 255, 100, 100, 100, 255,
                                                         100, 100, 100, 255});
    const std::string second = Picture("s.png", 4, 1, 3, Bytes(12, 200));
    const std::string mask = Picture("m.png", 4, 1, 3, {255, 255, 255, 0, 0, 0, 127, 127, 128, 64, 64, 64});
    const GLuint tex = Keep(ZAV_GenMixedTexture(first.c_str(), second.c_str(), mask.c_str(), false, false));
    ASSERT_NE(tex, 0u);
    EXPECT_EQ(TextureLevelParameter(tex, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA);
    const auto texels = ReadTextureRGBA(tex);
    EXPECT_EQ(Pixel(texels, 0), (Bytes{100, 100, 100, 0}));  // the fourth byte stays 0
    EXPECT_EQ(Pixel(texels, 1), (Bytes{200, 200, 200, 0}));
    EXPECT_NEAR(texels[8], 100 * 0.49 + 200 * 0.51, 1.5);
    // 64 is 25 %: each product is cut to a whole number before the sum.
    EXPECT_NEAR(texels[12], 25 + 150, 1.0);
}

TEST_F(TextureTest, MixedTextureFlipsOnlyTheMaskAndTakesTheFirstImagesUploadSize) {
    const std::string first = Picture("f.png", 3, 1, 3, {10, 10, 10, 10, 10, 10, 10, 10, 10});
    const std::string second = Picture("s.png", 3, 1, 3, {90, 90, 90, 90, 90, 90, 90, 90, 90});
    const std::string mask = Picture("m.png", 3, 1, 3, {255, 255, 255, 255, 255, 255, 0, 0, 0});
    const GLuint tex = Keep(ZAV_GenMixedTexture(first.c_str(), second.c_str(), mask.c_str(), true, false));
    ASSERT_NE(tex, 0u);
    EXPECT_EQ(TextureLevelParameter(tex, 0, GL_TEXTURE_WIDTH), 4);
    const auto texels = ReadTextureRGBA(tex);
    EXPECT_EQ(texels[0], 90);   // the mask's black end now lies on the left
    EXPECT_EQ(texels[12], 10);
    EXPECT_EQ(ZAV_GenMixedTexture(first.c_str(), dir.file("missing.png").c_str(), mask.c_str(), false, false), 0u);
    EXPECT_EQ(ZAV_GenMixedTexture(first.c_str(), second.c_str(), dir.file("missing.png").c_str(), false, false), 0u);
}

// ---- render targets ----------------------------------------------------------------------

struct TargetCase {
    int type;
    GLint internalFormat;  // 0: no storage
    GLint wrap;            // 0: not set by the target
};

void PrintTo(const TargetCase& c, std::ostream* os) { *os << "type " << c.type; }

class RenderTarget : public TextureTest, public testing::WithParamInterface<TargetCase> {};

TEST_P(RenderTarget, StorageAndParameters) {
    const TargetCase& c = GetParam();
    const GLuint tex = Keep(ZAV_CreateTexture(8, 4, c.type));
    ASSERT_NE(tex, 0u);
    EXPECT_TRUE(glIsTexture(tex));
    if (c.internalFormat) {
        EXPECT_EQ(TextureLevelParameter(tex, 0, GL_TEXTURE_INTERNAL_FORMAT), c.internalFormat);
        EXPECT_EQ(TextureLevelParameter(tex, 0, GL_TEXTURE_WIDTH), 8);
    } else {
        EXPECT_EQ(TextureLevelParameter(tex, 0, GL_TEXTURE_WIDTH), 0);
    }
    if (c.wrap) {
        EXPECT_EQ(TextureParameter(tex, GL_TEXTURE_WRAP_S), c.wrap);
    }
    if (c.type > ZAV_RGBA) {
        EXPECT_EQ(TextureParameter(tex, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    }
}

INSTANTIATE_TEST_SUITE_P(Types, RenderTarget,
                         testing::Values(TargetCase{0, GL_RGB, GL_REPEAT}, TargetCase{ZAV_RGB, GL_RGB, GL_REPEAT},
                                         TargetCase{ZAV_RGBA, GL_RGBA, GL_REPEAT},
                                         TargetCase{ZAV_DEPTH, GL_DEPTH_COMPONENT, GL_CLAMP_TO_EDGE},
                                         TargetCase{ZAV_DEPTH_STENCIL, GL_DEPTH24_STENCIL8, GL_CLAMP_TO_EDGE},
                                         TargetCase{ZAV_RGBA_SSAO, GL_RGBA32F, GL_CLAMP}, TargetCase{8, 0, 0}));

// Every level of a texture as R, G, B, A bytes.
Bytes ReadLevelRGBA(GLuint texture, int level) {
    const int w = TextureLevelParameter(texture, level, GL_TEXTURE_WIDTH);
    const int h = TextureLevelParameter(texture, level, GL_TEXTURE_HEIGHT);
    Bytes texels(static_cast<size_t>(w) * h * 4, 77);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

// What the smallest level gives when the texture is drawn into one pixel over
// white: a texture whose levels are incomplete is no texture to fixed-function
// GL, and the pixel stays white.
std::array<uint8_t, 4> SampledIntoOnePixel(GLuint texture) {
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glViewport(0, 0, 1, 1);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
    ZAV_CreateQuad2d(0, 0, 0, 0, 2, 2);
    glDisable(GL_TEXTURE_2D);
    return ReadPixel(0, 0);
}

// The render targets the game makes with mipmaps (screen-size, so not powers
// of two) hold nothing until drawn into: each is complete down to 1 x 1, every
// level reads as zero and samples black, and a write into level 0 still
// regenerates the rest, as the targets rely on when copied into.
TEST_F(TextureTest, MipmappedColourTargetsStartCompleteAndEmptyAndRegenerateOnWrites) {
    ZAV_Enable(ZAV_MIPMAP);
    ZAV_SetFilter(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
    using Kind = std::pair<int, GLint>;  // the target's kind and the format it is stored in
    for (const auto& [type, format] : {Kind{ZAV_RGB, GL_RGB}, Kind{ZAV_RGBA, GL_RGBA}}) {
        SCOPED_TRACE(type);
        const int width = 96, height = 40;
        const GLuint tex = Keep(ZAV_CreateTexture(width, height, type));
        ASSERT_NE(tex, 0u);
        EXPECT_EQ(TextureParameter(tex, GL_GENERATE_MIPMAP), GL_TRUE);
        const int levels = 7;  // 96 x 40 down to 1 x 1
        for (int level = 0; level < levels; ++level) {
            SCOPED_TRACE(level);
            EXPECT_EQ(TextureLevelParameter(tex, level, GL_TEXTURE_WIDTH), std::max(width >> level, 1));
            EXPECT_EQ(TextureLevelParameter(tex, level, GL_TEXTURE_HEIGHT), std::max(height >> level, 1));
            EXPECT_EQ(TextureLevelParameter(tex, level, GL_TEXTURE_INTERNAL_FORMAT), format);
            const Bytes texels = ReadLevelRGBA(tex, level);
            for (size_t k = 0; k < texels.size(); k += 4)
                ASSERT_EQ(Bytes(texels.begin() + k, texels.begin() + k + 3), Bytes(3, 0)) << "texel " << k / 4;
        }
        EXPECT_EQ(TextureLevelParameter(tex, levels, GL_TEXTURE_WIDTH), 0);
        EXPECT_TRUE(NearRgb(SampledIntoOnePixel(tex), {0, 0, 0, 255}, 0));

        const Bytes grey(static_cast<size_t>(width) * height * 4, 200);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, grey.data());
        EXPECT_EQ(ReadLevelRGBA(tex, levels - 1)[0], 200);
    }
    glViewport(0, 0, ZAV_WIN_W, ZAV_WIN_H);
}

// ---- on screen ---------------------------------------------------------------------------

TEST_F(TextureTest, TexturedQuadShowsThePictureUpright) {
    // 2 x 2: red, green on the top row; blue, white below.
    const std::string path = Picture("quad.png", 2, 2, 4, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                                           255, 255, 255, 255});
    const GLuint tex = Keep(ZAV_CheckTexture(path.c_str(), false, false));
    ASSERT_NE(tex, 0u);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
    ZAV_CreateQuad2d(0, 0, 0, 0, 2, 2);  // the whole viewport
    glDisable(GL_TEXTURE_2D);
    const int w = ZAV_WIN_W, h = ZAV_WIN_H;
    EXPECT_EQ(ReadPixel(w / 4, h * 3 / 4), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(ReadPixel(w * 3 / 4, h * 3 / 4), (std::array<uint8_t, 4>{0, 255, 0, 255}));
    EXPECT_EQ(ReadPixel(w / 4, h / 4), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_EQ(ReadPixel(w * 3 / 4, h / 4), (std::array<uint8_t, 4>{255, 255, 255, 255}));
}

}  // namespace
