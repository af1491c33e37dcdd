// Ragdolls: a model's skeleton as a chain of rigid bodies joined by spring
// joints, described by a "_ragdoll.ini" bone definition file.
#pragma once

#include <cstdint>
#include <vector>

#include "math/dMatrix.h"
#include "math/dVector.h"
#include "physics/zav_physic.h"

class ZAV_Ms3d_model;

// The collision type code (ZAV_PHYSIC_SHAPE_) of a bone keyword, "#C_BOX" ...;
// a box for any other word.
int ZAV_PhysicGetCollisionType(const char* keyword);
// The material code of a bone keyword, "#M_WOOD" ...; 0 for any other word.
int ZAV_PhysicGetMaterialType(const char* keyword);

// Where a bone's collision geometry comes from (definition_t::m_vertex_from).
#define ZAV_RAGDOLL_VERTEX_NONE 0   // no "#bone" line named a known source
#define ZAV_RAGDOLL_VERTEX_JOINT 1  // "#V_JOINT": the vertices bound to a joint
#define ZAV_RAGDOLL_VERTEX_GROUP 2  // "#V_GROUP": the triangles of a group

// Longest bone or geometry name kept, terminator included; longer names are cut.
#define ZAV_RAGDOLL_NAME_SIZE 32
// Most bones one definition may hold: a bone drives a model joint, and a
// model's joint count is 16-bit.
#define ZAV_RAGDOLL_MAX_BONES 65535

// The bones of one "_ragdoll.ini" file:
//   #init_bone N
//   #bone i joint #V_JOINT|#V_GROUP geometry parent material collision mass
//         minX minY minZ maxX maxY maxZ weightMin disableCollisions
//   #spring_bone i #X|#Y|#Z|#XYZ damping stiffness
class ZAV_PhysicRagDollBoneDefinition {
public:
    // One bone. A record that no "#bone" line filled is all zero, with
    // m_vertex_from ZAV_RAGDOLL_VERTEX_NONE: no ragdoll is built from it.
    struct definition_t {
        char m_boneName[ZAV_RAGDOLL_NAME_SIZE];      // model joint the bone drives
        char m_boneBodyName[ZAV_RAGDOLL_NAME_SIZE];  // joint or group giving the shape
        int m_boneParentIndex;
        int16_t m_vertex_from;  // ZAV_RAGDOLL_VERTEX_
        int16_t m_materialType;
        int16_t m_collisionType;
        float m_mass;
        float m_angularLimitMinX, m_angularLimitMinY, m_angularLimitMinZ;  // degrees
        float m_angularLimitMaxX, m_angularLimitMaxY, m_angularLimitMaxZ;
        float m_angularDampingX, m_angularDampingY, m_angularDampingZ;
        float m_angularStiffnessX, m_angularStiffnessY, m_angularStiffnessZ;
        int8_t m_weightMin;
        bool m_disableCollisionsBetweenLinkedBodies;
    };

    ZAV_PhysicRagDollBoneDefinition() = default;
    ~ZAV_PhysicRagDollBoneDefinition();
    // Owns its bone array.
    ZAV_PhysicRagDollBoneDefinition(const ZAV_PhysicRagDollBoneDefinition&) = delete;
    ZAV_PhysicRagDollBoneDefinition& operator=(const ZAV_PhysicRagDollBoneDefinition&) = delete;

    // Reads the file; true when the definition holds bones afterwards. False,
    // with a warning, when the file cannot be read.
    bool Load(const char* path);
    // The same over the first `length` bytes of text; false for null text.
    bool Load(const char* text, int length);
    // Applies one line. Bone indices count in this definition's own array; a
    // line with fewer values than its keyword needs changes nothing.
    void Prepare(char* line, int length);

    int m_bone_max = 0;
    definition_t* m_data = nullptr;

private:
    void InitBones(int count);
    void SetBone(char** tokens, int count);
    void SetSpring(char** tokens, int count);
    definition_t* Bone(const char* indexToken);
};

// Links one bone body to the model joint it drives.
class ZAV_PhysicRagDollBone {
public:
    int GetBoneID() const { return m_boneID; }
    void SetBoneID(int id) { m_boneID = id; }
    dMatrix GetSkeletonMatrix() const { return m_localSkeletonMatrix; }
    void SetSkeletonMatrix(const dMatrix& m) { m_localSkeletonMatrix = m; }

    dVector m_center{0, 0, 0, 1};  // centre of the bone's geometry in model space, where its body starts
    int m_boneID = -1;             // the model joint
    // The joint's rest matrix with its position taken relative to m_center:
    // carries joint coordinates into the bone body's own coordinates.
    dMatrix m_localSkeletonMatrix = GetIdentityMatrix();
};

// A model's skeleton as a chain of rigid bodies: one body per defined bone,
// its shape built from the model's geometry, each bone but the first hung on
// its parent bone at its joint by a six-degree-of-freedom spring joint with
// angular limits. The world moves the bodies; Update writes their poses back
// into the model's joints so the skinned model follows them, drawn with the
// root body's matrix.
//
// A definition with a bone that cannot be built (a record no "#bone" line
// filled, a joint the model lacks, geometry that gives no shape, a parent
// outside the bones) builds no ragdoll at all: GetBoneCount() is 0, GetModel()
// null, and every operation does nothing. One warning says why.
class ZAV_PhysicRagDoll {
public:
    struct physic_t {
        btCollisionShape* m_shape = nullptr;
        btRigidBody* m_body = nullptr;  // with its motion state and user record
        std::vector<btTriangleMesh*> m_trimesh;
        btGeneric6DofSpringConstraint* m_joint = nullptr;  // to the parent bone; none for bone 0
        ZAV_PhysicRagDollBone m_bone;
    };

    // Builds the bodies and joints where the posed model stands at the
    // placement. With clone the ragdoll drives its own copy of the model.
    // The definition is read, not owned, and must outlive the ragdoll.
    ZAV_PhysicRagDoll(btDynamicsWorld* world, ZAV_Ms3d_model* model, ZAV_PhysicRagDollBoneDefinition* definition,
                      dMatrix placement, bool clone);
    // Takes out and frees everything the ragdoll made; joints that others
    // attached to its bodies are taken out of the world, not deleted.
    ~ZAV_PhysicRagDoll();
    ZAV_PhysicRagDoll(const ZAV_PhysicRagDoll&) = delete;
    ZAV_PhysicRagDoll& operator=(const ZAV_PhysicRagDoll&) = delete;

    // Bodies to model joints, in the root body's frame.
    void Update();
    // Global matrices of the model joints that no bone drives, from their parents.
    void UpdateSkeleton();
    // Every body to the pose of its joint in the model's current animation (no placement).
    void UpdateBodyBone();

    // On: the definition's limits; off: the three rotations free.
    void SetJointLimit(bool on);
    // On: springs on the axes the definition gives damping or stiffness; off: none.
    void SetJointSpring(bool on);
    void SetGravity(btVector3 gravity);  // and wakes every bone
    void AddCollisionFlags(int flags);
    void RemoveCollisionFlags(int flags);

    btRigidBody* GetBone(int i);  // null outside the bones
    int GetBoneCount() const { return m_bonesCount; }
    ZAV_Ms3d_model* GetModel() { return m_model; }
    bool IsBodyBone(int joint);  // some bone drives the joint

    void Render();
    // GL points in the current colour and size: each body's origin, each
    // joint's rest position, each joint's current world position.
    void DebugCenterOfMass();
    void DebugStaticJoint();
    void DebugDynamicJoint();

    // Makes one bone body (additional damping on) and adds it to the world.
    btRigidBody* localCreateRigidBody(float mass, const btTransform& start, btCollisionShape* shape,
                                      zav_physic_user_data* user);

    physic_t* m_physic = nullptr;
    bool m_clone = false;
    int m_bonesCount = 0;
    ZAV_Ms3d_model* m_model = nullptr;
    btDynamicsWorld* m_ownerWorld = nullptr;
    ZAV_PhysicRagDollBoneDefinition* m_definition = nullptr;

private:
    bool CanBuild(ZAV_Ms3d_model* model);
    bool BuildShapes(ZAV_Ms3d_model* model);
    void CreateBodies();
    void CreateJoints();
    void ApplyLimits(int bone);
    bool IsOwnBody(const btRigidBody* body) const;
    void RemoveJointsFromWorld();
    void Destroy();
};

// Writes M into the joint's global matrix (the inverse of
// ZAV_Ms3d_model::GetJointMatrixGlobal); nothing for a joint the model lacks.
void ZAV_PhysicMs3dSetJointMatrixGlobal(ZAV_Ms3d_model* model, int joint, dMatrix M);
