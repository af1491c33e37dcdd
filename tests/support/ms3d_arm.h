// A skinned MS3D model whose poses are easy to work out by hand: an arm of two
// quads lying along +X in the plane z = 0, the upper arm (x 0..2) on the root
// joint and the forearm (x 2..4) on the joint "tip", which sits at (2, 0, 0).
// The root has no keys. The tip turns about Z from 0 at frame 0 to pi/2 at
// frame 10, and its position key moves it from (0, 0, 0) to (0, 1, 0) in its
// parent's frame; at 10 frames per second the keys lie on whole frames. So at
// frame 10 the forearm points up from (2, 1, 0): corner (4, 0.5, 0) is at
// (1.5, 3, 0).
//
// Every triangle faces +Z once the draw layout has reversed its corners, and
// the arm sits in group 0 with material 0 when withMaterial is set (a plain
// opaque material without a texture name).
#pragma once

#include "angles.h"
#include "ms3d_fixture.h"

namespace koravel_test {

inline Ms3dFixture SkinnedArmMs3d(bool withMaterial = false) {
    Ms3dFixture f;
    const float corners[8][2] = {{0, -0.5f}, {2, -0.5f}, {2, 0.5f}, {0, 0.5f},
                                 {2, -0.5f}, {4, -0.5f}, {4, 0.5f}, {2, 0.5f}};
    for (int i = 0; i < 8; ++i) {
        Ms3dFixture::Vertex v;
        v.position[0] = corners[i][0];
        v.position[1] = corners[i][1];
        v.boneId = static_cast<int8_t>(i < 4 ? 0 : 1);
        f.vertices.push_back(v);
    }
    // Clockwise seen from +Z in the file, counter-clockwise once reversed.
    const uint16_t faces[4][3] = {{0, 2, 1}, {0, 3, 2}, {4, 6, 5}, {4, 7, 6}};
    for (const auto& face : faces) {
        Ms3dFixture::Triangle t;
        for (int k = 0; k < 3; ++k) {
            t.vertexIndices[k] = face[k];
            t.normals[k][2] = 1;
            // UVs spread over the arm's length, so a texture varies along it.
            t.s[k] = corners[face[k]][0] / 4;
            t.t[k] = corners[face[k]][1] + 0.5f;
        }
        f.triangles.push_back(t);
    }
    f.groups.push_back({0, "arm", {0, 1, 2, 3}, static_cast<int8_t>(withMaterial ? 0 : -1)});
    if (withMaterial) {
        Ms3dFixture::Material m;
        m.name = "skin";
        f.materials.push_back(m);
    }

    f.fps = 10;
    f.currentTime = 0;
    f.totalFrames = 10;
    Ms3dFixture::Joint root;
    root.name = "root";
    Ms3dFixture::Joint tip;
    tip.name = "tip";
    tip.parent = "root";
    tip.position[0] = 2;
    tip.rotationKeys = {{0, {0, 0, 0}}, {1, {0, 0, kPi / 2}}};
    tip.positionKeys = {{0, {0, 0, 0}}, {1, {0, 1, 0}}};
    f.joints = {root, tip};
    return f;
}

}  // namespace koravel_test
