// S3TC block decoding: the colour endpoints and their in-between colours, the
// transparent texel of a three-colour DXT1 block, DXT3's explicit and DXT5's
// interpolated alpha, levels smaller than a block, and blocks that fall short.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "image/zav_s3tc.h"

namespace {

using Texel = std::array<int, 4>;
using Bytes = std::vector<unsigned char>;

void PutLe16(Bytes& out, unsigned v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

// A colour half: two 5-6-5 endpoints and the codes of texels 0 to 3 (the
// rest of the block takes code 0).
Bytes ColourHalf(unsigned c0, unsigned c1, std::array<int, 4> codes) {
    Bytes out;
    PutLe16(out, c0);
    PutLe16(out, c1);
    const unsigned bits = codes[0] | (codes[1] << 2) | (codes[2] << 4) | (codes[3] << 6);
    out.push_back(static_cast<unsigned char>(bits));
    out.insert(out.end(), 3, 0);
    return out;
}

std::vector<Texel> Decode(const Bytes& blocks, int w, int h, int blockBytes, bool explicitAlpha) {
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4, 0xEE);
    EXPECT_TRUE(ZAV_DecodeS3TCLevel(blocks.data(), blocks.size(), w, h, blockBytes, explicitAlpha, rgba.data()));
    std::vector<Texel> texels;
    for (size_t k = 0; k < rgba.size(); k += 4)
        texels.push_back({rgba[k], rgba[k + 1], rgba[k + 2], rgba[k + 3]});
    return texels;
}

struct BlockCase {
    std::string name;
    Bytes block;
    int blockBytes;
    bool explicitAlpha;
    std::array<Texel, 4> firstRow;  // texels 0 to 3
};

class BlockDecoding : public testing::TestWithParam<BlockCase> {};

TEST_P(BlockDecoding, GivesTheFirstRowsTexels) {
    const BlockCase& c = GetParam();
    const std::vector<Texel> texels = Decode(c.block, 4, 4, c.blockBytes, c.explicitAlpha);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(texels[k], c.firstRow[k]) << "texel " << k;
}

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Alpha halves of DXT5: two endpoints and the 3-bit codes of texels 0 to 3.
Bytes InterpolatedAlpha(int a0, int a1, std::array<int, 4> codes) {
    Bytes out{static_cast<unsigned char>(a0), static_cast<unsigned char>(a1)};
    const unsigned bits = codes[0] | (codes[1] << 3) | (codes[2] << 6) | (codes[3] << 9);
    out.push_back(static_cast<unsigned char>(bits));
    out.push_back(static_cast<unsigned char>(bits >> 8));
    out.insert(out.end(), 4, 0);
    return out;
}

const unsigned kRed = 0xF800, kBlue = 0x001F, kGrey = 0x7BEF;

INSTANTIATE_TEST_SUITE_P(
    Kinds, BlockDecoding,
    testing::Values(
        // Endpoints widen by repeating their top bits: 15 -> 123, 31 (of 63) -> 125.
        BlockCase{"Dxt1FourColours", ColourHalf(kRed, kBlue, {0, 1, 2, 3}), 8, false,
                  {{{255, 0, 0, 255}, {0, 0, 255, 255}, {170, 0, 85, 255}, {85, 0, 170, 255}}}},
        BlockCase{"Dxt1ThreeColoursAndTransparentBlack", ColourHalf(kBlue, kRed, {0, 1, 2, 3}), 8, false,
                  {{{0, 0, 255, 255}, {255, 0, 0, 255}, {127, 0, 127, 255}, {0, 0, 0, 0}}}},
        BlockCase{"Dxt1GreyEndpoint", ColourHalf(kGrey, kGrey, {0, 0, 0, 0}), 8, false,
                  {{{123, 125, 123, 255}, {123, 125, 123, 255}, {123, 125, 123, 255}, {123, 125, 123, 255}}}},
        // DXT3 and DXT5 colours always take four colours, whatever the endpoints' order.
        BlockCase{"Dxt3ExplicitAlpha",
                  Concat(Bytes{0xF0, 0x08, 0, 0, 0, 0, 0, 0}, ColourHalf(kBlue, kRed, {3, 3, 2, 0})), 16, true,
                  {{{170, 0, 85, 0}, {170, 0, 85, 255}, {85, 0, 170, 136}, {0, 0, 255, 0}}}},
        BlockCase{"Dxt5EightAlphaSteps",
                  Concat(InterpolatedAlpha(255, 0, {0, 1, 2, 7}), ColourHalf(kRed, kRed, {0, 0, 0, 0})), 16, false,
                  {{{255, 0, 0, 255}, {255, 0, 0, 0}, {255, 0, 0, 218}, {255, 0, 0, 36}}}},
        BlockCase{"Dxt5SixAlphaStepsAndTheEnds",
                  Concat(InterpolatedAlpha(0, 255, {2, 5, 6, 7}), ColourHalf(kRed, kRed, {0, 0, 0, 0})), 16, false,
                  {{{255, 0, 0, 51}, {255, 0, 0, 204}, {255, 0, 0, 0}, {255, 0, 0, 255}}}}),
    [](const testing::TestParamInfo<BlockCase>& info) { return info.param.name; });

TEST(S3TCLevel, ASmallLevelTakesTheBlocksCornerAndBlocksRunAcrossFirst) {
    // 2 x 1 from one block: texels 0 and 1 of its first row.
    EXPECT_EQ(Decode(ColourHalf(kRed, kBlue, {1, 2, 0, 0}), 2, 1, 8, false),
              (std::vector<Texel>{{0, 0, 255, 255}, {170, 0, 85, 255}}));
    // 8 x 4: the second block is the right half.
    const Bytes two = Concat(ColourHalf(kRed, kRed, {0, 0, 0, 0}), ColourHalf(kBlue, kBlue, {0, 0, 0, 0}));
    const std::vector<Texel> texels = Decode(two, 8, 4, 8, false);
    EXPECT_EQ(texels[3], (Texel{255, 0, 0, 255}));
    EXPECT_EQ(texels[4], (Texel{0, 0, 255, 255}));
    EXPECT_EQ(texels[31], (Texel{0, 0, 255, 255}));
}

TEST(S3TCLevel, RefusesBlocksThatFallShortAndArgumentsThatMakeNoLevel) {
    const Bytes one = ColourHalf(kRed, kRed, {0, 0, 0, 0});
    std::vector<unsigned char> out(8 * 8 * 4, 0xEE);
    EXPECT_FALSE(ZAV_DecodeS3TCLevel(one.data(), one.size(), 8, 4, 8, false, out.data()));
    EXPECT_FALSE(ZAV_DecodeS3TCLevel(one.data(), one.size(), 4, 4, 16, false, out.data()));
    EXPECT_FALSE(ZAV_DecodeS3TCLevel(one.data(), one.size(), 0, 4, 8, false, out.data()));
    EXPECT_FALSE(ZAV_DecodeS3TCLevel(one.data(), one.size(), 4, 4, 12, false, out.data()));
    EXPECT_FALSE(ZAV_DecodeS3TCLevel(nullptr, 0, 4, 4, 8, false, out.data()));
    EXPECT_EQ(out, std::vector<unsigned char>(8 * 8 * 4, 0xEE));
}

}  // namespace
