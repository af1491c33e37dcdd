// The water's depth picture. The map's height picture holds heights in steps
// of 6.25 units, so a shelf from the shore down to the sea floor is four
// steps: read through it the shallows showed as a few flat bands with
// stair-stepped edges along the texels. The terrain's heights are smoothed
// after they are read, and this picture keeps them to a tenth of a unit.
#include "world/sea_depth.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "world/terrain.h"

unsigned int gt_seadepth = 0;

std::vector<unsigned char> BuildSeaDepthPicture() {
    std::vector<unsigned char> picture(static_cast<size_t>(TERRAIN_CELLS) * TERRAIN_CELLS);
    for (int k = 0; k < TERRAIN_CELLS; ++k)
        for (int i = 0; i < TERRAIN_CELLS; ++i) {
            const float steps = std::round(-pole[i][k].y / kSeaDepthStep);
            picture[static_cast<size_t>(k) * TERRAIN_CELLS + static_cast<size_t>(i)] =
                static_cast<unsigned char>(std::clamp(steps, 0.0f, 255.0f));
        }
    return picture;
}

void UpdateSeaDepth() {
    const std::vector<unsigned char> picture = BuildSeaDepthPicture();
    if (!gt_seadepth)
        glGenTextures(1, &gt_seadepth);
    glBindTexture(GL_TEXTURE_2D, gt_seadepth);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, TERRAIN_CELLS, TERRAIN_CELLS, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                 picture.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // One level: the depth changes slowly enough over the sea to need no smaller one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Beyond the map lies the sea of its edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void KillSeaDepth() {
    if (gt_seadepth)
        glDeleteTextures(1, &gt_seadepth);
    gt_seadepth = 0;
}
