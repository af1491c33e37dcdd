// The physics layer's global settings and the body accessors: the engine's
// types (dVector, dMatrix, degrees) over a Bullet rigid body.
#include <cmath>

#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"

// Keeps process-wide collision defaults and translates between engine types and Bullet bodies. The
// filter values are copied into each user-data record when it is created, and a body's record
// later leads from the body to its model. Orientation, matrix and joint queries read the motion
// state, while velocities, gravity and impulses use the body directly, so the two sides agree only
// once the motion state has been written. Apart from the joint queries, the body accessors expect
// a non-null body.
int zav_physic_custom_collision_filter_mask = 0;
int zav_physic_custom_collision_filter_group = 0;
float zav_physic_cc_motion_threshold = 1.0f;
float zav_physic_cc_swept_sphere_radius = 1.0f;

namespace {

// Degrees from radians with the engine's float factor.
constexpr float kRadiansPerDegree = 0.017453292f;

// The fourth component is 1 for whatever is passed, and that includes the velocities and the
// angular factor below.
dVector PointOf(const btVector3& v) { return dVector(v.x(), v.y(), v.z(), 1); }

// The transform the world last wrote for drawing; every engine body has a motion state.
btTransform MotionTransform(btRigidBody* body) {
    btTransform t;
    body->getMotionState()->getWorldTransform(t);
    return t;
}

// Column `axis` of the motion state's rotation: that body axis in world space.
dVector BodyAxis(btRigidBody* body, int axis) {
    const btVector3 column = MotionTransform(body).getBasis().getColumn(axis);
    return dVector(column.x(), column.y(), column.z(), 0);
}

// Writes the motion state and hands it to the body again, which copies it into
// the body's own world transform. Velocities and the interpolation transform stay.
void PlaceBody(btRigidBody* body, const btTransform& t) {
    // The same state object goes back in, so its ownership does not change. It must not be null.
    btMotionState* state = body->getMotionState();
    state->setWorldTransform(t);
    body->setMotionState(state);
}

// The inverse of TransformOf: basis columns become matrix rows, with 0 as fourth component for
// axes and 1 for the position.
dMatrix MatrixOf(const btTransform& t) {
    const btMatrix3x3& basis = t.getBasis();
    const btVector3& origin = t.getOrigin();
    dMatrix m;
    for (int axis = 0; axis < 3; ++axis) {
        const btVector3 column = basis.getColumn(axis);
        m[axis] = dVector(column.x(), column.y(), column.z(), 0);
    }
    m.m_posit = dVector(origin.x(), origin.y(), origin.z(), 1);
    return m;
}

btTransform TransformOf(const dMatrix& m) {
    // Basis row i, column j = matrix row j, component i: the matrix rows become the basis columns.
    btMatrix3x3 basis(m[0][0], m[1][0], m[2][0], m[0][1], m[1][1], m[2][1], m[0][2], m[1][2], m[2][2]);
    // The rows are copied without normalising, so a scale in the matrix would end up in the body's
    // rotation; callers should pass rotation and translation only.
    return btTransform(basis, btVector3(m.m_posit.m_x, m.m_posit.m_y, m.m_posit.m_z));
}

ZAV_Ms3d_model* ModelOf(btRigidBody* body) {
    auto* record = static_cast<zav_physic_user_data*>(body->getUserPointer());
    // A body without a record gives a null model, which the joint queries report as false.
    return record ? record->model : nullptr;
}

// Shared by both joint queries, which differ only in the model method passed as a member pointer.
// The model fills a position in its own space and the body's matrix carries it into the world. out
// is written only on success, so a caller's old value survives a false result.
template <typename Query>
bool JointWorldPosition(btRigidBody* body, int joint, dVector& out, Query query) {
    if (!body)
        return false;
    const dMatrix matrix = ZAV_PhysicBodyGetMatrix(body);
    ZAV_Ms3d_model* model = ModelOf(body);
    float local[3];
    if (!model || !(model->*query)(joint, local))
        return false;
    out = matrix.TransformVector(dVector(local));
    return true;
}

}  // namespace

// ---- global settings ----------------------------------------------------------------------

zav_physic_user_data* ZAV_PhysicNewUserData(int type, void* owner, ZAV_Ms3d_model* model) {
    auto* record = new zav_physic_user_data;
    record->type = type;
    // Copied at creation: changing the globals later affects new records but not this one. The
    // filter must therefore be set before the record is made.
    record->collisionFilterMask = zav_physic_custom_collision_filter_mask;
    record->collisionFilterGroup = zav_physic_custom_collision_filter_group;
    record->data = owner;
    record->model = model;
    // No reference is kept here, so releasing the record falls to whoever receives it.
    return record;
}

int ZAV_PhysicGetGlobalCustomCollisionFilterMask() { return zav_physic_custom_collision_filter_mask; }
int ZAV_PhysicGetGlobalCustomCollisionFilterGroup() { return zav_physic_custom_collision_filter_group; }
void ZAV_PhysicSetGlobalCustomCollisionFilterMask(int mask) { zav_physic_custom_collision_filter_mask = mask; }
void ZAV_PhysicSetGlobalCustomCollisionFilterGroup(int group) { zav_physic_custom_collision_filter_group = group; }
void ZAV_PhysicSetContinuousRadius(float radius) { zav_physic_cc_swept_sphere_radius = radius; }
void ZAV_PhysicSetContinuousThreshold(float threshold) { zav_physic_cc_motion_threshold = threshold; }
// Without an argument this overload and the next read the stored value; the versions with a float
// write it.
float ZAV_PhysicSetContinuousRadius() { return zav_physic_cc_swept_sphere_radius; }
float ZAV_PhysicSetContinuousThreshold() { return zav_physic_cc_motion_threshold; }

void ZAV_PhysicWorldSetCollisionContinuous(btDynamicsWorld* world, bool on) {
    if (world)
        world->getDispatchInfo().m_useContinuous = on;
}

bool ZAV_PhysicWorldGetCollisionContinuous(btDynamicsWorld* world) {
    return world && world->getDispatchInfo().m_useContinuous;
}

// ---- body accessors ---------------------------------------------------------------------------

dVector ZAV_PhysicBodyGetFront(btRigidBody* body) { return BodyAxis(body, 0); }
dVector ZAV_PhysicBodyGetUp(btRigidBody* body) { return BodyAxis(body, 1); }
dVector ZAV_PhysicBodyGetRight(btRigidBody* body) { return BodyAxis(body, 2); }

dVector ZAV_PhysicBodyGetLinearVelocity(btRigidBody* body) { return PointOf(body->getLinearVelocity()); }
dVector ZAV_PhysicBodyGetAngularVelocity(btRigidBody* body) { return PointOf(body->getAngularVelocity()); }
dVector ZAV_PhysicBodyGetAngularFactor(btRigidBody* body) { return PointOf(body->getAngularFactor()); }

void ZAV_PhysicBodySetLinearVelocity(btRigidBody* body, dVector v) {
    body->setLinearVelocity(btVector3(v.m_x, v.m_y, v.m_z));
}

void ZAV_PhysicBodySetAngularVelocity(btRigidBody* body, dVector v) {
    body->setAngularVelocity(btVector3(v.m_x, v.m_y, v.m_z));
}

btCollisionShape* ZAV_PhysicGetCollisionShape(btRigidBody* body) { return body->getCollisionShape(); }
btCollisionObject* ZAV_PhysicGetCollisionObject(btRigidBody* body) { return body; }
// Null until the body has been added to a world, since Bullet creates the proxy at that point.
btBroadphaseProxy* ZAV_PhysicGetBroadphaseProxy(btRigidBody* body) { return body->getBroadphaseHandle(); }
btVector3 ZAV_PhysicBodyGetGravity(btRigidBody* body) { return body->getGravity(); }
// The vector is an acceleration, which Bullet multiplies by the mass itself. Adding a body to a
// dynamics world normally replaces it with the world's gravity, so a custom value is set after
// that.
void ZAV_PhysicBodySetGravity(btRigidBody* body, btVector3 gravity) { body->setGravity(gravity); }

void ZAV_PhysicBodySetMass(btRigidBody* body, float mass) {
    btVector3 inertia(0, 0, 0);
    // Zero mass makes the body static in Bullet, and its inertia stays zero. Skipping the shape's
    // calculation matters for triangle meshes, which are meant to be static only.
    if (mass != 0)
        body->getCollisionShape()->calculateLocalInertia(mass, inertia);
    body->setMassProps(mass, inertia);
    // Refreshes the world-space inertia from the new local values at the body's present rotation.
    body->updateInertiaTensor();
}

void ZAV_PhysicBodySetCenterOfMass(btRigidBody* body, btVector3 p) {
    // Starts from the current transform so the rotation is kept. The motion state is not written,
    // so ZAV_PhysicBodyGetMatrix can still return the old place until the world next synchronises
    // it.
    btTransform t = body->getWorldTransform();
    t.setOrigin(p);
    body->setCenterOfMassTransform(t);
}

dVector ZAV_PhysicMatrixGetAngleXYZ(float* m) {
    // m[8..10] the Z axis, m[5] the up axis' Y, m[1] the X axis' Y.
    const float x = std::atan2(m[8], m[10]) / kRadiansPerDegree;
    const float y = std::atan2(m[9], m[5]) / kRadiansPerDegree;
    // Each angle is an atan2 in radians divided into degrees, so it lies between -180 and 180. A Z
    // axis of (1, 0, 0) makes the first angle atan2(1, 0), about 1.5708, which gives 90; an
    // identity matrix gives three zeros.
    const float z = std::atan2(m[1], m[5]) / kRadiansPerDegree;
    return dVector(x, y, z, 0);
}

dVector ZAV_PhysicBodyGetAngleXYZ(btRigidBody* body) {
    dMatrix m = MatrixOf(MotionTransform(body));
    // Passes the matrix as a plain float array, which depends on dMatrix storing its rows one
    // after another without gaps.
    return ZAV_PhysicMatrixGetAngleXYZ(&m[0][0]);
}

void ZAV_PhysicBodyApplyImpulse(btRigidBody* body, dVector point, dVector impulse) {
    // Bullet itself ignores impulses on bodies of zero inverse mass.
    const btVector3 relative = btVector3(point.m_x, point.m_y, point.m_z) - body->getWorldTransform().getOrigin();
    // Bullet wants the offset from the centre of mass in world axes, not a world point. For a body
    // at (0, 2, 0) hit at (0, 3, 0) the offset is (0, 1, 0), and an impulse of (5, 0, 0) adds a
    // turning impulse of (0, 0, -5).
    body->applyImpulse(btVector3(impulse.m_x, impulse.m_y, impulse.m_z), relative);
}

void ZAV_PhysicBodySetOrigin(btRigidBody* body, btVector3 p) {
    // The rotation is reset to identity along with the move. ZAV_PhysicBodySetCenterOfMass is the
    // call that keeps it.
    PlaceBody(body, btTransform(btMatrix3x3::getIdentity(), p));
}

void ZAV_PhysicBodySetMatrix(btRigidBody* body, dMatrix matrix) { PlaceBody(body, TransformOf(matrix)); }

// Reads back what ZAV_PhysicBodySetMatrix wrote, since both go through the motion state.
dMatrix ZAV_PhysicBodyGetMatrix(btRigidBody* body) { return MatrixOf(MotionTransform(body)); }

bool ZAV_PhysicBodyGetJointPosition(btRigidBody* body, int joint, dVector& out) {
    return JointWorldPosition(body, joint, out, &ZAV_Ms3d_model::GetJointPosition);
}

bool ZAV_PhysicBodyGetJointStaticPosition(btRigidBody* body, int joint, dVector& out) {
    return JointWorldPosition(body, joint, out, &ZAV_Ms3d_model::GetJointStaticPosition);
}
