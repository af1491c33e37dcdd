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

// As the ground's program: the map pictures lie over the world at this scale,
// the road block runs above this road value, rock mixes in below this up share.
const float kMapScale = 0.00008f;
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

// The length of the normal map's sideways bend in a texel, as the program
// reads it (red and green to -1..1).
float TexelBend(const unsigned char* texel) {
    const float x = texel[0] / 255.0f * 2 - 1, z = texel[1] / 255.0f * 2 - 1;
    return std::sqrt(x * x + z * z);
}

}  // namespace

float MaxOverFootprint(const MipChain& chain, float u0, float v0, float u1, float v1,
                       float (*value)(const unsigned char* texel)) {
    float most = 0;
    bool any = false;
    for (const MipLevel& level : chain) {
        if (level.width < 1 || level.height < 1 ||
            level.rgba.size() < static_cast<size_t>(level.width) * static_cast<size_t>(level.height) * 4)
            continue;
        int x0, x1, y0, y1;
        TexelSpan(u0, u1, level.width, x0, x1);
        TexelSpan(v0, v1, level.height, y0, y1);
        // A span wider than the level covers all of it.
        x1 = std::min(x1, x0 + level.width - 1);
        y1 = std::min(y1, y0 + level.height - 1);
        for (int y = y0; y <= y1; ++y) {
            const unsigned char* row = &level.rgba[static_cast<size_t>(Wrap(y, level.height)) * level.width * 4];
            for (int x = x0; x <= x1; ++x) {
                const float v = value(row + static_cast<size_t>(Wrap(x, level.width)) * 4);
                most = any ? std::max(most, v) : v;
                any = true;
            }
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

unsigned int TerrainPieceMapBlocks(const TerrainStripPiece& piece, const MipChain& roads, const MipChain& bends) {
    const float u0 = piece.low[0] * kMapScale, u1 = piece.high[0] * kMapScale;
    const float v0 = piece.low[2] * kMapScale, v1 = piece.high[2] * kMapScale;
    unsigned int blocks = 0;
    if (!roads.empty() &&
        MaxOverFootprint(roads, u0, v0, u1, v1, [](const unsigned char* t) { return static_cast<float>(t[0]); }) <=
            kRoadTexelsClear)
        blocks |= kWithoutRoad;
    if (!bends.empty() &&
        RockCannotShow(piece.leastUp, kBendWeight * MaxOverFootprint(bends, u0, v0, u1, v1, TexelBend) + kBendRounding))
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
