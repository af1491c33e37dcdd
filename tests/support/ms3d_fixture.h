// MS3D files built field by field in the test, independent of the engine's
// writer, so the reader is checked against a second, plain implementation of
// the layout. Header-only: the model tests, the fuzz corpus and the benchmark
// share it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace koravel_test {

// Plain records that a test fills in and Bytes writes out. Nothing is checked on the way: indices,
// parent names and sub-versions go into the file as they stand, so a test can build a malformed
// file as easily as a good one. Element counts are taken from the vectors, never stored
// separately.
struct Ms3dFixture {
    // The vertices section takes flags, position, boneId and refCount, 15 bytes per vertex. The
    // members boneIds, weights and extra go into the vertex extras block and are dropped when that
    // block is off.
    struct Vertex {
        uint8_t flags = 0;
        float position[3] = {};
        int8_t boneId = -1;
        uint8_t refCount = 0;
        int8_t boneIds[3] = {-1, -1, -1};
        uint8_t weights[3] = {};
        uint32_t extra = 0;
    };
    // Takes 70 bytes in the file. The group membership is stored twice, here as groupIndex and in
    // Group::triangles; Bytes does not reconcile the two, so whoever builds a model sets both.
    struct Triangle {
        uint16_t flags = 0;
        uint16_t vertexIndices[3] = {};
        float normals[3][3] = {};
        float s[3] = {};
        float t[3] = {};
        uint8_t smoothingGroup = 1;
        uint8_t groupIndex = 0;
    };
    // The triangles member holds indices into the fixture's triangle list, and material is an
    // index into materials, with -1 for none.
    struct Group {
        uint8_t flags = 0;
        std::string name;
        std::vector<uint16_t> triangles;
        int8_t material = -1;
    };
    // Takes 361 bytes in the file: the name is cut or padded to 32 bytes, the two file names to
    // 128 each.
    struct Material {
        std::string name;
        float ambient[4] = {0.2f, 0.2f, 0.2f, 1};
        float diffuse[4] = {0.8f, 0.8f, 0.8f, 1};
        float specular[4] = {0, 0, 0, 1};
        float emissive[4] = {0, 0, 0, 1};
        float shininess = 0;
        float transparency = 1;
        uint8_t mode = 0;
        std::string texture;
        std::string alphaMap;
    };
    // Takes 16 bytes. A key's frame is its time multiplied by the fixture's fps: 0.5 s at 8 fps is
    // frame 4.
    struct Key {
        float time;  // seconds
        float value[3];
    };
    // The parent is given by name, empty for a root, so joint names should be unique. A joint
    // takes 93 bytes plus 16 per key; color is written in the joint extras block instead.
    struct Joint {
        uint8_t flags = 0;
        std::string name;
        std::string parent;
        float rotation[3] = {};
        float position[3] = {};
        std::vector<Key> rotationKeys;
        std::vector<Key> positionKeys;
        float color[3] = {};
    };
    // The index is that of the commented record in its own list. The text is written whole behind
    // its length, unlike the fixed-width names.
    struct Comment {
        int32_t index;
        std::string text;
    };

    std::vector<Vertex> vertices;
    std::vector<Triangle> triangles;
    std::vector<Group> groups;
    std::vector<Material> materials;
    float fps = 24;
    float currentTime = 1;
    int32_t totalFrames = 0;
    std::vector<Joint> joints;

    // The optional blocks come in this order; the file ends before the first
    // one whose sub-version is -1.
    int32_t commentsSubVersion = -1;
    std::vector<Comment> groupComments;
    std::vector<Comment> materialComments;
    std::vector<Comment> jointComments;
    // Kept apart from the text so that a comment that is present but empty can be written; while
    // this is false, modelComment is ignored.
    bool hasModelComment = false;
    std::string modelComment;
    // A block is reached only when the ones before it are on: setting this while
    // commentsSubVersion is still -1 writes nothing.
    int32_t vertexExtraSubVersion = -1;
    int32_t jointExtraSubVersion = -1;
    int32_t modelExtraSubVersion = -1;
    // These last three values are written only when modelExtraSubVersion is 1.
    float jointSize = 1;
    int32_t transparencyMode = 0;
    float alphaRef = 0.5f;

    // The file's bytes. `sections`, when given, receives where each section
    // starts ("vertices" ... "model extras"), then "end".
    std::string Bytes(std::vector<std::pair<std::string, size_t>>* sections = nullptr) const {
        // Ten bytes of signature without a terminator; with the version number after it, the
        // vertices section starts at offset 14.
        std::string out = "MS3D000000";
        auto mark = [&](const char* name) {
            if (sections)
                sections->emplace_back(name, out.size());
        };
        auto raw = [&](const void* p, size_t n) { out.append(static_cast<const char*>(p), n); };
        auto u8 = [&](uint8_t v) { out.push_back(static_cast<char>(v)); };
        // Integers go out low byte first whatever the host's byte order: 0x1234 becomes 34 12.
        auto u16 = [&](uint16_t v) {
            u8(v & 0xFF);
            u8(v >> 8);
        };
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i)
                u8(static_cast<uint8_t>(v >> (8 * i)));
        };
        // Copies the bit pattern rather than converting the value, so every float reaches the file
        // exactly; 1.0f becomes 00 00 80 3F.
        auto f32 = [&](float v) {
            uint32_t bits;
            memcpy(&bits, &v, 4);
            u32(bits);
        };
        auto floats = [&](const float* v, int n) {
            for (int i = 0; i < n; ++i)
                f32(v[i]);
        };
        // Longer strings are cut and shorter ones padded with zeros. A string that fills the width
        // has no terminating zero, which makes it a useful case for a reader.
        auto text = [&](const std::string& s, size_t width) {
            std::string field = s.substr(0, width);
            field.resize(width, '\0');
            out += field;
        };
        auto comments = [&](const std::vector<Comment>& list) {
            u32(static_cast<uint32_t>(list.size()));
            for (const Comment& c : list) {
                u32(static_cast<uint32_t>(c.index));
                u32(static_cast<uint32_t>(c.text.size()));
                out += c.text;
            }
        };

        u32(4);
        mark("vertices");
        // Counts here are 16 bits wide and narrowed without a check, so a list must stay below
        // 65536 entries for its count to match the records that follow.
        u16(static_cast<uint16_t>(vertices.size()));
        for (const Vertex& v : vertices) {
            u8(v.flags);
            floats(v.position, 3);
            u8(static_cast<uint8_t>(v.boneId));
            u8(v.refCount);
        }
        mark("triangles");
        u16(static_cast<uint16_t>(triangles.size()));
        for (const Triangle& t : triangles) {
            u16(t.flags);
            for (uint16_t i : t.vertexIndices)
                u16(i);
            floats(&t.normals[0][0], 9);
            floats(t.s, 3);
            floats(t.t, 3);
            u8(t.smoothingGroup);
            u8(t.groupIndex);
        }
        mark("groups");
        u16(static_cast<uint16_t>(groups.size()));
        for (const Group& g : groups) {
            u8(g.flags);
            text(g.name, 32);
            u16(static_cast<uint16_t>(g.triangles.size()));
            for (uint16_t i : g.triangles)
                u16(i);
            u8(static_cast<uint8_t>(g.material));
        }
        mark("materials");
        u16(static_cast<uint16_t>(materials.size()));
        for (const Material& m : materials) {
            text(m.name, 32);
            floats(m.ambient, 4);
            floats(m.diffuse, 4);
            floats(m.specular, 4);
            floats(m.emissive, 4);
            f32(m.shininess);
            f32(m.transparency);
            u8(m.mode);
            text(m.texture, 128);
            text(m.alphaMap, 128);
        }
        mark("animation");
        f32(fps);
        f32(currentTime);
        u32(static_cast<uint32_t>(totalFrames));
        mark("joints");
        u16(static_cast<uint16_t>(joints.size()));
        for (const Joint& j : joints) {
            u8(j.flags);
            text(j.name, 32);
            text(j.parent, 32);
            floats(j.rotation, 3);
            floats(j.position, 3);
            // Both counts precede both key lists, and the loop below keeps the same order:
            // rotation first, then position.
            u16(static_cast<uint16_t>(j.rotationKeys.size()));
            u16(static_cast<uint16_t>(j.positionKeys.size()));
            for (const std::vector<Key>* keys : {&j.rotationKeys, &j.positionKeys})
                for (const Key& k : *keys) {
                    f32(k.time);
                    floats(k.value, 3);
                }
        }
        // An immediately called lambda, so that the first absent block can return past the
        // remaining ones and still reach the "end" mark and the return of the bytes.
        [&] {
            if (commentsSubVersion < 0)
                return;
            mark("comments");
            u32(static_cast<uint32_t>(commentsSubVersion));
            // With a sub-version such as 0 or 2 the number stands alone, with no lists behind it,
            // and the next block follows directly. The blocks below treat their unknown
            // sub-versions the same way.
            if (commentsSubVersion == 1) {
                comments(groupComments);
                comments(materialComments);
                comments(jointComments);
                u32(hasModelComment ? 1 : 0);
                if (hasModelComment) {
                    u32(static_cast<uint32_t>(modelComment.size()));
                    out += modelComment;
                }
            }
            if (vertexExtraSubVersion < 0)
                return;
            mark("vertex extras");
            u32(static_cast<uint32_t>(vertexExtraSubVersion));
            for (const Vertex& v : vertices) {
                // Leaves at the first vertex for a sub-version without a known record layout.
                // Sub-version 1 writes 6 bytes per vertex, sub-version 2 adds the 4 of extra.
                if (vertexExtraSubVersion != 1 && vertexExtraSubVersion != 2)
                    break;
                raw(v.boneIds, 3);
                raw(v.weights, 3);
                if (vertexExtraSubVersion == 2)
                    u32(v.extra);
            }
            if (jointExtraSubVersion < 0)
                return;
            mark("joint extras");
            u32(static_cast<uint32_t>(jointExtraSubVersion));
            if (jointExtraSubVersion == 1)
                for (const Joint& j : joints)
                    floats(j.color, 3);
            if (modelExtraSubVersion < 0)
                return;
            mark("model extras");
            u32(static_cast<uint32_t>(modelExtraSubVersion));
            if (modelExtraSubVersion == 1) {
                f32(jointSize);
                u32(static_cast<uint32_t>(transparencyMode));
                f32(alphaRef);
            }
        }();
        // This offset equals the file size, so each section's length is the next mark's offset
        // minus its own.
        mark("end");
        return out;
    }
};

// prefix0, prefix1, ... prefix<count - 1>.
inline std::vector<std::string> NumberedNames(const std::string& prefix, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(prefix + std::to_string(i));
    return names;
}

// Appends a chain of joints without keys, one per name, each the child of the
// one before and placed `step` from it; the first is a root placed `step`
// from the model's origin.
inline void AddJointChain(Ms3dFixture& f, const std::vector<std::string>& names, const float (&step)[3]) {
    // Positions are relative to the parent, so the same step adds up: with a step of (0, 1, 0) the
    // third joint rests at (0, 3, 0). Joints already in the fixture stay, and the chain is not
    // attached to them.
    for (size_t i = 0; i < names.size(); ++i) {
        Ms3dFixture::Joint joint;
        joint.name = names[i];
        joint.parent = i > 0 ? names[i - 1] : "";
        memcpy(joint.position, step, sizeof(joint.position));
        f.joints.push_back(joint);
    }
}

// A small model that uses every part of the format: two groups (one without
// a material), two materials (one sphere-mapped and half transparent), a chain
// of three joints with keys, comments on every kind of record and all four
// extra blocks. Its values survive a save and load exactly.
inline Ms3dFixture SampleMs3d() {
    Ms3dFixture f;
    const float corners[5][3] = {{-1, 0, -2}, {3, 0, -2}, {3, 4, 2}, {-1, 4, 2}, {1, 8, 0}};
    for (int i = 0; i < 5; ++i) {
        Ms3dFixture::Vertex v;
        v.flags = static_cast<uint8_t>(i);
        memcpy(v.position, corners[i], sizeof(v.position));
        // Spreads the five vertices over the three joints: 0, 1, 2, 0, 1.
        v.boneId = static_cast<int8_t>(i % 3);
        v.refCount = 2;
        v.boneIds[0] = 1;
        v.weights[0] = 50;
        v.weights[1] = 25;
        // A different value per vertex, 1000 to 1004, shows up a reader that mixes up or skips
        // records.
        v.extra = 1000u + static_cast<uint32_t>(i);
        f.vertices.push_back(v);
    }
    const uint16_t faces[3][3] = {{0, 1, 2}, {0, 2, 3}, {3, 2, 4}};
    for (int i = 0; i < 3; ++i) {
        Ms3dFixture::Triangle t;
        t.flags = static_cast<uint16_t>(8 * i);
        memcpy(t.vertexIndices, faces[i], sizeof(t.vertexIndices));
        for (int k = 0; k < 3; ++k) {
            t.normals[k][2] = 1;
            t.s[k] = 0.25f * static_cast<float>(k);
            t.t[k] = k == 2 ? 1.0f : 0.0f;
        }
        t.smoothingGroup = 3;
        // Has to agree with the group lists below: triangles 0 and 1 in "body", triangle 2 in
        // "roof".
        t.groupIndex = i < 2 ? 0 : 1;
        f.triangles.push_back(t);
    }
    f.groups.push_back({0, "body", {0, 1}, 0});
    f.groups.push_back({4, "roof", {2}, -1});

    Ms3dFixture::Material plain;
    plain.name = "paint";
    plain.shininess = 16;
    plain.texture = "paint.png";
    f.materials.push_back(plain);
    Ms3dFixture::Material chrome;
    chrome.name = "chrome";
    chrome.transparency = 0.5f;
    // The alpha of the four colours is set along with transparency, so the material says half
    // transparent in each place that holds it.
    for (float* colour : {chrome.ambient, chrome.diffuse, chrome.specular, chrome.emissive})
        colour[3] = 0.5f;
    chrome.mode = 0x80;
    chrome.texture = "chrome.png";
    chrome.alphaMap = "chrome_a.png";
    f.materials.push_back(chrome);

    f.fps = 8;
    f.currentTime = 2;
    // 16 frames at 8 per second last 2 seconds, which puts the root's last keys exactly on the
    // final frame.
    f.totalFrames = 16;
    Ms3dFixture::Joint root;
    root.name = "root";
    root.position[1] = 1;
    root.color[0] = 1;
    root.rotationKeys = {{0, {0, 0, 0}}, {2, {0, 1.5f, 0}}};
    root.positionKeys = {{0, {0, 0, 0}}, {1, {0, 2, 0}}, {2, {0, 0, 0}}};
    Ms3dFixture::Joint arm;
    arm.name = "arm";
    arm.parent = "root";
    arm.position[0] = 2;
    arm.rotation[2] = 0.5f;
    arm.color[1] = 1;
    Ms3dFixture::Joint hand;
    hand.name = "#door0";
    hand.parent = "arm";
    hand.position[0] = 1;
    hand.color[2] = 1;
    // One position key and no rotation keys, so the two counts differ; the key's 0.5 s is frame 4.
    hand.positionKeys = {{0.5f, {1, 0, 0}}};
    f.joints = {root, arm, hand};

    f.commentsSubVersion = 1;
    // The indices name the "roof" group, the "paint" material and the "#door0" joint; inserting
    // records before those means changing them here.
    f.groupComments = {{1, "roof #ns"}};
    f.materialComments = {{0, "#cull #nl"}};
    f.jointComments = {{2, "#reflector0 front"}};
    f.hasModelComment = true;
    f.modelComment = "#mass 1200";
    // Sub-version 2 is the one that also writes each vertex's extra value.
    f.vertexExtraSubVersion = 2;
    f.jointExtraSubVersion = 1;
    f.modelExtraSubVersion = 1;
    f.jointSize = 0.5f;
    f.transparencyMode = 2;
    f.alphaRef = 0.25f;
    return f;
}

// A closed box from lo to hi in one group, twelve triangles wound
// counter-clockwise seen from outside, the corner normals pointing out.
inline Ms3dFixture BoxMs3d(const float lo[3], const float hi[3]) {
    // Expects lo below hi on each axis; otherwise the normals would no longer point outward.
    Ms3dFixture f;
    for (int i = 0; i < 8; ++i) {
        Ms3dFixture::Vertex v;
        // Bit 0 of the corner number picks x, bit 1 y and bit 2 z, a set bit meaning hi. Corner 5,
        // binary 101, is (hi x, lo y, hi z).
        for (int axis = 0; axis < 3; ++axis)
            v.position[axis] = (i >> axis) & 1 ? hi[axis] : lo[axis];
        f.vertices.push_back(v);
    }
    // Per face: the axis it faces along, the side, and its corners in order
    // around the face; the winding is set from the outward direction below.
    const int quads[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    std::vector<uint16_t> all;
    for (int q = 0; q < 6; ++q) {
        // Faces come in pairs per axis, low side first: q = 3 gives axis 1 and out = 1, the +Y
        // face.
        const int axis = q / 2;
        const float out = q % 2 ? 1.0f : -1.0f;
        int c[4] = {quads[q][0], quads[q][1], quads[q][2], quads[q][3]};
        auto p = [&](int i) { return f.vertices[c[i]].position; };
        // The two other axes in cyclic order, so that the cross product below has the right sign
        // for each axis.
        const int u = (axis + 1) % 3, w = (axis + 2) % 3;
        // The component along the face's axis of the cross product of two edges; its sign tells
        // which way the corners turn. For a box from -1 to 1, face 0 has corners 0, 2, 6 and gives
        // 2 * 2 - 0 * 2 = 4, while out is -1, so the order must be reversed.
        const float cross = (p(1)[u] - p(0)[u]) * (p(2)[w] - p(0)[w]) - (p(1)[w] - p(0)[w]) * (p(2)[u] - p(0)[u]);
        // Exchanging the second and fourth corners reverses the turn and keeps the first: 0, 2, 6,
        // 4 becomes 0, 4, 6, 2.
        if (cross * out < 0)
            std::swap(c[1], c[3]);
        // Both halves share the diagonal from the first to the third corner and keep the quad's
        // winding.
        const int halves[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (const auto& tri : halves) {
            Ms3dFixture::Triangle t;
            for (int k = 0; k < 3; ++k) {
                t.vertexIndices[k] = static_cast<uint16_t>(c[tri[k]]);
                // The other two components stay 0, so this is a unit normal. Normals belong to the
                // triangle's corners, which lets three faces share a vertex and still have hard
                // edges.
                t.normals[k][axis] = out;
            }
            // Taken before the push, so the size is the index the triangle is about to get.
            all.push_back(static_cast<uint16_t>(f.triangles.size()));
            f.triangles.push_back(t);
        }
    }
    // The triangles' default groupIndex of 0 already matches this single group; material -1 leaves
    // the box without one.
    f.groups.push_back({0, "box", all, -1});
    return f;
}

}  // namespace koravel_test
