// G3d, the engine's own model file: one gzip stream holding a model as it is
// in memory (bounds, vertices with their skinning data, triangles with an
// optional second UV set, groups, materials with every rendering setting and
// texture name, joints with their keys and comments), little-endian, after
// the 9 bytes "ZAV_Model" and a version. A text is a signed 32-bit length L
// and, for L > 0, L bytes: the text and its terminating zero.
//
// The reader holds a file to the rules the MS3D reader keeps: every count and
// length is checked against the bytes the stream holds, every index against
// the array it names, and a group holds at most as many triangles as its
// 16-bit draw data can; a file that breaks one fails the load and leaves the
// model empty.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "math/dMatrix.h"
#include "core/zav.h"
#include "model/zav_ms3d_io.h"
#include "model/zav_ms3d_model.h"

namespace {

const char kMagic[9] = {'Z', 'A', 'V', '_', 'M', 'o', 'd', 'e', 'l'};
constexpr float kVersion = 1.0f;

// Sizes of the records, and the least a record of variable size takes (a
// text at least its length).
constexpr size_t kTextLeastBytes = 4;
constexpr size_t kHeaderBytes = sizeof(kMagic) + 4 + 4 + 4 + 12 + 12 + 4 + 12;
constexpr size_t kVertexBytes = 1 + 12 + 1 + 1 + 3 + 3 + 4;
constexpr size_t kTriangleBytes = 2 + 6 + 36 + 1 + 1 + 24;
constexpr size_t kSecondUvBytes = 24;
constexpr size_t kTriangleIndexBytes = 2;
constexpr size_t kGroupFlagsPadding = 3;
constexpr size_t kGroupCountPadding = 2;
constexpr size_t kGroupLeastBytes = kTextLeastBytes + 1 + kGroupFlagsPadding + 4 + 4 + 2 + kGroupCountPadding +
                                    kTextLeastBytes;
constexpr size_t kMaterialLeastBytes = kTextLeastBytes + 64 + 4 + 4 + 1 + 1 + 4 + 6 + 6 + 12 + 2 + 2 + 4 + 4 +
                                       7 * kTextLeastBytes + kTextLeastBytes;
constexpr size_t kJointCountBytes = 2;
constexpr size_t kJointLeastBytes = 2 * kTextLeastBytes + 1 + 12 + kMs3dJointMotionSize + kTextLeastBytes;

// The seven texture file names in the order the file stores them.
char* ms3d_material_t::*const kTextureNames[7] = {
    &ms3d_material_t::tex,           &ms3d_material_t::texAlphaMap,  &ms3d_material_t::texLightMap,
    &ms3d_material_t::texGlowMap,    &ms3d_material_t::texSpecularMap, &ms3d_material_t::texNormalMap,
    &ms3d_material_t::texHeightMap,
};

// ---- reading ------------------------------------------------------------------------------

// Reads the records after the magic and the version into a model that Clear
// has just emptied. On a false result the field reader's error says why; the
// arrays read so far stay in the model for the caller to release.
class G3dReader {
public:
    G3dReader(ZAV_Ms3d_model& model, ZAV_Ms3d_FieldReader& in) : m_(model), in_(in) {}

    bool ReadBody() {
        return ReadHeader() && ReadVertices() && ReadTriangles() && ReadGroups() && ReadMaterials() &&
               ReadJoints() && !in_.Failed();
    }

private:
    bool ReadHeader() {
        in_.Section("header");
        if (!in_.Require(1, kHeaderBytes - sizeof(kMagic) - 4))
            return false;
        m_.m_hasTexCoord1 = in_.U8() != 0;
        m_.m_hasLods = in_.U8() != 0;
        in_.U8();  // the writer's buffer-object mode; the module's switch decides
        m_.m_ragDoll = in_.U8() != 0;
        m_.m_originRadius = in_.F32();
        in_.F32s(m_.m_boxMin, 3);
        in_.F32s(m_.m_boxMax, 3);
        m_.m_radius = in_.F32();
        in_.F32s(m_.m_center, 3);
        return true;
    }

    bool ReadVertices() {
        return ZAV_Ms3d_ReadSection(in_, "vertices", kVertexBytes, m_.m_vertices, m_.m_numVertices,
                                    [this](int, ms3d_vertex_t& v) { return ReadVertex(v); });
    }

    bool ReadVertex(ms3d_vertex_t& v) {
        v.flags = in_.U8();
        in_.F32s(v.position, 3);
        v.boneId = in_.I8();
        v.refCount = in_.U8();
        for (int8_t& bone : v.boneIds)
            bone = in_.I8();
        for (uint8_t& weight : v.weights)
            weight = in_.U8();
        v.extra = in_.U32();
        return true;
    }

    bool ReadTriangles() {
        const size_t bytes = kTriangleBytes + (m_.m_hasTexCoord1 ? kSecondUvBytes : 0);
        return ZAV_Ms3d_ReadSection(in_, "triangles", bytes, m_.m_triangles, m_.m_numTriangles,
                                    [this](int i, ms3d_triangle_t& t) { return ReadTriangle(i, t); });
    }

    bool ReadTriangle(int index, ms3d_triangle_t& t) {
        t.flags = in_.U16();
        for (uint16_t& vertex : t.vertexIndices) {
            vertex = in_.U16();
            if (vertex >= m_.m_numVertices)
                return in_.Fail("triangle " + std::to_string(index) + " names vertex " + std::to_string(vertex) +
                                " of " + std::to_string(m_.m_numVertices));
        }
        in_.F32s(&t.vertexNormals[0][0], 9);
        t.smoothingGroup = in_.U8();
        t.groupIndex = in_.U8();
        in_.F32s(t.s, 3);
        in_.F32s(t.t, 3);
        if (m_.m_hasTexCoord1) {
            in_.F32s(t.s1, 3);
            in_.F32s(t.t1, 3);
        }
        return true;
    }

    bool ReadGroups() {
        return ZAV_Ms3d_ReadSection(in_, "groups", kGroupLeastBytes, m_.m_groups, m_.m_numGroups,
                                    [this](int i, ms3d_group_t& g) { return ReadGroup(i, g); });
    }

    bool ReadGroup(int index, ms3d_group_t& g) {
        g.model = &m_;
        g.materialIndex = -1;
        g.render = true;
        if (!in_.CountedText(g.name))
            return false;
        g.flags = in_.U8();
        in_.Skip(kGroupFlagsPadding);
        g.zav_flags = in_.I32();
        g.materialIndex = in_.I32();
        const uint16_t count = in_.U16();
        in_.Skip(kGroupCountPadding);
        if (count > ZAV_MS3D_MAX_GROUP_TRIANGLES)
            return in_.Fail("group " + std::to_string(index) + " has " + std::to_string(count) +
                            " triangles, more than " + std::to_string(ZAV_MS3D_MAX_GROUP_TRIANGLES));
        auto readIndex = [&](int, uint16_t& triangle) {
            triangle = in_.U16();
            return triangle < m_.m_numTriangles ||
                   in_.Fail("group " + std::to_string(index) + " names triangle " + std::to_string(triangle) +
                            " of " + std::to_string(m_.m_numTriangles));
        };
        return ZAV_Ms3d_ReadRecords(in_, count, kTriangleIndexBytes, g.triangleIndices, g.numTriangleIndices,
                                    readIndex) &&
               in_.CountedText(g.comment);
    }

    bool ReadMaterials() {
        if (!ZAV_Ms3d_ReadSection(in_, "materials", kMaterialLeastBytes, m_.m_materials, m_.m_numMaterials,
                                  [this](int, ms3d_material_t& m) { return ReadMaterial(m); }))
            return false;
        m_.LinkGroupMaterials();  // as after an MS3D load
        return true;
    }

    bool ReadMaterial(ms3d_material_t& m) {
        // The reader's defaults, each then overwritten by the file.
        ZAV_Ms3d_SetMaterialDefaults(&m);
        if (!in_.CountedText(m.name))
            return false;
        in_.F32s(m.ambient, 4);
        in_.F32s(m.diffuse, 4);
        in_.F32s(m.specular, 4);
        in_.F32s(m.emissive, 4);
        m.shininess = in_.F32();
        m.transparency = in_.F32();
        m.mode = in_.U8();
        m.blend = in_.U8() != 0;
        m.flags = in_.U32();
        for (int16_t& type : m.texType)
            type = in_.I16();
        for (int16_t& coord : m.texCoord)
            coord = in_.I16();
        in_.F32s(m.texForce, 3);
        m.sFactor = in_.I16();
        m.dFactor = in_.I16();
        m.alphaRef = in_.F32();
        m.cubemapScale = in_.F32();
        for (char* ms3d_material_t::*name : kTextureNames)
            if (!in_.CountedText(m.*name))
                return false;
        return in_.CountedText(m.comment);
    }

    bool ReadJoints() {
        in_.Section("animation settings");
        if (!in_.Require(1, kMs3dAnimationSize + kJointCountBytes))
            return false;
        m_.m_animationFps = ZAV_Ms3d_LoadedFps(in_.F32());
        m_.m_currentFrame = in_.F32();
        m_.m_totalFrames = in_.I32();
        return ZAV_Ms3d_ReadSection(in_, "joints", kJointLeastBytes, m_.m_joints, m_.m_numJoints,
                                    [this](int, ms3d_joint_t& j) { return ReadJoint(j); });
    }

    bool ReadJoint(ms3d_joint_t& j) {
        j.parent = -1;
        if (!in_.CountedText(j.name) || !in_.CountedText(j.parentName))
            return false;
        j.flags = in_.U8();
        in_.F32s(j.color, 3);
        // Key times are stored in frames, as the model keeps them.
        if (!ZAV_Ms3d_ReadJointMotion(in_, j, 1))
            return false;
        if (j.keys->numRotationKeys || j.keys->numPositionKeys)
            m_.m_animated = true;
        return in_.CountedText(j.comment);
    }

    ZAV_Ms3d_model& m_;
    ZAV_Ms3d_FieldReader& in_;
};

// ---- writing ----------------------------------------------------------------------------

void WriteKeys(ZAV_Ms3d_FieldWriter& out, const ms3d_key_t* keys, int count) {
    for (int k = 0; k < count; ++k) {
        out.F32(keys[k].time);
        out.F32s(keys[k].value, 3);
    }
}

}  // namespace

bool ZAV_Ms3d_model::Import_G3d(const char* path) {
    std::vector<unsigned char> bytes;
    const ZAV_Ms3d_ReadResult read = ZAV_Ms3d_ReadFile(path, true, bytes);
    if (read == ZAV_Ms3d_ReadResult::cannotOpen)
        return false;
    Clear();
    if (read != ZAV_Ms3d_ReadResult::ok)
        return FailLoad(path, "the compressed data is damaged");
    ZAV_Ms3d_FieldReader in(bytes);
    in.Section("header");
    const unsigned char* magic = in.Take(sizeof(kMagic));
    if (!magic)
        return FailLoad(path, in.Error().c_str());
    if (memcmp(magic, kMagic, sizeof(kMagic)) != 0)
        return FailLoad(path, "no G3d signature");
    in.F32();  // the version; every version so far reads alike
    if (!(m_fileName = strdup(path)))
        return FailLoad(path, "out of memory");
    G3dReader reader(*this, in);
    if (!reader.ReadBody())
        return FailLoad(path, in.Error().c_str());

    PrepareLoadedModel();
    m_jointExtraSubVersion = 1;
    m_modelExtraSubVersion = 1;
    m_vertexExtraSubVersion = 2;
    m_commentsSubVersion = 1;
    return true;
}

bool ZAV_Ms3d_model::Export_G3d(const char* path) {
    ZAV_Ms3d_FieldWriter out;
    out.Bytes(kMagic, sizeof(kMagic));
    out.F32(kVersion);
    out.U8(m_hasTexCoord1 ? 1 : 0);
    out.U8(m_hasLods ? 1 : 0);
    out.U8(m_useVBO ? 1 : 0);
    out.U8(m_ragDoll ? 1 : 0);
    out.F32(m_originRadius);
    out.F32s(m_boxMin, 3);
    out.F32s(m_boxMax, 3);
    out.F32(m_radius);
    out.F32s(m_center, 3);

    out.U16(m_numVertices);
    for (int i = 0; i < m_numVertices; ++i) {
        const ms3d_vertex_t& v = m_vertices[i];
        out.U8(v.flags);
        out.F32s(v.position, 3);
        out.I8(v.boneId);
        out.U8(v.refCount);
        for (int8_t bone : v.boneIds)
            out.I8(bone);
        for (uint8_t weight : v.weights)
            out.U8(weight);
        out.U32(v.extra);
    }

    out.U16(m_numTriangles);
    for (int i = 0; i < m_numTriangles; ++i) {
        const ms3d_triangle_t& t = m_triangles[i];
        out.U16(t.flags);
        for (uint16_t index : t.vertexIndices)
            out.U16(index);
        out.F32s(&t.vertexNormals[0][0], 9);
        out.U8(t.smoothingGroup);
        out.U8(t.groupIndex);
        out.F32s(t.s, 3);
        out.F32s(t.t, 3);
        if (m_hasTexCoord1) {
            out.F32s(t.s1, 3);
            out.F32s(t.t1, 3);
        }
    }

    out.U16(m_numGroups);
    for (int i = 0; i < m_numGroups; ++i) {
        const ms3d_group_t& g = m_groups[i];
        out.CountedText(g.name);
        out.U8(g.flags);
        out.Zeros(3);
        out.I32(g.zav_flags);
        out.I32(g.materialIndex);
        out.U16(g.numTriangleIndices);
        out.Zeros(2);
        for (int j = 0; j < g.numTriangleIndices; ++j)
            out.U16(g.triangleIndices[j]);
        out.CountedText(g.comment);
    }

    out.U16(m_numMaterials);
    for (int i = 0; i < m_numMaterials; ++i) {
        const ms3d_material_t& m = m_materials[i];
        out.CountedText(m.name);
        out.F32s(m.ambient, 4);
        out.F32s(m.diffuse, 4);
        out.F32s(m.specular, 4);
        out.F32s(m.emissive, 4);
        out.F32(m.shininess);
        out.F32(m.transparency);
        out.U8(m.mode);
        out.U8(m.blend ? 1 : 0);
        out.U32(m.flags);
        for (int16_t type : m.texType)
            out.I16(type);
        for (int16_t coord : m.texCoord)
            out.I16(coord);
        out.F32s(m.texForce, 3);
        out.I16(m.sFactor);
        out.I16(m.dFactor);
        out.F32(m.alphaRef);
        out.F32(m.cubemapScale);
        for (char* ms3d_material_t::*name : kTextureNames)
            out.CountedText(m.*name);
        out.CountedText(m.comment);
    }

    out.F32(m_animationFps);
    out.F32(m_currentFrame);
    out.I32(m_totalFrames);
    out.U16(m_numJoints);
    for (int i = 0; i < m_numJoints; ++i) {
        const ms3d_joint_t& j = m_joints[i];
        out.CountedText(j.name);
        out.CountedText(j.parentName);
        out.U8(j.flags);
        out.F32s(j.color, 3);
        out.F32s(j.rotation, 3);
        out.F32s(j.position, 3);
        // A joint without keyframes is stored with none.
        const uint16_t rotationKeys = j.keys ? j.keys->numRotationKeys : 0;
        const uint16_t positionKeys = j.keys ? j.keys->numPositionKeys : 0;
        out.U16(rotationKeys);
        out.U16(positionKeys);
        if (j.keys) {
            WriteKeys(out, j.keys->rotationKeys, rotationKeys);
            WriteKeys(out, j.keys->positionKeys, positionKeys);
        }
        out.CountedText(j.comment);
    }
    return ZAV_Ms3d_WriteFile(path, out.Data(), true);
}
