// Working copies of a loaded model (Clone), the two edits of its rest
// geometry (a dent, and the shape of another model with the same triangles),
// and the vertex queries the physics layer builds its shapes from.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "math/dMatrix.h"
#include "math/dVector.h"
#include "gl/zav_gl.h"
#include "model/zav_ms3d_model.h"

namespace {

// A copy of an optional text; false only when memory ran out.
bool CopyText(const char* from, char*& to) {
    to = from ? strdup(from) : nullptr;
    return !from || to;
}

// count records copied byte for byte; null for none.
template <typename T>
bool CopyRecords(const T* from, size_t count, T*& to) {
    to = nullptr;
    if (!from || count == 0)
        return true;
    to = static_cast<T*>(malloc(count * sizeof(T)));
    if (to)
        memcpy(to, from, count * sizeof(T));
    return to != nullptr;
}

// A block with copies of the keys (an empty one for none); tangents are left
// to be built. Null when memory ran out.
ms3d_JointKeyFrame_t* CopyKeyBlock(const ms3d_JointKeyFrame_t* from) {
    auto* block = static_cast<ms3d_JointKeyFrame_t*>(calloc(1, sizeof(ms3d_JointKeyFrame_t)));
    if (!block || !from)
        return block;
    if (!CopyRecords(from->rotationKeys, from->numRotationKeys, block->rotationKeys) ||
        !CopyRecords(from->positionKeys, from->numPositionKeys, block->positionKeys)) {
        ZAV_Ms3d_FreeKeyFrames(block);
        return nullptr;
    }
    block->numRotationKeys = block->rotationKeys ? from->numRotationKeys : 0;
    block->numPositionKeys = block->positionKeys ? from->numPositionKeys : 0;
    return block;
}

bool CopyGroups(const ZAV_Ms3d_model& from, ZAV_Ms3d_model& to) {
    if (from.m_numGroups == 0)
        return true;
    to.m_groups = static_cast<ms3d_group_t*>(calloc(from.m_numGroups, sizeof(ms3d_group_t)));
    if (!to.m_groups)
        return false;
    to.m_numGroups = from.m_numGroups;
    for (int i = 0; i < from.m_numGroups; ++i) {
        const ms3d_group_t& a = from.m_groups[i];
        ms3d_group_t& b = to.m_groups[i];
        // Draw data, material pointer and buffer names start empty, as after a load.
        b.flags = a.flags;
        b.zav_flags = a.zav_flags;
        b.render = a.render;
        b.materialIndex = a.materialIndex;
        b.model = &to;
        if (!CopyText(a.name, b.name) || !CopyText(a.comment, b.comment) ||
            !CopyRecords(a.triangleIndices, a.numTriangleIndices, b.triangleIndices))
            return false;
        b.numTriangleIndices = b.triangleIndices ? a.numTriangleIndices : 0;
    }
    return true;
}

// A texture file name with the GL name and removable flag loaded for it.
struct TextureSlot {
    char* ms3d_material_t::*file;
    GLuint ms3d_material_t::*id;
    bool ms3d_material_t::*removable;
};

const TextureSlot kTextureSlots[7] = {
    {&ms3d_material_t::tex, &ms3d_material_t::texID, &ms3d_material_t::texRemovable},
    {&ms3d_material_t::texAlphaMap, &ms3d_material_t::texAlphaMapID, &ms3d_material_t::texAlphaMapRemovable},
    {&ms3d_material_t::texLightMap, &ms3d_material_t::texLightMapID, &ms3d_material_t::texLightMapRemovable},
    {&ms3d_material_t::texGlowMap, &ms3d_material_t::texGlowMapID, &ms3d_material_t::texGlowMapRemovable},
    {&ms3d_material_t::texSpecularMap, &ms3d_material_t::texSpecularMapID,
     &ms3d_material_t::texSpecularMapRemovable},
    {&ms3d_material_t::texNormalMap, &ms3d_material_t::texNormalMapID, &ms3d_material_t::texNormalMapRemovable},
    {&ms3d_material_t::texHeightMap, &ms3d_material_t::texHeightMapID, &ms3d_material_t::texHeightMapRemovable},
};

// The copy hands back every texture it holds as its own, so it takes one more
// texture-manager reference for each. A texture the manager does not hold
// (a masked material's diffuse texture combines its colour and alpha images
// outside it) cannot be shared that way: the copy uses the source's and
// leaves releasing it to the source.
void TakeTextureReferences(ms3d_material_t& copy, const char* modelPath) {
    if ((copy.flags & ZAV_MS3D_MAT_MASK) && copy.texAlphaMap)
        copy.texRemovable = false;
    for (const TextureSlot& slot : kTextureSlots) {
        if (!(copy.*slot.file) || !(copy.*slot.removable) || !(copy.*slot.id))
            continue;
        char* path = nullptr;
        PrepareFilePath(path, copy.*slot.file, modelPath);
        const bool shared = path && ZAV_CloneTexture(path);
        free(path);
        if (!shared)
            copy.*slot.removable = false;
    }
}

bool CopyMaterials(const ZAV_Ms3d_model& from, ZAV_Ms3d_model& to) {
    if (from.m_numMaterials == 0)
        return true;
    to.m_materials = static_cast<ms3d_material_t*>(calloc(from.m_numMaterials, sizeof(ms3d_material_t)));
    if (!to.m_materials)
        return false;
    to.m_numMaterials = from.m_numMaterials;
    for (int i = 0; i < from.m_numMaterials; ++i) {
        const ms3d_material_t& a = from.m_materials[i];
        ms3d_material_t& b = to.m_materials[i];
        // Every value, GL texture names, removable flags and hooks included;
        // the texts are then replaced by copies of their own.
        b = a;
        b.name = b.comment = nullptr;
        b.tex = b.texAlphaMap = b.texLightMap = b.texGlowMap = nullptr;
        b.texSpecularMap = b.texNormalMap = b.texHeightMap = nullptr;
        if (!CopyText(a.name, b.name) || !CopyText(a.comment, b.comment) || !CopyText(a.tex, b.tex) ||
            !CopyText(a.texAlphaMap, b.texAlphaMap) || !CopyText(a.texLightMap, b.texLightMap) ||
            !CopyText(a.texGlowMap, b.texGlowMap) || !CopyText(a.texSpecularMap, b.texSpecularMap) ||
            !CopyText(a.texNormalMap, b.texNormalMap) || !CopyText(a.texHeightMap, b.texHeightMap))
            return false;
        TakeTextureReferences(b, to.m_fileName);
    }
    to.LinkGroupMaterials();
    return true;
}

// Owned keyframes are copied, borrowed ones shared: the copy borrows from the
// same owner as its source.
bool CopyJoints(const ZAV_Ms3d_model& from, ZAV_Ms3d_model& to) {
    if (from.m_numJoints == 0)
        return true;
    to.m_joints = static_cast<ms3d_joint_t*>(calloc(from.m_numJoints, sizeof(ms3d_joint_t)));
    if (!to.m_joints)
        return false;
    to.m_numJoints = from.m_numJoints;
    for (int i = 0; i < from.m_numJoints; ++i) {
        const ms3d_joint_t& a = from.m_joints[i];
        ms3d_joint_t& b = to.m_joints[i];
        b.flags = a.flags;
        memcpy(b.rotation, a.rotation, sizeof(b.rotation));
        memcpy(b.position, a.position, sizeof(b.position));
        memcpy(b.color, a.color, sizeof(b.color));
        b.parent = -1;
        if (!CopyText(a.name, b.name) || !CopyText(a.parentName, b.parentName) || !CopyText(a.comment, b.comment))
            return false;
        b.keys = from.m_ownKeyFrames ? CopyKeyBlock(a.keys) : a.keys;
        if (!b.keys && from.m_ownKeyFrames)
            return false;
    }
    to.m_animated = from.m_animated;
    return true;
}

void CopyAnimationState(const ZAV_Ms3d_model& from, ZAV_Ms3d_model& to) {
    to.m_lastTimeAnimation = from.m_lastTimeAnimation;
    to.m_begFrame = from.m_begFrame;
    to.m_endFrame = from.m_endFrame;
    to.m_animationFps = from.m_animationFps;
    to.m_currentFrame = from.m_currentFrame;
    to.m_totalFrames = from.m_totalFrames;
    to.m_loopAnimation = from.m_loopAnimation;
    to.m_doneAnimation = from.m_doneAnimation;
    to.m_ownKeyFrames = from.m_ownKeyFrames;
}

void CopyModelSettings(const ZAV_Ms3d_model& from, ZAV_Ms3d_model& to) {
    to.m_transition = from.m_transition;
    to.m_transitionActive = from.m_transitionActive;
    to.m_transitionCurFrame = from.m_transitionCurFrame;
    to.m_transitionBegFrame = from.m_transitionBegFrame;
    to.m_transitionEndFrame = from.m_transitionEndFrame;
    to.m_transitionModel = from.m_transitionModel;
    to.m_transitionAnimation = from.m_transitionAnimation;
    to.m_hasTexCoord1 = from.m_hasTexCoord1;
    to.m_jointSize = from.m_jointSize;
    to.m_transparencyMode = from.m_transparencyMode;
    to.m_alphaRef = from.m_alphaRef;
    to.m_diffuseAlphaColor = from.m_diffuseAlphaColor;
    to.m_jointExtraSubVersion = from.m_jointExtraSubVersion;
    to.m_modelExtraSubVersion = from.m_modelExtraSubVersion;
    to.m_vertexExtraSubVersion = from.m_vertexExtraSubVersion;
    to.m_commentsSubVersion = from.m_commentsSubVersion;
    to.m_useVBO = from.m_useVBO;
    to.m_updateAnimationMode = from.m_updateAnimationMode;
    to.m_renderType = from.m_renderType;
    to.m_renderMode = from.m_renderMode;
}

bool CopyJointsMatrix(const ZAV_Ms3d_model& from, ZAV_Ms3d_model& to) {
    if (!from.m_hasJointsMatrix)
        return true;
    to.m_jointsMatrix = new (std::nothrow) dMatrix[from.m_numJoints];
    if (!to.m_jointsMatrix)
        return false;
    if (from.m_jointsMatrix)
        std::copy(from.m_jointsMatrix, from.m_jointsMatrix + from.m_numJoints, to.m_jointsMatrix);
    to.m_hasJointsMatrix = true;
    return true;
}

// Each sub-model of the copy is a copy of the matching sub-model.
bool CloneBlock(ZAV_Ms3d_model* from, ZAV_Ms3d_model* to, int count) {
    for (int i = 0; i < count; ++i)
        if (!to[i].Clone(&from[i]))
            return false;
    return true;
}

// A vertex counts for joint j through its main joint, or through an extra
// joint whose own weight entry is above minWeight.
bool BoundToJoint(const ms3d_vertex_t& v, int joint, signed char minWeight) {
    if (v.boneId == joint)
        return true;
    for (int k = 0; k < 3; ++k)
        if (v.boneIds[k] == joint && v.weights[k] > minWeight)
            return true;
    return false;
}

}  // namespace

bool ZAV_Ms3d_model::Clone(ZAV_Ms3d_model* source) {
    if (!source || source == this)
        return false;
    Clear();
    const ZAV_Ms3d_model& from = *source;
    m_ownKeyFrames = false;
    bool ok = CopyText(from.m_fileName, m_fileName) && CopyRecords(from.m_vertices, from.m_numVertices, m_vertices) &&
              CopyRecords(from.m_triangles, from.m_numTriangles, m_triangles);
    if (ok) {
        m_numVertices = from.m_numVertices;
        m_numTriangles = from.m_numTriangles;
        memcpy(m_center, from.m_center, sizeof(m_center));
        m_radius = from.m_radius;
        m_originRadius = from.m_originRadius;
        memcpy(m_boxMin, from.m_boxMin, sizeof(m_boxMin));
        memcpy(m_boxMax, from.m_boxMax, sizeof(m_boxMax));
        ok = CopyGroups(from, *this) && CopyMaterials(from, *this);
    }
    if (ok) {
        // From here on the joints' keyframe blocks are owned exactly when the source owns its own.
        CopyAnimationState(from, *this);
        CopyModelSettings(from, *this);
        ok = CopyJoints(from, *this) && CopyText(from.m_comment, m_comment) && CopyJointsMatrix(from, *this);
    }
    if (ok) {
        ArrayBuffer();
        // Clones of a person skin the same corners: one layout serves them all.
        if (m_numJoints > 0)
            ShareSkinLayout(source);
        if (from.m_numShadowFaces > 0 && from.m_shadowFaces) {
            ok = CopyRecords(from.m_shadowFaces, 4 * static_cast<size_t>(from.m_numTriangles), m_shadowFaces);
            if (ok) {
                m_numShadowFaces = from.m_numShadowFaces;
                m_numShadowSideVertices = from.m_numShadowSideVertices;
                m_numShadowCapVertices = from.m_numShadowCapVertices;
                ArrayShadowBuffer();
            }
        }
    }
    if (ok) {
        // The rest pose is built again from the joints; the pose shown is the source's.
        for (int i = 0; i < m_numJoints; ++i)
            m_joints[i].parent = from.m_joints[i].parent;
        BuildRestPose();
        for (int i = 0; i < m_numJoints; ++i) {
            memcpy(m_joints[i].matrixLocal, from.m_joints[i].matrixLocal, sizeof(m_joints[i].matrixLocal));
            memcpy(m_joints[i].matrixGlobal, from.m_joints[i].matrixGlobal, sizeof(m_joints[i].matrixGlobal));
        }
        if (m_ownKeyFrames) {
            // Copied keys get their tangents as after a load; shared ones keep the source's.
            m_ownKeyFrames = false;
            SetupTangents();
        }
        m_hasLods = from.m_hasLods;
        ok = (from.m_numLods == 0 || (InitLods(from.m_numLods) && CloneBlock(from.m_lods, m_lods, m_numLods))) &&
             (from.m_numElements == 0 ||
              (InitElements(from.m_numElements) && CloneBlock(from.m_elements, m_elements, m_numElements)));
    }
    if (ok && from.m_numLinks > 0) {
        // Both models point at the same linked models; links never own them.
        ok = InitLinks(from.m_numLinks);
        for (int i = 0; ok && i < m_numLinks; ++i) {
            m_linkJoints[i] = from.m_linkJoints[i];
            m_linkModels[i] = from.m_linkModels[i];
        }
    }
    if (!ok) {
        // What was copied goes; LOD and element copies are unloaded with the model.
        m_hasLods = m_numLods > 0;
        Unload();
    }
    return ok;
}

// ---- geometry edits -----------------------------------------------------------------------

void ZAV_Ms3d_model::ChangeGeometry(ZAV_Ms3d_model* other) {
    if (!other || other->m_numTriangles != m_numTriangles)
        return;
    for (int i = 0; i < m_numTriangles; ++i)
        for (int k = 0; k < 3; ++k) {
            const float* from = other->m_vertices[other->m_triangles[i].vertexIndices[k]].position;
            memcpy(m_vertices[m_triangles[i].vertexIndices[k]].position, from, 3 * sizeof(float));
        }
    FreeArrayBuffer();
    ArrayBuffer();
}

// Corners are visited triangle by triangle, so a vertex shared by several
// corners is pushed once per corner, each time from where it stands then.
void ZAV_Ms3d_model::ChangeGeometry(dVector point, dVector direction, float a, float b, float radius) {
    for (int i = 0; i < m_numTriangles; ++i)
        for (int k = 0; k < 3; ++k) {
            float* p = m_vertices[m_triangles[i].vertexIndices[k]].position;
            const float d = ZAV_GetDist3d(point, dVector(p));
            if (d < radius) {
                const dVector moved = dVector(p) + direction.Scale((radius + a - d) * b);
                p[0] = moved.m_x;
                p[1] = moved.m_y;
                p[2] = moved.m_z;
            }
        }
    FreeArrayBuffer();
    ArrayBuffer();
}

float ZAV_GetDist3d(dVector u, dVector v) {
    const double dx = static_cast<double>(u.m_x) - v.m_x;
    const double dy = static_cast<double>(u.m_y) - v.m_y;
    const double dz = static_cast<double>(u.m_z) - v.m_z;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

// ---- vertex queries ---------------------------------------------------------------------

void ZAV_Ms3d_model::BuilidVertexBox(float out[8][3]) {
    const float* m = m_boxMin;
    const float* M = m_boxMax;
    const float corners[8][3] = {{m[0], m[1], m[2]}, {M[0], m[1], m[2]}, {M[0], m[1], M[2]}, {m[0], m[1], M[2]},
                                 {m[0], M[1], M[2]}, {M[0], M[1], M[2]}, {M[0], M[1], m[2]}, {m[0], M[1], m[2]}};
    memcpy(out, corners, sizeof(corners));
}

int ZAV_Ms3d_model::GetJointVertexNum(const char* name, signed char minWeight) {
    const int joint = FindJointByName(name);
    if (joint < 0)
        return 0;
    int count = 0;
    for (int i = 0; i < m_numVertices; ++i)
        count += BoundToJoint(m_vertices[i], joint, minWeight) ? 1 : 0;
    return count;
}

int ZAV_Ms3d_model::GetJointVertex(const char* name, signed char minWeight, float** out) {
    const int joint = FindJointByName(name);
    if (joint < 0 || !out)
        return joint;
    int row = 0;
    for (int i = 0; i < m_numVertices; ++i)
        if (BoundToJoint(m_vertices[i], joint, minWeight))
            memcpy(out[row++], m_vertices[i].position, 3 * sizeof(float));
    return joint;
}
