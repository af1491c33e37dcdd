// Joint evaluation and skinning: posing each joint at a frame from its
// rotation and position keys, skinning the per-corner arrays (or buffers) on
// the processor, the joint matrices of shader skinning, and the joint-matrix
// accessors in OpenGL layout.
#include <GL/glew.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "math/dMatrix.h"
#include "math/mathlib.h"
#include "model/zav_ms3d_model.h"

namespace {

using Transform = float[3][4];

// The first key interval [t[k], t[k+1]) holding frame, or -1: before the
// first key, at or after the last, or keys out of order.
int FindInterval(const ms3d_key_t* keys, int count, float frame) {
    for (int k = 0; k + 1 < count; ++k)
        if (keys[k].time <= frame && frame < keys[k + 1].time)
            return k;
    return -1;
}

// The key that holds outside every interval: the first before it, the last
// from its time on; null for keys out of order (and for no keys).
const ms3d_key_t* HeldKey(const ms3d_key_t* keys, int count, float frame) {
    if (count == 0)
        return nullptr;
    if (frame < keys[0].time)
        return &keys[0];
    if (frame >= keys[count - 1].time)
        return &keys[count - 1];
    return nullptr;
}

// Position on the Hermite curve through the keys; zero without keys.
void KeyPosition(const ms3d_JointKeyFrame_t& keys, float frame, float out[3]) {
    out[0] = out[1] = out[2] = 0;
    const ms3d_key_t* p = keys.positionKeys;
    const int k = FindInterval(p, keys.numPositionKeys, frame);
    if (k < 0) {
        if (const ms3d_key_t* held = HeldKey(p, keys.numPositionKeys, frame))
            memcpy(out, held->value, sizeof(held->value));
        return;
    }
    const float u = (frame - p[k].time) / (p[k + 1].time - p[k].time);
    const float u2 = u * u;
    const float u3 = u2 * u;
    const float h1 = 2 * u3 - 3 * u2 + 1;
    const float h2 = -2 * u3 + 3 * u2;
    const float h3 = u3 - 2 * u2 + u;
    const float h4 = u3 - u2;
    // Blocks made without tangents ease in and out like two keys do.
    static const ms3d_key_tangent_t kFlat = {};
    const ms3d_key_tangent_t& from = keys.tangents ? keys.tangents[k] : kFlat;
    const ms3d_key_tangent_t& to = keys.tangents ? keys.tangents[k + 1] : kFlat;
    for (int axis = 0; axis < 3; ++axis)
        out[axis] = h1 * p[k].value[axis] + h3 * from.outTangent[axis] + h2 * p[k + 1].value[axis] +
                    h4 * to.inTangent[axis];
}

// Rotation as a quaternion (x, y, z, w), spherically interpolated between
// keys; the identity without keys.
void KeyRotation(const ms3d_JointKeyFrame_t& keys, float frame, float out[4]) {
    out[0] = out[1] = out[2] = 0;
    out[3] = 1;
    const ms3d_key_t* r = keys.rotationKeys;
    const int k = FindInterval(r, keys.numRotationKeys, frame);
    if (k < 0) {
        if (const ms3d_key_t* held = HeldKey(r, keys.numRotationKeys, frame))
            AngleQuaternion(held->value, out);
        return;
    }
    const float u = (frame - r[k].time) / (r[k + 1].time - r[k].time);
    float from[4], to[4];
    AngleQuaternion(r[k].value, from);
    AngleQuaternion(r[k + 1].value, to);
    QuaternionSlerp(from, to, u, out);
}

// The Euler angles AngleMatrix turns back into m's rotation (for y within +-pi/2).
void MatrixAngles(const Transform m, float angles[3]) {
    angles[0] = std::atan2(m[2][1], m[2][2]);
    angles[1] = std::atan2(-m[2][0], std::sqrt(m[2][1] * m[2][1] + m[2][2] * m[2][2]));
    angles[2] = std::atan2(m[1][0], m[0][0]);
}

// 3 x 4 joint matrix to OpenGL's column-major 4 x 4 and back.
void ToGL(const Transform m, float out[4][4]) {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 3; ++r)
            out[c][r] = m[r][c];
        out[c][3] = c == 3 ? 1.0f : 0.0f;
    }
}

void FromGL(float in[4][4], Transform m) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = in[c][r];
}

void Copy3(const float* from, float* to) { memcpy(to, from, 3 * sizeof(float)); }

// ---- skinning of the corner arrays --------------------------------------------------

// Per joint, rest pose to animated pose in one transform: the joint's global
// matrix after the inverse of its rigid global rest matrix. Skinning through
// it gives what the per-vertex transforms give, with one matrix product per
// joint instead of two.
struct SkinMatrices {
    std::vector<float> data;  // 12 floats per joint

    explicit SkinMatrices(const ms3d_joint_t* joints, int count) : data(12 * count) {
        for (int j = 0; j < count; ++j) {
            const Transform& rest = joints[j].matrixGlobalSkeleton;
            Transform inverse;
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 3; ++c)
                    inverse[r][c] = rest[c][r];
                inverse[r][3] = -(rest[0][r] * rest[0][3] + rest[1][r] * rest[1][3] + rest[2][r] * rest[2][3]);
            }
            R_ConcatTransforms(joints[j].matrixGlobal, inverse, *At(j));
        }
    }
    Transform* At(int joint) { return reinterpret_cast<Transform*>(&data[12 * joint]); }
    const Transform& operator[](int joint) const { return *reinterpret_cast<const Transform*>(&data[12 * joint]); }
};

// A vertex at the current pose: its skinned position and the blended rotation
// its corners' normals turn by.
struct SkinnedVertex {
    float3_t position;
    float rotation[3][3];
};

// Blends the joints' skin matrices by the weights and applies the blend: the
// same as the weighted sum of each joint's transform of the vertex.
void SkinVertex(const ms3d_vertex_t& v, const SkinMatrices& skin, const int* joints, const float* weights, int count,
                SkinnedVertex& out) {
    if (count == 0) {
        out.position = float3_t{v.position[0], v.position[1], v.position[2]};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                out.rotation[r][c] = r == c ? 1.0f : 0.0f;
        return;
    }
    Transform blend;
    const Transform& first = skin[joints[0]];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            blend[r][c] = weights[0] * first[r][c];
    for (int i = 1; i < count; ++i) {
        const Transform& m = skin[joints[i]];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                blend[r][c] += weights[i] * m[r][c];
    }
    const float* p = v.position;
    out.position = float3_t{blend[0][0] * p[0] + blend[0][1] * p[1] + blend[0][2] * p[2] + blend[0][3],
                            blend[1][0] * p[0] + blend[1][1] * p[1] + blend[1][2] * p[2] + blend[1][3],
                            blend[2][0] * p[0] + blend[2][1] * p[1] + blend[2][2] * p[2] + blend[2][3]};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.rotation[r][c] = blend[r][c];
}

}  // namespace

// ---- posing joints ------------------------------------------------------------------

void ZAV_Ms3d_model::SetJointAngle(int joint, float* angles) {
    if (joint < 0 || joint >= m_numJoints)
        return;
    ms3d_joint_t& j = m_joints[joint];
    const float rotation[3] = {j.rotation[0] + angles[0], j.rotation[1] + angles[1], j.rotation[2] + angles[2]};
    AngleMatrix(rotation, j.matrixLocalSkeleton);
    for (int r = 0; r < 3; ++r)
        j.matrixLocalSkeleton[r][3] = j.position[r];
}

void ZAV_Ms3d_model::EvaluateJoint(int joint, float frame) {
    ms3d_joint_t& j = m_joints[joint];
    float position[3] = {0, 0, 0};
    float rotation[4] = {0, 0, 0, 1};
    // A joint without a keyframe block holds its rest pose, as one without keys does.
    if (j.keys) {
        KeyPosition(*j.keys, frame, position);
        KeyRotation(*j.keys, frame, rotation);
    }
    Transform key;
    QuaternionMatrix(rotation, key);
    for (int r = 0; r < 3; ++r)
        key[r][3] = position[r];
    if (m_transition) {
        // The key pose a transition starts from.
        Copy3(position, j.currentPosition);
        MatrixAngles(key, j.currentRotation);
    }
    R_ConcatTransforms(j.matrixLocalSkeleton, key, j.matrixLocal);
    if (j.parent < 0) {
        memcpy(j.matrixGlobal, j.matrixLocal, sizeof(j.matrixGlobal));
    } else {
        Transform global;
        R_ConcatTransforms(m_joints[j.parent].matrixGlobal, j.matrixLocal, global);
        memcpy(j.matrixGlobal, global, sizeof(global));
    }
}

// ---- per-vertex skinning ------------------------------------------------------------

void ZAV_Ms3d_model::TransformVertexNW(const ms3d_vertex_t* v, float* out) const {
    if (v->boneId < 0 || v->boneId >= m_numJoints || m_currentFrame < 0) {
        Copy3(v->position, out);
        return;
    }
    const ms3d_joint_t& j = m_joints[v->boneId];
    float rest[3];
    VectorITransform(v->position, j.matrixGlobalSkeleton, rest);
    VectorTransform(rest, j.matrixGlobal, out);
}

void ZAV_Ms3d_model::TransformNormalNW(const ms3d_vertex_t* v, const float* normal, float* out) const {
    if (v->boneId < 0 || v->boneId >= m_numJoints || m_currentFrame < 0) {
        Copy3(normal, out);
        return;
    }
    const ms3d_joint_t& j = m_joints[v->boneId];
    float rest[3];
    VectorIRotate(normal, j.matrixGlobalSkeleton, rest);
    VectorRotate(rest, j.matrixGlobal, out);
}

void ZAV_Ms3d_model::FillJointIndicesAndWeights(const ms3d_vertex_t* v, int* indices, int* weights) const {
    indices[0] = v->boneId;
    for (int i = 0; i < 3; ++i)
        indices[i + 1] = v->boneIds[i];
    if (v->weights[0] == 0 && v->weights[1] == 0 && v->weights[2] == 0) {
        weights[0] = 100;
        weights[1] = weights[2] = weights[3] = 0;
        return;
    }
    for (int i = 0; i < 3; ++i)
        weights[i] = v->weights[i];
    // Negative when the three stored weights exceed 100.
    weights[3] = 100 - weights[0] - weights[1] - weights[2];
}

namespace {

// The joints a vertex follows: the leading entries with a positive weight and
// a joint that exists, their weights as fractions (not renormalised). At
// least the main joint, at full weight. Zero when the vertex keeps its rest place.
int WeightedJoints(const ZAV_Ms3d_model& model, const ms3d_vertex_t* v, int indices[4], float w[4]) {
    int weights[4];
    model.FillJointIndicesAndWeights(v, indices, weights);
    const int joints = model.m_numJoints;
    if (indices[0] < 0 || indices[0] >= joints || model.m_currentFrame < 0)
        return 0;
    int n = 0;
    while (n < 4 && weights[n] > 0 && indices[n] >= 0 && indices[n] < joints) {
        w[n] = static_cast<float>(weights[n]) / 100;
        ++n;
    }
    if (n == 0) {
        n = 1;
        w[0] = 1;
    }
    return n;
}

}  // namespace

void ZAV_Ms3d_model::TransformVertex(const ms3d_vertex_t* v, float* out) const {
    int indices[4];
    float w[4];
    const int n = WeightedJoints(*this, v, indices, w);
    if (n == 0) {
        Copy3(v->position, out);
        return;
    }
    out[0] = out[1] = out[2] = 0;
    for (int i = 0; i < n; ++i) {
        const ms3d_joint_t& j = m_joints[indices[i]];
        float rest[3], posed[3];
        VectorITransform(v->position, j.matrixGlobalSkeleton, rest);
        VectorTransform(rest, j.matrixGlobal, posed);
        for (int axis = 0; axis < 3; ++axis)
            out[axis] += w[i] * posed[axis];
    }
}

void ZAV_Ms3d_model::TransformNormal(const ms3d_vertex_t* v, const float* normal, float* out) const {
    int indices[4];
    float w[4];
    const int n = WeightedJoints(*this, v, indices, w);
    if (n == 0) {
        Copy3(normal, out);
        return;
    }
    out[0] = out[1] = out[2] = 0;
    for (int i = 0; i < n; ++i) {
        const ms3d_joint_t& j = m_joints[indices[i]];
        float rest[3], posed[3];
        VectorIRotate(normal, j.matrixGlobalSkeleton, rest);
        VectorRotate(rest, j.matrixGlobal, posed);
        for (int axis = 0; axis < 3; ++axis)
            out[axis] += w[i] * posed[axis];
    }
}

// ---- the mesh at the current pose ---------------------------------------------------

// Every corner of every group gets its vertex's skinned position and its own
// normal turned with the vertex. A vertex shared by several corners is skinned
// once per call, not once per corner.
void ZAV_Ms3d_model::UpdateAnimationData() {
    if (m_updateAnimationMode) {
        // The shader skins; without joint matrices nothing follows the pose.
        if (m_hasJointsMatrix)
            CalculateJointsMatrix();
        return;
    }
    SkinDrawData();
}

void ZAV_Ms3d_model::SkinDrawData() {
    const SkinMatrices skin(m_joints, m_numJoints);
    const bool rest = m_currentFrame < 0;
    // Scratch reused from frame to frame: the engine animates on one thread.
    static std::vector<SkinnedVertex> vertices;
    static std::vector<float3_t> scratchVertex, scratchNormal;
    vertices.resize(m_numVertices);
    for (int i = 0; i < m_numVertices; ++i) {
        const ms3d_vertex_t& v = m_vertices[i];
        int joints[4];
        float weights[4];
        int count;
        if (m_weightAnimation) {
            count = WeightedJoints(*this, &v, joints, weights);
        } else {
            count = (rest || v.boneId < 0 || v.boneId >= m_numJoints) ? 0 : 1;
            joints[0] = v.boneId;
            weights[0] = 1;
        }
        SkinVertex(v, skin, joints, weights, count, vertices[i]);
    }

    // Buffer-object models skin into the scratch arrays, which go to the buffers.
    const int groups = GetNumGroups();
    for (int g = 0; g < groups; ++g) {
        ms3d_group_t& group = m_groups[g];
        // Only corners the group's arrays hold: a group whose arrays could not
        // be made has none.
        const int triangles = group.numVertex / 3;
        float3_t* vertex = group.vertex;
        float3_t* normal = group.normal;
        if (m_useVBO) {
            if (!group.vbo.vertices || !group.vbo.normals)
                continue;
            scratchVertex.resize(group.numVertex);
            scratchNormal.resize(group.numVertex);
            vertex = scratchVertex.data();
            normal = scratchNormal.data();
        } else if (!vertex || !normal) {
            continue;
        }
        int c = 0;
        for (int k = 0; k < triangles; ++k) {
            const ms3d_triangle_t& triangle = m_triangles[group.triangleIndices[k]];
            for (int corner = 2; corner >= 0; --corner, ++c) {
                const SkinnedVertex& v = vertices[triangle.vertexIndices[corner]];
                const float* n = triangle.vertexNormals[corner];
                const auto& r = v.rotation;
                vertex[c] = v.position;
                normal[c] = float3_t{r[0][0] * n[0] + r[0][1] * n[1] + r[0][2] * n[2],
                                     r[1][0] * n[0] + r[1][1] * n[1] + r[1][2] * n[2],
                                     r[2][0] * n[0] + r[2][1] * n[1] + r[2][2] * n[2]};
            }
        }
        if (m_useVBO) {
            const GLsizeiptr bytes = static_cast<GLsizeiptr>(group.numVertex) * sizeof(float3_t);
            glBindBuffer(GL_ARRAY_BUFFER, group.vbo.vertices);
            glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertex);
            glBindBuffer(GL_ARRAY_BUFFER, group.vbo.normals);
            glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, normal);
        }
    }
}

// ---- joint matrices -----------------------------------------------------------------

void ZAV_Ms3d_model::CalculateJointsMatrix() {
    if (!m_jointsMatrix)
        return;
    for (int j = 0; j < m_numJoints; ++j) {
        dMatrix global, rest;
        GetJointMatrixGlobal(j, reinterpret_cast<float(*)[4]>(&global[0][0]));
        GetJointMatrixGlobalSkeleton(j, reinterpret_cast<float(*)[4]>(&rest[0][0]));
        // Row vectors: the inverse rest pose first, then the animated pose.
        m_jointsMatrix[j] = rest.Inverse() * global;
    }
}

float* ZAV_Ms3d_model::GetJointsMatrix() { return m_jointsMatrix ? &m_jointsMatrix[0][0][0] : nullptr; }

void ZAV_Ms3d_model::GetJointMatrixGlobal(int joint, float out[4][4]) const {
    if (joint >= 0 && joint < m_numJoints)
        ToGL(m_joints[joint].matrixGlobal, out);
}

void ZAV_Ms3d_model::GetJointMatrixLocal(int joint, float out[4][4]) const {
    if (joint >= 0 && joint < m_numJoints)
        ToGL(m_joints[joint].matrixLocal, out);
}

void ZAV_Ms3d_model::GetJointMatrixGlobalSkeleton(int joint, float out[4][4]) const {
    if (joint >= 0 && joint < m_numJoints)
        ToGL(m_joints[joint].matrixGlobalSkeleton, out);
}

void ZAV_Ms3d_model::GetJointMatrixLocalSkeleton(int joint, float out[4][4]) const {
    if (joint >= 0 && joint < m_numJoints)
        ToGL(m_joints[joint].matrixLocalSkeleton, out);
}

// The setters change the one matrix only: children follow at the next evaluation.
void ZAV_Ms3d_model::SetJointMatrixGlobal(int joint, float in[4][4]) {
    if (joint >= 0 && joint < m_numJoints)
        FromGL(in, m_joints[joint].matrixGlobal);
}

void ZAV_Ms3d_model::SetJointMatrixLocal(int joint, float in[4][4]) {
    if (joint >= 0 && joint < m_numJoints)
        FromGL(in, m_joints[joint].matrixLocal);
}
