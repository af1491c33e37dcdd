// What a model builds from its file once it is read, and releases before it
// is unloaded: the per-group draw arrays (in GL buffer objects for models that
// use them), the skeleton's parents, rest pose and key tangents, and the
// hand-over points for transitions and stencil-shadow data.
#include <GL/glew.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "math/mathlib.h"
#include "core/zav.h"
#include "model/zav_ms3d_model.h"

namespace {

float3_t Subtract(const float* a, const float* b) { return float3_t{a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

float Length(const float3_t& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// v / |v|; a zero vector stays zero.
float3_t Normalised(float3_t v) {
    const float length = Length(v);
    if (length != 0) {
        const float scale = 1 / length;
        v.x *= scale;
        v.y *= scale;
        v.z *= scale;
    }
    return v;
}

// The flat tangent of a triangle from its first UV set, of unit length.
// Texture coordinates that span no area give a zero tangent.
float3_t FaceTangent(const ms3d_triangle_t& triangle, const ms3d_vertex_t* vertices) {
    const float* p0 = vertices[triangle.vertexIndices[0]].position;
    const float* p1 = vertices[triangle.vertexIndices[1]].position;
    const float* p2 = vertices[triangle.vertexIndices[2]].position;
    const float3_t e1 = Subtract(p1, p0);
    const float3_t e2 = Subtract(p2, p0);
    const float ds1 = triangle.s[1] - triangle.s[0];
    const float ds2 = triangle.s[2] - triangle.s[0];
    const float dt1 = triangle.t[1] - triangle.t[0];
    const float dt2 = triangle.t[2] - triangle.t[0];
    const float denominator = dt2 * ds1 - dt1 * ds2;
    if (denominator == 0)
        return float3_t{0, 0, 0};
    const float r = 1 / denominator;
    return Normalised(float3_t{r * (dt2 * e1.x - dt1 * e2.x), r * (dt2 * e1.y - dt1 * e2.y),
                               r * (dt2 * e1.z - dt1 * e2.z)});
}

void DeleteBuffer(GLuint& name) {
    if (name)
        glDeleteBuffers(1, &name);
    name = 0;
}

}  // namespace

// ---- per-group draw arrays -----------------------------------------------------------

// One vertex per triangle corner, the corners of each triangle in the order
// 2, 1, 0. The loader limits a group to ZAV_MS3D_MAX_GROUP_TRIANGLES, so the
// 16-bit corner count never wraps.
void ZAV_Ms3d_model::ArrayBuffer() {
    for (int g = 0; g < m_numGroups; ++g) {
        ms3d_group_t& group = m_groups[g];
        const int corners = 3 * group.numTriangleIndices;
        group.numVertex = static_cast<uint16_t>(corners);
        // Every corner of every array is written below; one spare entry keeps
        // an empty group's arrays real allocations.
        group.vertex = static_cast<float3_t*>(malloc((corners + 1) * sizeof(float3_t)));
        group.normal = static_cast<float3_t*>(malloc((corners + 1) * sizeof(float3_t)));
        group.tangents = static_cast<float3_t*>(malloc((corners + 1) * sizeof(float3_t)));
        group.texcoord0 = static_cast<float2_t*>(malloc((corners + 1) * sizeof(float2_t)));
        group.index = static_cast<uint16_t*>(malloc((corners + 1) * sizeof(uint16_t)));
        if (!group.vertex || !group.normal || !group.tangents || !group.texcoord0 || !group.index) {
            // Without memory the group draws nothing rather than half a mesh.
            group.numVertex = 0;
            continue;
        }
        // Locals, so the compiler need not reload them after every store.
        const ms3d_vertex_t* vertices = m_vertices;
        const ms3d_triangle_t* triangles = m_triangles;
        float3_t* vertex = group.vertex;
        float3_t* normal = group.normal;
        float3_t* tangents = group.tangents;
        float2_t* texcoord0 = group.texcoord0;
        uint16_t* index = group.index;
        int c = 0;
        for (int k = 0; k < group.numTriangleIndices; ++k) {
            const ms3d_triangle_t& triangle = triangles[group.triangleIndices[k]];
            const float3_t face = FaceTangent(triangle, vertices);
            for (int j = 2; j >= 0; --j, ++c) {
                const float* position = vertices[triangle.vertexIndices[j]].position;
                const float* corner = triangle.vertexNormals[j];
                const float3_t n{corner[0], corner[1], corner[2]};
                vertex[c] = float3_t{position[0], position[1], position[2]};
                normal[c] = n;
                texcoord0[c] = float2_t{triangle.s[j], triangle.t[j]};
                index[c] = static_cast<uint16_t>(c);
                // The face tangent, made orthogonal to this corner's own normal.
                const float d = n.x * face.x + n.y * face.y + n.z * face.z;
                tangents[c] = Normalised(float3_t{face.x - n.x * d, face.y - n.y * d, face.z - n.z * d});
            }
        }
        if (m_useVBO)
            UploadGroupBuffers(group);
    }
}

namespace {

// A new buffer object of `bytes` bytes taken from data, left bound to target.
GLuint NewBuffer(GLenum target, size_t bytes, const void* data, GLenum usage) {
    GLuint name = 0;
    glGenBuffers(1, &name);
    glBindBuffer(target, name);
    glBufferData(target, static_cast<GLsizeiptr>(bytes), data, usage);
    return name;
}

// The group's client-side draw arrays, released.
void FreeClientArrays(ms3d_group_t& group) {
    free(group.vertex);
    free(group.normal);
    free(group.tangents);
    free(group.texcoord0);
    free(group.texcoord1);
    free(group.index);
    group.vertex = group.normal = group.tangents = nullptr;
    group.texcoord0 = group.texcoord1 = nullptr;
    group.index = nullptr;
}

// Per corner, in draw order, the four joints of the corner's vertex as floats
// (-1 for none) and their weights as fractions, the fourth taking the rest of 1.
void CornerJointsAndWeights(const ms3d_group_t& group, const ms3d_triangle_t* triangles,
                            const ms3d_vertex_t* vertices, std::vector<float4_t>& joints,
                            std::vector<float4_t>& weights) {
    joints.clear();
    weights.clear();
    for (int k = 0; k < group.numTriangleIndices; ++k) {
        const ms3d_triangle_t& triangle = triangles[group.triangleIndices[k]];
        for (int j = 2; j >= 0; --j) {
            const ms3d_vertex_t& v = vertices[triangle.vertexIndices[j]];
            joints.push_back(float4_t{static_cast<float>(v.boneId), static_cast<float>(v.boneIds[0]),
                                      static_cast<float>(v.boneIds[1]), static_cast<float>(v.boneIds[2])});
            const float w0 = v.weights[0] / 100.0f, w1 = v.weights[1] / 100.0f, w2 = v.weights[2] / 100.0f;
            weights.push_back(float4_t{w0, w1, w2, 1 - (w0 + w1 + w2)});
        }
    }
}

}  // namespace

// The group's arrays move into buffer objects: positions, normals, tangents,
// texture coordinates and indices for streaming (animation rewrites the first
// two every frame), joints and weights for shader skinning when the module
// asks for them. Afterwards the data lives only in the buffers.
void ZAV_Ms3d_model::UploadGroupBuffers(ms3d_group_t& group) {
    const size_t corners = group.numVertex;
    ms3d_vbo_t& vbo = group.vbo;
    if (g_ms3d_data.boneIdVBO || g_ms3d_data.weightVBO) {
        std::vector<float4_t> joints, weights;
        CornerJointsAndWeights(group, m_triangles, m_vertices, joints, weights);
        if (g_ms3d_data.boneIdVBO)
            vbo.boneid = NewBuffer(GL_ARRAY_BUFFER, corners * sizeof(float4_t), joints.data(), GL_STATIC_DRAW);
        if (g_ms3d_data.weightVBO)
            vbo.weight = NewBuffer(GL_ARRAY_BUFFER, corners * sizeof(float4_t), weights.data(), GL_STATIC_DRAW);
    }
    vbo.vertices = NewBuffer(GL_ARRAY_BUFFER, corners * sizeof(float3_t), group.vertex, GL_STREAM_DRAW);
    vbo.normals = NewBuffer(GL_ARRAY_BUFFER, corners * sizeof(float3_t), group.normal, GL_STREAM_DRAW);
    vbo.tangents = NewBuffer(GL_ARRAY_BUFFER, corners * sizeof(float3_t), group.tangents, GL_STREAM_DRAW);
    vbo.texcoords0 = NewBuffer(GL_ARRAY_BUFFER, corners * sizeof(float2_t), group.texcoord0, GL_STREAM_DRAW);
    vbo.index = NewBuffer(GL_ELEMENT_ARRAY_BUFFER, corners * sizeof(uint16_t), group.index, GL_STREAM_DRAW);
    FreeClientArrays(group);
}

void ZAV_Ms3d_model::FreeArrayBuffer() {
    // The skinning's corner layout is drawn from the same corners.
    m_skinLayout.reset();
    for (int g = 0; g < m_numGroups; ++g) {
        ms3d_group_t& group = m_groups[g];
        ms3d_vbo_t& vbo = group.vbo;
        for (GLuint* name : {&vbo.vertices, &vbo.normals, &vbo.tangents, &vbo.texcoords0, &vbo.texcoords1,
                             &vbo.index, &vbo.boneid, &vbo.weight})
            DeleteBuffer(*name);
        FreeClientArrays(group);
    }
}

void ZAV_Ms3d_model::CalculateTangentAndBinormal(ms3d_triangle_t* triangle, int group, int corner) {
    float3_t* tangents = m_groups[group].tangents;
    tangents[corner] = tangents[corner + 1] = tangents[corner + 2] = FaceTangent(*triangle, m_vertices);
}

// ---- skeleton ---------------------------------------------------------------------------

// Parents by name and the rest pose. A parent is expected before its child,
// as MS3D files list joints; a file that breaks this gets a wrong pose, never
// a read outside the joints.
void ZAV_Ms3d_model::SetupJoints() {
    for (int i = 0; i < m_numJoints; ++i)
        m_joints[i].parent = FindJointByName(m_joints[i].parentName);
    BuildRestPose();
    SetupTangents();
    RestartAnimation();
}

// Each joint's rest matrices from its rotation and position, its parent's first.
void ZAV_Ms3d_model::LinkGroupMaterials() {
    for (int i = 0; i < m_numGroups; ++i) {
        ms3d_group_t& g = m_groups[i];
        g.material = g.materialIndex >= 0 && g.materialIndex < m_numMaterials ? &m_materials[g.materialIndex] : nullptr;
    }
}

void ZAV_Ms3d_model::BuildRestPose() {
    for (int i = 0; i < m_numJoints; ++i) {
        ms3d_joint_t& joint = m_joints[i];
        AngleMatrix(joint.rotation, joint.matrixLocalSkeleton);
        for (int row = 0; row < 3; ++row)
            joint.matrixLocalSkeleton[row][3] = joint.position[row];
        float global[3][4];
        if (joint.parent < 0)
            memcpy(global, joint.matrixLocalSkeleton, sizeof(global));
        else
            R_ConcatTransforms(m_joints[joint.parent].matrixGlobalSkeleton, joint.matrixLocalSkeleton, global);
        memcpy(joint.matrixGlobalSkeleton, global, sizeof(global));
    }
}

// Position-key tangents for a smooth curve through the keys. Keys the model
// borrows keep the tangents their owner built.
void ZAV_Ms3d_model::SetupTangents() {
    if (m_ownKeyFrames)
        return;
    for (int i = 0; i < m_numJoints; ++i)
        if (m_joints[i].keys)
            ZAV_Ms3d_SetupKeyTangents(m_joints[i].keys);
    if (m_joints)
        m_ownKeyFrames = true;
}

// The rest pose, with the animation clock started now.
void ZAV_Ms3d_model::RestartAnimation() {
    for (int i = 0; i < m_numJoints; ++i) {
        ms3d_joint_t& joint = m_joints[i];
        memcpy(joint.matrixLocal, joint.matrixLocalSkeleton, sizeof(joint.matrixLocal));
        memcpy(joint.matrixGlobal, joint.matrixGlobalSkeleton, sizeof(joint.matrixGlobal));
    }
    m_doneAnimation = 0;
    m_lastTimeAnimation = ZAV_GetTime();
}

// ---- stencil-shadow data ----------------------------------------------------------------

void ZAV_Ms3d_model::BuildShadowData() {
    if (!g_ms3d_data.shadow)
        return;
    if (g_ms3d_data.shadowCache) {
        const std::string cache = GetShadowCachePath();
        if (!LoadShadowDataCache(cache.c_str())) {
            GenerateShadowVolume();
            SaveShadowDataCache(cache.c_str());
        }
    } else {
        GenerateShadowVolume();
    }
    ArrayShadowBuffer();
}
