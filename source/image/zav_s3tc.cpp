// S3TC block decoding: the colour endpoints widened from 5-6-5 by repeating
// their top bits, the two in-between colours at thirds (or the half and
// transparent black of a DXT1 block whose first endpoint is not the larger),
// alpha as four explicit bits (DXT3) or two endpoints with six or eight
// steps (DXT5), integer division throughout as the common decoders round.
#include "image/zav_s3tc.h"

#include <cstring>

#include "core/zav_endian.h"

namespace {

struct Rgb {
    int r, g, b;
};

Rgb Widen565(unsigned packed) {
    const int r = (packed >> 11) & 31, g = (packed >> 5) & 63, b = packed & 31;
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

Rgb Blend(const Rgb& a, int wa, const Rgb& b, int wb, int divisor) {
    return {(a.r * wa + b.r * wb) / divisor, (a.g * wa + b.g * wb) / divisor, (a.b * wa + b.b * wb) / divisor};
}

// The colour half of a block into 16 texels of RGBA, opaque; only a DXT1
// block has the three-colour form with its transparent black.
void DecodeColours(const unsigned char* block, bool dxt1, unsigned char (*texels)[4]) {
    const unsigned c0 = ZAV_GetLE16(block), c1 = ZAV_GetLE16(block + 2);
    const Rgb e0 = Widen565(c0), e1 = Widen565(c1);
    const bool fourColours = !dxt1 || c0 > c1;
    Rgb palette[4] = {e0, e1, {0, 0, 0}, {0, 0, 0}};
    int alpha[4] = {255, 255, 255, 255};
    if (fourColours) {
        palette[2] = Blend(e0, 2, e1, 1, 3);
        palette[3] = Blend(e0, 1, e1, 2, 3);
    } else {
        palette[2] = Blend(e0, 1, e1, 1, 2);
        alpha[3] = 0;
    }
    const uint32_t codes = ZAV_GetLE32(block + 4);
    for (int k = 0; k < 16; ++k) {
        const int code = (codes >> (2 * k)) & 3;
        texels[k][0] = static_cast<unsigned char>(palette[code].r);
        texels[k][1] = static_cast<unsigned char>(palette[code].g);
        texels[k][2] = static_cast<unsigned char>(palette[code].b);
        texels[k][3] = static_cast<unsigned char>(alpha[code]);
    }
}

void DecodeExplicitAlpha(const unsigned char* block, unsigned char (*texels)[4]) {
    for (int k = 0; k < 16; ++k) {
        const int nibble = (block[k / 2] >> (4 * (k % 2))) & 15;
        texels[k][3] = static_cast<unsigned char>(nibble * 17);
    }
}

void DecodeInterpolatedAlpha(const unsigned char* block, unsigned char (*texels)[4]) {
    const int a0 = block[0], a1 = block[1];
    int steps[8] = {a0, a1, 0, 0, 0, 0, 0, 255};
    if (a0 > a1) {
        for (int code = 2; code < 8; ++code)
            steps[code] = (a0 * (8 - code) + a1 * (code - 1)) / 7;
    } else {
        for (int code = 2; code < 6; ++code)
            steps[code] = (a0 * (6 - code) + a1 * (code - 1)) / 5;
    }
    uint64_t codes = 0;
    for (int i = 0; i < 6; ++i)
        codes |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
    for (int k = 0; k < 16; ++k)
        texels[k][3] = static_cast<unsigned char>(steps[(codes >> (3 * k)) & 7]);
}

}  // namespace

bool ZAV_DecodeS3TCLevel(const unsigned char* blocks, size_t bytes, int width, int height, int blockBytes,
                         bool explicitAlpha, unsigned char* rgba) {
    if (!blocks || !rgba || width < 1 || height < 1 || (blockBytes != 8 && blockBytes != 16))
        return false;
    const size_t across = (static_cast<size_t>(width) + 3) / 4, down = (static_cast<size_t>(height) + 3) / 4;
    if (bytes / static_cast<size_t>(blockBytes) / across < down)
        return false;
    const bool dxt1 = blockBytes == 8;
    for (size_t by = 0; by < down; ++by)
        for (size_t bx = 0; bx < across; ++bx) {
            const unsigned char* block = blocks + (by * across + bx) * static_cast<size_t>(blockBytes);
            unsigned char texels[16][4];
            DecodeColours(dxt1 ? block : block + 8, dxt1, texels);
            if (!dxt1 && explicitAlpha)
                DecodeExplicitAlpha(block, texels);
            else if (!dxt1)
                DecodeInterpolatedAlpha(block, texels);
            // Blocks of levels smaller than 4 texels hang over the edge.
            for (size_t y = 0; y < 4 && by * 4 + y < static_cast<size_t>(height); ++y)
                for (size_t x = 0; x < 4 && bx * 4 + x < static_cast<size_t>(width); ++x)
                    memcpy(rgba + ((by * 4 + y) * static_cast<size_t>(width) + bx * 4 + x) * 4, texels[y * 4 + x], 4);
        }
    return true;
}
