// Ragdolls: bodies and spring joints over a model's skeleton, and the poses
// of the bodies written back into the model's joints.
#include <GL/glew.h>

#include <cstring>

#include "math/mathlib.h"
#include "core/zav.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physicragdoll.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

// Bullet's degrees of freedom 3, 4 and 5 are the rotations about X, Y and Z.
constexpr int kFirstRotation = 3;

// Reads a joint's current pose straight into the dMatrix, whose four rows of four floats serve as
// the float[4] array the model expects. Starting from the identity gives each element a defined
// value before the call.
dMatrix JointGlobal(ZAV_Ms3d_model* model, int joint) {
    dMatrix m = GetIdentityMatrix();
    model->GetJointMatrixGlobal(joint, reinterpret_cast<float(*)[4]>(&m[0][0]));
    return m;
}

dMatrix JointGlobalSkeleton(ZAV_Ms3d_model* model, int joint) {
    dMatrix m = GetIdentityMatrix();
    model->GetJointMatrixGlobalSkeleton(joint, reinterpret_cast<float(*)[4]>(&m[0][0]));
    return m;
}

// A limit in degrees as radians within -pi..pi: 190 degrees becomes -170.
float LimitRadians(float degrees) { return btNormalizeAngle(degrees * kDegreesToRadians); }

// Spring settings indexed 0 to 2 for X, Y and Z, so loops can address Bullet's rotation axes as
// kFirstRotation + axis. An axis has a spring when either value is nonzero; with both at 0 the
// spring is never enabled.
struct Axes {
    float damping[3];
    float stiffness[3];
    bool HasSpring(int axis) const { return damping[axis] != 0 || stiffness[axis] != 0; }
};

Axes SpringAxes(const ZAV_PhysicRagDollBoneDefinition::definition_t& d) {
    return Axes{{d.m_angularDampingX, d.m_angularDampingY, d.m_angularDampingZ},
                {d.m_angularStiffnessX, d.m_angularStiffnessY, d.m_angularStiffnessZ}};
}

// A Bullet compound shape does not own its children, so they are deleted here before the compound
// that lists them.
void DeleteShape(btCollisionShape* shape) {
    if (!shape)
        return;
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
        btCompoundShape* compound = static_cast<btCompoundShape*>(shape);
        for (int i = compound->getNumChildShapes() - 1; i >= 0; --i)
            delete compound->getChildShape(i);
    }
    delete shape;
}

btVector3 Bt(const dVector& v) { return btVector3(v.m_x, v.m_y, v.m_z); }

}  // namespace

void ZAV_PhysicMs3dSetJointMatrixGlobal(ZAV_Ms3d_model* model, int joint, dMatrix M) {
    if (!model || joint < 0 || joint >= model->GetNumJoints())
        return;
    model->SetJointMatrixGlobal(joint, reinterpret_cast<float(*)[4]>(&M[0][0]));
}

// ---- construction ---------------------------------------------------------------------------

ZAV_PhysicRagDoll::ZAV_PhysicRagDoll(btDynamicsWorld* world, ZAV_Ms3d_model* model,
                                     ZAV_PhysicRagDollBoneDefinition* definition, dMatrix placement, bool clone)
    : m_ownerWorld(world), m_definition(definition) {
    if (!CanBuild(model))
        return;
    m_bonesCount = definition->m_bone_max;
    m_physic = new physic_t[m_bonesCount];
    for (int i = 0; i < m_bonesCount; ++i)
        m_physic[i].m_bone.SetBoneID(model->FindJointByName(definition->m_data[i].m_boneName));
    // Everything that can fail runs before the first body enters the world. On failure Destroy
    // frees the shapes built so far and leaves zero bones and a null model, which Update and the
    // loops over bones treat as nothing to do.
    if (!BuildShapes(model)) {
        Destroy();
        return;
    }
    if (clone) {
        ZAV_Ms3d_model* copy = new ZAV_Ms3d_model;
        if (!copy->Clone(model)) {
            ZAV_Warning("ragdoll not built: the model could not be copied");
            delete copy;
            Destroy();
            return;
        }
        m_model = copy;
        m_clone = true;
    } else {
        m_model = model;
    }
    m_model->m_ragDoll = true;

    // The order matters: CreateJoints derives its pivots from where the bodies stand, so they must
    // still be unrotated at their rest centres. Only afterwards may the loop below move them to
    // the placement.
    CreateBodies();
    CreateJoints();
    // Where the posed model stands at the placement.
    for (int i = 0; i < m_bonesCount; ++i) {
        const ZAV_PhysicRagDollBone& bone = m_physic[i].m_bone;
        const dMatrix pose = JointGlobal(m_model, bone.GetBoneID());
        // Solves L x B = pose x placement for the body matrix B, where L is the joint's frame
        // inside the body. With the joint at height 10 and the centre at 12, L holds an offset of
        // -2; in the rest pose, inverse(L) x pose is then a plain shift to 12, the centre, and the
        // placement is applied to that.
        ZAV_PhysicBodySetMatrix(m_physic[i].m_body, bone.GetSkeletonMatrix().Inverse() * pose * placement);
    }
}

// Every record must name a geometry source and a joint of the model, and every
// bone but the root a parent among the other bones.
bool ZAV_PhysicRagDoll::CanBuild(ZAV_Ms3d_model* model) {
    if (!m_ownerWorld || !model) {
        ZAV_Warning("ragdoll not built: no world or no model");
        return false;
    }
    if (!m_definition || m_definition->m_bone_max <= 0 || !m_definition->m_data) {
        ZAV_Warning("ragdoll not built: the definition has no bones");
        return false;
    }
    const int n = m_definition->m_bone_max;
    for (int i = 0; i < n; ++i) {
        const ZAV_PhysicRagDollBoneDefinition::definition_t& d = m_definition->m_data[i];
        if (d.m_vertex_from != ZAV_RAGDOLL_VERTEX_JOINT && d.m_vertex_from != ZAV_RAGDOLL_VERTEX_GROUP) {
            ZAV_Warning("ragdoll not built: bone %d has no \"#bone\" line with #V_JOINT or #V_GROUP", i);
            return false;
        }
        if (model->FindJointByName(d.m_boneName) < 0) {
            ZAV_Warning("ragdoll not built: bone %d drives joint \"%s\", which the model lacks", i, d.m_boneName);
            return false;
        }
        // A parent may stand later in the list than its child, because all bodies exist before the
        // first joint is made. Bone 0 is exempt since it gets no joint.
        if (i > 0 && (d.m_boneParentIndex < 0 || d.m_boneParentIndex >= n || d.m_boneParentIndex == i)) {
            ZAV_Warning("ragdoll not built: bone %d has parent %d, which is no other bone", i, d.m_boneParentIndex);
            return false;
        }
    }
    return true;
}

// Shapes come from the model given to the constructor, never from its copy.
bool ZAV_PhysicRagDoll::BuildShapes(ZAV_Ms3d_model* model) {
    for (int i = 0; i < m_bonesCount; ++i) {
        ZAV_PhysicRagDollBoneDefinition::definition_t& d = m_definition->m_data[i];
        physic_t& p = m_physic[i];
        btVector3 centre(0, 0, 0);
        // The same name field selects the geometry in both cases; m_weightMin counts only for the
        // joint case.
        if (d.m_vertex_from == ZAV_RAGDOLL_VERTEX_JOINT)
            p.m_shape = ZAV_PhysicBuilidCollisionShape(model, d.m_boneBodyName, static_cast<char>(d.m_weightMin),
                                                       d.m_collisionType, centre, &p.m_trimesh);
        else
            p.m_shape = ZAV_PhysicBuilidCollisionShape(model, d.m_boneBodyName, d.m_collisionType, centre,
                                                       &p.m_trimesh);
        // Shapes of earlier bones stay in m_physic, where the constructor's call to Destroy finds
        // them.
        if (!p.m_shape) {
            ZAV_Warning("ragdoll not built: no shape of type %d for bone %d from \"%s\"", d.m_collisionType, i,
                        d.m_boneBodyName);
            return false;
        }
        p.m_bone.m_center = dVector(centre.x(), centre.y(), centre.z(), 1);
        dMatrix rest = JointGlobalSkeleton(model, p.m_bone.GetBoneID());
        // The body's origin is the geometry's centre and its rest rotation is the identity, so
        // subtracting the centre is enough to express the joint in body space. A joint at height
        // 10 with its centre at 12 is stored at -2.
        rest.m_posit -= p.m_bone.m_center;
        p.m_bone.SetSkeletonMatrix(rest);
    }
    return true;
}

// Each body starts unrotated at the centre of its geometry.
void ZAV_PhysicRagDoll::CreateBodies() {
    for (int i = 0; i < m_bonesCount; ++i) {
        physic_t& p = m_physic[i];
        // Each body gets a record of its own; Destroy deletes it through the body's user pointer.
        zav_physic_user_data* user = ZAV_PhysicNewUserData(ZAV_PHYSIC_USER_RAGDOLL, this, nullptr);
        btTransform start;
        start.setIdentity();
        start.setOrigin(Bt(p.m_bone.m_center));
        p.m_body = localCreateRigidBody(m_definition->m_data[i].m_mass, start, p.m_shape, user);
        // Bullet damping is the share of velocity lost per second: turning keeps about 15% after
        // one second, travel about 95%, so limbs stop swinging long before the fall is slowed.
        p.m_body->setDamping(0.05f, 0.85f);
        p.m_body->setDeactivationTime(0.8f);
        // Bodies slower than both thresholds, linear then angular, count as resting. These are
        // above Bullet's defaults of 0.8 and 1.0, so a ragdoll comes to rest sooner.
        p.m_body->setSleepingThresholds(1.6f, 2.5f);
    }
}

// Each bone but the root hangs on its parent at the rest position of its joint.
void ZAV_PhysicRagDoll::CreateJoints() {
    // Starting at 1 leaves the root's m_joint null, which is why the methods that walk the joints
    // test for null.
    for (int i = 1; i < m_bonesCount; ++i) {
        const ZAV_PhysicRagDollBoneDefinition::definition_t& d = m_definition->m_data[i];
        physic_t& p = m_physic[i];
        btRigidBody* parent = m_physic[d.m_boneParentIndex].m_body;
        const dVector parentOrigin = ZAV_PhysicBodyGetMatrix(parent).m_posit;
        const dVector joint = p.m_bone.GetSkeletonMatrix().m_posit;

        btTransform inParent, inBone;
        inParent.setIdentity();
        // Centre plus joint offset is the pivot in model space; subtracting the parent's origin is
        // enough to bring it into the parent's frame, as the parent is still unrotated. With a
        // centre at height 12, an offset of -2 and a parent at 5, the pivot lies 5 above the
        // parent's origin.
        inParent.setOrigin(Bt(p.m_bone.m_center - parentOrigin + joint));
        inBone.setIdentity();
        inBone.setOrigin(Bt(joint));
        // Both frames are unrotated, so the rest pose is angle zero for limits and springs. The
        // linear limits stay at Bullet's default of zero, which holds the two pivots together.
        p.m_joint = new btGeneric6DofSpringConstraint(*parent, *p.m_body, inParent, inBone, true);

        const Axes springs = SpringAxes(d);
        for (int axis = 0; axis < 3; ++axis) {
            if (!springs.HasSpring(axis))
                continue;
            p.m_joint->enableSpring(kFirstRotation + axis, true);
            p.m_joint->setDamping(kFirstRotation + axis, springs.damping[axis]);
            p.m_joint->setStiffness(kFirstRotation + axis, springs.stiffness[axis]);
            // Zero is the rest pose, so the spring pulls the limb back to the shape of the
            // skeleton.
            p.m_joint->setEquilibriumPoint(kFirstRotation + axis, 0);
        }
        ApplyLimits(i);
        // The flag is Bullet's switch for ignoring collisions between the two linked bodies.
        m_ownerWorld->addConstraint(p.m_joint, d.m_disableCollisionsBetweenLinkedBodies);
    }
}

// Serves both the first setup and SetJointLimit(true), reading the definition again each time.
// Limits should stay within -180..180 degrees: a range of 0 to 190 wraps to an upper limit of
// -170, below the lower one, and Bullet then treats the axis as free.
void ZAV_PhysicRagDoll::ApplyLimits(int bone) {
    const ZAV_PhysicRagDollBoneDefinition::definition_t& d = m_definition->m_data[bone];
    btGeneric6DofSpringConstraint* joint = m_physic[bone].m_joint;
    joint->setAngularLowerLimit(btVector3(LimitRadians(d.m_angularLimitMinX), LimitRadians(d.m_angularLimitMinY),
                                          LimitRadians(d.m_angularLimitMinZ)));
    joint->setAngularUpperLimit(btVector3(LimitRadians(d.m_angularLimitMaxX), LimitRadians(d.m_angularLimitMaxY),
                                          LimitRadians(d.m_angularLimitMaxZ)));
}

// Creates a body and adds it to the world. Bullet takes ownership of neither the body, its motion
// state nor its shape; Destroy releases all three.
btRigidBody* ZAV_PhysicRagDoll::localCreateRigidBody(float mass, const btTransform& start, btCollisionShape* shape,
                                                     zav_physic_user_data* user) {
    btVector3 inertia(0, 0, 0);
    // A mass of 0 makes the body static in Bullet, and its inertia must then stay zero.
    if (mass != 0)
        shape->calculateLocalInertia(mass, inertia);
    btDefaultMotionState* motion = new btDefaultMotionState(start);
    btRigidBody::btRigidBodyConstructionInfo info(mass, motion, shape, inertia);
    // Turns on Bullet's extra damping of slow motion, which calms the jitter of jointed bodies.
    info.m_additionalDamping = true;
    btRigidBody* body = new btRigidBody(info);
    if (user)
        body->setUserPointer(user);
    m_ownerWorld->addRigidBody(body);
    return body;
}

// ---- teardown -------------------------------------------------------------------------------

ZAV_PhysicRagDoll::~ZAV_PhysicRagDoll() { Destroy(); }

// The null test skips bones whose body was never made, as when Destroy runs after a failed
// BuildShapes.
bool ZAV_PhysicRagDoll::IsOwnBody(const btRigidBody* body) const {
    for (int i = 0; i < m_bonesCount; ++i)
        if (m_physic[i].m_body && m_physic[i].m_body == body)
            return true;
    return false;
}

// Every joint on a bone body leaves the world, ours and others' alike; only
// ours are deleted afterwards. The world's own list is searched: Bullet notes
// a joint on its bodies only when it was added with collisions between them
// disabled, and a joint left behind would reach deleted bodies in the next step.
void ZAV_PhysicRagDoll::RemoveJointsFromWorld() {
    if (!m_ownerWorld)
        return;
    // Bullet fills a removed slot with the last entry. Counting down, that entry has already been
    // checked, so no joint is skipped.
    for (int c = m_ownerWorld->getNumConstraints() - 1; c >= 0; --c) {
        btTypedConstraint* joint = m_ownerWorld->getConstraint(c);
        if (IsOwnBody(&joint->getRigidBodyA()) || IsOwnBody(&joint->getRigidBodyB()))
            m_ownerWorld->removeConstraint(joint);
    }
}

// Runs from the destructor and from a failed construction. It ends with null pointers and a bone
// count of 0, so a second call finds nothing to free.
void ZAV_PhysicRagDoll::Destroy() {
    // Only a copy made by the constructor is unloaded and deleted; a model passed in without
    // cloning stays with its owner and is merely forgotten.
    if (m_clone && m_model) {
        m_model->Unload();
        delete m_model;
    }
    m_model = nullptr;
    m_clone = false;
    // Must precede the loop: a bone's body may also be an end of joints belonging to other bones.
    RemoveJointsFromWorld();
    for (int i = 0; i < m_bonesCount; ++i) {
        physic_t& p = m_physic[i];
        delete p.m_joint;
        p.m_joint = nullptr;
        if (p.m_body) {
            // The user data is reachable only through the body, so it goes first. The body then
            // leaves the world while its motion state and shape still exist.
            delete static_cast<zav_physic_user_data*>(p.m_body->getUserPointer());
            m_ownerWorld->removeRigidBody(p.m_body);
            delete p.m_body->getMotionState();
            delete p.m_body;
            p.m_body = nullptr;
        }
        DeleteShape(p.m_shape);
        p.m_shape = nullptr;
        // Bullet's triangle mesh shapes refer to their mesh without owning it, so the meshes are
        // freed here, after the shape that used them.
        for (btTriangleMesh* mesh : p.m_trimesh)
            delete mesh;
        p.m_trimesh.clear();
    }
    delete[] m_physic;
    m_physic = nullptr;
    m_bonesCount = 0;
}

// ---- poses ----------------------------------------------------------------------------------

// Each driven joint gets its world frame T = L x B (joint into body, body into
// world) carried into the root body's frame, T x inverse(R): the model is
// drawn under R, so the skinned mesh lands where the bodies are.
void ZAV_PhysicRagDoll::Update() {
    if (!m_model || m_bonesCount == 0)
        return;
    const dMatrix root = ZAV_PhysicBodyGetMatrix(m_physic[0].m_body);
    // For bone 0 the product L x R x inverse(R) reduces to L: the root joint stays fixed within
    // the model, and the ragdoll's travel appears only in the root body's own matrix.
    const dMatrix toRoot = root.Inverse();
    for (int i = 0; i < m_bonesCount; ++i) {
        const ZAV_PhysicRagDollBone& bone = m_physic[i].m_bone;
        const dMatrix world = bone.GetSkeletonMatrix() * ZAV_PhysicBodyGetMatrix(m_physic[i].m_body);
        ZAV_PhysicMs3dSetJointMatrixGlobal(m_model, bone.GetBoneID(), world * toRoot);
    }
    // Joints without a body hang on the ones just written, so they are recomputed last.
    UpdateSkeleton();
}

// Lets joints without a body follow their parent: global = parent's global x own local. Joints
// driven by bodies are skipped, or their simulated pose would be overwritten.
void ZAV_PhysicRagDoll::UpdateSkeleton() {
    if (!m_model)
        return;
    const int count = m_model->GetNumJoints();
    // A single pass in index order relies on each parent standing before its children; otherwise a
    // child would read its parent's matrix from before this update.
    for (int j = 0; j < count; ++j) {
        if (IsBodyBone(j))
            continue;
        ms3d_joint_t* joint = m_model->GetJoint(j);
        // Without a valid parent the local matrix already is the global one.
        if (joint->parent < 0 || joint->parent >= count) {
            memcpy(joint->matrixGlobal, joint->matrixLocal, sizeof(joint->matrixGlobal));
        } else {
            float global[3][4];
            R_ConcatTransforms(m_model->GetJoint(joint->parent)->matrixGlobal, joint->matrixLocal, global);
            memcpy(joint->matrixGlobal, global, sizeof(global));
        }
    }
}

// The reverse of Update: moves the bodies onto the model's current pose with B = inverse(L) x
// pose. Unlike in the constructor no placement is applied, so the bodies land where the model's
// own joint matrices put them.
void ZAV_PhysicRagDoll::UpdateBodyBone() {
    if (!m_model)
        return;
    for (int i = 0; i < m_bonesCount; ++i) {
        const ZAV_PhysicRagDollBone& bone = m_physic[i].m_bone;
        ZAV_PhysicBodySetMatrix(m_physic[i].m_body,
                                bone.GetSkeletonMatrix().Inverse() * JointGlobal(m_model, bone.GetBoneID()));
    }
}

// ---- joints and bodies ----------------------------------------------------------------------

void ZAV_PhysicRagDoll::SetJointLimit(bool on) {
    // Bones are visited from 0, but the root has no joint and is passed over.
    for (int i = 0; i < m_bonesCount; ++i) {
        btGeneric6DofSpringConstraint* joint = m_physic[i].m_joint;
        if (!joint)
            continue;
        if (on) {
            ApplyLimits(i);
        } else {
            // A lower limit above the upper one leaves the rotation free.
            joint->setAngularLowerLimit(btVector3(1, 1, 1));
            joint->setAngularUpperLimit(btVector3(-1, -1, -1));
        }
    }
}

// Damping and stiffness stay in the joint while a spring is off, so switching it on again needs no
// values. Only axes that have a spring in the definition come back on.
void ZAV_PhysicRagDoll::SetJointSpring(bool on) {
    for (int i = 0; i < m_bonesCount; ++i) {
        btGeneric6DofSpringConstraint* joint = m_physic[i].m_joint;
        if (!joint)
            continue;
        const Axes springs = SpringAxes(m_definition->m_data[i]);
        for (int axis = 0; axis < 3; ++axis) {
            if (!on)
                joint->enableSpring(kFirstRotation + axis, false);
            else if (springs.HasSpring(axis))
                joint->enableSpring(kFirstRotation + axis, true);
        }
    }
}

// Adding a body to the world gives it the world's gravity, so this override has to come after
// construction. The forced activation wakes sleeping bodies, which would otherwise not respond to
// the new gravity.
void ZAV_PhysicRagDoll::SetGravity(btVector3 gravity) {
    for (int i = 0; i < m_bonesCount; ++i) {
        m_physic[i].m_body->setGravity(gravity);
        m_physic[i].m_body->forceActivationState(ACTIVE_TAG);
    }
}

// Adds to the flags a body already has, so Bullet's own marks, such as the one for static bodies,
// survive.
void ZAV_PhysicRagDoll::AddCollisionFlags(int flags) {
    for (int i = 0; i < m_bonesCount; ++i)
        m_physic[i].m_body->setCollisionFlags(m_physic[i].m_body->getCollisionFlags() | flags);
}

// Clears just the given bits: removing 4 from 5 leaves 1.
void ZAV_PhysicRagDoll::RemoveCollisionFlags(int flags) {
    for (int i = 0; i < m_bonesCount; ++i)
        m_physic[i].m_body->setCollisionFlags(m_physic[i].m_body->getCollisionFlags() & ~flags);
}

// The index is the bone's position in the definition, with 0 as the root, not a joint number of
// the model. Out of range gives null.
btRigidBody* ZAV_PhysicRagDoll::GetBone(int i) {
    if (i < 0 || i >= m_bonesCount)
        return nullptr;
    return m_physic[i].m_body;
}

// Takes a joint number of the model, unlike GetBone. UpdateSkeleton uses it to tell driven joints
// from those that follow.
bool ZAV_PhysicRagDoll::IsBodyBone(int joint) {
    if (!m_model)
        return false;
    for (int i = 0; i < m_bonesCount; ++i)
        if (m_physic[i].m_bone.GetBoneID() == joint)
            return true;
    return false;
}

// ---- drawing --------------------------------------------------------------------------------

void ZAV_PhysicRagDoll::Render() {
    // No matrix is set here. After Update the joints are relative to the root body, so the caller
    // must have that body's matrix in effect to draw the ragdoll in its place.
    if (m_model)
        m_model->Render();
}

void ZAV_PhysicRagDoll::DebugCenterOfMass() {
    glBegin(GL_POINTS);
    for (int i = 0; i < m_bonesCount; ++i) {
        const dVector p = ZAV_PhysicBodyGetMatrix(m_physic[i].m_body).m_posit;
        glVertex3f(p.m_x, p.m_y, p.m_z);
    }
    glEnd();
}

// Plots the rest pivots: centre plus offset gives back the joint's position in the skeleton, in
// model space, and does not change as the bodies move.
void ZAV_PhysicRagDoll::DebugStaticJoint() {
    glBegin(GL_POINTS);
    for (int i = 0; i < m_bonesCount; ++i) {
        const ZAV_PhysicRagDollBone& bone = m_physic[i].m_bone;
        const dVector p = bone.m_center + bone.GetSkeletonMatrix().m_posit;
        glVertex3f(p.m_x, p.m_y, p.m_z);
    }
    glEnd();
}

// Plots the same pivots as carried by the bodies, in world space, using the L x B product from
// Update before it is brought into the root's frame.
void ZAV_PhysicRagDoll::DebugDynamicJoint() {
    glBegin(GL_POINTS);
    for (int i = 0; i < m_bonesCount; ++i) {
        const dMatrix world =
            m_physic[i].m_bone.GetSkeletonMatrix() * ZAV_PhysicBodyGetMatrix(m_physic[i].m_body);
        glVertex3f(world.m_posit.m_x, world.m_posit.m_y, world.m_posit.m_z);
    }
    glEnd();
}
