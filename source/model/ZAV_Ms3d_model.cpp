// The model's lifetime: construction, Clear, Unload and the release of every
// array it owns, and the blocks of LOD models, element models and links.
#include <cstdlib>
#include <cstring>
#include <new>

#include "math/dMatrix.h"
#include "model/zav_ms3d_model.h"

namespace {

// A fresh block of n constructed (empty) models; null for n <= 0 or no memory.
ZAV_Ms3d_model* NewModelBlock(int n) {
    if (n <= 0)
        return nullptr;
    return new (std::nothrow) ZAV_Ms3d_model[n];
}

}  // namespace

ZAV_Ms3d_model::ZAV_Ms3d_model() { Clear(); }

ZAV_Ms3d_model::~ZAV_Ms3d_model() { Unload(); }

// Resets the state of a model that holds nothing. Display state the owner set
// (ragdoll, render type and mode, loop flag, frame range) and the last box stay.
void ZAV_Ms3d_model::Clear() {
    m_hasTexCoord1 = false;
    m_hasLods = false;
    m_animated = false;
    m_weightAnimation = false;
    m_pingPongBackward = false;
    m_ownKeyFrames = false;
    m_updateAnimationMode = false;
    m_hasJointsMatrix = false;
    m_transition = false;
    m_transitionActive = false;
    m_directAnimation = ZAV_MS3D_ANIMATION_DIRECT_FORWARD;
    m_doneAnimation = 0;
    m_animationFps = 24;
    m_currentFrame = 1;
    m_totalFrames = 0;
    m_jointSize = 1;
    m_transparencyMode = TRANSPARENCY_MODE_SIMPLE;
    m_alphaRef = 0.6f;
    m_diffuseAlphaColor = 0;

    m_numVertices = m_numTriangles = m_numGroups = m_numMaterials = m_numJoints = 0;
    m_numLods = m_numElements = m_numLinks = 0;
    m_numShadowFaces = m_numShadowSideVertices = m_numShadowCapVertices = 0;
    m_shadowNormalVBO = m_shadowVertexVBO = m_shadowIndexVBO = m_shadowSideVBO = m_shadowCapVBO = 0;

    m_lods = nullptr;
    m_elements = nullptr;
    m_linkJoints = nullptr;
    m_linkModels = nullptr;
    m_vertices = nullptr;
    m_triangles = nullptr;
    m_groups = nullptr;
    m_materials = nullptr;
    m_joints = nullptr;
    m_shadowFaces = nullptr;
    m_comment = nullptr;
    m_fileName = nullptr;
    m_jointsMatrix = nullptr;
    m_transitionModel = nullptr;
    m_transitionAnimation = nullptr;
    m_skinLayout.reset();
}

void ZAV_Ms3d_model::Unload() {
    if (m_hasLods)
        for (int i = 0; i < m_numLods; ++i)
            m_lods[i].Unload();
    for (int i = 0; i < m_numElements; ++i)
        m_elements[i].Unload();
    BaseUnload();
}

void ZAV_Ms3d_model::BaseUnload() {
    FreeArrayBuffer();
    FreeArrayShadowBuffer();
    // Textures go back to the manager while the materials that record them exist.
    FreeTextures();
    DeleteJoints();
    DeleteGroups();
    DeleteMaterials();
    free(m_vertices);
    m_vertices = nullptr;
    free(m_triangles);
    m_triangles = nullptr;
    free(m_comment);
    m_comment = nullptr;
    free(m_fileName);
    m_fileName = nullptr;
    free(m_shadowFaces);
    m_shadowFaces = nullptr;
    delete[] m_jointsMatrix;
    m_jointsMatrix = nullptr;
    DeleteLods();
    DeleteLinks();
    DeleteElements();
    Clear();
}

// Borrowed keyframes belong to another model or joint animation: left alone.
void ZAV_Ms3d_model::DeleteJointKeyFrame() {
    if (!m_ownKeyFrames)
        return;
    for (int i = 0; i < m_numJoints; ++i) {
        if (m_joints[i].keys) {
            ZAV_Ms3d_FreeKeyFrames(m_joints[i].keys);
            m_joints[i].keys = nullptr;
        }
    }
    m_animated = false;
    m_totalFrames = 0;
    m_animationFps = 0;
    m_ownKeyFrames = false;
}

void ZAV_Ms3d_model::DeleteJoints() {
    if (m_numJoints == 0)
        return;
    for (int i = 0; i < m_numJoints; ++i) {
        ms3d_joint_t& joint = m_joints[i];
        free(joint.name);
        free(joint.parentName);
        if (joint.keys && m_ownKeyFrames)
            ZAV_Ms3d_FreeKeyFrames(joint.keys);
        joint.keys = nullptr;
        free(joint.comment);
    }
    free(m_joints);
    m_joints = nullptr;
    m_numJoints = 0;
    m_totalFrames = 0;
    m_animationFps = 0;
}

// The groups' draw arrays and buffers are released by FreeArrayBuffer.
void ZAV_Ms3d_model::DeleteGroups() {
    if (m_numGroups == 0)
        return;
    for (int i = 0; i < m_numGroups; ++i) {
        free(m_groups[i].name);
        free(m_groups[i].triangleIndices);
        free(m_groups[i].comment);
    }
    free(m_groups);
    m_groups = nullptr;
    m_numGroups = 0;
}

// GL texture names are handed back by FreeTextures, not here.
void ZAV_Ms3d_model::DeleteMaterials() {
    if (m_numMaterials == 0)
        return;
    for (int i = 0; i < m_numMaterials; ++i) {
        ms3d_material_t& m = m_materials[i];
        free(m.name);
        free(m.tex);
        free(m.texAlphaMap);
        free(m.texLightMap);
        free(m.texSpecularMap);
        free(m.texGlowMap);
        free(m.texNormalMap);
        free(m.texHeightMap);
        free(m.comment);
    }
    free(m_materials);
    m_materials = nullptr;
    m_numMaterials = 0;
}

// ---- LOD and element models -------------------------------------------------------

// An earlier block is released first, so a second call loses nothing.
bool ZAV_Ms3d_model::InitLods(int n) {
    DeleteLods();
    m_lods = NewModelBlock(n);
    m_numLods = m_lods ? n : 0;
    return m_lods != nullptr;
}

int ZAV_Ms3d_model::GetNumLods() { return m_numLods; }

ZAV_Ms3d_model* ZAV_Ms3d_model::GetLod(int i) { return (i >= 0 && i < m_numLods) ? &m_lods[i] : nullptr; }

// The models of the block release whatever they still hold as they go.
void ZAV_Ms3d_model::DeleteLods() {
    delete[] m_lods;
    m_lods = nullptr;
    m_numLods = 0;
}

bool ZAV_Ms3d_model::InitElements(int n) {
    DeleteElements();
    m_elements = NewModelBlock(n);
    m_numElements = m_elements ? n : 0;
    return m_elements != nullptr;
}

int ZAV_Ms3d_model::GetNumElements() { return m_numElements; }

ZAV_Ms3d_model* ZAV_Ms3d_model::GetElement(int i) {
    return (i >= 0 && i < m_numElements) ? &m_elements[i] : nullptr;
}

void ZAV_Ms3d_model::DeleteElements() {
    delete[] m_elements;
    m_elements = nullptr;
    m_numElements = 0;
}

// ---- links ------------------------------------------------------------------------

bool ZAV_Ms3d_model::InitLinks(int n) {
    DeleteLinks();
    if (n <= 0)
        return false;
    m_linkJoints = static_cast<int32_t*>(malloc(sizeof(int32_t) * n));
    m_linkModels = static_cast<ZAV_Ms3d_model**>(calloc(n, sizeof(ZAV_Ms3d_model*)));
    if (!m_linkJoints || !m_linkModels) {
        DeleteLinks();
        return false;
    }
    for (int i = 0; i < n; ++i)
        m_linkJoints[i] = -1;
    m_numLinks = n;
    return true;
}

int ZAV_Ms3d_model::GetNumLinks() { return m_numLinks; }

bool ZAV_Ms3d_model::Link(int slot, const char* jointName, ZAV_Ms3d_model* model) {
    const int joint = jointName ? FindJointByName(jointName) : -1;
    if (joint < 0)
        return false;
    return Link(slot, joint, model);
}

bool ZAV_Ms3d_model::Link(int slot, int joint, ZAV_Ms3d_model* model) {
    if (slot < 0 || slot >= m_numLinks || joint < 0 || joint >= m_numJoints)
        return false;
    m_linkJoints[slot] = joint;
    m_linkModels[slot] = model;
    return true;
}

bool ZAV_Ms3d_model::UnLink(int slot) {
    if (slot < 0 || slot >= m_numLinks)
        return false;
    m_linkJoints[slot] = -1;
    m_linkModels[slot] = nullptr;
    return true;
}

int ZAV_Ms3d_model::GetLinkJointNum(int slot) {
    return (slot >= 0 && slot < m_numLinks) ? m_linkJoints[slot] : -1;
}

ZAV_Ms3d_model* ZAV_Ms3d_model::GetLink(int slot) {
    return (slot >= 0 && slot < m_numLinks) ? m_linkModels[slot] : nullptr;
}

// The linked models belong to their owners, who unload them; a link only points.
void ZAV_Ms3d_model::DeleteLinks() {
    free(m_linkJoints);
    free(m_linkModels);
    m_linkJoints = nullptr;
    m_linkModels = nullptr;
    m_numLinks = 0;
}
