// Where things are: closest-hit rays, sphere sweeps, and the corner points of
// a body's bounding box.
#include "physics/zav_physic.h"

namespace {

// Answers spatial questions about a Bullet world without changing it. The ray forms build a
// callback and pass it to CastRay, the sweeps do the same with SweepSphere, and both helpers turn
// the closest hit into the caller's outputs. The forms with an ignore rule use callback classes
// that drop unwanted objects through Ignored before Bullet's own closest-hit logic sees them. The
// box forms share BodyBox and differ in which points they write.
bool Ignored(const btCollisionObject* object, const btCollisionObject* ignore, int flagMask) {
    return object == ignore || (object->getCollisionFlags() & flagMask) != 0;
}

btVector3 BulletVector(const dVector& v) { return btVector3(v.m_x, v.m_y, v.m_z); }

// Null for soft bodies, ghosts and other objects that are not rigid. The callbacks hold const
// pointers, hence the cast.
btRigidBody* RigidBodyOf(const btCollisionObject* object) {
    return btRigidBody::upcast(const_cast<btCollisionObject*>(object));
}

// Runs the ray and reports what it hit the way every ray form does.
btRigidBody* CastRay(btDynamicsWorld* world, btCollisionWorld::ClosestRayResultCallback& callback,
                     btVector3* hitPoint, btVector3* hitNormal) {
    // The ray's ends come from the callback itself, so the test and the hit point worked out from
    // its fraction cannot disagree.
    world->rayTest(callback.m_rayFromWorld, callback.m_rayToWorld, callback);
    if (!callback.hasHit())
        return nullptr;
    // Bullet fills only the first three floats of its hit vectors; handing the
    // fourth on as it lay in memory made equal points compare unequal.
    const btVector3& p = callback.m_hitPointWorld;
    const btVector3& n = callback.m_hitNormalWorld;
    // Filled for a hit on any object, so the outputs may be set even though the return is null
    // because the object is not a rigid body. On a miss they are left alone.
    if (hitPoint)
        hitPoint->setValue(p.x(), p.y(), p.z());
    if (hitNormal)
        hitNormal->setValue(n.x(), n.y(), n.z());
    return RigidBodyOf(callback.m_collisionObject);
}

// Moves a sphere from one point to the other and returns the first object it meets, or null. The
// output is the sphere's centre where it stops, not the point of contact, and it is written in
// both cases.
const btCollisionObject* SweepSphere(btDynamicsWorld* world, const dVector& from, const dVector& to, float radius,
                                     btCollisionWorld::ClosestConvexResultCallback& callback, dVector& out) {
    btSphereShape sphere(radius);
    const btTransform start(btMatrix3x3::getIdentity(), BulletVector(from));
    const btTransform end(btMatrix3x3::getIdentity(), BulletVector(to));
    // The last argument is the allowed penetration: at 0 the sphere stops on first touch.
    world->convexSweepTest(&sphere, start, end, callback, 0);
    const float f = callback.m_closestHitFraction;
    // The fraction starts at 1 and drops only on an accepted hit. From x = 0 to x = 10 with a
    // fraction of 0.25, the centre stops at 2.5.
    if (f < 1) {
        out = dVector(from.m_x * (1 - f) + to.m_x * f, from.m_y * (1 - f) + to.m_y * f,
                      from.m_z * (1 - f) + to.m_z * f, 1);
        return callback.m_hitCollisionObject;
    }
    out = dVector(to.m_x, to.m_y, to.m_z, 1);
    return nullptr;
}

// The union of the body's boxes at its world and interpolation transforms,
// each grown by the contact threshold as Bullet's broadphase grows them.
bool BodyBox(btRigidBody* body, btVector3& low, btVector3& high) {
    // Null or another kind of object gives false and leaves low and high unset, so callers must
    // check the result before using them.
    if (!body || body->getInternalType() != btCollisionObject::CO_RIGID_BODY)
        return false;
    const btVector3 grow(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    const btCollisionShape* shape = body->getCollisionShape();
    shape->getAabb(body->getWorldTransform(), low, high);
    btVector3 low2, high2;
    shape->getAabb(body->getInterpolationWorldTransform(), low2, high2);
    // Takes the smaller of each component, and setMax the larger: x ranges of 0 to 2 and 1 to 3
    // join to 0 to 3.
    low.setMin(low2);
    high.setMax(high2);
    // Growing the union once gives the same box as growing both boxes first, as the margin is
    // equal. With a threshold of 0.02, a side from -1 to 1 becomes -1.02 to 1.02.
    low -= grow;
    high += grow;
    return true;
}

}  // namespace

// ---- callbacks with an ignore rule ----------------------------------------------------------

ZAV_PhysicClosestRayResultCallback::ZAV_PhysicClosestRayResultCallback(const btVector3& from, const btVector3& to,
                                                                       const btCollisionObject* ignore, int flagMask)
    : btCollisionWorld::ClosestRayResultCallback(from, to), m_ignore(ignore), m_flagMask(flagMask) {}

btScalar ZAV_PhysicClosestRayResultCallback::addSingleResult(btCollisionWorld::LocalRayResult& result,
                                                             bool normalInWorldSpace) {
    // Returning 1 without calling the base leaves the closest hit as it was, so the ray goes on
    // through the ignored object and can find one behind it.
    if (Ignored(result.m_collisionObject, m_ignore, m_flagMask))
        return 1;
    return btCollisionWorld::ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
}

ZAV_PhysicClosestConvexResultCallback::ZAV_PhysicClosestConvexResultCallback(const btVector3& from,
                                                                             const btVector3& to,
                                                                             const btCollisionObject* ignore,
                                                                             int flagMask)
    : btCollisionWorld::ClosestConvexResultCallback(from, to), m_ignore(ignore), m_flagMask(flagMask) {}

btScalar ZAV_PhysicClosestConvexResultCallback::addSingleResult(btCollisionWorld::LocalConvexResult& result,
                                                                bool normalInWorldSpace) {
    // As for rays: the base class never records the object, and the sweep can still report one
    // farther along.
    if (Ignored(result.m_hitCollisionObject, m_ignore, m_flagMask))
        return 1;
    return btCollisionWorld::ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
}

// ---- rays -------------------------------------------------------------------------------------

btRigidBody* ZAV_PhysicGetRayBody(btDynamicsWorld* world, btVector3 from, btVector3 to) {
    // Without an ignore rule, the nearest object counts even if it is not rigid: it hides a rigid
    // body behind it, and the result is null.
    btCollisionWorld::ClosestRayResultCallback callback(from, to);
    return CastRay(world, callback, nullptr, nullptr);
}

btRigidBody* ZAV_PhysicGetRayBody(btDynamicsWorld* world, btVector3 from, btVector3 to, btVector3& hitPoint,
                                  btVector3& hitNormal) {
    btCollisionWorld::ClosestRayResultCallback callback(from, to);
    return CastRay(world, callback, &hitPoint, &hitNormal);
}

// Skips the given body and any object with at least one of the flagMask bits among its collision
// flags. A mask of 0 skips nothing by flags, and a null ignore matches no object.
btRigidBody* ZAV_PhysicGetRayBody(btDynamicsWorld* world, btVector3 from, btVector3 to, int flagMask,
                                  btRigidBody* ignore, btVector3& hitPoint, btVector3& hitNormal) {
    ZAV_PhysicClosestRayResultCallback callback(from, to, ignore, flagMask);
    return CastRay(world, callback, &hitPoint, &hitNormal);
}

// ---- sphere sweeps ------------------------------------------------------------------------------

const btCollisionObject* ZAV_PhysicSphereTest(btDynamicsWorld* world, dVector from, dVector to, float radius,
                                              int broadphaseMask, dVector& out) {
    btCollisionWorld::ClosestConvexResultCallback callback(BulletVector(from), BulletVector(to));
    // Bullet checks the filter both ways: the object's group must be in broadphaseMask, and the
    // object's own mask must accept DefaultFilter.
    callback.m_collisionFilterGroup = btBroadphaseProxy::DefaultFilter;
    callback.m_collisionFilterMask = broadphaseMask;
    return SweepSphere(world, from, to, radius, callback, out);
}

// Differs from the form above in what its int means: here it is matched against collision flags,
// there against broadphase groups.
const btCollisionObject* ZAV_PhysicSphereTest(btDynamicsWorld* world, dVector from, dVector to, float radius,
                                              int flagMask, btRigidBody* ignore, dVector& out) {
    ZAV_PhysicClosestConvexResultCallback callback(BulletVector(from), BulletVector(to), ignore, flagMask);
    callback.m_collisionFilterGroup = btBroadphaseProxy::DefaultFilter;
    // Accepts every group, so the choice is left to the callback's ignore rule; objects whose own
    // mask leaves out DefaultFilter are still passed over.
    callback.m_collisionFilterMask = btBroadphaseProxy::AllFilter;
    return SweepSphere(world, from, to, radius, callback, out);
}

// ---- bounding-box points ------------------------------------------------------------------------

bool ZAV_PhysicGetBodyAabb4Point(btRigidBody* body, btVector3* points) {
    btVector3 low, high;
    if (!BodyBox(body, low, high))
        return false;
    // The four points lie at half the box's height. A box from (0, 0, 0) to (2, 4, 6) gives (2, 2,
    // 6), (0, 2, 6), (0, 2, 0) and (2, 2, 0), which go round the rectangle, so neighbours in the
    // array share a side.
    const btScalar yc = (low.y() + high.y()) / 2;
    points[0] = btVector3(high.x(), yc, high.z());
    points[1] = btVector3(low.x(), yc, high.z());
    points[2] = btVector3(low.x(), yc, low.z());
    points[3] = btVector3(high.x(), yc, low.z());
    return true;
}

// Writes all eight corners; points must have room for them and is not touched when the result is
// false.
bool ZAV_PhysicGetBodyAabb8Point(btRigidBody* body, btVector3* points) {
    btVector3 low, high;
    if (!BodyBox(body, low, high))
        return false;
    // The order does not go round the box: each pair, 0-1, 2-3, 4-5 and 6-7, is one edge along X.
    // Callers that index the array depend on this order.
    points[0] = btVector3(high.x(), high.y(), high.z());
    points[1] = btVector3(low.x(), high.y(), high.z());
    points[2] = btVector3(high.x(), low.y(), low.z());
    points[3] = btVector3(low.x(), low.y(), low.z());
    points[4] = btVector3(low.x(), high.y(), low.z());
    points[5] = btVector3(high.x(), high.y(), low.z());
    points[6] = btVector3(low.x(), low.y(), high.z());
    points[7] = btVector3(high.x(), low.y(), high.z());
    return true;
}
