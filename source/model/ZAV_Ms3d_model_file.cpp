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
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "math/dMatrix.h"
#include "sys_files.h"
#include "core/zav.h"
#include "core/zav_endian.h"
#include "model/zav_ms3d_io.h"
#include "model/zav_ms3d_model.h"
#include "core/zav_string.h"

namespace {

const char kSignature[10] = {'M', 'S', '3', 'D', '0', '0', '0', '0', '0', '0'};
constexpr int32_t kVersion = 4;

// Fixed record sizes in the file.
constexpr size_t kVertexBytes = 15;
constexpr size_t kTriangleBytes = 70;
constexpr size_t kGroupHeadBytes = 1 + NAME_LEN + 2;
constexpr size_t kMaterialBytes = NAME_LEN + 4 * 16 + 4 + 4 + 1 + 2 * MAX_TEXTURE_FILENAME_SIZE;
constexpr size_t kJointHeadBytes = 1 + 2 * NAME_LEN + 6 * 4 + 2 + 2;
constexpr size_t kKeyBytes = 16;
constexpr size_t kCommentHeadBytes = 8;

// ---- reading ------------------------------------------------------------------

// Unchecked little-endian reads inside a block whose size was checked before.
struct Fields {
    const unsigned char* p;

    uint8_t U8() { return *p++; }
    int8_t I8() { return static_cast<int8_t>(*p++); }
    uint16_t U16() {
        const uint16_t v = ZAV_GetLE16(p);
        p += 2;
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    uint32_t U32() {
        const uint32_t v = ZAV_GetLE32(p);
        p += 4;
        return v;
    }
    float F32() {
        const float v = ZAV_GetLEFloat(p);
        p += 4;
        return v;
    }
    void F32s(float* out, int n) {
        for (int i = 0; i < n; ++i)
            out[i] = F32();
    }
    // A text field of `width` bytes: the text up to its terminator, at most width - 1 characters.
    void Text(char* out, size_t width) {
        size_t length = 0;
        while (length + 1 < width && p[length])
            ++length;
        memcpy(out, p, length);
        out[length] = 0;
        p += width;
    }
};

// The file read front to back through a small window, so a large model
// passes through the cache once instead of being copied whole first. Take
// hands out the next bytes only when the file still holds them; the first
// failure is kept as the load's reason.
class ByteReader {
public:
    // Records and blocks handed out by Take fit the window.
    static constexpr size_t kWindow = 64 * 1024;

    ByteReader(FILE* file, size_t size) : file_(file), size_(size), window_(new unsigned char[kWindow]) {}

    void Section(const char* name) { section_ = name; }
    size_t Remaining() const { return size_ - consumed_; }
    bool AtEnd() const { return consumed_ >= size_; }
    // count records of `bytes` each are still in the file.
    bool Holds(size_t count, size_t bytes) const { return count <= Remaining() / bytes; }

    // The next `bytes` bytes (at most kWindow), valid until the next call.
    bool Take(size_t bytes, Fields& out) {
        if (bytes > Remaining())
            return Fail("the file ends inside the " + section_);
        if (end_ - begin_ < bytes && !Refill(bytes))
            return false;
        out.p = window_.get() + begin_;
        begin_ += bytes;
        consumed_ += bytes;
        return true;
    }
    // The next `bytes` bytes copied to `out`, or passed over when out is null.
    bool Copy(void* out, size_t bytes) {
        if (bytes > Remaining())
            return Fail("the file ends inside the " + section_);
        unsigned char* to = static_cast<unsigned char*>(out);
        while (bytes > 0) {
            const size_t step = bytes < kWindow ? bytes : kWindow;
            Fields f;
            if (!Take(step, f))
                return false;
            if (to) {
                memcpy(to, f.p, step);
                to += step;
            }
            bytes -= step;
        }
        return true;
    }
    bool I32(int32_t& value) {
        Fields f;
        if (!Take(4, f))
            return false;
        value = f.I32();
        return true;
    }
    bool U16(uint16_t& value) {
        Fields f;
        if (!Take(2, f))
            return false;
        value = f.U16();
        return true;
    }

    bool Fail(const std::string& why) {
        if (error_.empty())
            error_ = why;
        return false;
    }
    const std::string& Error() const { return error_; }

private:
    // Moves what is left to the front and reads on, up to the file's end.
    bool Refill(size_t bytes) {
        const size_t kept = end_ - begin_;
        memmove(window_.get(), window_.get() + begin_, kept);
        begin_ = 0;
        end_ = kept;
        const size_t unread = Remaining() - kept;
        size_t want = kWindow - kept;
        if (want > unread)
            want = unread;
        end_ += fread(window_.get() + kept, 1, want, file_);
        if (end_ < bytes)
            return Fail("the file could not be read to its end");
        return true;
    }

    FILE* file_;
    size_t size_;
    size_t consumed_ = 0;
    std::unique_ptr<unsigned char[]> window_;
    size_t begin_ = 0;
    size_t end_ = 0;
    std::string section_ = "header";
    std::string error_;
};

// Closes the file when the load is over, however it ends.
struct FileCloser {
    void operator()(FILE* f) const { fclose(f); }
};
using OpenFile = std::unique_ptr<FILE, FileCloser>;

// The file opened for reading with its length, or null when it is no
// readable file.
OpenFile OpenModelFile(const char* path, size_t& size) {
    if (Sys_StatPath(path).isDirectory)
        return nullptr;
    OpenFile f(Sys_OpenFile(path, "rb"));
    if (!f)
        return nullptr;
    const long length = fseek(f.get(), 0, SEEK_END) == 0 ? ftell(f.get()) : -1;
    if (length < 0 || fseek(f.get(), 0, SEEK_SET) != 0)
        return nullptr;
    size = static_cast<size_t>(length);
    return f;
}

char* NewNameBlock() { return static_cast<char*>(calloc(NAME_LEN, 1)); }

// count zeroed records, null for none.
template <typename T>
T* NewRecords(size_t count) {
    return count ? static_cast<T*>(calloc(count, sizeof(T))) : nullptr;
}

// count records whose every field the reader sets, null for none.
template <typename T>
T* NewRecordsToFill(size_t count) {
    return count ? static_cast<T*>(malloc(count * sizeof(T))) : nullptr;
}

std::string Describe(const char* format, long a, long b, long c) {
    char line[160];
    snprintf(line, sizeof(line), format, a, b, c);
    return line;
}

// Reads one model file into a model that Clear has just emptied. On a false
// result the reader's error says why; the arrays read so far stay in the
// model (with their counts) for the caller to release.
class Ms3dReader {
public:
    Ms3dReader(ZAV_Ms3d_model& model, ByteReader& in) : m_(model), in_(in) {}

    bool ReadHeader() {
        Fields f;
        if (!in_.Take(sizeof(kSignature) + 4, f) || memcmp(f.p, kSignature, sizeof(kSignature)) != 0)
            return false;
        f.p += sizeof(kSignature);
        return f.I32() == kVersion;
    }

    bool ReadBody() {
        return ReadVertices() && ReadTriangles() && ReadGroups() && ReadMaterials() && ReadAnimation() &&
               ReadJoints() && ReadComments() && ReadVertexExtra() && ReadJointExtra() && ReadModelExtra();
    }

private:
    bool OutOfMemory() { return in_.Fail("out of memory"); }

    bool ReadVertices() {
        in_.Section("vertices");
        uint16_t count;
        if (!in_.U16(count))
            return false;
        if (!in_.Holds(count, kVertexBytes))
            return in_.Fail("the file ends inside the vertices");
        if (count && !(m_.m_vertices = NewRecordsToFill<ms3d_vertex_t>(count)))
            return OutOfMemory();
        for (int i = 0; i < count; ++i) {
            ms3d_vertex_t& v = m_.m_vertices[i];
            Fields f;
            if (!in_.Take(kVertexBytes, f))
                return false;
            v.flags = f.U8();
            f.F32s(v.position, 3);
            v.boneId = f.I8();
            v.refCount = f.U8();
            // Until a vertex-extra block says otherwise: no further joints.
            v.boneIds[0] = v.boneIds[1] = v.boneIds[2] = -1;
            v.weights[0] = v.weights[1] = v.weights[2] = 0;
            v.extra = 0;
        }
        m_.m_numVertices = count;
        UpdateBounds();
        return true;
    }

    // The box of the rest vertices, its centre and the two radii. Without
    // vertices the box keeps what it held.
    void UpdateBounds() {
        if (m_.m_numVertices == 0)
            return;
        float originRadius2 = 0;
        for (int i = 0; i < m_.m_numVertices; ++i) {
            const float* p = m_.m_vertices[i].position;
            float length2 = 0;
            for (int axis = 0; axis < 3; ++axis) {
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

    bool ReadTriangles() {
        in_.Section("triangles");
        uint16_t count;
        if (!in_.U16(count))
            return false;
        if (!in_.Holds(count, kTriangleBytes))
            return in_.Fail("the file ends inside the triangles");
        if (count && !(m_.m_triangles = NewRecordsToFill<ms3d_triangle_t>(count)))
            return OutOfMemory();
        m_.m_numTriangles = count;
        for (int i = 0; i < count; ++i) {
            ms3d_triangle_t& t = m_.m_triangles[i];
            Fields f;
            if (!in_.Take(kTriangleBytes, f))
                return false;
            // The second UV set and the shadow fields are filled by their own code.
            constexpr size_t kUnread = offsetof(ms3d_triangle_t, s1);
            memset(reinterpret_cast<char*>(&t) + kUnread, 0, sizeof(ms3d_triangle_t) - kUnread);
            t.flags = f.U16();
            for (int k = 0; k < 3; ++k)
                t.vertexIndices[k] = f.U16();
            f.F32s(&t.vertexNormals[0][0], 9);
            f.F32s(t.s, 3);
            f.F32s(t.t, 3);
            t.smoothingGroup = f.U8();
            t.groupIndex = f.U8();
            for (int k = 0; k < 3; ++k)
                if (t.vertexIndices[k] >= m_.m_numVertices)
                    return in_.Fail(Describe("triangle %ld names vertex %ld of %ld", i, t.vertexIndices[k],
                                             m_.m_numVertices));
        }
        return true;
    }

    bool ReadGroups() {
        in_.Section("groups");
        uint16_t count;
        if (!in_.U16(count))
            return false;
        if (!in_.Holds(count, kGroupHeadBytes + 1))
            return in_.Fail("the file ends inside the groups");
        if (count && !(m_.m_groups = NewRecords<ms3d_group_t>(count)))
            return OutOfMemory();
        m_.m_numGroups = count;
        for (int i = 0; i < count; ++i)
            if (!ReadGroup(i, m_.m_groups[i]))
                return false;
        return true;
    }

    bool ReadGroup(int index, ms3d_group_t& g) {
        g.model = &m_;
        g.materialIndex = -1;
        g.render = true;
        if (!(g.name = NewNameBlock()))
            return OutOfMemory();
        Fields f;
        if (!in_.Take(kGroupHeadBytes, f))
            return false;
        g.flags = f.U8();
        f.Text(g.name, NAME_LEN);
        const uint16_t count = f.U16();
        if (count > ZAV_MS3D_MAX_GROUP_TRIANGLES)
            return in_.Fail(Describe("group %ld has %ld triangles, more than %ld", index, count,
                                     ZAV_MS3D_MAX_GROUP_TRIANGLES));
        if (!in_.Take(count * 2 + 1, f))
            return false;
        if (count && !(g.triangleIndices = NewRecords<uint16_t>(count)))
            return OutOfMemory();
        g.numTriangleIndices = count;
        for (int j = 0; j < count; ++j) {
            g.triangleIndices[j] = f.U16();
            if (g.triangleIndices[j] >= m_.m_numTriangles)
                return in_.Fail(Describe("group %ld names triangle %ld of %ld", index, g.triangleIndices[j],
                                         m_.m_numTriangles));
        }
        g.materialIndex = f.I8();
        return true;
    }

    bool ReadMaterials() {
        in_.Section("materials");
        uint16_t count;
        if (!in_.U16(count))
            return false;
        if (!in_.Holds(count, kMaterialBytes))
            return in_.Fail("the file ends inside the materials");
        if (count && !(m_.m_materials = NewRecords<ms3d_material_t>(count)))
            return OutOfMemory();
        m_.m_numMaterials = count;
        for (int i = 0; i < count; ++i) {
            Fields f;
            if (!in_.Take(kMaterialBytes, f))
                return false;
            if (!ReadMaterial(f, m_.m_materials[i]))
                return OutOfMemory();
        }
        for (int i = 0; i < m_.m_numGroups; ++i) {
            ms3d_group_t& g = m_.m_groups[i];
            if (g.materialIndex >= 0 && g.materialIndex < m_.m_numMaterials)
                g.material = &m_.m_materials[g.materialIndex];
        }
        return true;
    }

    // False only when no memory is left.
    static bool ReadMaterial(Fields& f, ms3d_material_t& m) {
        ZAV_Ms3d_SetMaterialDefaults(&m);
        if (!(m.name = NewNameBlock()))
            return false;
        f.Text(m.name, NAME_LEN);
        f.F32s(m.ambient, 4);
        f.F32s(m.diffuse, 4);
        f.F32s(m.specular, 4);
        f.F32s(m.emissive, 4);
        m.shininess = f.F32();
        m.transparency = f.F32();
        m.mode = (f.U8() & SPHEREMAP) ? 1 : 0;
        m.blend = m.transparency > 0 && m.transparency < 1;
        char texture[MAX_TEXTURE_FILENAME_SIZE];
        char alphaMap[MAX_TEXTURE_FILENAME_SIZE];
        f.Text(texture, sizeof(texture));
        f.Text(alphaMap, sizeof(alphaMap));
        m.ambient[3] = m.diffuse[3] = m.specular[3] = m.emissive[3] = m.transparency;
        if (texture[0] && !(m.tex = strdup(texture)))
            return false;
        if (alphaMap[0] && !(m.texAlphaMap = strdup(alphaMap)))
            return false;
        return true;
    }

    bool ReadAnimation() {
        in_.Section("animation settings");
        Fields f;
        if (!in_.Take(12, f))
            return false;
        // Below 1 (or not a number) the key times would collapse.
        m_.m_animationFps = ZAV_Ms3d_LoadedFps(f.F32());
        m_.m_currentFrame = f.F32();
        m_.m_totalFrames = f.I32();
        return true;
    }

    bool ReadJoints() {
        in_.Section("joints");
        uint16_t count;
        if (!in_.U16(count))
            return false;
        if (!in_.Holds(count, kJointHeadBytes))
            return in_.Fail("the file ends inside the joints");
        if (count && !(m_.m_joints = NewRecords<ms3d_joint_t>(count)))
            return OutOfMemory();
        m_.m_numJoints = count;
        for (int i = 0; i < count; ++i)
            if (!ReadJoint(m_.m_joints[i]))
                return false;
        return true;
    }

    bool ReadJoint(ms3d_joint_t& j) {
        j.parent = -1;
        j.keys = NewRecords<ms3d_JointKeyFrame_t>(1);
        j.name = NewNameBlock();
        j.parentName = NewNameBlock();
        if (!j.keys || !j.name || !j.parentName)
            return OutOfMemory();
        Fields f;
        if (!in_.Take(kJointHeadBytes, f))
            return false;
        j.flags = f.U8();
        f.Text(j.name, NAME_LEN);
        f.Text(j.parentName, NAME_LEN);
        f.F32s(j.rotation, 3);
        f.F32s(j.position, 3);
        const uint16_t rotationKeys = f.U16();
        const uint16_t positionKeys = f.U16();
        if (!in_.Holds(rotationKeys + positionKeys, kKeyBytes))
            return in_.Fail("the file ends inside the keys of joint " + std::string(j.name));
        ms3d_JointKeyFrame_t& keys = *j.keys;
        keys.rotationKeys = NewRecords<ms3d_key_t>(rotationKeys);
        keys.positionKeys = NewRecords<ms3d_key_t>(positionKeys);
        if ((rotationKeys && !keys.rotationKeys) || (positionKeys && !keys.positionKeys))
            return OutOfMemory();
        keys.numRotationKeys = rotationKeys;
        keys.numPositionKeys = positionKeys;
        if (!ReadKeys(keys.rotationKeys, rotationKeys) || !ReadKeys(keys.positionKeys, positionKeys))
            return false;
        if (rotationKeys || positionKeys)
            m_.m_animated = true;
        return true;
    }

    // Key times are stored in seconds and kept in frames.
    bool ReadKeys(ms3d_key_t* keys, int count) {
        for (int k = 0; k < count; ++k) {
            Fields f;
            if (!in_.Take(kKeyBytes, f))
                return false;
            keys[k].time = f.F32() * m_.m_animationFps;
            f.F32s(keys[k].value, 3);
        }
        return true;
    }

    // ---- optional blocks: each is read only while the file goes on ----------

    bool ReadComments() {
        if (in_.AtEnd())
            return true;
        in_.Section("comments");
        if (!in_.I32(m_.m_commentsSubVersion))
            return false;
        if (m_.m_commentsSubVersion != 1)
            return true;
        auto groupComment = [this](int i) -> char*& { return m_.m_groups[i].comment; };
        auto materialComment = [this](int i) -> char*& { return m_.m_materials[i].comment; };
        auto jointComment = [this](int i) -> char*& { return m_.m_joints[i].comment; };
        auto markGroup = [this](int i) { ZAV_Ms3d_CreateGroupFlag(&m_.m_groups[i]); };
        auto nothing = [](int) {};
        if (!ReadCommentList(m_.m_numGroups, groupComment, markGroup) ||
            !ReadCommentList(m_.m_numMaterials, materialComment, nothing))
            return false;
        m_.ApplyMaterialFiles();
        return ReadCommentList(m_.m_numJoints, jointComment, nothing) && ReadModelComment();
    }

    // A count, then per entry an index, a length and that many bytes. Entries
    // whose index names no record are read and dropped; empty ones set nothing.
    template <typename CommentOf, typename AfterSet>
    bool ReadCommentList(int records, CommentOf commentOf, AfterSet afterSet) {
        int32_t count;
        if (!in_.I32(count))
            return false;
        if (count < 0 || !in_.Holds(static_cast<size_t>(count), kCommentHeadBytes))
            return in_.Fail(Describe("the comments claim %ld entries, more than the file holds", count, 0, 0));
        for (int32_t e = 0; e < count; ++e) {
            Fields f;
            if (!in_.Take(kCommentHeadBytes, f))
                return false;
            const int32_t index = f.I32();
            const int32_t length = f.I32();
            if (length == 0 || index < 0 || index >= records) {
                if (!ReadCommentText(length, nullptr))
                    return false;
                continue;
            }
            char*& comment = commentOf(index);
            free(comment);
            comment = nullptr;
            if (!ReadCommentText(length, &comment))
                return false;
            afterSet(index);
        }
        return true;
    }

    // A text of `length` bytes that carries no terminator of its own, into a
    // new string at *out, or passed over when out is null.
    bool ReadCommentText(int32_t length, char** out) {
        if (length < 0 || static_cast<size_t>(length) > in_.Remaining())
            return in_.Fail(Describe("a comment of %ld bytes is longer than the file", length, 0, 0));
        if (!out)
            return in_.Copy(nullptr, static_cast<size_t>(length));
        if (!(*out = static_cast<char*>(malloc(static_cast<size_t>(length) + 1))))
            return OutOfMemory();
        (*out)[length] = 0;
        return in_.Copy(*out, static_cast<size_t>(length));
    }

    bool ReadModelComment() {
        int32_t hasComment;
        if (!in_.I32(hasComment))
            return false;
        if (hasComment != 1)
            return true;
        int32_t length;
        if (!in_.I32(length))
            return false;
        return ReadCommentText(length, length > 0 ? &m_.m_comment : nullptr);
    }

    bool ReadVertexExtra() {
        if (in_.AtEnd())
            return true;
        in_.Section("vertex extras");
        if (!in_.I32(m_.m_vertexExtraSubVersion))
            return false;
        const int sub = m_.m_vertexExtraSubVersion;
        if (sub != 1 && sub != 2)
            return true;
        const size_t bytes = sub == 2 ? 10 : 6;
        if (!in_.Holds(m_.m_numVertices, bytes))
            return in_.Fail("the file ends inside the vertex extras");
        for (int i = 0; i < m_.m_numVertices; ++i) {
            ms3d_vertex_t& v = m_.m_vertices[i];
            Fields f;
            if (!in_.Take(bytes, f))
                return false;
            for (int8_t& bone : v.boneIds)
                bone = f.I8();
            for (uint8_t& weight : v.weights)
                weight = f.U8();
            if (sub == 2)
                v.extra = f.U32();
        }
        return true;
    }

    bool ReadJointExtra() {
        if (in_.AtEnd())
            return true;
        in_.Section("joint extras");
        if (!in_.I32(m_.m_jointExtraSubVersion))
            return false;
        if (m_.m_jointExtraSubVersion != 1)
            return true;
        if (!in_.Holds(m_.m_numJoints, 12))
            return in_.Fail("the file ends inside the joint extras");
        for (int i = 0; i < m_.m_numJoints; ++i) {
            Fields f;
            if (!in_.Take(12, f))
                return false;
            f.F32s(m_.m_joints[i].color, 3);
        }
        return true;
    }

    bool ReadModelExtra() {
        if (in_.AtEnd())
            return true;
        in_.Section("model extras");
        if (!in_.I32(m_.m_modelExtraSubVersion))
            return false;
        if (m_.m_modelExtraSubVersion != 1)
            return true;
        Fields f;
        if (!in_.Take(12, f))
            return false;
        m_.m_jointSize = f.F32();
        m_.m_transparencyMode = f.I32();
        m_.m_alphaRef = f.F32();
        return true;
    }

    ZAV_Ms3d_model& m_;
    ByteReader& in_;
};

// ---- writing ------------------------------------------------------------------

// A length, then the text without its terminator.
void WriteCountedText(ZAV_Ms3d_FieldWriter& out, const char* text) {
    const size_t length = strlen(text);
    out.I32(static_cast<int32_t>(length));
    out.Bytes(text, length);
}

// Every record with a comment, in index order.
template <typename CommentOf>
void WriteCommentList(ZAV_Ms3d_FieldWriter& out, int records, CommentOf commentOf) {
    int32_t count = 0;
    for (int i = 0; i < records; ++i)
        count += commentOf(i) ? 1 : 0;
    out.I32(count);
    for (int i = 0; i < records; ++i)
        if (const char* text = commentOf(i)) {
            out.I32(i);
            WriteCountedText(out, text);
        }
}

// Folder (with its trailing separator, empty without one) and bare name of a model path.
void SplitModelPath(const char* path, std::string& folder, std::string& name) {
    std::vector<char> text(path, path + strlen(path) + 1);
    std::vector<char> out(text.size() + 1);
    ZAV_GetPathName(text.data(), out.data());
    folder = out.data();
    ZAV_GetNameFromPath(text.data(), out.data());
    name = out.data();
}

std::string LodPath(const std::string& folder, const std::string& name, int number) {
    return folder + name + "_lod" + std::to_string(number) + ".ms3d";
}

}  // namespace

bool ZAV_Ms3d_model::BaseLoad(const char* path) {
    size_t size = 0;
    const OpenFile file = path ? OpenModelFile(path, size) : nullptr;
    if (!file)
        return false;
    Clear();
    ByteReader in(file.get(), size);
    Ms3dReader reader(*this, in);
    if (!reader.ReadHeader())
        return false;
    if (!(m_fileName = strdup(path)))
        return FailLoad(path, "out of memory");
    if (!reader.ReadBody())
        return FailLoad(path, in.Error().c_str());

    PrepareLoadedModel();
    BuildShadowData();
    return true;
}

void ZAV_Ms3d_model::PrepareLoadedModel() {
    m_useVBO = g_ms3d_data.vbo;
    m_transition = g_ms3d_data.transition;
    m_updateAnimationMode = g_ms3d_data.updateAnimationMode;
    if (m_useVBO && (g_ms3d_data.boneIdVBO || g_ms3d_data.weightVBO) && m_numJoints > 0) {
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
    ZAV_Warning("Model %s is damaged: %s", path, why);
    // The keyframes read so far belong to this model.
    m_ownKeyFrames = true;
    BaseUnload();
    return false;
}

bool ZAV_Ms3d_model::Load(const char* path) {
    if (!BaseLoad(path))
        return false;
    if (!g_ms3d_data.lod)
        return true;
    std::string folder, name;
    SplitModelPath(path, folder, name);
    int count = 0;
    while (ZAV_ExistFile(LodPath(folder, name, count).c_str()))
        ++count;
    m_hasLods = false;
    if (count == 0 || !InitLods(count))
        return true;
    for (int i = 0; i < count; ++i)
        m_lods[i].Load(LodPath(folder, name, i).c_str());
    m_hasLods = true;
    return true;
}

std::string ZAV_Ms3d_model::GetShadowCachePath() const {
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
            out.F32(m_animationFps != 0 ? keys[k].time / m_animationFps : keys[k].time);
            out.F32s(keys[k].value, 3);
        }
    };
    out.U16(m_numJoints);
    for (int i = 0; i < m_numJoints; ++i) {
        const ms3d_joint_t& j = m_joints[i];
        const uint16_t rotationKeys = j.keys ? j.keys->numRotationKeys : 0;
        const uint16_t positionKeys = j.keys ? j.keys->numPositionKeys : 0;
        out.U8(j.flags);
        out.Text(j.name, NAME_LEN);
        out.Text(j.parentName, NAME_LEN);
        out.F32s(j.rotation, 3);
        out.F32s(j.position, 3);
        out.U16(rotationKeys);
        out.U16(positionKeys);
        if (j.keys) {
            writeKeys(j.keys->rotationKeys, rotationKeys);
            writeKeys(j.keys->positionKeys, positionKeys);
        }
    }

    out.I32(m_commentsSubVersion);
    if (m_commentsSubVersion == 1) {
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
    return Sys_WriteFileReplacing(path, out.Data().data(), out.Data().size());
}
