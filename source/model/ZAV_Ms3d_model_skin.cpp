// Joint evaluation and skinning: posing each joint at a frame from its
// rotation and position keys, skinning the per-corner arrays (or buffers) on
// the processor, the joint matrices of shader skinning, and the joint-matrix
// accessors in OpenGL layout.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <x86intrin.h>
#include <cstring>
#include <unordered_map>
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

// The weighted sum of the joints' skin matrices: applied to a vertex, the same
// as the weighted sum of each joint's transform of it.
void Blend(const SkinMatrices& skin, const uint8_t* joints, const float* weights, int count, Transform& out) {
    const Transform& first = skin[joints[0]];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            out[r][c] = weights[0] * first[r][c];
    for (int i = 1; i < count; ++i) {
        const Transform& m = skin[joints[i]];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                out[r][c] += weights[i] * m[r][c];
    }
}

float3_t TransformPoint(const Transform& m, const float* p) {
    return float3_t{m[0][0] * p[0] + m[0][1] * p[1] + m[0][2] * p[2] + m[0][3],
                    m[1][0] * p[0] + m[1][1] * p[1] + m[1][2] * p[2] + m[1][3],
                    m[2][0] * p[0] + m[2][1] * p[1] + m[2][2] * p[2] + m[2][3]};
}

float3_t RotateNormal(const Transform& m, const float3_t& n) {
    return float3_t{m[0][0] * n.x + m[0][1] * n.y + m[0][2] * n.z, m[1][0] * n.x + m[1][1] * n.y + m[1][2] * n.z,
                    m[2][0] * n.x + m[2][1] * n.y + m[2][2] * n.z};
}

// A corner at the current pose, as the draw arrays take it.
struct PosedCorner {
    float3_t position;
    float3_t normal;
};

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

// The joints a vertex follows at any frame but a negative one. Weighted: the
// leading entries with a positive weight and a joint that exists, their
// weights as fractions (not renormalised), at least the main joint at full
// weight. Unweighted: the main joint at full weight. Zero when the main joint
// does not exist: the vertex keeps its rest place.
int FollowedJoints(const ZAV_Ms3d_model& model, const ms3d_vertex_t* v, bool weighted, int indices[4], float w[4]) {
    int weights[4];
    model.FillJointIndicesAndWeights(v, indices, weights);
    const int joints = model.m_numJoints;
    if (indices[0] < 0 || indices[0] >= joints)
        return 0;
    int n = 0;
    while (weighted && n < 4 && weights[n] > 0 && indices[n] >= 0 && indices[n] < joints) {
        w[n] = static_cast<float>(weights[n]) / 100;
        ++n;
    }
    if (n == 0) {
        n = 1;
        w[0] = 1;
    }
    return n;
}

// The weighted joints at the current frame: none while it is negative.
int WeightedJoints(const ZAV_Ms3d_model& model, const ms3d_vertex_t* v, int indices[4], float w[4]) {
    return model.m_currentFrame < 0 ? 0 : FollowedJoints(model, v, true, indices, w);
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

// What the skinning reads, laid out for one pass per frame. Each distinct pair
// of a vertex and a rest normal is kept once, the pairs of a vertex side by
// side, and each corner names its pair: a smooth mesh has about as many pairs
// as vertices and three times as many corners, so a vertex is skinned and a
// normal turned once, whatever the corners that show them, and the triangles
// (over a hundred bytes each) are not read every frame. Built from the
// vertices, triangles and groups, which stay as they are while the draw arrays
// live (whatever changes them builds the draw arrays again); a clone has the
// same ones, so it shares its source's layout.
struct ZAV_Ms3d_skin_layout {
    // A vertex that some corner shows, with the joints it follows.
    struct Vertex {
        float position[3];  // at rest
        uint8_t count;      // joints followed; none keeps the rest place
        uint8_t joints[4];
        float weights[4];
        uint32_t pairEnd;  // its pairs run from the previous vertex's end to here
    };
    std::vector<Vertex> vertices;
    std::vector<float3_t> pairNormals;   // at rest, in the vertices' order
    std::vector<uint32_t> cornerPair;    // every group's corners, one group after the other
    std::vector<uint32_t> groupFirst;    // per group, its first entry in cornerPair
    std::vector<uint16_t> groupCorners;  // per group, its corner count
    bool weighted;
    int joints;

    explicit ZAV_Ms3d_skin_layout(const ZAV_Ms3d_model& model);
    // Whether the model still skins as laid out here.
    bool Fits(const ZAV_Ms3d_model& model) const;
};

namespace {

// A pair's identity: the vertex and the normal's exact bits.
struct PairKey {
    uint32_t vertex;
    uint32_t normal[3];
    bool operator==(const PairKey& o) const {
        return vertex == o.vertex && normal[0] == o.normal[0] && normal[1] == o.normal[1] && normal[2] == o.normal[2];
    }
};

struct PairKeyHash {
    size_t operator()(const PairKey& k) const {
        size_t h = k.vertex;
        for (uint32_t bits : k.normal)
            h = h * 1000003u ^ bits;
        return h;
    }
};

}  // namespace

ZAV_Ms3d_skin_layout::ZAV_Ms3d_skin_layout(const ZAV_Ms3d_model& model)
    : weighted(model.m_weightAnimation), joints(model.m_numJoints) {
    // The pairs as the corners meet them, in draw order: 2, 1, 0 per triangle.
    std::vector<PairKey> found;
    std::unordered_map<PairKey, uint32_t, PairKeyHash> index;
    const int groups = model.m_numGroups;
    groupFirst.resize(groups);
    groupCorners.resize(groups);
    for (int g = 0; g < groups; ++g) {
        const ms3d_group_t& group = model.m_groups[g];
        groupFirst[g] = static_cast<uint32_t>(cornerPair.size());
        groupCorners[g] = group.numVertex;
        const int triangles = group.numVertex / 3;
        for (int k = 0; k < triangles; ++k) {
            const ms3d_triangle_t& triangle = model.m_triangles[group.triangleIndices[k]];
            for (int corner = 2; corner >= 0; --corner) {
                PairKey key{triangle.vertexIndices[corner], {}};
                memcpy(key.normal, triangle.vertexNormals[corner], sizeof(key.normal));
                const auto inserted = index.emplace(key, static_cast<uint32_t>(found.size()));
                if (inserted.second)
                    found.push_back(key);
                cornerPair.push_back(inserted.first->second);
            }
        }
    }
    // The pairs ordered by vertex (a stable counting sort), each vertex once.
    // The loaders refuse a corner naming a vertex the model lacks; one made by
    // hand shows at the origin rather than reading past the vertices.
    uint32_t slots = model.m_numVertices;
    for (const PairKey& pair : found)
        slots = std::max(slots, pair.vertex + 1);
    std::vector<uint32_t> start(slots + 1, 0);
    for (const PairKey& pair : found)
        ++start[pair.vertex + 1];
    for (uint32_t v = 0; v < slots; ++v)
        start[v + 1] += start[v];
    std::vector<uint32_t> placed(found.size());
    pairNormals.resize(found.size());
    std::vector<uint32_t> next(start.begin(), start.end() - 1);
    for (size_t p = 0; p < found.size(); ++p) {
        const uint32_t at = next[found[p].vertex]++;
        placed[p] = at;
        memcpy(&pairNormals[at], found[p].normal, sizeof(float3_t));
    }
    for (uint32_t& pair : cornerPair)
        pair = placed[pair];
    for (uint32_t v = 0; v < slots; ++v) {
        if (start[v + 1] == start[v])
            continue;
        Vertex vertex{};
        vertex.pairEnd = start[v + 1];
        if (v < model.m_numVertices) {
            const ms3d_vertex_t& source = model.m_vertices[v];
            memcpy(vertex.position, source.position, sizeof(vertex.position));
            int followed[4];
            vertex.count = static_cast<uint8_t>(FollowedJoints(model, &source, weighted, followed, vertex.weights));
            for (int i = 0; i < vertex.count; ++i)
                vertex.joints[i] = static_cast<uint8_t>(followed[i]);
        }
        vertices.push_back(vertex);
    }
}

bool ZAV_Ms3d_skin_layout::Fits(const ZAV_Ms3d_model& model) const {
    if (weighted != model.m_weightAnimation || joints != model.m_numJoints || groupCorners.size() != model.m_numGroups)
        return false;
    for (size_t g = 0; g < groupCorners.size(); ++g)
        if (model.m_groups[g].numVertex != groupCorners[g])
            return false;
    return true;
}

const ZAV_Ms3d_skin_layout& ZAV_Ms3d_model::CurrentSkinLayout() {
    if (!m_skinLayout || !m_skinLayout->Fits(*this))
        m_skinLayout = std::make_shared<const ZAV_Ms3d_skin_layout>(*this);
    return *m_skinLayout;
}

void ZAV_Ms3d_model::ShareSkinLayout(ZAV_Ms3d_model* source) {
    source->CurrentSkinLayout();
    if (source->m_skinLayout->Fits(*this))
        m_skinLayout = source->m_skinLayout;
}

// Every corner of every group gets its vertex's skinned position and its own
// normal turned with the vertex.
void ZAV_Ms3d_model::UpdateAnimationData() {
    if (m_updateAnimationMode) {
        // The shader skins; without joint matrices nothing follows the pose.
        if (m_hasJointsMatrix)
            CalculateJointsMatrix();
        return;
    }
    SkinDrawData();
}

namespace {

// Every pair at the current pose, in the layout's order. A negative frame
// shows the rest pose.
void PosePairs(const ZAV_Ms3d_skin_layout& layout, const SkinMatrices& skin, bool rest, std::vector<PosedCorner>& out) {
    out.resize(layout.pairNormals.size());
    const float3_t* normals = layout.pairNormals.data();
    PosedCorner* posed = out.data();
    uint32_t p = 0;
    for (const ZAV_Ms3d_skin_layout::Vertex& v : layout.vertices) {
        if (rest || v.count == 0) {
            const float3_t position{v.position[0], v.position[1], v.position[2]};
            for (; p < v.pairEnd; ++p)
                posed[p] = PosedCorner{position, normals[p]};
            continue;
        }
        // Most vertices follow one joint at full weight: its matrix is the
        // blend. A copy of its own, so that the stores below (floats too)
        // need not reload it.
        Transform m;
        if (v.count == 1 && v.weights[0] == 1)
            memcpy(m, skin[v.joints[0]], sizeof(m));
        else
            Blend(skin, v.joints, v.weights, v.count, m);
        const float3_t position = TransformPoint(m, v.position);
        for (; p < v.pairEnd; ++p)
            posed[p] = PosedCorner{position, RotateNormal(m, normals[p])};
    }
}

// The posed pairs into a group's corner arrays. Locals, so the compiler need
// not reload them after every store.
void CopyCorners(const PosedCorner* posed, const uint32_t* cornerPair, int corners, float3_t* vertex,
                 float3_t* normal) {
    for (int c = 0; c < corners; ++c) {
        const PosedCorner& corner = posed[cornerPair[c]];
        vertex[c] = corner.position;
        normal[c] = corner.normal;
    }
}

}  // namespace

void ZAV_Ms3d_model::SkinDrawData() {
    const ZAV_Ms3d_skin_layout& layout = CurrentSkinLayout();
    // Scratch reused from frame to frame: the engine animates on one thread.
    static std::vector<PosedCorner> posed;
    static std::vector<float3_t> scratchVertex, scratchNormal;
    PosePairs(layout, SkinMatrices(m_joints, m_numJoints), m_currentFrame < 0, posed);

    // Buffer-object models skin into the scratch arrays, which go to the buffers.
    const int groups = GetNumGroups();
    for (int g = 0; g < groups; ++g) {
        ms3d_group_t& group = m_groups[g];
        // Only corners the group's arrays hold: a group whose arrays could not
        // be made has none.
        const int corners = group.numVertex / 3 * 3;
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
        CopyCorners(posed.data(), layout.cornerPair.data() + layout.groupFirst[g], corners, vertex, normal);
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
