// Which of the ground program's map-driven blocks (rock on slopes, dirt on
// roads) can show on a strip piece. The program only mixes them in where a
// fetch from the road map or a slope bent by the normal map asks for it, but
// a software renderer pays for both blocks on every pixel; a piece under
// which no filtered fetch can ask for them is drawn without them.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "world/shaders.h"
#include "world/terrain.h"

namespace {

// As the ground's program: the road block runs above this road value, rock
// mixes in below this up share.
const float kRoadShows = 0.02f;
const float kRockShows = 0.75f;
const float kBendWeight = 0.5f;
// A filtered fetch can round a texel's step or so past its texels' range.
const int kRoadTexelsClear = static_cast<int>(kRoadShows * 255) - 1;
const float kBendRounding = 4.0f / 255;

int Wrap(int texel, int size) { return ((texel % size) + size) % size; }

// The texels of `level` that a linear fetch anywhere in [from, to] (map
// coordinates) can blend, with one to spare on each side for rounding.
void TexelSpan(float from, float to, int size, int& first, int& last) {
    first = static_cast<int>(std::floor(from * static_cast<float>(size) - 0.5f)) - 1;
    last = static_cast<int>(std::floor(to * static_cast<float>(size) - 0.5f)) + 2;
}

}  // namespace

TexelValueChain ValuesOf(const MipChain& chain, float (*value)(const unsigned char* texel)) {
    TexelValueChain values;
    for (const MipLevel& level : chain) {
        const size_t texels =
            static_cast<size_t>(std::max(level.width, 0)) * static_cast<size_t>(std::max(level.height, 0));
        if (texels == 0 || level.rgba.size() < texels * 4)
            continue;
        TexelValues v{level.width, level.height, std::vector<float>(texels)};
        for (size_t t = 0; t < texels; ++t)
            v.values[t] = value(&level.rgba[t * 4]);
        values.push_back(std::move(v));
    }
    return values;
}

float MaxOverFootprint(const TexelValueChain& chain, float u0, float v0, float u1, float v1) {
    float most = 0;
    bool any = false;
    // An empty or unordered box (or one of no numbers) covers no texel.
    if (!(u0 <= u1 && v0 <= v1) || !std::isfinite(u0) || !std::isfinite(u1) || !std::isfinite(v0) ||
        !std::isfinite(v1))
        return most;
    for (const TexelValues& level : chain) {
        int x0, x1, y0, y1;
        TexelSpan(u0, u1, level.width, x0, x1);
        TexelSpan(v0, v1, level.height, y0, y1);
        // A span wider than the level covers all of it.
        x1 = std::min(x1, x0 + level.width - 1);
        y1 = std::min(y1, y0 + level.height - 1);
        // The span's columns as at most two runs within the level.
        const int first = Wrap(x0, level.width), length = x1 - x0 + 1;
        const int head = std::min(length, level.width - first);
        for (int y = y0; y <= y1; ++y) {
            const float* row = &level.values[static_cast<size_t>(Wrap(y, level.height)) * level.width];
            const float rowMost = std::max(*std::max_element(row + first, row + first + head),
                                           head < length ? *std::max_element(row, row + (length - head)) : row[first]);
            most = any ? std::max(most, rowMost) : rowMost;
            any = true;
        }
    }
    return most;
}

bool RockCannotShow(float leastUp, float bend) {
    // The program's normal is normalize(n + b) with n of unit length (up share
    // at least leastUp) and b sideways, |b| at most `bend`: its up share is
    // n.y / |n + b|, and |n + b|^2 is at most 1 + 2 |b| sqrt(1 - n.y^2) + |b|^2.
    if (leastUp <= 0)
        return false;
    const float side = std::sqrt(std::max(0.0f, 1 - leastUp * leastUp));
    const float longest = std::sqrt(1 + 2 * bend * side + bend * bend);
    return leastUp / longest >= kRockShows + 0.001f;
}

float RoadValue(const unsigned char* texel) { return texel[0]; }

float BendLength(const unsigned char* texel) {
    const float x = texel[0] / 255.0f * 2 - 1, z = texel[1] / 255.0f * 2 - 1;
    return std::sqrt(x * x + z * z);
}

unsigned int TerrainPieceMapBlocks(const TerrainStripPiece& piece, const TexelValueChain& roads,
                                   const TexelValueChain& bends) {
    const float u0 = piece.low[0] * kMapPictureScale, u1 = piece.high[0] * kMapPictureScale;
    const float v0 = piece.low[2] * kMapPictureScale, v1 = piece.high[2] * kMapPictureScale;
    unsigned int blocks = 0;
    if (!roads.empty() && MaxOverFootprint(roads, u0, v0, u1, v1) <= kRoadTexelsClear)
        blocks |= kWithoutRoad;
    if (!bends.empty() && RockCannotShow(piece.leastUp, kBendWeight * MaxOverFootprint(bends, u0, v0, u1, v1) +
                                                            kBendRounding))
        blocks |= kWithoutRock;
    return blocks;
}

MipChain ReadMipChain(unsigned int texture) {
    MipChain chain;
    if (!texture)
        return chain;
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int level = 0; level < 16; ++level) {
        GLint width = 0, height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
        if (width < 1 || height < 1)
            break;
        MipLevel l{width, height, std::vector<unsigned char>(static_cast<size_t>(width) * height * 4)};
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, l.rgba.data());
        chain.push_back(std::move(l));
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    return chain;
}
