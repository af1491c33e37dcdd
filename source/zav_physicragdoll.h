// Ragdolls: a model's skeleton as a chain of rigid bodies joined by spring
// joints, described by a "_ragdoll.ini" bone definition file.
#pragma once

#include <cstdint>

// Collision type codes of the bone keywords (shared with the shape builders).
int ZAV_PhysicGetCollisionType(const char* keyword);  // "#C_BOX" ... ; 0 (box) for any other word
int ZAV_PhysicGetMaterialType(const char* keyword);   // "#M_WOOD" ... ; 0 for any other word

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
