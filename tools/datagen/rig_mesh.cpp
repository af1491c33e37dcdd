/*
 * Builds a jointed triangle mesh in memory and writes it out as an MS3D model. The Add methods
 * append to flat lists that refer to each other by index, and a group must exist before triangles
 * go into it. The shape builders all end in AddVertex and AddTriangle. Vertices carry no normals;
 * CornerNormals works them out from the finished mesh when Save runs. Save then copies everything
 * into the engine's plain structures and lends those to a model for the length of the write.
 */
#include "rig_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>
#include <tuple>

#include "model/zav_ms3d_model.h"

namespace datagen {

int RigMesh::AddJoint(const RigJoint& joint) {
    joints.push_back(joint);
    return static_cast<int>(joints.size()) - 1;
}

int RigMesh::AddMaterial(const RigMaterial& material) {
    materials.push_back(material);
    return static_cast<int>(materials.size()) - 1;
}

int RigMesh::AddGroup(const std::string& name, int material) {
    groups.push_back({name, material, {}});
    return static_cast<int>(groups.size()) - 1;
}

// The first joint of that name wins, so duplicates hide later ones. Save relies on the -1 for a
// name that is not found to mark a joint without a parent.
int RigMesh::FindJoint(const std::string& name) const {
    for (size_t i = 0; i < joints.size(); ++i)
        if (joints[i].name == name)
            return static_cast<int>(i);
    return -1;
}

int RigMesh::AddVertex(Vec3 p, int joint) {
    vertices.push_back({p, joint});
    return static_cast<int>(vertices.size()) - 1;
}

// The group's list takes the triangle's index before the triangle is appended, while the list size
// still equals that index. A smooth value of 0 gives the triangle its flat face normal; any other
// value names a smoothing group.
void RigMesh::AddTriangle(int group, int a, int b, int c, const float uv[3][2], uint8_t smooth) {
    Triangle t{{a, b, c}, {}, group, smooth};
    memcpy(t.uv, uv, sizeof(t.uv));
    groups[group].triangles.push_back(static_cast<int>(triangles.size()));
    triangles.push_back(t);
}

// Splits along the diagonal from a to c. Both halves keep the winding of the four corners, so they
// face the same way.
void RigMesh::AddQuad(int group, int a, int b, int c, int d, const float uv[4][2], uint8_t smooth) {
    const float first[3][2] = {{uv[0][0], uv[0][1]}, {uv[1][0], uv[1][1]}, {uv[2][0], uv[2][1]}};
    const float second[3][2] = {{uv[0][0], uv[0][1]}, {uv[2][0], uv[2][1]}, {uv[3][0], uv[3][1]}};
    AddTriangle(group, a, b, c, first, smooth);
    AddTriangle(group, a, c, d, second, smooth);
}

// Sweeps a ring of vertices along the given centres and joins neighbouring rings with quads. The
// axis must have unit length: it sets the length of the up vector, and so the true size of
// radiusUp, and the choice of reference tests its y against 0.9. Each ring hangs on its own joint,
// so a loft can bend across several.
void RigMesh::AddLoft(int group, const std::vector<LoftRing>& rings, Vec3 axis, int sides, const UvRect& uv,
                      bool capStart, bool capEnd, uint8_t smooth) {
    // A frame across the axis: any vector not parallel to it gives the first side.
    const Vec3 reference = std::fabs(axis.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{0, 0, 1};
    const Vec3 across = Normalise(Cross(reference, axis));
    const Vec3 up = Cross(axis, across);
    const float pi = 3.14159265f;
    std::vector<std::vector<int>> ringVertices;
    for (const LoftRing& ring : rings) {
        std::vector<int> ids;
        for (int k = 0; k <= sides; ++k) {  // the seam twice, for the texture's wrap
            // The remainder gives the repeated vertex exactly the first one's angle. With 6 sides
            // there are 7 vertices, and k = 6 lands on angle 0 again but takes the texture at U(1)
            // instead of U(0).
            const float a = 2 * pi * static_cast<float>(k % sides) / static_cast<float>(sides);
            const Vec3 p =
                ring.centre + across * (std::cos(a) * ring.radiusAcross) + up * (std::sin(a) * ring.radiusUp);
            ids.push_back(AddVertex(p, ring.joint));
        }
        ringVertices.push_back(ids);
    }
    // (across, up, axis) is right-handed, so the ring turns counter-clockwise
    // about the axis; rings listed against the axis turn every face round.
    const bool forward = rings.size() < 2 || Dot(rings.back().centre - rings.front().centre, axis) >= 0;
    for (size_t r = 0; r + 1 < rings.size(); ++r)
        for (int k = 0; k < sides; ++k) {
            const float u0 = uv.U(static_cast<float>(k) / sides), u1 = uv.U(static_cast<float>(k + 1) / sides);
            const float v0 = uv.V(rings[r].v), v1 = uv.V(rings[r + 1].v);
            const int a = ringVertices[r][k], b = ringVertices[r][k + 1], c = ringVertices[r + 1][k + 1],
                      d = ringVertices[r + 1][k];
            const float corners[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
            // The same four corners walked the other way, a, d, c, b, so each keeps its own
            // texture coordinates when the winding is turned.
            const float reversed[4][2] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
            if (forward)
                AddQuad(group, a, b, c, d, corners, smooth);
            else
                AddQuad(group, a, d, c, b, reversed, smooth);
        }
    // A cap facing along the axis runs the ring counter-clockwise about it.
    auto cap = [&](size_t r, bool alongAxis) {
        // The cap gets its own copies of the ring's vertices and smoothing 0, so its flat normal
        // does not bend the normals of the sides. All its corners share the ring's v, so it takes
        // its colours from a single row of the texture.
        const LoftRing& ring = rings[r];
        const int centre = AddVertex(ring.centre, ring.joint);
        const float cu = uv.U(0.5f), cv = uv.V(ring.v);
        for (int k = 0; k < sides; ++k) {
            const int a = AddVertex(vertices[ringVertices[r][k]].p, ring.joint);
            const int b = AddVertex(vertices[ringVertices[r][k + 1]].p, ring.joint);
            const float ua = uv.U(static_cast<float>(k) / sides), ub = uv.U(static_cast<float>(k + 1) / sides);
            const float corners[3][2] = {{cu, cv}, {ua, cv}, {ub, cv}};
            const float reversed[3][2] = {{cu, cv}, {ub, cv}, {ua, cv}};
            if (alongAxis)
                AddTriangle(group, centre, a, b, corners, 0);
            else
                AddTriangle(group, centre, b, a, reversed, 0);
        }
    };
    // The start cap faces away from the rest of the loft and the end cap does the opposite,
    // whichever way the rings are listed. A cap needs at least one ring; a single ring with both
    // caps makes a two-sided disc.
    if (capStart)
        cap(0, !forward);
    if (capEnd)
        cap(rings.size() - 1, forward);
}

// Makes 24 vertices, four for each face, all on one joint and flat shaded. Here lo must be below
// hi on each axis, since swapping them on one axis turns the faces inwards.
void RigMesh::AddBox(int group, Vec3 lo, Vec3 hi, int joint, const UvRect& uv) {
    // Per face: the corners as (x, y, z) picks of lo (0) or hi (1), counter-clockwise from outside.
    static const int faces[6][4][3] = {
        {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}},  // +x
        {{0, 0, 1}, {0, 1, 1}, {0, 1, 0}, {0, 0, 0}},  // -x
        {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}},  // +y
        {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}},  // -y
        {{1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0, 1}},  // +z
        {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}},  // -z
    };
    // On the four upright faces the corners start at the bottom, go up, across and down, so v1
    // lies along the bottom edge and v0 along the top.
    const float corners[4][2] = {{uv.u0, uv.v1}, {uv.u0, uv.v0}, {uv.u1, uv.v0}, {uv.u1, uv.v1}};
    for (const auto& face : faces) {
        int ids[4];
        for (int k = 0; k < 4; ++k)
            ids[k] = AddVertex({face[k][0] ? hi.x : lo.x, face[k][1] ? hi.y : lo.y, face[k][2] ? hi.z : lo.z}, joint);
        AddQuad(group, ids[0], ids[1], ids[2], ids[3], corners, 0);
    }
}

// A flat card seen from both sides: the second quad lists the corners backwards, so it faces the
// other way. Each corner has the same texture coordinates on both quads, so the picture appears
// mirrored from behind. The edge from p0 to p1 takes v1, the bottom of the picture when v0 is less
// than v1.
void RigMesh::AddCard(int group, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, int joint, const UvRect& uv) {
    const float front[4][2] = {{uv.u0, uv.v1}, {uv.u1, uv.v1}, {uv.u1, uv.v0}, {uv.u0, uv.v0}};
    const float back[4][2] = {{uv.u0, uv.v0}, {uv.u1, uv.v0}, {uv.u1, uv.v1}, {uv.u0, uv.v1}};
    int a = AddVertex(p0, joint), b = AddVertex(p1, joint), c = AddVertex(p2, joint), d = AddVertex(p3, joint);
    AddQuad(group, a, b, c, d, front, 0);
    a = AddVertex(p3, joint), b = AddVertex(p2, joint), c = AddVertex(p1, joint), d = AddVertex(p0, joint);
    AddQuad(group, a, b, c, d, back, 0);
}

// Returns three normals per triangle in triangle order, so corner k of triangle i is at i * 3 + k.
// The smoothing value is part of the key and must match exactly: faces that touch but have
// different values keep a hard edge between them.
std::vector<Vec3> RigMesh::CornerNormals() const {
    auto faceNormal = [&](const Triangle& t) {
        const Vec3 a = vertices[t.v[0]].p, b = vertices[t.v[1]].p, c = vertices[t.v[2]].p;
        return Cross(b - a, c - a);  // length weighs larger faces more
    };
    // Positions are compared on a 0.1 mm grid, so a loft's seam closes.
    using Key = std::tuple<int, long, long, long>;
    auto keyOf = [](uint8_t smooth, Vec3 p) {
        return Key{smooth, std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
    };
    std::map<Key, Vec3> sums;
    for (const Triangle& t : triangles)
        if (t.smooth)
            for (int k = 0; k < 3; ++k) {
                // A new key starts from a default Vec3, and each face adds its cross product, so a
                // face with three times the area pulls the shared normal three times as hard.
                Vec3& sum = sums[keyOf(t.smooth, vertices[t.v[k]].p)];
                sum = sum + faceNormal(t);
            }
    std::vector<Vec3> normals;
    // This needs the sums of all triangles to be complete, hence a second pass. Each key looked up
    // here was already entered by the first one.
    for (const Triangle& t : triangles)
        for (int k = 0; k < 3; ++k)
            normals.push_back(Normalise(t.smooth ? sums[keyOf(t.smooth, vertices[t.v[k]].p)] : faceNormal(t)));
    return normals;
}

namespace {

// A text in a fixed block of `width` bytes, as the writer reads names.
std::vector<char> Block(const std::string& text, size_t width) {
    std::vector<char> block(width, '\0');
    // At most width - 1 bytes are copied, so the last stays zero and ends the string: with a width
    // of 8, a name of 10 letters keeps its first 7.
    memcpy(block.data(), text.data(), std::min(text.size(), width - 1));
    return block;
}

// Text includes the closing zero, so a size of 1 means an empty comment, passed on as null. The
// pointer leads into the storage, which must outlive its use.
char* CommentOrNull(std::vector<char>& storage) {
    return storage.size() > 1 ? storage.data() : nullptr;
}

std::vector<char> Text(const std::string& text) {
    return std::vector<char>(text.c_str(), text.c_str() + text.size() + 1);
}

}  // namespace

// Throws before writing if the mesh exceeds the format's limits, and again if the write itself
// fails.
void RigMesh::Save(const std::string& path) const {
    if (vertices.size() > MAX_VERTICES || triangles.size() > MAX_TRIANGLES || joints.size() > MAX_JOINTS)
        throw std::runtime_error(path + ": too large for an MS3D file");

    // The engine's model points into these arrays only while it writes; Clear
    // makes it forget them again before it is destroyed.
    std::vector<ms3d_vertex_t> outVertices(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        ms3d_vertex_t& v = outVertices[i];
        v.position[0] = vertices[i].p.x;
        v.position[1] = vertices[i].p.y;
        v.position[2] = vertices[i].p.z;
        v.boneId = static_cast<int8_t>(vertices[i].joint);
        v.refCount = 1;
        // Each vertex follows one joint only: the extra bone slots are marked unused and the first
        // weight is the full 100 percent.
        v.boneIds[0] = v.boneIds[1] = v.boneIds[2] = -1;
        v.weights[0] = 100;
    }
    const std::vector<Vec3> normals = CornerNormals();
    std::vector<ms3d_triangle_t> outTriangles(triangles.size());
    for (size_t i = 0; i < triangles.size(); ++i) {
        ms3d_triangle_t& t = outTriangles[i];
        for (int k = 0; k < 3; ++k) {
            t.vertexIndices[k] = static_cast<uint16_t>(triangles[i].v[k]);
            const Vec3 n = normals[i * 3 + k];
            t.vertexNormals[k][0] = n.x;
            t.vertexNormals[k][1] = n.y;
            t.vertexNormals[k][2] = n.z;
            t.s[k] = triangles[i].uv[k][0];
            t.t[k] = triangles[i].uv[k][1];
        }
        t.smoothingGroup = triangles[i].smooth;
        t.groupIndex = static_cast<uint8_t>(triangles[i].group);
    }
    std::vector<std::vector<char>> texts;  // names and comments, kept alive while writing
    // Four entries per item is enough: a material adds four, a joint three and a group one. The
    // pointers handed out lead to the inner buffers, not to the elements of this list.
    texts.reserve(4 * (groups.size() + materials.size() + joints.size()) + 1);
    auto keep = [&](std::vector<char> text) -> char* {
        texts.push_back(std::move(text));
        return texts.back().data();
    };
    std::vector<std::vector<uint16_t>> groupTriangles(groups.size());
    std::vector<ms3d_group_t> outGroups(groups.size());
    for (size_t i = 0; i < groups.size(); ++i) {
        for (int t : groups[i].triangles)
            groupTriangles[i].push_back(static_cast<uint16_t>(t));
        outGroups[i].name = keep(Block(groups[i].name, NAME_LEN));
        outGroups[i].numTriangleIndices = static_cast<uint16_t>(groupTriangles[i].size());
        // Taken only after the group's list is filled, as further growth could move its data.
        outGroups[i].triangleIndices = groupTriangles[i].data();
        outGroups[i].materialIndex = groups[i].material;
    }
    std::vector<ms3d_material_t> outMaterials(materials.size());
    for (size_t i = 0; i < materials.size(); ++i) {
        const RigMaterial& in = materials[i];
        ms3d_material_t& m = outMaterials[i];
        m.name = keep(Block(in.name, NAME_LEN));
        memcpy(m.ambient, in.ambient, sizeof(m.ambient));
        memcpy(m.diffuse, in.diffuse, sizeof(m.diffuse));
        memcpy(m.specular, in.specular, sizeof(m.specular));
        m.emissive[3] = 1;
        m.shininess = in.shininess;
        m.transparency = 1;
        m.tex = keep(Block(in.texture, MAX_TEXTURE_FILENAME_SIZE));
        m.texAlphaMap = keep(Block("", MAX_TEXTURE_FILENAME_SIZE));
        m.comment = CommentOrNull(texts.emplace_back(Text(in.comment)));
    }
    std::vector<ms3d_JointKeyFrame_t> outKeys(joints.size());
    std::vector<std::vector<ms3d_key_t>> keyStore;
    keyStore.reserve(2 * joints.size());
    auto keysOf = [&](const std::vector<RigKey>& keys) -> ms3d_key_t* {
        std::vector<ms3d_key_t>& store = keyStore.emplace_back();
        for (const RigKey& k : keys)
            store.push_back({k.frame, {k.value[0], k.value[1], k.value[2]}});
        // The pointer is read after the last push for the same reason, and a joint without keys
        // gets null with a count of 0.
        return store.empty() ? nullptr : store.data();
    };
    std::vector<ms3d_joint_t> outJoints(joints.size());
    for (size_t i = 0; i < joints.size(); ++i) {
        const RigJoint& in = joints[i];
        ms3d_joint_t& j = outJoints[i];
        j.name = keep(Block(in.name, NAME_LEN));
        j.parentName = keep(Block(in.parent, NAME_LEN));
        j.rotation[0] = in.rotation.x;
        j.rotation[1] = in.rotation.y;
        j.rotation[2] = in.rotation.z;
        j.position[0] = in.position.x;
        j.position[1] = in.position.y;
        j.position[2] = in.position.z;
        j.parent = FindJoint(in.parent);
        outKeys[i].rotationKeys = keysOf(in.rotationKeys);
        outKeys[i].numRotationKeys = static_cast<uint16_t>(in.rotationKeys.size());
        outKeys[i].positionKeys = keysOf(in.positionKeys);
        outKeys[i].numPositionKeys = static_cast<uint16_t>(in.positionKeys.size());
        j.keys = &outKeys[i];
        j.comment = CommentOrNull(texts.emplace_back(Text(in.comment)));
    }
    std::vector<char> modelComment = Text(comment);

    ZAV_Ms3d_model model;
    model.m_vertices = outVertices.data();
    model.m_numVertices = static_cast<uint16_t>(outVertices.size());
    model.m_triangles = outTriangles.data();
    model.m_numTriangles = static_cast<uint16_t>(outTriangles.size());
    model.m_groups = outGroups.data();
    model.m_numGroups = static_cast<uint16_t>(outGroups.size());
    model.m_materials = outMaterials.data();
    model.m_numMaterials = static_cast<uint16_t>(outMaterials.size());
    model.m_joints = outJoints.data();
    model.m_numJoints = static_cast<uint16_t>(outJoints.size());
    model.m_animationFps = fps;
    model.m_totalFrames = totalFrames;
    model.m_comment = CommentOrNull(modelComment);
    model.m_transparencyMode = TRANSPARENCY_MODE_SIMPLE;
    const bool saved = SaveGeneratedModel(model, path);
    // Clear comes before the check so that the borrowed pointers are dropped on the failing path
    // too, before the exception unwinds the model and the arrays.
    model.Clear();
    if (!saved)
        throw std::runtime_error("cannot write " + path);
}

}  // namespace datagen
