// Hinges between two bodies, the ground tests that turn a slope into a walking
// speed, and the dents a hard contact leaves in a body's model.
#include <cmath>

#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;

struct Slope {
    float flatness = 1;
    float speedFactor = 1;
};

// The slope rule. n is the surface normal (or, for the masked form, its
// difference from the body's up axis), d the direction of travel; only their
// x and z count. The horizontal length is a cosine, clamped to 1 because a
// difference vector, or rounding, can make it longer.
Slope SlopeRule(const btVector3& n, const btVector3& d, float maxSlope) {
    float h = std::sqrt(n.x() * n.x() + n.z() * n.z());
    if (h > 1)
        h = 1;
    const float theta = std::fabs(std::acos(h) / kRadiansPerDegree - 90);
    Slope slope;
    slope.flatness = 1 - (theta < 90 ? theta : 90) / 90;
    slope.speedFactor = theta < maxSlope ? 1 - theta / maxSlope : 0;
    // Going down the slope, or away from a wall, costs nothing.
    if (n.x() * d.x() + n.z() * d.z() > 0)
        slope.speedFactor = 1;
    return slope;
}

btRigidBody* GroundTest(btDynamicsWorld* world, btRigidBody* body, btCollisionWorld::ClosestRayResultCallback& ray,
                        bool againstBodyUp, float maxSlope, float& flatness, float& speedFactor, btVector3& hitPoint,
                        btVector3& hitNormal) {
    flatness = 1;
    speedFactor = 1;
    const btVector3 velocity = body->getLinearVelocity();
    world->rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
    if (!ray.hasHit())
        return nullptr;
    hitPoint = ray.m_hitPointWorld;
    hitNormal = ray.m_hitNormalWorld;
    btRigidBody* ground = btRigidBody::upcast(const_cast<btCollisionObject*>(ray.m_collisionObject));
    if (!ground)
        return nullptr;
    btVector3 n = hitNormal;
    if (againstBodyUp) {
        const dVector up = ZAV_PhysicBodyGetUp(body);
        n -= btVector3(up.m_x, up.m_y, up.m_z);
    }
    const Slope slope = SlopeRule(n, velocity, maxSlope);
    flatness = slope.flatness;
    speedFactor = slope.speedFactor;
    return ground;
}

}  // namespace

btHingeConstraint* ZAV_PhysicJointHinge(btRigidBody* bodyA, btRigidBody* bodyB, dVector axis,
                                        bool useReferenceFrameA) {
    if (!bodyA || !bodyB)
        return nullptr;
    const dMatrix a = ZAV_PhysicBodyGetMatrix(bodyA);
    const dMatrix b = ZAV_PhysicBodyGetMatrix(bodyB);
    // The hinge sits at B's origin; the same axis serves in both bodies' frames.
    const dVector pivot = a.UntransformVector(b.m_posit);
    const btVector3 pivotInA(pivot.m_x, pivot.m_y, pivot.m_z);
    const btVector3 pivotInB(0, 0, 0);
    const btVector3 hingeAxis(axis.m_x, axis.m_y, axis.m_z);
    return new btHingeConstraint(*bodyA, *bodyB, pivotInA, pivotInB, hingeAxis, hingeAxis, useReferenceFrameA);
}

float ZAV_PhysicGetSpeedReduction(btDynamicsWorld* world, btVector3 start, btVector3 end, float maxSlope,
                                  btVector3 direction, float& flatness) {
    flatness = 1;
    btCollisionWorld::ClosestRayResultCallback ray(start, end);
    world->rayTest(start, end, ray);
    if (!ray.hasHit() || !btRigidBody::upcast(ray.m_collisionObject))
        return 1;
    const Slope slope = SlopeRule(ray.m_hitNormalWorld, direction, maxSlope);
    flatness = slope.flatness;
    return slope.speedFactor;
}

btRigidBody* ZAV_PhysicBodyGetGroundForce(btDynamicsWorld* world, btRigidBody* body, btVector3 start, btVector3 end,
                                          float maxSlope, float& flatness, float& speedFactor, btVector3& hitPoint,
                                          btVector3& hitNormal) {
    // Every object can be hit, the body itself too when the ray starts inside it.
    btCollisionWorld::ClosestRayResultCallback ray(start, end);
    return GroundTest(world, body, ray, false, maxSlope, flatness, speedFactor, hitPoint, hitNormal);
}

btRigidBody* ZAV_PhysicBodyGetGroundForce(btDynamicsWorld* world, btRigidBody* body, btVector3 start, btVector3 end,
                                          int mask, float maxSlope, float& flatness, float& speedFactor,
                                          btVector3& hitPoint, btVector3& hitNormal) {
    ZAV_PhysicClosestRayResultCallback ray(start, end, body, mask);
    return GroundTest(world, body, ray, true, maxSlope, flatness, speedFactor, hitPoint, hitNormal);
}

// ---- crash dents ----------------------------------------------------------------------------------

namespace {

struct Strongest {
    float strength = 0;
    btVector3 position{0, 0, 0};  // on the manifold's second body
    btVector3 normal{0, 1, 0};    // from the second body toward the first
};

Strongest StrongestPoint(const btPersistentManifold* manifold, float threshold) {
    Strongest best;
    for (int i = 0; i < manifold->getNumContacts(); ++i) {
        const btManifoldPoint& point = manifold->getContactPoint(i);
        const float strength = (point.getAppliedImpulse() * point.m_normalWorldOnB).length();
        if (strength > best.strength) {
            best.strength = strength;
            if (strength > threshold) {
                best.position = point.m_positionWorldOnB;
                best.normal = point.m_normalWorldOnB;
            }
        }
    }
    return best;
}

}  // namespace

bool ZAV_PhysicModelChangeGeometry(btDynamicsWorld* world, btRigidBody* body, float radius, float offset,
                                   float threshold, float scale) {
    bool struck = false;
    btDispatcher* dispatcher = world->getDispatcher();
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        if (manifold->getBody0() != body && manifold->getBody1() != body)
            continue;
        const Strongest best = StrongestPoint(manifold, threshold);
        if (!(best.strength > threshold))
            continue;
        struck = true;
        const auto* record = static_cast<const zav_physic_user_data*>(body->getUserPointer());
        if (!record || !record->model)
            continue;
        // The dent goes into the model's own frame.
        const dMatrix frame = ZAV_PhysicBodyGetMatrix(body);
        const dVector point =
            frame.UntransformVector(dVector(best.position.x(), best.position.y(), best.position.z(), 1));
        const dVector direction = frame.UnrotateVector(dVector(best.normal.x(), best.normal.y(), best.normal.z(), 0));
        record->model->ChangeGeometry(point, direction, offset, best.strength * scale, radius);
    }
    return struck;
}
