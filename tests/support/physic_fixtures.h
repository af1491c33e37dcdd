// A Bullet world and small MS3D models for the physics tests, with no window.
// Header-only: the physics tests, the cache fuzz target and the benchmark share it.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <string>
#include <vector>

#include "angles.h"
#include "math/dMatrix.h"
#include "ms3d_fixture.h"
#include "ms3d_load.h"  // LoadModel
#include "model/zav_ms3d_model.h"

namespace koravel_test {

// A dynamics world with gravity -10 along Y. Step runs the game's kind of
// step: one variable step of 1/60 s.
struct PhysicWorld {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    PhysicWorld() { world.setGravity(btVector3(0, -10, 0)); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world.stepSimulation(1.0f / 60, 0);
    }
};

// A frame at (x, y, z) with the given rotation.
inline dMatrix At(float x, float y, float z, const dMatrix& rotation = GetIdentityMatrix()) {
    dMatrix m = rotation;
    m.m_posit = dVector(x, y, z, 1);
    return m;
}

struct Point3 {
    float x, y, z;
};

// Adds the box from low to high as a new group of 12 triangles; comment, when
// given, becomes the group's comment ("#cf" keeps it out of collisions).
inline void AddBoxGroup(Ms3dFixture& f, Point3 low, Point3 high, const std::string& name,
                        const std::string& comment = "") {
    const uint16_t base = static_cast<uint16_t>(f.vertices.size());
    for (int i = 0; i < 8; ++i) {
        Ms3dFixture::Vertex v;
        v.position[0] = (i & 1) ? high.x : low.x;
        v.position[1] = (i & 2) ? high.y : low.y;
        v.position[2] = (i & 4) ? high.z : low.z;
        f.vertices.push_back(v);
    }
    // Two triangles per face, by corner bits (x 1, y 2, z 4).
    const uint16_t faces[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                                   {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    Ms3dFixture::Group group;
    group.name = name;
    for (const auto& face : faces) {
        Ms3dFixture::Triangle t;
        for (int k = 0; k < 3; ++k)
            t.vertexIndices[k] = static_cast<uint16_t>(base + face[k]);
        t.groupIndex = static_cast<uint8_t>(f.groups.size());
        group.triangles.push_back(static_cast<uint16_t>(f.triangles.size()));
        f.triangles.push_back(t);
    }
    if (!comment.empty()) {
        f.commentsSubVersion = 1;
        f.groupComments.push_back({static_cast<int32_t>(f.groups.size()), comment});
    }
    f.groups.push_back(group);
}

// A flat square of two triangles at height y, half as wide as `half`, tilted
// by `slopeDegrees` about the Z axis (rising toward -X).
inline void AddGroundGroup(Ms3dFixture& f, float half, float y, const std::string& name, float slopeDegrees = 0) {
    const float angle = Radians(slopeDegrees);
    const uint16_t base = static_cast<uint16_t>(f.vertices.size());
    const float corners[4][2] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    for (const auto& c : corners) {
        Ms3dFixture::Vertex v;
        v.position[0] = c[0] * std::cos(angle);
        v.position[1] = y - c[0] * std::sin(angle);
        v.position[2] = c[1];
        f.vertices.push_back(v);
    }
    Ms3dFixture::Group group;
    group.name = name;
    const uint16_t faces[2][3] = {{0, 2, 1}, {0, 3, 2}};
    for (const auto& face : faces) {
        Ms3dFixture::Triangle t;
        for (int k = 0; k < 3; ++k)
            t.vertexIndices[k] = static_cast<uint16_t>(base + face[k]);
        t.groupIndex = static_cast<uint8_t>(f.groups.size());
        group.triangles.push_back(static_cast<uint16_t>(f.triangles.size()));
        f.triangles.push_back(t);
    }
    f.groups.push_back(group);
}

inline Ms3dFixture BoxModel(Point3 low, Point3 high) {
    Ms3dFixture f;
    AddBoxGroup(f, low, high, "box");
    return f;
}

// Frees a shape made by a shape builder (a compound's children too) and the
// meshes the builder put on the list.
inline void DeleteBuiltShape(btCollisionShape* shape, std::vector<btTriangleMesh*>& meshes) {
    if (shape && shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
        auto* compound = static_cast<btCompoundShape*>(shape);
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
            delete compound->getChildShape(i);
    }
    delete shape;
    for (btTriangleMesh* mesh : meshes)
        delete mesh;
    meshes.clear();
}

}  // namespace koravel_test
