// The "_ragdoll.ini" reader and the collision and material keywords of its bones.
#include <strings.h>

#include <cstdio>

#include "physics/zav_physicragdoll.h"
#include "core/zav.h"
#include "core/zav_lines.h"
#include "core/zav_string.h"

namespace {

struct Keyword {
    const char* word;
    int code;
};

// Tested in this order; no keyword gives the convex triangle mesh.
const Keyword kCollisionTypes[] = {
    {"#C_BOX", ZAV_PHYSIC_SHAPE_BOX},
    {"#C_SPHERE", ZAV_PHYSIC_SHAPE_SPHERE},
    {"#C_CONVEXHULL", ZAV_PHYSIC_SHAPE_CONVEX_HULL},
    {"#C_COMPOUND", ZAV_PHYSIC_SHAPE_COMPOUND},
    {"#C_TRIANGLE", ZAV_PHYSIC_SHAPE_TRIANGLE_MESH},
    {"#C_ELIPSE", ZAV_PHYSIC_SHAPE_ELLIPSE},
    {"#C_CONE", ZAV_PHYSIC_SHAPE_CONE},
    {"#C_CAPSULE", ZAV_PHYSIC_SHAPE_CAPSULE},
    {"#C_CYLINDER", ZAV_PHYSIC_SHAPE_CYLINDER},
};

// Code 0 stands for "#M_WOOD" and is also what LookUp returns for a null or unknown word, so an
// unrecognised material reads as wood.
const Keyword kMaterialTypes[] = {
    {"#M_WOOD", 0},  {"#M_METAL", 1}, {"#M_RUBBER", 2},
    {"#M_PLASTIC", 3}, {"#M_GLASS", 4}, {"#M_GROUND", 5},
};

// N is deduced from the array, so a keyword added to a table is searched with no count to update.
// The whole word must match, in upper or lower case: "#c_box" finds "#C_BOX", but "#C_BOXES" does
// not.
template <size_t N>
int LookUp(const Keyword (&table)[N], const char* word) {
    if (!word)
        return 0;
    for (const Keyword& entry : table)
        if (strcasecmp(entry.word, word) == 0)
            return entry.code;
    return 0;
}

bool Is(const char* token, const char* keyword) { return strcasecmp(token, keyword) == 0; }

// Tokens a line of each keyword needs, the keyword included.
constexpr int kInitBoneTokens = 2;
// SetBone and SetSpring index their tokens without looking at the count. The highest they read are
// tokens[16] and tokens[4], so this limit and the next must grow with any field added there.
constexpr int kBoneTokens = 17;
constexpr int kSpringBoneTokens = 5;

}  // namespace

int ZAV_PhysicGetCollisionType(const char* keyword) { return LookUp(kCollisionTypes, keyword); }

int ZAV_PhysicGetMaterialType(const char* keyword) { return LookUp(kMaterialTypes, keyword); }

ZAV_PhysicRagDollBoneDefinition::~ZAV_PhysicRagDollBoneDefinition() {
    delete[] m_data;
    m_data = nullptr;
    m_bone_max = 0;
}

// Reading the file is not enough: the result is also false when no bone array stands at the end,
// for example after a last "#init_bone 0".
bool ZAV_PhysicRagDollBoneDefinition::Load(const char* path) {
    if (!ZAV_ReadDefinitionLines(path, [this](char* line, int length) { Prepare(line, length); }))
        return false;
    return m_data != nullptr;
}

bool ZAV_PhysicRagDollBoneDefinition::Load(const char* text, int length) {
    if (!ZAV_ReadDefinitionLines(text, length, [this](char* line, int length) { Prepare(line, length); }))
        return false;
    return m_data != nullptr;
}

// Handles one line by its first word. Order in the text matters: a "#bone" or "#spring_bone" line
// ahead of the first "#init_bone" finds no array and is dropped. Lines with too few tokens or
// another first word are skipped without a message.
void ZAV_PhysicRagDollBoneDefinition::Prepare(char* line, int length) {
    if (!line || length < 2)
        return;
    char** tokens = nullptr;
    const int count = ZAV_ExtractArgLine(line, tokens);
    if (count > 0) {
        if (Is(tokens[0], "#init_bone")) {
            if (count >= kInitBoneTokens)
                InitBones(ZAV_LeadingInteger(tokens[1]));
        } else if (Is(tokens[0], "#bone")) {
            if (count >= kBoneTokens)
                SetBone(tokens, count);
        } else if (Is(tokens[0], "#spring_bone")) {
            if (count >= kSpringBoneTokens)
                SetSpring(tokens, count);
        }
    }
    // The tokens are released whichever branch ran, so the handlers must copy any text they keep
    // and never store a token pointer.
    ZAV_FreeArgLine(tokens, count);
}

// A new count starts a new, zeroed bone array; the records read before are
// dropped. A count of 0 or less leaves the definition empty.
void ZAV_PhysicRagDollBoneDefinition::InitBones(int count) {
    // The old array goes before the count is checked, so a count above the limit also leaves the
    // definition empty instead of keeping the old bones.
    delete[] m_data;
    m_data = nullptr;
    m_bone_max = 0;
    if (count > ZAV_RAGDOLL_MAX_BONES) {
        ZAV_Warning("ragdoll definition: %d bones are more than a model has joints", count);
        return;
    }
    if (count <= 0)
        return;
    m_data = new definition_t[count]();
    m_bone_max = count;
}

// Turns an index token into its record, or null when there is no array or the index is out of
// range. After "#init_bone 4" the indices 0 to 3 are accepted and 4 is not. The pointer is good
// only until the next InitBones.
ZAV_PhysicRagDollBoneDefinition::definition_t* ZAV_PhysicRagDollBoneDefinition::Bone(const char* indexToken) {
    const int i = ZAV_LeadingInteger(indexToken);
    if (!m_data || i < 0 || i >= m_bone_max)
        return nullptr;
    return &m_data[i];
}

void ZAV_PhysicRagDollBoneDefinition::SetBone(char** tokens, int /*count*/) {
    definition_t* bone = Bone(tokens[1]);
    if (!bone)
        return;
    // Both names are cut to the size of their field and always end in a zero byte.
    snprintf(bone->m_boneName, sizeof(bone->m_boneName), "%s", tokens[2]);
    // Any other word leaves m_vertex_from as it was, which is zero in a new array.
    if (Is(tokens[3], "#V_JOINT"))
        bone->m_vertex_from = ZAV_RAGDOLL_VERTEX_JOINT;
    else if (Is(tokens[3], "#V_GROUP"))
        bone->m_vertex_from = ZAV_RAGDOLL_VERTEX_GROUP;
    snprintf(bone->m_boneBodyName, sizeof(bone->m_boneBodyName), "%s", tokens[4]);
    // The parent is stored as a plain number and not looked up, so its own "#bone" line may come
    // later.
    bone->m_boneParentIndex = ZAV_LeadingInteger(tokens[5]);
    bone->m_materialType = static_cast<int16_t>(ZAV_PhysicGetMaterialType(tokens[6]));
    bone->m_collisionType = static_cast<int16_t>(ZAV_PhysicGetCollisionType(tokens[7]));
    bone->m_mass = ZAV_LeadingDecimal(tokens[8]);
    bone->m_angularLimitMinX = ZAV_LeadingDecimal(tokens[9]);
    bone->m_angularLimitMinY = ZAV_LeadingDecimal(tokens[10]);
    bone->m_angularLimitMinZ = ZAV_LeadingDecimal(tokens[11]);
    bone->m_angularLimitMaxX = ZAV_LeadingDecimal(tokens[12]);
    bone->m_angularLimitMaxY = ZAV_LeadingDecimal(tokens[13]);
    bone->m_angularLimitMaxZ = ZAV_LeadingDecimal(tokens[14]);
    // The weight is a byte: only the low 8 bits of the number count.
    bone->m_weightMin = static_cast<int8_t>(static_cast<uint8_t>(ZAV_LeadingInteger(tokens[15]) & 0xFF));
    bone->m_disableCollisionsBetweenLinkedBodies = ZAV_LeadingInteger(tokens[16]) != 0;
}

// Fills only the spring fields, so it may come before or after the "#bone" line of the same index.
// "#spring_bone 2 #Y 0.5 30" gives bone 2 a Y damping of 0.5 and a Y stiffness of 30, and leaves X
// and Z alone.
void ZAV_PhysicRagDollBoneDefinition::SetSpring(char** tokens, int /*count*/) {
    definition_t* bone = Bone(tokens[1]);
    if (!bone)
        return;
    const char* axis = tokens[2];
    const float damping = ZAV_LeadingDecimal(tokens[3]);
    const float stiffness = ZAV_LeadingDecimal(tokens[4]);
    // An unknown axis word matches none of the three tests, and the line changes nothing.
    const bool all = Is(axis, "#XYZ");
    if (all || Is(axis, "#X")) {
        bone->m_angularDampingX = damping;
        bone->m_angularStiffnessX = stiffness;
    }
    if (all || Is(axis, "#Y")) {
        bone->m_angularDampingY = damping;
        bone->m_angularStiffnessY = stiffness;
    }
    if (all || Is(axis, "#Z")) {
        bone->m_angularDampingZ = damping;
        bone->m_angularStiffnessZ = stiffness;
    }
}
