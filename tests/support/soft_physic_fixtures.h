// A soft-rigid world as the game builds it, and a small cloth model, for the
// soft-body and picking tests. Header-only.
#pragma once

#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include <string>

#include "ms3d_fixture.h"

namespace koravel_test {

// Gravity -10 along Y in the world and in the soft bodies' world info.
struct SoftPhysicWorld {
    btSoftBodyRigidBodyCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btSoftRigidDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btSoftBodyWorldInfo info;

    SoftPhysicWorld() {
        world.setGravity(btVector3(0, -10, 0));
        info.m_dispatcher = &dispatcher;
        info.m_broadphase = &broadphase;
        info.m_gravity = btVector3(0, -10, 0);
        info.air_density = 1.2f;
        info.m_sparsesdf.Initialize();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world.stepSimulation(1.0f / 60, 0);
    }
};

// A flat square cloth in the X-Z plane at height y, `cells` by `cells` quads
// of two triangles each over [-half, half]; vertex (i, j) is i + j * (cells + 1)
// at x = -half + i * step, z = -half + j * step, with texture coordinates
// (i, j) / cells. The triangles face +Y as model files have them: clockwise
// seen from above, as the engine draws them corner 2 first. One group, with a
// material naming `texture` when given.
inline Ms3dFixture ClothModel(int cells, float half, float y, const std::string& texture = "") {
    Ms3dFixture f;
    const int side = cells + 1;
    const float step = 2 * half / cells;
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            Ms3dFixture::Vertex v;
            v.position[0] = -half + i * step;
            v.position[1] = y;
            v.position[2] = -half + j * step;
            f.vertices.push_back(v);
        }
    Ms3dFixture::Group group;
    group.name = "cloth";
    auto corner = [&](Ms3dFixture::Triangle& t, int k, int i, int j) {
        t.vertexIndices[k] = static_cast<uint16_t>(i + j * side);
        t.s[k] = static_cast<float>(i) / cells;
        t.t[k] = static_cast<float>(j) / cells;
        t.normals[k][1] = 1;
    };
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            Ms3dFixture::Triangle a, b;
            corner(a, 0, i, j);
            corner(a, 1, i + 1, j + 1);
            corner(a, 2, i, j + 1);
            corner(b, 0, i, j);
            corner(b, 1, i + 1, j);
            corner(b, 2, i + 1, j + 1);
            for (Ms3dFixture::Triangle* t : {&a, &b}) {
                group.triangles.push_back(static_cast<uint16_t>(f.triangles.size()));
                f.triangles.push_back(*t);
            }
        }
    if (!texture.empty()) {
        Ms3dFixture::Material material;
        material.name = "cloth";
        material.texture = texture;
        f.materials.push_back(material);
        group.material = 0;
    }
    f.groups.push_back(group);
    return f;
}

}  // namespace koravel_test
