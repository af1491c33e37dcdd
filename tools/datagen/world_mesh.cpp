/*
 * Gathers simple shapes as one list of triangles and writes them out as an MS3D model. Each shape
 * works out its corners, normals and texture coordinates and hands them to AddTri, which stamps
 * them with the newest group and the bound joint. Tile, strip, disc rectangle and joint are
 * settings that stay until changed, so they have to be set before the shapes they concern, and a
 * group must exist before the first shape. Format limits and shared vertices wait until Save,
 * which only reads the lists, so more shapes may follow it.
 */
#include "world_mesh.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <map>
#include <stdexcept>
#include <tuple>

#include "model/zav_ms3d_model.h"

namespace datagen {

namespace {

constexpr float kPi = 3.14159265358979f;

// Points out of the side from which p0, p1, p2 run counter-clockwise; swapping two points flips
// the normal. The three must not lie on one line, or the cross product has no direction.
Vec3 FaceNormal(Vec3 p0, Vec3 p1, Vec3 p2) { return Normalise(Cross(p1 - p0, p2 - p0)); }

// Five rotation keys about the vertical, a quarter turn apart, from frame 0 to
// `frames`; the position stays (one key at rest).
void AddSpinKeys(ms3d_joint_t& joint, int frames) {
    joint.keys = Ms3dRecords<ms3d_JointKeyFrame_t>(1);
    joint.keys->numRotationKeys = 5;
    joint.keys->rotationKeys = Ms3dRecords<ms3d_key_t>(5);
    // With 120 frames the keys fall at 0, 30, 60, 90 and 120 and turn by 0, 90, 180, 270 and 360
    // degrees. The last pose equals the first, so the loop closes without a jump, and quarter
    // steps leave no doubt which way round to turn.
    for (int k = 0; k < 5; ++k) {
        joint.keys->rotationKeys[k].time = float(frames) * k / 4;
        joint.keys->rotationKeys[k].value[1] = kPi / 2 * k;
    }
    // Only the second key's time is written. The first key's time and both offsets stay as
    // Ms3dRecords hands them over, and the joint rests in place because they are zero.
    joint.keys->numPositionKeys = 2;
    joint.keys->positionKeys = Ms3dRecords<ms3d_key_t>(2);
    joint.keys->positionKeys[1].time = float(frames);
}

}  // namespace

// The returned index is what AddGroup takes as its material.
int WorldMesh::AddMaterial(const std::string& name, const std::string& texture, const std::string& comment,
                           float emissive) {
    materials_.push_back({name, texture, comment, emissive});
    return int(materials_.size()) - 1;
}

// Starting a group leaves tile, strip and joint binding as they were. The material index is stored
// as given and goes into the file unchanged.
int WorldMesh::AddGroup(const std::string& name, int material, const std::string& comment) {
    groups_.push_back({name, comment, material});
    return int(groups_.size()) - 1;
}

// The parent is kept as a name and not looked up here. The returned index serves BindToJoint and
// SpinJoint.
int WorldMesh::AddJoint(const std::string& name, Vec3 position, const std::string& comment,
                        const std::string& parent) {
    joints_.push_back({name, parent, comment, position});
    return int(joints_.size()) - 1;
}

void WorldMesh::SpinJoint(int joint, int frames) {
    // At least 4 frames keep the five keys a whole frame or more apart: 4 frames give times 0, 1,
    // 2, 3 and 4. A spin of 0 would also mean no keys at all to Save.
    if (joint < 0 || joint >= int(joints_.size()) || frames < 4)
        throw std::runtime_error("no such joint to spin");
    joints_[size_t(joint)].spinFrames = frames;
}

void WorldMesh::AddTri(const Corner& a, const Corner& b, const Corner& c) {
    if (groups_.empty())
        throw std::runtime_error("a shape before any group");
    // The group is the last one added, so shapes cannot return to an earlier group once a new one
    // has begun.
    triangles_.push_back({{a, b, c}, int(groups_.size()) - 1, bone_});
}

// PlanarUv divides by the strip count and by the height y1 - y0, so the count is raised to at
// least 1 and an empty or reversed range becomes one unit high.
void WorldMesh::SetStrip(int index, int count, float y0, float y1) {
    strip_ = index;
    strips_ = std::max(1, count);
    stripY0_ = y0;
    stripY1_ = y1 > y0 ? y1 : y0 + 1;
}

// u0 lies at the disc's lowest x and v0 at its highest z; exchanging a pair mirrors the picture
// along that axis.
void WorldMesh::SetDiscRect(float u0, float v0, float u1, float v1) {
    disc_[0] = u0;
    disc_[1] = v0;
    disc_[2] = u1;
    disc_[3] = v1;
}

// Reads the corner's position and normal, which must be set first, and overwrites only u and v.
// Positions are used as they are, so neighbouring faces on the same plane continue each other's
// pattern.
void WorldMesh::PlanarUv(Corner& corner) const {
    const Vec3 n = corner.normal, p = corner.position;
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    if (strip_ >= 0) {
        // Walls and sloped roofs span the strip from y1 down to y0; flat tops take its middle line.
        const bool flat = ay > 0.95f;
        const float along = ax >= az ? p.z : p.x;
        // Strip 1 of 4 over heights 0 to 3: a corner at y 3 gives up 0.01 and v 1.01 / 4 = 0.2525,
        // one at y 0 gives 0.99 and v 0.4975. The clamp keeps v just inside the strip, so
        // filtering does not pick up its neighbours, and holds corners beyond the range at its
        // edge.
        const float up = flat ? 0.5f : std::clamp((stripY1_ - p.y) / (stripY1_ - stripY0_), 0.01f, 0.99f);
        corner.u = (flat ? p.x : along) / tile_;
        corner.v = (strip_ + up) / strips_;
        return;
    }
    // The face is projected along its largest normal component, which stretches the texture least;
    // on a tie the view from above wins. With a tile of 4, a wall 12 units long repeats the
    // texture 3 times. Walls negate y so that v falls as height rises.
    if (ay >= ax && ay >= az) {
        corner.u = p.x / tile_;
        corner.v = p.z / tile_;
    } else if (ax >= az) {
        corner.u = p.z / tile_;
        corner.v = -p.y / tile_;
    } else {
        corner.u = p.x / tile_;
        corner.v = -p.y / tile_;
    }
}

// All three corners get the face normal, so edges between faces stay sharp even where Save lets
// them share vertices.
void WorldMesh::Triangle(Vec3 p0, Vec3 p1, Vec3 p2) {
    const Vec3 n = FaceNormal(p0, p1, p2);
    Corner c[3] = {{p0, n, 0, 0}, {p1, n, 0, 0}, {p2, n, 0, 0}};
    for (Corner& corner : c)
        PlanarUv(corner);
    AddTri(c[0], c[1], c[2]);
}

// Splits along the diagonal p0 to p2. Each half works out its own normal, so four points that are
// not in one plane show a crease there.
void WorldMesh::Quad(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3) {
    Triangle(p0, p1, p2);
    Triangle(p0, p2, p3);
}

// Sets its coordinates directly, so neither tile nor strip affects the picture. Both halves use
// the normal of the first three points.
void WorldMesh::PictureQuad(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3) {
    const Vec3 n = FaceNormal(p0, p1, p2);
    const Corner c0{p0, n, 0, 0}, c1{p1, n, 1, 0}, c2{p2, n, 1, 1}, c3{p3, n, 0, 1};
    AddTri(c0, c1, c2);
    AddTri(c0, c2, c3);
}

// The first corner must be the lower one on each axis. Exchanging the ends of a single axis
// mirrors the box and turns its faces inward.
void WorldMesh::Box(Vec3 a, Vec3 b, bool bottom) {
    // Corners 0 to 3 go round the bottom and 4 to 7 lie directly above them; the quads below rely
    // on this order to face outward.
    const Vec3 p[8] = {{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, a.y, b.z}, {a.x, a.y, b.z},
                       {a.x, b.y, a.z}, {b.x, b.y, a.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}};
    Quad(p[4], p[7], p[6], p[5]);  // top
    Quad(p[0], p[4], p[5], p[1]);  // -z
    Quad(p[2], p[6], p[7], p[3]);  // +z
    Quad(p[3], p[7], p[4], p[0]);  // -x
    Quad(p[1], p[5], p[6], p[2]);  // +x
    if (bottom)
        Quad(p[0], p[1], p[2], p[3]);
}

// The box stands on centre.y and rises by size.y; only x and z are centred. The bottom face is
// included.
void WorldMesh::TurnedBox(Vec3 centre, Vec3 size, float yaw) {
    const float c = std::cos(yaw * kPi / 180), s = std::sin(yaw * kPi / 180);
    auto at = [&](float x, float y, float z) {
        // At a yaw of 90 the local +x side turns to -z and the local +z side to +x. A pure
        // rotation keeps the winding, so the quads can use the same corner order as Box.
        return Vec3{centre.x + x * c + z * s, centre.y + y, centre.z - x * s + z * c};
    };
    const float hx = size.x / 2, hz = size.z / 2;
    const Vec3 p[8] = {at(-hx, 0, -hz),     at(hx, 0, -hz),     at(hx, 0, hz),     at(-hx, 0, hz),
                       at(-hx, size.y, -hz), at(hx, size.y, -hz), at(hx, size.y, hz), at(-hx, size.y, hz)};
    Quad(p[4], p[7], p[6], p[5]);
    Quad(p[0], p[4], p[5], p[1]);
    Quad(p[2], p[6], p[7], p[3]);
    Quad(p[3], p[7], p[4], p[0]);
    Quad(p[1], p[5], p[6], p[2]);
    Quad(p[0], p[1], p[2], p[3]);
}

// Makes two slopes and two gable triangles, with no underside. It expects x0 < x1, z0 < z1 and the
// ridge above the eaves, since the winding that faces the roof outward depends on it.
void WorldMesh::GableRoof(float x0, float x1, float z0, float z1, float eave, float ridge, bool alongX) {
    if (alongX) {
        const float zm = (z0 + z1) / 2;
        Quad({x0, eave, z0}, {x0, ridge, zm}, {x1, ridge, zm}, {x1, eave, z0});
        Quad({x1, eave, z1}, {x1, ridge, zm}, {x0, ridge, zm}, {x0, eave, z1});
        Triangle({x0, eave, z1}, {x0, ridge, zm}, {x0, eave, z0});
        Triangle({x1, eave, z0}, {x1, ridge, zm}, {x1, eave, z1});
    } else {
        const float xm = (x0 + x1) / 2;
        Quad({x0, eave, z1}, {xm, ridge, z1}, {xm, ridge, z0}, {x0, eave, z0});
        Quad({x1, eave, z0}, {xm, ridge, z0}, {xm, ridge, z1}, {x1, eave, z1});
        Triangle({x0, eave, z0}, {xm, ridge, z0}, {x1, eave, z0});
        Triangle({x1, eave, z1}, {xm, ridge, z1}, {x0, eave, z1});
    }
}

void WorldMesh::Cylinder(Vec3 base, float radius, float height, int segments, bool caps, float topRadius) {
    if (topRadius < 0)
        topRadius = radius;
    // The side is unrolled by its bottom radius, so on a taper the texture narrows towards the
    // top. With radius 2 and tile 4 it goes round about 3.14 times.
    const float circumference = 2 * kPi * radius;
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
        auto rim = [&](float a, float r, float y) {
            return Vec3{base.x + r * std::sin(a), base.y + y, base.z + r * std::cos(a)};
        };
        // Tilts the side normals to stand square to a tapering wall: radius 2 narrowing to 1 over
        // a height of 4 gives 0.25. A straight cylinder gives 0. The height must not be zero.
        const float slope = (radius - topRadius) / height;
        auto normal = [&](float a) { return Normalise({std::sin(a), slope, std::cos(a)}); };
        const float u0 = circumference * i / segments / tile_, u1 = circumference * (i + 1) / segments / tile_;
        const float vTop = -height / tile_;
        Corner b0{rim(a0, radius, 0), normal(a0), u0, 0}, b1{rim(a1, radius, 0), normal(a1), u1, 0};
        Corner t0{rim(a0, topRadius, height), normal(a0), u0, vTop};
        Corner t1{rim(a1, topRadius, height), normal(a1), u1, vTop};
        if (strip_ >= 0)
            for (Corner* c : {&b0, &b1, &t0, &t1})
                PlanarUv(*c);
        AddTri(b0, b1, t1);
        // On a cone both top corners meet at the tip, so this second triangle would have no area,
        // and the top cap is left out for the same reason.
        if (topRadius > 0)
            AddTri(b0, t1, t0);
        if (caps && topRadius > 0)
            Triangle(base + Vec3{0, height, 0}, t0.position, t1.position);
        // Caps go through Triangle and get flat normals of their own, which keeps the rim sharp
        // against the smooth side. The rim points are reversed here so that this cap faces down.
        if (caps)
            Triangle(base, b1.position, b0.position);
    }
}

void WorldMesh::Beam(Vec3 a, Vec3 b, float radius, int segments) {
    const Vec3 axis = Normalise(b - a);
    // The helper must not run along the beam, or the cross product vanishes. A vertical beam
    // therefore takes the x axis instead of y.
    const Vec3 helper = std::fabs(axis.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    // Side and up are unit vectors square to the axis, so the ring around it is round. The two
    // ends must differ to give an axis, and they are left open.
    const Vec3 side = Normalise(Cross(axis, helper)), up = Cross(side, axis);
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
        const Vec3 n0 = side * std::cos(a0) + up * std::sin(a0), n1 = side * std::cos(a1) + up * std::sin(a1);
        const Vec3 p0 = a + n0 * radius, p1 = a + n1 * radius, q0 = b + n0 * radius, q1 = b + n1 * radius;
        Corner c0{p0, n0, 0, 0}, c1{p1, n1, 0, 0}, d0{q0, n0, 0, 0}, d1{q1, n1, 0, 0};
        for (Corner* c : {&c0, &c1, &d0, &d1})
            PlanarUv(*c);
        AddTri(c0, d1, c1);
        AddTri(c0, d0, d1);
    }
}

void WorldMesh::Disc(Vec3 centre, float radius, int segments, bool up) {
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
        const Vec3 p0 = centre + Vec3{radius * std::sin(a0), 0, radius * std::cos(a0)};
        const Vec3 p1 = centre + Vec3{radius * std::sin(a1), 0, radius * std::cos(a1)};
        const Vec3 n{0, up ? 1.0f : -1.0f, 0};
        // Disc texture coordinates span the disc once, so a marking painted on it lands whole.
        auto uv = [&](Vec3 p) {
            // With radius 2, the rim point at +x gets a = 1 and the one at +z gets b = 0; the
            // centre gets 0.5 for both. These fractions are then spread over the disc rectangle,
            // whatever the tile and strip.
            const float a = 0.5f + (p.x - centre.x) / (2 * radius), b = 0.5f - (p.z - centre.z) / (2 * radius);
            return Corner{p, n, disc_[0] + (disc_[2] - disc_[0]) * a, disc_[1] + (disc_[3] - disc_[1]) * b};
        };
        if (up)
            AddTri(uv(centre), uv(p0), uv(p1));
        else
            AddTri(uv(centre), uv(p1), uv(p0));
    }
}

// Adds 2 * segments * (rings - 1) triangles, so 4 segments and 2 rings make 8; a single ring makes
// none.
void WorldMesh::Sphere(Vec3 centre, float radius, int segments, int rings, bool inward) {
    auto corner = [&](int i, int r) {
        const float a = 2 * kPi * i / segments, b = kPi * r / rings;
        const Vec3 n{std::sin(b) * std::sin(a), std::cos(b), std::sin(b) * std::cos(a)};
        // The last column has u = 1 instead of returning to 0, so the picture closes without
        // running backwards. v goes from 0 at the top pole to 1 at the bottom.
        return Corner{centre + n * radius, inward ? n * -1 : n, float(i) / segments, float(r) / rings};
    };
    for (int r = 0; r < rings; ++r)
        for (int i = 0; i < segments; ++i) {
            const Corner a = corner(i, r), b = corner(i + 1, r), c = corner(i + 1, r + 1), d = corner(i, r + 1);
            if (inward) {
                // In the top row a and b meet at the pole, and in the bottom row c and d do, so
                // the triangle that would have no area is skipped in each. The inward sphere
                // reverses the winding along with the normals.
                if (r > 0)
                    AddTri(a, b, c);
                if (r < rings - 1)
                    AddTri(a, c, d);
            } else {
                if (r > 0)
                    AddTri(a, c, b);
                if (r < rings - 1)
                    AddTri(a, d, c);
            }
        }
}

FloorExtent WorldMesh::Extent() const {
    if (triangles_.empty())
        return {0, 0, 0, 0};
    // Starts from a real corner, not from zero, so a model standing away from the origin does not
    // have its range stretched to include it.
    const Vec3 first = triangles_[0].c[0].position;
    FloorExtent e{first.x, first.x, first.z, first.z};
    for (const Tri& t : triangles_)
        for (const Corner& c : t.c) {
            e.x0 = std::min(e.x0, c.position.x);
            e.x1 = std::max(e.x1, c.position.x);
            e.z0 = std::min(e.z0, c.position.z);
            e.z1 = std::max(e.z1, c.position.z);
        }
    return e;
}

void WorldMesh::Save(const std::string& path) const {
    // Corners that share a position share a vertex, so the engine finds the
    // neighbours of every triangle for its shadow volumes.
    std::map<std::tuple<float, float, float, int>, uint16_t> vertexOf;
    std::vector<Vec3> vertices;
    std::vector<int> bones;
    auto indexOf = [&](Vec3 p, int bone) {
        // The joint is part of the key because a vertex holds only one: boxes touching at a corner
        // but bound to different joints get two vertices there. Positions must match exactly, with
        // no tolerance.
        const auto key = std::make_tuple(p.x, p.y, p.z, bone);
        auto it = vertexOf.find(key);
        if (it != vertexOf.end())
            return it->second;
        if (vertices.size() >= MAX_VERTICES)
            throw std::runtime_error(path + ": too many vertices");
        vertices.push_back(p);
        bones.push_back(bone);
        return vertexOf[key] = uint16_t(vertices.size() - 1);
    };
    // Checked before the counts are narrowed to 16 bits and the group index to 8. The vertex limit
    // can only be tested in indexOf, as vertices are found one by one.
    if (triangles_.size() > MAX_TRIANGLES || groups_.size() > MAX_GROUPS || joints_.size() > MAX_JOINTS)
        throw std::runtime_error(path + ": too large for the model format");

    ZAV_Ms3d_model model;
    model.m_numTriangles = uint16_t(triangles_.size());
    model.m_triangles = Ms3dRecords<ms3d_triangle_t>(triangles_.size());
    for (size_t i = 0; i < triangles_.size(); ++i) {
        ms3d_triangle_t& t = model.m_triangles[i];
        for (int k = 0; k < 3; ++k) {
            const Corner& c = triangles_[i].c[k];
            t.vertexIndices[k] = indexOf(c.position, triangles_[i].bone);
            // Normals and texture coordinates belong to the triangle's corner, not to the vertex,
            // so sharing vertices neither smooths edges nor merges texture seams.
            t.vertexNormals[k][0] = c.normal.x;
            t.vertexNormals[k][1] = c.normal.y;
            t.vertexNormals[k][2] = c.normal.z;
            t.s[k] = c.u;
            t.t[k] = c.v;
        }
        t.smoothingGroup = 1;
        t.groupIndex = uint8_t(triangles_[i].group);
    }
    // Has to follow the triangle loop, since indexOf fills the vertex list while the triangles are
    // written.
    model.m_numVertices = uint16_t(vertices.size());
    model.m_vertices = Ms3dRecords<ms3d_vertex_t>(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        ms3d_vertex_t& v = model.m_vertices[i];
        v.position[0] = vertices[i].x;
        v.position[1] = vertices[i].y;
        v.position[2] = vertices[i].z;
        v.boneId = int8_t(bones[i]);
        v.boneIds[0] = v.boneIds[1] = v.boneIds[2] = -1;
    }

    model.m_numGroups = uint16_t(groups_.size());
    model.m_groups = Ms3dRecords<ms3d_group_t>(groups_.size());
    for (size_t g = 0; g < groups_.size(); ++g) {
        ms3d_group_t& group = model.m_groups[g];
        group.name = Ms3dTextBlock(groups_[g].name, NAME_LEN);
        group.materialIndex = groups_[g].material;
        group.comment = Ms3dOptionalText(groups_[g].comment);
        // Members are indices into the triangle array above, which keeps the order of triangles_.
        std::vector<uint16_t> members;
        for (size_t i = 0; i < triangles_.size(); ++i)
            if (triangles_[i].group == int(g))
                members.push_back(uint16_t(i));
        group.numTriangleIndices = uint16_t(members.size());
        group.triangleIndices = Ms3dRecords<uint16_t>(members.size());
        std::copy(members.begin(), members.end(), group.triangleIndices);
    }

    model.m_numMaterials = uint16_t(materials_.size());
    model.m_materials = Ms3dRecords<ms3d_material_t>(materials_.size());
    for (size_t m = 0; m < materials_.size(); ++m) {
        ms3d_material_t& material = model.m_materials[m];
        material.name = Ms3dTextBlock(materials_[m].name, NAME_LEN);
        const float ambient[4] = {0.3f, 0.3f, 0.3f, 1}, diffuse[4] = {0.9f, 0.9f, 0.9f, 1};
        const float e = materials_[m].emissive;
        const float emissive[4] = {e, e, e, 1}, specular[4] = {0.1f, 0.1f, 0.1f, 1};
        memcpy(material.ambient, ambient, sizeof ambient);
        memcpy(material.diffuse, diffuse, sizeof diffuse);
        memcpy(material.specular, specular, sizeof specular);
        memcpy(material.emissive, emissive, sizeof emissive);
        material.shininess = 8;
        material.transparency = 1;
        material.tex = Ms3dOptionalText(materials_[m].texture);
        material.comment = Ms3dOptionalText(materials_[m].comment);
    }

    model.m_numJoints = uint16_t(joints_.size());
    model.m_joints = Ms3dRecords<ms3d_joint_t>(joints_.size());
    for (size_t j = 0; j < joints_.size(); ++j) {
        ms3d_joint_t& joint = model.m_joints[j];
        joint.name = Ms3dTextBlock(joints_[j].name, NAME_LEN);
        joint.parentName = Ms3dTextBlock(joints_[j].parent, NAME_LEN);
        joint.position[0] = joints_[j].position.x;
        joint.position[1] = joints_[j].position.y;
        joint.position[2] = joints_[j].position.z;
        joint.comment = Ms3dOptionalText(joints_[j].comment);
        if (joints_[j].spinFrames > 0) {
            AddSpinKeys(joint, joints_[j].spinFrames);
            // The model lasts as long as its longest spin; a joint with a shorter one has its last
            // key before the end.
            model.m_totalFrames = std::max(model.m_totalFrames, joints_[j].spinFrames);
        }
    }
    // The model releases the keys it was given.
    model.m_ownKeyFrames = true;
    model.m_animationFps = 24;
    model.m_comment = Ms3dOptionalText(comment_);
    if (!SaveGeneratedModel(model, path))
        throw std::runtime_error("cannot write " + path);
}

// Level 2 of "props/crate.ms3d" becomes "props/crate_lod2.ms3d". The text from the last dot on is
// dropped, and a path without a dot is kept whole.
std::string LodPath(const std::string& modelPath, int level) {
    const std::string stem = modelPath.substr(0, modelPath.rfind('.'));
    return stem + "_lod" + std::to_string(level) + ".ms3d";
}

}  // namespace datagen
