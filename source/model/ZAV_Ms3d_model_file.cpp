// MS3D model files (MilkShape 3D, version 4, with the optional comment,
// vertex-extra, joint-extra and model-extra blocks): reading, LOD siblings,
// and writing.
//
// Every model of the game comes through here, and a damaged file must never
// reach the draw, skinning or shadow code: every count, index and length is
// checked against the bytes left in the file and the arrays it refers to
// before it is used. A file that breaks a rule fails the load with one line
// on standard error and leaves the model empty.
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "math/dMatrix.h"
#include "sys_files.h"
#include "core/zav.h"
#include "model/zav_ms3d_io.h"
#include "model/zav_ms3d_model.h"
#include "core/zav_string.h"

namespace {

// Ten plain characters without a terminator, so sizeof gives exactly the bytes that stand in the
// file, and it has to be compared with memcmp, not with a string function.
const char kSignature[10] = {'M', 'S', '3', 'D', '0', '0', '0', '0', '0', '0'};
constexpr int32_t kVersion = 4;

// Fixed record sizes in the file.
constexpr size_t kVertexBytes = 1 + 3 * 4 + 1 + 1;
// Adds up to 70 bytes: flags, three vertex indices, nine normal floats, three s, three t,
// smoothing group and group index. It has to match what ReadTriangle takes and what Save writes
// for one triangle.
constexpr size_t kTriangleBytes = 2 + 3 * 2 + 9 * 4 + 3 * 4 + 3 * 4 + 1 + 1;
constexpr size_t kTriangleIndexBytes = 2;
// Ends with the 16-bit triangle count. The triangle list and the material index follow it and are
// accounted for separately, because the list varies in length.
constexpr size_t kGroupHeadBytes = 1 + NAME_LEN + 2;
constexpr size_t kGroupMaterialBytes = 1;
constexpr size_t kMaterialBytes = NAME_LEN + 4 * 16 + 4 + 4 + 1 + 2 * MAX_TEXTURE_FILENAME_SIZE;
// The fixed part of a joint. Its keys follow and vary in number, so this is the least a joint can
// take, not its full size.
constexpr size_t kJointHeadBytes = 1 + 2 * NAME_LEN + kMs3dJointMotionSize;
constexpr size_t kCommentHeadBytes = 4 + 4;
// Vertex extras: three more joints and their weights, and in sub-version 2 a 32-bit extra.
constexpr size_t kVertexExtraBytes = 3 + 3;
constexpr size_t kVertexExtraWithValueBytes = kVertexExtraBytes + 4;
constexpr size_t kJointColorBytes = 3 * 4;
// Model extras: joint size, transparency mode, alpha reference.
constexpr size_t kModelExtraBytes = 4 + 4 + 4;

// ---- reading ------------------------------------------------------------------

char* NewNameBlock() { return static_cast<char*>(calloc(NAME_LEN, 1)); }

// The format must use %ld for each value it prints, since every argument arrives as a long;
// callers with fewer values pass 0 for the rest. snprintf cuts a longer message at 159 characters.
std::string Describe(const char* format, long a, long b, long c) {
    char line[160];
    snprintf(line, sizeof(line), format, a, b, c);
    return line;
}

// Reads one model file into a model that Clear has just emptied. On a false
// result the field reader's error says why; the arrays read so far stay in
// the model (with their counts) for the caller to release.
class Ms3dReader {
public:
    // Both arguments are kept as references, so the model and the field reader must outlive this
    // object. BaseLoad meets that by keeping the field reader on its stack beside it.
    Ms3dReader(ZAV_Ms3d_model& model, ZAV_Ms3d_FieldReader& in) : m_(model), in_(in) {}

    bool ReadHeader() {
        in_.Section("header");
        const unsigned char* signature = in_.Take(sizeof(kSignature));
        if (!signature)
            return false;
        if (memcmp(signature, kSignature, sizeof(kSignature)) != 0)
            return in_.Fail("no MS3D signature");
        const int32_t version = in_.I32();
        // Tested before the version is compared, so a file that ends here is reported with the
        // field reader's own error and not as having a wrong version.
        if (in_.Failed())
            return false;
        if (version != kVersion)
            return in_.Fail(Describe("MS3D version %ld, only %ld is read", version, kVersion, 0));
        return true;
    }

    // The order is that of the file, and later steps lean on earlier ones: triangles are checked
    // against the vertex count, groups against the triangle count, joint keys need the frame rate,
    // and comments and extras attach to records already read. The first false stops the chain.
    bool ReadBody() {
        return ReadVertices() && ReadTriangles() && ReadGroups() && ReadMaterials() && ReadAnimation() &&
               ReadJoints() && ReadComments() && ReadVertexExtra() && ReadJointExtra() && ReadModelExtra();
    }

private:
    bool OutOfMemory() { return in_.Fail("out of memory"); }

    // The bounds are computed once the whole section is in, because they need every position.
    bool ReadVertices() {
        if (!ZAV_Ms3d_ReadSection(in_, "vertices", kVertexBytes, m_.m_vertices, m_.m_numVertices,
                                  [this](int, ms3d_vertex_t& v) { return ReadVertex(v); }))
            return false;
        UpdateBounds();
        return true;
    }

    // The fields taken here add up to kVertexBytes, 1 + 12 + 1 + 1 = 15; a field added here must
    // be added to that constant and to Save as well.
    bool ReadVertex(ms3d_vertex_t& v) {
        v.flags = in_.U8();
        in_.F32s(v.position, 3);
        v.boneId = in_.I8();
        v.refCount = in_.U8();
        // Until a vertex-extra block says otherwise: no further joints.
        v.boneIds[0] = v.boneIds[1] = v.boneIds[2] = -1;
        return true;
    }

    // The box of the rest vertices, its centre and the two radii. Without
    // vertices the box keeps what it held.
    void UpdateBounds() {
        if (m_.m_numVertices == 0)
            return;
        // Squared lengths are compared throughout and the root is taken once at the end, which
        // picks the same farthest vertex.
        float originRadius2 = 0;
        for (int i = 0; i < m_.m_numVertices; ++i) {
            const float* p = m_.m_vertices[i].position;
            float length2 = 0;
            for (int axis = 0; axis < 3; ++axis) {
                // The first vertex sets both corners without a comparison, so nothing left in the
                // box from earlier can widen it.
                if (i == 0 || p[axis] < m_.m_boxMin[axis])
                    m_.m_boxMin[axis] = p[axis];
                if (i == 0 || p[axis] > m_.m_boxMax[axis])
                    m_.m_boxMax[axis] = p[axis];
                length2 += p[axis] * p[axis];
            }
            if (length2 > originRadius2)
                originRadius2 = length2;
        }
        for (int axis = 0; axis < 3; ++axis)
            m_.m_center[axis] = (m_.m_boxMin[axis] + m_.m_boxMax[axis]) / 2;
        // A second pass is needed because the centre is known only when the box is complete. For
        // vertices (0,0,0) and (4,0,0) the centre is (2,0,0), the radius 2 and the origin radius
        // 4.
        float radius2 = 0;
        for (int i = 0; i < m_.m_numVertices; ++i) {
            const float* p = m_.m_vertices[i].position;
            float d2 = 0;
            for (int axis = 0; axis < 3; ++axis)
                d2 += (p[axis] - m_.m_center[axis]) * (p[axis] - m_.m_center[axis]);
            if (d2 > radius2)
                radius2 = d2;
        }
        m_.m_originRadius = std::sqrt(originRadius2);
        m_.m_radius = std::sqrt(radius2);
    }

    // The second UV set and the shadow fields stay zero: their own code fills them.
    bool ReadTriangles() {
        return ZAV_Ms3d_ReadSection(in_, "triangles", kTriangleBytes, m_.m_triangles, m_.m_numTriangles,
                                    [this](int i, ms3d_triangle_t& t) { return ReadTriangle(i, t); });
    }

    // All fields are taken first and the vertex indices checked afterwards, so the error can name
    // both the triangle and the vertex. With 8 vertices the indices 0 to 7 pass and 8 fails the
    // load.
    bool ReadTriangle(int index, ms3d_triangle_t& t) {
        t.flags = in_.U16();
        for (uint16_t& vertex : t.vertexIndices)
            vertex = in_.U16();
        in_.F32s(&t.vertexNormals[0][0], 9);
        in_.F32s(t.s, 3);
        in_.F32s(t.t, 3);
        t.smoothingGroup = in_.U8();
        t.groupIndex = in_.U8();
        for (uint16_t vertex : t.vertexIndices)
            if (vertex >= m_.m_numVertices)
                return in_.Fail(Describe("triangle %ld names vertex %ld of %ld", index, vertex, m_.m_numVertices));
        return true;
    }

    bool ReadGroups() {
        // The smallest possible group has no triangles and is a head plus one material byte, so
        // that sum is the record size given here. ReadGroup checks the variable list itself.
        return ZAV_Ms3d_ReadSection(in_, "groups", kGroupHeadBytes + kGroupMaterialBytes, m_.m_groups,
                                    m_.m_numGroups, [this](int i, ms3d_group_t& g) { return ReadGroup(i, g); });
    }

    bool ReadGroup(int index, ms3d_group_t& g) {
        // These fields are set before the first step that can fail, so a group abandoned halfway
        // still points to its model and names no material.
        g.model = &m_;
        g.materialIndex = -1;
        g.render = true;
        if (!(g.name = NewNameBlock()))
            return OutOfMemory();
        g.flags = in_.U8();
        in_.FixedText(g.name, NAME_LEN);
        // This count decides how much must still follow: 10 triangles need 10 * 2 bytes for the
        // list and 1 for the material index, 21 in all.
        const uint16_t count = in_.U16();
        if (in_.Failed())
            return false;
        // The limit is tested before the list is read, so an oversized group is refused by its
        // count alone.
        if (count > ZAV_MS3D_MAX_GROUP_TRIANGLES)
            return in_.Fail(Describe("group %ld has %ld triangles, more than %ld", index, count,
                                     ZAV_MS3D_MAX_GROUP_TRIANGLES));
        // The material index after the list counts too: a cut file fails before any index is read.
        if (!in_.Require(1, count * kTriangleIndexBytes + kGroupMaterialBytes))
            return false;
        // Stores the index and checks it in one go. The triangles are already loaded, so their
        // count is final; the error names the group, which the record reader does not know.
        auto readIndex = [&](int, uint16_t& triangle) {
            triangle = in_.U16();
            return triangle < m_.m_numTriangles ||
                   in_.Fail(Describe("group %ld names triangle %ld of %ld", index, triangle, m_.m_numTriangles));
        };
        if (!ZAV_Ms3d_ReadRecords(in_, count, kTriangleIndexBytes, g.triangleIndices, g.numTriangleIndices,
                                  readIndex))
            return false;
        // A signed byte, so 0xFF in the file becomes -1, the same value as the start value for no
        // material. It cannot be checked against the materials yet, because they come later in the
        // file.
        g.materialIndex = in_.I8();
        return true;
    }

    bool ReadMaterials() {
        // ReadMaterial fails without setting an error, so the lambda adds the out-of-memory
        // message to its false result.
        if (!ZAV_Ms3d_ReadSection(in_, "materials", kMaterialBytes, m_.m_materials, m_.m_numMaterials,
                                  [this](int, ms3d_material_t& m) { return ReadMaterial(m) || OutOfMemory(); }))
            return false;
        // Has to wait until the material array is complete: the groups were read earlier and hold
        // just an index until then.
        m_.LinkGroupMaterials();
        return true;
    }

    // False only when no memory is left; the caller checked the file holds the record.
    bool ReadMaterial(ms3d_material_t& m) {
        // Defaults come first, so the record is in a defined state even if one of the allocations
        // below fails.
        ZAV_Ms3d_SetMaterialDefaults(&m);
        if (!(m.name = NewNameBlock()))
            return false;
        in_.FixedText(m.name, NAME_LEN);
        in_.F32s(m.ambient, 4);
        in_.F32s(m.diffuse, 4);
        in_.F32s(m.specular, 4);
        in_.F32s(m.emissive, 4);
        m.shininess = in_.F32();
        m.transparency = in_.F32();
        // Keeps one bit of the mode byte and drops the others. Save turns the 1 back into
        // SPHEREMAP.
        m.mode = (in_.U8() & SPHEREMAP) ? 1 : 0;
        // Both ends are excluded: 0.5 blends, while 0 and 1 do not. RenderGroup leaves out the
        // second UV set for blending materials.
        m.blend = m.transparency > 0 && m.transparency < 1;
        // The fixed-size fields go through local buffers so that a heap string is made just for a
        // name that is not empty; an empty one leaves the pointer as the defaults set it.
        char texture[MAX_TEXTURE_FILENAME_SIZE];
        char alphaMap[MAX_TEXTURE_FILENAME_SIZE];
        in_.FixedText(texture, sizeof(texture));
        in_.FixedText(alphaMap, sizeof(alphaMap));
        // The alpha values read with the four colours are replaced by the material's transparency,
        // so Save writes the transparency in their place too.
        m.ambient[3] = m.diffuse[3] = m.specular[3] = m.emissive[3] = m.transparency;
        if (texture[0] && !(m.tex = strdup(texture)))
            return false;
        if (alphaMap[0] && !(m.texAlphaMap = strdup(alphaMap)))
            return false;
        return true;
    }

    // Must run before ReadJoints, which turns key times from seconds into frames with the rate
    // read here: at 30 frames per second a key at 2 seconds lands on frame 60.
    bool ReadAnimation() {
        in_.Section("animation settings");
        if (!in_.Require(1, kMs3dAnimationSize))
            return false;
        // Below 1 (or not a number) the key times would collapse.
        m_.m_animationFps = ZAV_Ms3d_LoadedFps(in_.F32());
        m_.m_currentFrame = in_.F32();
        m_.m_totalFrames = in_.I32();
        return true;
    }

    bool ReadJoints() {
        return ZAV_Ms3d_ReadSection(in_, "joints", kJointHeadBytes, m_.m_joints, m_.m_numJoints,
                                    [this](int, ms3d_joint_t& j) { return ReadJoint(j); });
    }

    bool ReadJoint(ms3d_joint_t& j) {
        // The file names the parent by text, not by number, so the joint starts without a parent
        // index and this function does not look it up.
        j.parent = -1;
        // Both blocks are requested before either is tested. If one is missing, the other already
        // hangs on the joint and is released with the model.
        j.name = NewNameBlock();
        j.parentName = NewNameBlock();
        if (!j.name || !j.parentName)
            return OutOfMemory();
        j.flags = in_.U8();
        in_.FixedText(j.name, NAME_LEN);
        in_.FixedText(j.parentName, NAME_LEN);
        // Key times are stored in seconds and kept in frames.
        if (!ZAV_Ms3d_ReadJointMotion(in_, j, m_.m_animationFps))
            return false;
        // A single key on a single joint is enough to make the model animated. RenderLinks uses
        // the flag to choose between the skinned and the plain draw of a linked model.
        if (j.keys->numRotationKeys || j.keys->numPositionKeys)
            m_.m_animated = true;
        return true;
    }

    // ---- optional blocks: each is read only while the file goes on ----------

    bool ReadComments() {
        // A file may end before any of the optional blocks, so the end of the data is a success
        // here and in the three readers after this one.
        if (in_.AtEnd())
            return true;
        in_.Section("comments");
        m_.m_commentsSubVersion = in_.I32();
        if (in_.Failed())
            return false;
        // With any other number nothing further is consumed, and the next block's number is
        // expected right behind it. Save writes such a block the same way, as a bare number.
        if (m_.m_commentsSubVersion != 1)
            return true;
        // The three accessors return a reference to the pointer itself, so ReadCommentList can
        // free and replace the string in place without knowing the record type.
        auto groupComment = [this](int i) -> char*& { return m_.m_groups[i].comment; };
        auto materialComment = [this](int i) -> char*& { return m_.m_materials[i].comment; };
        auto jointComment = [this](int i) -> char*& { return m_.m_joints[i].comment; };
        auto markGroup = [this](int i) { ZAV_Ms3d_CreateGroupFlag(&m_.m_groups[i]); };
        auto nothing = [](int) {};
        if (!ReadCommentList(m_.m_numGroups, groupComment, markGroup) ||
            !ReadCommentList(m_.m_numMaterials, materialComment, nothing))
            return false;
        // Sits between the lists on purpose: the material comments are stored by now, and the
        // joint comments have yet to be read.
        m_.ApplyMaterialFiles();
        return ReadCommentList(m_.m_numJoints, jointComment, nothing) && ReadModelComment();
    }

    // A count, then per entry an index, a length and that many bytes. Entries
    // whose index names no record are read and dropped; empty ones set nothing.
    template <typename CommentOf, typename AfterSet>
    bool ReadCommentList(int records, CommentOf commentOf, AfterSet afterSet) {
        const int32_t count = in_.I32();
        if (in_.Failed())
            return false;
        // An entry takes at least 8 bytes, so 80 remaining bytes can hold no more than 10 entries.
        // The sign is tested before the cast, which would turn -1 into a huge unsigned count.
        if (count < 0 || !in_.Holds(static_cast<size_t>(count), kCommentHeadBytes))
            return in_.Fail(Describe("the comments claim %ld entries, more than the file holds", count, 0, 0));
        for (int32_t e = 0; e < count; ++e) {
            const int32_t index = in_.I32();
            const int32_t length = in_.I32();
            if (length == 0 || index < 0 || index >= records) {
                // The text of a dropped entry must still be consumed, or the next entry's index
                // would be taken from the middle of it.
                if (!ReadCommentText(length, nullptr))
                    return false;
                continue;
            }
            char*& comment = commentOf(index);
            // Two entries may name the same record, in which case the later one wins. The pointer
            // is cleared before the read, so a failure there does not leave a freed string for the
            // unload to free again.
            free(comment);
            comment = nullptr;
            if (!ReadCommentText(length, &comment))
                return false;
            // Runs after the new text is in place, and again if a later entry replaces it.
            afterSet(index);
        }
        return true;
    }

    // A text of `length` bytes that carries no terminator of its own, into a
    // new string at *out, or dropped when out is null.
    bool ReadCommentText(int32_t length, char** out) {
        char* text = nullptr;
        if (!in_.SizedText(length, text))
            return false;
        // Ownership of the string passes to the caller through out. Without a destination it is
        // freed here, where a null pointer does no harm.
        if (out)
            *out = text;
        else
            free(text);
        return true;
    }

    bool ReadModelComment() {
        const int32_t hasComment = in_.I32();
        if (in_.Failed())
            return false;
        if (hasComment != 1)
            return true;
        const int32_t length = in_.I32();
        // Without a positive length the member keeps its value, and Save then depends on that
        // pointer to decide whether a model comment follows.
        return ReadCommentText(length, length > 0 ? &m_.m_comment : nullptr);
    }

    bool ReadVertexExtra() {
        if (in_.AtEnd())
            return true;
        in_.Section("vertex extras");
        m_.m_vertexExtraSubVersion = in_.I32();
        if (in_.Failed())
            return false;
        const int sub = m_.m_vertexExtraSubVersion;
        if (sub != 1 && sub != 2)
            return true;
        // One check covers the whole block, so the loop needs none of its own: 100 vertices need
        // 600 bytes in sub-version 1 and 1000 in sub-version 2.
        if (!in_.Require(m_.m_numVertices, sub == 2 ? kVertexExtraWithValueBytes : kVertexExtraBytes))
            return false;
        for (int i = 0; i < m_.m_numVertices; ++i) {
            ms3d_vertex_t& v = m_.m_vertices[i];
            // Replaces the -1 values that ReadVertex put here. The bytes are signed, so the file
            // can state -1 for an unused joint as well.
            for (int8_t& bone : v.boneIds)
                bone = in_.I8();
            for (uint8_t& weight : v.weights)
                weight = in_.U8();
            if (sub == 2)
                v.extra = in_.U32();
        }
        return true;
    }

    bool ReadJointExtra() {
        if (in_.AtEnd())
            return true;
        in_.Section("joint extras");
        m_.m_jointExtraSubVersion = in_.I32();
        if (in_.Failed())
            return false;
        if (m_.m_jointExtraSubVersion != 1)
            return true;
        // One colour of 12 bytes per joint, without a count in the block: the number of joints
        // read earlier decides its length.
        if (!in_.Require(m_.m_numJoints, kJointColorBytes))
            return false;
        for (int i = 0; i < m_.m_numJoints; ++i)
            in_.F32s(m_.m_joints[i].color, 3);
        return true;
    }

    bool ReadModelExtra() {
        if (in_.AtEnd())
            return true;
        in_.Section("model extras");
        m_.m_modelExtraSubVersion = in_.I32();
        if (in_.Failed())
            return false;
        if (m_.m_modelExtraSubVersion != 1)
            return true;
        // Checked as one piece, so either all three settings are taken or none is changed.
        if (!in_.Require(1, kModelExtraBytes))
            return false;
        m_.m_jointSize = in_.F32();
        m_.m_transparencyMode = in_.I32();
        m_.m_alphaRef = in_.F32();
        return true;
    }

    ZAV_Ms3d_model& m_;
    ZAV_Ms3d_FieldReader& in_;
};

// ---- writing ------------------------------------------------------------------

// A length, then the text without its terminator.
void WriteCountedText(ZAV_Ms3d_FieldWriter& out, const char* text) {
    // Needs a non-null text. "door" becomes the length 4 and four characters, 8 bytes in all,
    // which is the layout ReadCommentText expects after the index.
    const size_t length = strlen(text);
    out.I32(static_cast<int32_t>(length));
    out.Bytes(text, length);
}

// Every record with a comment, in index order.
template <typename CommentOf>
void WriteCommentList(ZAV_Ms3d_FieldWriter& out, int records, CommentOf commentOf) {
    // The count stands before the entries, so the records are walked twice, and commentOf must
    // give the same answer both times.
    int32_t count = 0;
    for (int i = 0; i < records; ++i)
        count += commentOf(i) ? 1 : 0;
    out.I32(count);
    for (int i = 0; i < records; ++i)
        if (const char* text = commentOf(i)) {
            // The index is written because records without a comment are left out: comments on
            // records 1 and 4 give the count 2, then an entry for 1 and one for 4.
            out.I32(i);
            WriteCountedText(out, text);
        }
}

// Folder (with its trailing separator, empty without one) and bare name of a model path.
void SplitModelPath(const char* path, std::string& folder, std::string& name) {
    // The path functions take plain char buffers, so they get a copy, terminator included. The
    // path must not be null.
    std::vector<char> text(path, path + strlen(path) + 1);
    std::vector<char> out(text.size() + 1);
    ZAV_GetPathName(text.data(), out.data());
    // Copied out at once, because the next call writes the name into the same buffer.
    folder = out.data();
    ZAV_GetNameFromPath(text.data(), out.data());
    name = out.data();
}

// Numbers start at 0: folder "models/" and name "tank" give "models/tank_lod0.ms3d".
std::string LodPath(const std::string& folder, const std::string& name, int number) {
    return folder + name + "_lod" + std::to_string(number) + ".ms3d";
}

}  // namespace

bool ZAV_Ms3d_model::BaseLoad(const char* path) {
    if (!path)
        return false;
    std::vector<unsigned char> bytes;
    // The file is read before the model is touched; that is what allows a missing file to leave
    // the current model alone. Everything after Clear ends in a loaded or an empty model.
    const Sys_ReadResult read = Sys_ReadWholeFile(path, bytes);
    // No file there (LOD siblings are looked for this way): nothing to refuse,
    // and the model stays as it was.
    if (read == Sys_ReadResult::NotFound || read == Sys_ReadResult::NotAFile)
        return false;
    Clear();
    if (read != Sys_ReadResult::Ok)
        return FailLoad(path, Sys_ReadResultText(read));
    ZAV_Ms3d_FieldReader in(bytes);
    Ms3dReader reader(*this, in);
    if (!reader.ReadHeader())
        return FailLoad(path, in.Error().c_str());
    // Stored before the body is read, so the name is there when the later steps run;
    // GetShadowCachePath returns an empty path without it.
    if (!(m_fileName = strdup(path)))
        return FailLoad(path, "out of memory");
    if (!reader.ReadBody())
        return FailLoad(path, in.Error().c_str());

    // Reached only with a body that was read and checked in full. The draw arrays and shadow data
    // are built from its indices, so neither call may move ahead of ReadBody.
    PrepareLoadedModel();
    BuildShadowData();
    return true;
}

void ZAV_Ms3d_model::PrepareLoadedModel() {
    // The global settings are copied at load time. The draws test the model's own m_useVBO, so a
    // later change of the global does not switch a loaded model to arrays it has not built.
    m_useVBO = g_ms3d_data.vbo;
    m_transition = g_ms3d_data.transition;
    m_updateAnimationMode = g_ms3d_data.updateAnimationMode;
    if (m_useVBO && (g_ms3d_data.boneIdVBO || g_ms3d_data.weightVBO) && m_numJoints > 0) {
        // The nothrow form returns null when memory runs out. The load then goes on, with the flag
        // below recording that there are no matrices.
        m_jointsMatrix = new (std::nothrow) dMatrix[m_numJoints];
        m_hasJointsMatrix = m_jointsMatrix != nullptr;
    }
    m_renderType = ZAV_MS3D_RENDER_TYPE_NORMAL;
    m_renderMode = ZAV_MS3D_RENDER_MODE_NORMAL;
    ArrayBuffer();
    SetupJoints();
}

// One line on standard error, and everything read so far released.
bool ZAV_Ms3d_model::FailLoad(const char* path, const char* why) {
    ZAV_ReportLoadFailure(path, why);
    // The keyframes read so far belong to this model.
    m_ownKeyFrames = true;
    // Runs after the report, because this releases what was read, including the file name stored
    // by BaseLoad.
    BaseUnload();
    return false;
}

bool ZAV_Ms3d_model::Load(const char* path) {
    // This result alone decides the return value; from here on, missing LOD files or a failed
    // InitLods still count as a successful load.
    if (!BaseLoad(path))
        return false;
    if (!g_ms3d_data.lod)
        return true;
    std::string folder, name;
    SplitModelPath(path, folder, name);
    // Counting stops at the first gap: with _lod0, _lod1 and _lod3 on disk the count is 2 and
    // _lod3 is not used.
    int count = 0;
    while (ZAV_ExistFile(LodPath(folder, name, count).c_str()))
        ++count;
    m_hasLods = false;
    if (count == 0 || !InitLods(count))
        return true;
    // Load calls itself for the siblings, so while the LOD setting is on each of them looks for
    // its own files too, "tank_lod0" for "tank_lod0_lod0.ms3d". The recursion ends where no such
    // file exists.
    for (int i = 0; i < count; ++i)
        m_lods[i].Load(LodPath(folder, name, i).c_str());
    m_hasLods = true;
    return true;
}

std::string ZAV_Ms3d_model::GetShadowCachePath() const {
    // Without a loaded file there is no name to derive the path from. Otherwise "models/tank.ms3d"
    // gives "models/tank_data.cache".
    if (!m_fileName)
        return std::string();
    std::string folder, name;
    SplitModelPath(m_fileName, folder, name);
    // The folder keeps its separator; without one the cache stays in the current folder.
    return folder + name + "_data.cache";
}

bool ZAV_Ms3d_model::Save(const char* path) {
    if (!path)
        return false;
    // The whole file is built in memory first and handed over in one call at the end. Field order
    // and widths must mirror the reader above, since the format has no tags to resynchronise on.
    ZAV_Ms3d_FieldWriter out;
    out.Bytes(kSignature, sizeof(kSignature));
    out.I32(kVersion);

    out.U16(m_numVertices);
    for (int i = 0; i < m_numVertices; ++i) {
        const ms3d_vertex_t& v = m_vertices[i];
        out.U8(v.flags);
        out.F32s(v.position, 3);
        out.I8(v.boneId);
        out.U8(v.refCount);
    }

    out.U16(m_numTriangles);
    for (int i = 0; i < m_numTriangles; ++i) {
        const ms3d_triangle_t& t = m_triangles[i];
        out.U16(t.flags);
        for (uint16_t index : t.vertexIndices)
            out.U16(index);
        out.F32s(&t.vertexNormals[0][0], 9);
        out.F32s(t.s, 3);
        out.F32s(t.t, 3);
        out.U8(t.smoothingGroup);
        out.U8(t.groupIndex);
    }

    out.U16(m_numGroups);
    for (int i = 0; i < m_numGroups; ++i) {
        const ms3d_group_t& g = m_groups[i];
        out.U8(g.flags);
        out.Text(g.name, NAME_LEN);
        out.U16(g.numTriangleIndices);
        for (int j = 0; j < g.numTriangleIndices; ++j)
            out.U16(g.triangleIndices[j]);
        // The cast keeps the bit pattern: -1 is written as 255 and comes back as -1 through the
        // signed read in ReadGroup.
        out.U8(static_cast<uint8_t>(g.materialIndex));
    }

    out.U16(m_numMaterials);
    for (int i = 0; i < m_numMaterials; ++i) {
        const ms3d_material_t& m = m_materials[i];
        out.Text(m.name, NAME_LEN);
        out.F32s(m.ambient, 4);
        out.F32s(m.diffuse, 4);
        out.F32s(m.specular, 4);
        out.F32s(m.emissive, 4);
        out.F32(m.shininess);
        out.F32(m.transparency);
        // Reverses the reduction to 0 or 1 made on loading; a mode other than 1 is written as it
        // is.
        out.U8(m.mode == 1 ? static_cast<uint8_t>(SPHEREMAP) : m.mode);
        out.Text(m.tex, MAX_TEXTURE_FILENAME_SIZE);
        out.Text(m.texAlphaMap, MAX_TEXTURE_FILENAME_SIZE);
    }

    out.F32(m_animationFps);
    out.F32(m_currentFrame);
    out.I32(m_totalFrames);

    // Key times are kept in frames and stored in seconds.
    auto writeKeys = [&](const ms3d_key_t* keys, int count) {
        for (int k = 0; k < count; ++k) {
            // Undoes the scaling done on loading: frame 60 at 30 frames per second is stored as 2
            // seconds. A rate of 0 would divide by zero, so the time is then written unchanged.
            out.F32(m_animationFps != 0 ? keys[k].time / m_animationFps : keys[k].time);
            out.F32s(keys[k].value, 3);
        }
    };
    out.U16(m_numJoints);
    for (int i = 0; i < m_numJoints; ++i) {
        const ms3d_joint_t& j = m_joints[i];
        // A joint without a key block writes two zero counts, which tell the reader that no keys
        // follow.
        const uint16_t rotationKeys = j.keys ? j.keys->numRotationKeys : 0;
        const uint16_t positionKeys = j.keys ? j.keys->numPositionKeys : 0;
        out.U8(j.flags);
        out.Text(j.name, NAME_LEN);
        out.Text(j.parentName, NAME_LEN);
        out.F32s(j.rotation, 3);
        out.F32s(j.position, 3);
        // Both counts come before both lists, and the rotation keys go first, so the two lists can
        // be told apart.
        out.U16(rotationKeys);
        out.U16(positionKeys);
        if (j.keys) {
            writeKeys(j.keys->rotationKeys, rotationKeys);
            writeKeys(j.keys->positionKeys, positionKeys);
        }
    }

    // The sub-version is written even if the loaded file ended before this block. The later blocks
    // have no marker of their own, so leaving one out would shift those behind it.
    out.I32(m_commentsSubVersion);
    if (m_commentsSubVersion == 1) {
        // Groups, materials, joints and then the model: the lists carry no label, so ReadComments
        // recognises them by this order alone.
        WriteCommentList(out, m_numGroups, [this](int i) -> const char* { return m_groups[i].comment; });
        WriteCommentList(out, m_numMaterials, [this](int i) -> const char* { return m_materials[i].comment; });
        WriteCommentList(out, m_numJoints, [this](int i) -> const char* { return m_joints[i].comment; });
        out.I32(m_comment ? 1 : 0);
        if (m_comment)
            WriteCountedText(out, m_comment);
    }

    out.I32(m_vertexExtraSubVersion);
    if (m_vertexExtraSubVersion == 1 || m_vertexExtraSubVersion == 2) {
        for (int i = 0; i < m_numVertices; ++i) {
            const ms3d_vertex_t& v = m_vertices[i];
            for (int8_t bone : v.boneIds)
                out.I8(bone);
            for (uint8_t weight : v.weights)
                out.U8(weight);
            // The extra value belongs to sub-version 2 alone; writing it for 1 would make a record
            // 10 bytes long where the reader takes 6.
            if (m_vertexExtraSubVersion == 2)
                out.U32(v.extra);
        }
    }

    out.I32(m_jointExtraSubVersion);
    if (m_jointExtraSubVersion == 1)
        for (int i = 0; i < m_numJoints; ++i)
            out.F32s(m_joints[i].color, 3);

    out.I32(m_modelExtraSubVersion);
    if (m_modelExtraSubVersion == 1) {
        out.F32(m_jointSize);
        out.I32(m_transparencyMode);
        out.F32(m_alphaRef);
    }
    // The only step that touches the disk, and its outcome is the result of Save.
    return Sys_WriteFileReplacing(path, out.Data().data(), out.Data().size()).ok();
}
