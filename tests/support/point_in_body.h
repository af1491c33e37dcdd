// Whether a point lies inside, or on, one body's collision shape: a small
// sphere there touching the body. For the tests that keep the pilot's eye
// out of the hull.
#pragma once

#include <btBulletDynamicsCommon.h>

#include "math/dVector.h"

namespace koravel_test {

inline bool PointInBody(btCollisionWorld* world, btRigidBody* body, const dVector& p, float radius) {
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    btTransform at;
    at.setIdentity();
    at.setOrigin(btVector3(p.m_x, p.m_y, p.m_z));
    probe.setWorldTransform(at);
    struct Touch : btCollisionWorld::ContactResultCallback {
        bool touched = false;
        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            if (point.getDistance() < 0)
                touched = true;
            return 0;
        }
    } touch;
    world->contactPairTest(&probe, body, touch);
    return touch.touched;
}

}  // namespace koravel_test
