// Texture preparation without GL: the creation state, upload sizes, channel
// conversion, the colour key and resizing.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <vector>

#include "image_files.h"
#include "texture_state.h"
#include "gl/zav_gl.h"
#include "image/zav_image.h"

using koravel_test::ScopedTextureState;

namespace {

// A surface whose every pixel is the given bytes.
ZAV_SurfacePtr Filled(int w, int h, std::vector<unsigned char> pixel) {
    // The channel count comes from the length of the pixel given: three bytes make an RGB surface,
    // four an RGBA one. Rows follow each other without padding, so a running pixel index reaches
    // the whole picture.
    ZAV_SurfacePtr s(ZAV_AllocSurface(w, h, static_cast<int>(pixel.size())));
    for (int k = 0; k < w * h; ++k)
        memcpy(s->data + k * pixel.size(), pixel.data(), pixel.size());
    return s;
}

// Holds a copy of the prepared pixels, so tests need not free anything. When preparation is
// refused, bytes stays empty.
struct Prepared {
    std::vector<unsigned char> bytes;
    int w = 0, h = 0, format = 0;
};

// Runs ZAV_PrepareImage and takes over the buffer it returns, which the caller must release with
// free. The flips act on the surface passed in, so s may be changed afterwards.
Prepared Prepare(ZAV_surface* s, bool flipX = false, bool flipY = false) {
    Prepared out;
    unsigned char* p = ZAV_PrepareImage(s, out.w, out.h, out.format, flipX, flipY);
    if (p) {
        // The channel count is taken from the returned format, not from the surface, because the
        // colour key turns three channels into four.
        const int c = out.format == GL_RGBA ? 4 : 3;
        out.bytes.assign(p, p + out.w * out.h * c);
        free(p);
    }
    return out;
}

TEST(TextureCreationState, OptionsOutsideTheFourAreIgnored) {
    // The creation settings are globals shared by the whole program, so the tests that change them
    // hold a ScopedTextureState while they do.
    ScopedTextureState state;
    ZAV_Enable(9);
    ZAV_Enable(-1);
    // After the two calls out of range, the four options must still read as at the start, with
    // ZAV_TEXTURE_2D the one that is on.
    for (int option = 0; option < 4; ++option)
        EXPECT_EQ(ZAV_IsEnable(option), option == ZAV_TEXTURE_2D) << option;
    EXPECT_FALSE(ZAV_IsEnable(5));
    ZAV_Enable(ZAV_ALPHA);
    ZAV_Disable(ZAV_TEXTURE_2D);
    EXPECT_TRUE(zav_global_alpha);
    EXPECT_FALSE(zav_global_texture_2d);
}

TEST(TextureCreationState, SettersAndQueries) {
    ScopedTextureState state;
    // The form with one argument sets the minifying and the magnifying filter alike.
    ZAV_SetFilter(GL_LINEAR);
    int min = 0, mag = 0;
    ZAV_GetFilter(min, mag);
    EXPECT_EQ(min, GL_LINEAR);
    EXPECT_EQ(mag, GL_LINEAR);
    ZAV_SetFilter(GL_LINEAR_MIPMAP_NEAREST, GL_NEAREST);
    ZAV_GetFilter(min, mag);
    EXPECT_EQ(min, GL_LINEAR_MIPMAP_NEAREST);
    EXPECT_EQ(mag, GL_NEAREST);

    ZAV_SetAlphaRGB(255, 0, 255);
    EXPECT_TRUE(ZAV_CmpAlphaRGB(255, 0, 255));
    // A difference of one in a single channel is enough to miss the key; there is no tolerance.
    EXPECT_FALSE(ZAV_CmpAlphaRGB(255, 0, 254));
    uint8_t r, g, b;
    ZAV_GetAlphaRGB(r, g, b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 255);
}

TEST(TextureCreationState, AnisotropyStaysWithinTheLargestKnown) {
    ScopedTextureState state;
    zav_global_anisotropy_max = 0;  // as before any context was asked
    // With a largest value of 0, a request for 4 is refused and the setting stays 0.
    ZAV_SetAnisotropy(4);
    EXPECT_EQ(ZAV_GetAnisotrophy(), 0);
    zav_global_anisotropy_max = 8;
    ZAV_SetAnisotropy(4);
    EXPECT_EQ(ZAV_GetAnisotrophy(), 4);
    // Values out of range are dropped, not clamped: clamping 16 would give 8, yet the setting
    // stays 4.
    ZAV_SetAnisotropy(16);
    ZAV_SetAnisotropy(-1);
    EXPECT_EQ(ZAV_GetAnisotrophy(), 4);
}

// One surface size with its limits, the upload size expected for it, and the return value expected
// from ZAV_PrepareNewSize.
struct SizeCase {
    int w, h;
    bool stretch;
    int limitW, limitH;
    int expectW, expectH;
    bool expectNew;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.w << "x" << c.h << (c.stretch ? " limit " + std::to_string(c.limitW) : "");
}

class UploadSize : public testing::TestWithParam<SizeCase> {};

TEST_P(UploadSize, PowersOfTwoWithinTheLimit) {
    const SizeCase& c = GetParam();
    ScopedTextureState state;
    if (c.stretch)
        ZAV_Enable(ZAV_STRETCH);
    // The limits are set in every case but matter just when ZAV_STRETCH is on; the cases without
    // it pass limits of 0 and still get their full size.
    ZAV_SetStretch(c.limitW, c.limitH);
    ZAV_SurfacePtr s(ZAV_AllocSurface(c.w, c.h, 3));
    int w, h, nw, nh;
    // w and h report the surface's own size, nw and nh the size to upload.
    EXPECT_EQ(ZAV_PrepareNewSize(s.get(), w, h, nw, nh), c.expectNew);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(nw, c.expectW);
    EXPECT_EQ(nh, c.expectH);
}

// Without stretch, each side goes up to the next power of two: 100 x 60 becomes 128 x 64. With
// stretch, the result is then held to the rounded limit: for 100 x 20, the width 128 is cut to 64,
// while the height 32 stays below 1024. With stretch on, the return value is true even where the
// size does not change, as for 256 x 256.
INSTANTIATE_TEST_SUITE_P(Cases, UploadSize,
                         testing::Values(SizeCase{100, 60, false, 0, 0, 128, 64, true},
                                         SizeCase{256, 256, false, 0, 0, 256, 256, false},
                                         SizeCase{1, 1, false, 0, 0, 1, 1, false},
                                         // The limit is rounded up to a power of two too.
                                         SizeCase{1024, 1024, true, 300, 300, 512, 512, true},
                                         SizeCase{256, 256, true, 300, 300, 256, 256, true},
                                         SizeCase{100, 20, true, 64, 1000, 64, 32, true},
                                         // A limit beyond what int can round up to stays within int.
                                         SizeCase{8, 8, true, 0x7FFFFFFF, 0x7FFFFFFF, 8, 8, true}));

TEST(PrepareImage, SameSizeIsCopiedUnchanged) {
    ScopedTextureState state;
    ZAV_SurfacePtr s(ZAV_AllocSurface(2, 2, 3));
    for (int i = 0; i < 12; ++i)
        s->data[i] = static_cast<unsigned char>(i * 20);
    // Both sides are already powers of two, so nothing is resampled. The six-byte rows must come
    // out without padding, giving exactly 12 bytes.
    const Prepared p = Prepare(s.get());
    EXPECT_EQ(p.format, GL_RGB);
    EXPECT_EQ(p.bytes, std::vector<unsigned char>(s->data, s->data + 12));
}

TEST(PrepareImage, OddSizesAreResampledToPowersOfTwo) {
    ScopedTextureState state;
    // Resampling a flat colour keeps it; any skew from row alignment would not.
    ZAV_SurfacePtr s = Filled(5, 3, {10, 200, 30});
    const Prepared p = Prepare(s.get());
    // 5 rounds up to 8 and 3 to 4. The source rows are 15 bytes long, so a reader that assumed
    // four-byte alignment would drift by one byte a row.
    ASSERT_EQ(p.w, 8);
    ASSERT_EQ(p.h, 4);
    for (size_t i = 0; i < p.bytes.size(); i += 3)
        ASSERT_EQ(std::vector<unsigned char>(p.bytes.begin() + i, p.bytes.begin() + i + 3),
                  (std::vector<unsigned char>{10, 200, 30}))
            << "pixel " << i / 3;
}

TEST(PrepareImage, ColourKeyMakesOnlyExactKeyPixelsTransparent) {
    ScopedTextureState state;
    ZAV_Enable(ZAV_ALPHA);
    ZAV_SetAlphaRGB(255, 0, 255);
    ZAV_SurfacePtr rgb(ZAV_AllocSurface(2, 1, 3));
    // The second pixel misses the key by one in blue, so it must stay opaque.
    const unsigned char rgbPixels[] = {255, 0, 255, 255, 0, 254};
    memcpy(rgb->data, rgbPixels, sizeof(rgbPixels));
    Prepared p = Prepare(rgb.get());
    EXPECT_EQ(p.format, GL_RGBA);
    // The key pixel keeps its colour and gets alpha 0; the other gets 255, since the source has no
    // alpha of its own.
    EXPECT_EQ(p.bytes, (std::vector<unsigned char>{255, 0, 255, 0, 255, 0, 254, 255}));

    // A four-channel image keeps its own alpha except at key pixels.
    ZAV_SurfacePtr rgba(ZAV_AllocSurface(2, 1, 4));
    // The key pixel's alpha of 77 is replaced by 0, while the 88 beside it survives.
    const unsigned char rgbaPixels[] = {255, 0, 255, 77, 1, 2, 3, 88};
    memcpy(rgba->data, rgbaPixels, sizeof(rgbaPixels));
    p = Prepare(rgba.get());
    EXPECT_EQ(p.bytes, (std::vector<unsigned char>{255, 0, 255, 0, 1, 2, 3, 88}));
}

TEST(PrepareImage, KeyIsTestedAfterResampling) {
    ScopedTextureState state;
    ZAV_Enable(ZAV_ALPHA);
    ZAV_SetAlphaRGB(255, 0, 255);
    // Three pixels become four: the blended middle ones lose the exact key colour.
    ZAV_SurfacePtr s(ZAV_AllocSurface(3, 1, 3));
    const unsigned char pixels[] = {255, 0, 255, 0, 0, 0, 255, 0, 255};
    memcpy(s->data, pixels, sizeof(pixels));
    const Prepared p = Prepare(s.get());
    ASSERT_EQ(p.w, 4);
    // The result has four channels, so bytes 3, 7, 11 and 15 are the alphas of its four pixels.
    // The outer two keep the exact key colour and turn transparent; the inner two are mixed with
    // black and stay opaque.
    EXPECT_EQ(p.bytes[3], 0);
    EXPECT_EQ(p.bytes[15], 0);
    EXPECT_EQ(p.bytes[7], 255);
    EXPECT_EQ(p.bytes[11], 255);
}

TEST(PrepareImage, FlipsChangeTheSurfaceFirst) {
    ScopedTextureState state;
    ZAV_SurfacePtr s(ZAV_AllocSurface(2, 2, 3));
    for (int i = 0; i < 12; ++i)
        s->data[i] = static_cast<unsigned char>(i);
    const Prepared p = Prepare(s.get(), true, true);
    // Both flips turn the picture half way round: the last pixel comes first.
    EXPECT_EQ(p.bytes, (std::vector<unsigned char>{9, 10, 11, 6, 7, 8, 3, 4, 5, 0, 1, 2}));
    // The surface itself was turned, not just the copy. Preparing it again with the same flags
    // would turn it back.
    EXPECT_EQ(std::vector<unsigned char>(s->data, s->data + 12), p.bytes);
}

TEST(PrepareImage, RefusesWhatIsNoPixelPicture) {
    ScopedTextureState state;
    int w, h, format;
    EXPECT_EQ(ZAV_PrepareImage(nullptr, w, h, format), nullptr);
    // DDS blocks are uploaded as they are, never converted.
    ZAV_SurfacePtr dds(ZAV_AllocSurface(4, 4, 4));
    // A non-zero s marks the data as compressed blocks. Size and channel count alone would pass
    // here, so this field must cause the refusal.
    dds->s = 16;
    EXPECT_EQ(ZAV_PrepareImage(dds.get(), w, h, format), nullptr);
    // Pictures with one channel are refused as well.
    ZAV_SurfacePtr grey(ZAV_AllocSurface(4, 4, 1));
    EXPECT_EQ(ZAV_PrepareImage(grey.get(), w, h, format), nullptr);
}

TEST(CopySurfaceToData, CopiesOrResamplesAndLeavesTheSurfaceWhole) {
    ZAV_SurfacePtr s = Filled(3, 3, {1, 2, 3, 4});
    // The result is a separate buffer that the caller frees; 36 is 3 * 3 pixels of four bytes.
    unsigned char* same = ZAV_CopySurfaceToData(s.get(), 3, 3);
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(memcmp(same, s->data, 36), 0);
    free(same);

    // The target size is taken as asked, with no power-of-two rounding or colour key involved.
    unsigned char* bigger = ZAV_CopySurfaceToData(s.get(), 4, 4);
    ASSERT_NE(bigger, nullptr);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(memcmp(bigger + k * 4, s->data, 4), 0) << k;
    free(bigger);
    // The surface still describes its own pixels, so later reads stay inside them.
    EXPECT_EQ(s->w, 3);
    EXPECT_EQ(s->h, 3);

    EXPECT_EQ(ZAV_CopySurfaceToData(nullptr, 4, 4), nullptr);
    EXPECT_EQ(ZAV_CopySurfaceToData(s.get(), 0, 4), nullptr);
}

}  // namespace
