/*
 * Builds triangle meshes out of simple solids, stores them as MS3D models and can draw them in
 * software. The solids append vertices and triangles to one mesh, so a caller notes the vertex
 * count before adding a part and then moves or binds what came after it. Corner order carries the
 * facing: normals are not stored in the mesh but worked out from the faces, once for saving and
 * once for drawing. Saving checks the mesh against the format's limits before it copies anything
 * into the engine's model. Drawing projects the vertices, keeps the nearest surface per sample and
 * averages the samples into an image with alpha.
 */
#include "mesh.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "model/zav_ms3d_model.h"

namespace datagen {

namespace {

constexpr float kPi = 3.14159265358979f;

// ---- writing through the engine's model ------------------------------------------

// Corner normals: per vertex, the area-weighted sum of the faces that share it.
std::vector<Vec3> VertexNormals(const Mesh& mesh) {
    std::vector<Vec3> normals(mesh.vertices.size());
    for (const Mesh::Triangle& t : mesh.triangles) {
        const Vec3 a = mesh.vertices[t.index[0]].position;
        // The cross product is left unnormalised: its length is twice the triangle's area, which
        // gives the weighting. Faces smooth into each other only through a shared vertex index;
        // two vertices at one position keep separate normals, and so a hard edge.
        const Vec3 face = Cross(mesh.vertices[t.index[1]].position - a, mesh.vertices[t.index[2]].position - a);
        for (uint16_t i : t.index)
            normals[i] = normals[i] + face;
    }
    for (Vec3& n : normals)
        n = Normalise(n);
    return normals;
}

// Throws on the first limit broken. It has to run before the Fill functions, which cast the counts
// to 16 bits and index the groups by a triangle's group without looking again.
void CheckLimits(const Mesh& mesh, const std::string& path) {
    auto fail = [&](const char* what) { throw std::runtime_error(path + ": " + what); };
    if (mesh.vertices.size() > MAX_VERTICES)
        fail("too many vertices");
    if (mesh.triangles.size() > MAX_TRIANGLES)
        fail("too many triangles");
    if (mesh.groups.size() > MAX_GROUPS || mesh.materials.size() > MAX_MATERIALS)
        fail("too many groups or materials");
    if (mesh.joints.size() > MAX_JOINTS)
        fail("too many joints");
    std::vector<size_t> perGroup(mesh.groups.size());
    for (const Mesh::Triangle& t : mesh.triangles) {
        // This test must come before the count below it, which uses the group as an index. fail
        // throws, so the loop does not go on past a bad triangle.
        if (t.group >= mesh.groups.size())
            fail("a triangle without a group");
        if (++perGroup[t.group] > ZAV_MS3D_MAX_GROUP_TRIANGLES)
            fail("a group holds too many triangles");
    }
    // A name must be shorter than NAME_LEN to leave room for its closing zero. An empty parent
    // marks a root; any other parent must name a joint of this mesh.
    for (const Mesh::Joint& j : mesh.joints)
        if (j.name.size() >= NAME_LEN || (!j.parent.empty() && mesh.FindJoint(j.parent) < 0))
            fail("a joint name is too long or its parent is missing");
}

void FillVertices(ZAV_Ms3d_model& model, const Mesh& mesh) {
    model.m_vertices = Ms3dRecords<ms3d_vertex_t>(mesh.vertices.size());
    model.m_numVertices = static_cast<uint16_t>(mesh.vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        ms3d_vertex_t& v = model.m_vertices[i];
        const Mesh::Vertex& source = mesh.vertices[i];
        v.position[0] = source.position.x;
        v.position[1] = source.position.y;
        v.position[2] = source.position.z;
        v.boneId = static_cast<int8_t>(source.joint);
        // A vertex follows one joint at most: the three further slots are marked unused with -1,
        // and the single joint gets the full weight of 100. An unbound vertex (joint -1) gets
        // weight 0.
        v.boneIds[0] = v.boneIds[1] = v.boneIds[2] = -1;
        v.weights[0] = source.joint >= 0 ? 100 : 0;
    }
}

// The format keeps normals and texture coordinates per triangle corner, while the mesh keeps
// coordinates per vertex and no normals, so both are copied out through the corner's vertex index.
void FillTriangles(ZAV_Ms3d_model& model, const Mesh& mesh) {
    const std::vector<Vec3> normals = VertexNormals(mesh);
    model.m_triangles = Ms3dRecords<ms3d_triangle_t>(mesh.triangles.size());
    model.m_numTriangles = static_cast<uint16_t>(mesh.triangles.size());
    for (size_t i = 0; i < mesh.triangles.size(); ++i) {
        ms3d_triangle_t& t = model.m_triangles[i];
        const Mesh::Triangle& source = mesh.triangles[i];
        for (int k = 0; k < 3; ++k) {
            const uint16_t index = source.index[k];
            t.vertexIndices[k] = index;
            t.vertexNormals[k][0] = normals[index].x;
            t.vertexNormals[k][1] = normals[index].y;
            t.vertexNormals[k][2] = normals[index].z;
            t.s[k] = mesh.vertices[index].u;
            t.t[k] = mesh.vertices[index].v;
        }
        t.smoothingGroup = 1;
        t.groupIndex = source.group;
    }
}

void FillGroups(ZAV_Ms3d_model& model, const Mesh& mesh) {
    model.m_groups = Ms3dRecords<ms3d_group_t>(mesh.groups.size());
    model.m_numGroups = static_cast<uint16_t>(mesh.groups.size());
    // Triangles are sorted into their groups first, because the size of a group's index array must
    // be known when it is allocated. The indices stay in mesh order within a group.
    std::vector<std::vector<uint16_t>> members(mesh.groups.size());
    for (size_t i = 0; i < mesh.triangles.size(); ++i)
        members[mesh.triangles[i].group].push_back(static_cast<uint16_t>(i));
    for (size_t g = 0; g < mesh.groups.size(); ++g) {
        ms3d_group_t& group = model.m_groups[g];
        group.name = Ms3dTextBlock(mesh.groups[g].name, NAME_LEN);
        group.materialIndex = mesh.groups[g].material;
        group.comment = Ms3dOptionalText(mesh.groups[g].comment);
        group.numTriangleIndices = static_cast<uint16_t>(members[g].size());
        group.triangleIndices = Ms3dRecords<uint16_t>(members[g].size());
        std::copy(members[g].begin(), members[g].end(), group.triangleIndices);
        // The group holds the model's address, so the model must stay where it is for as long as
        // its groups are used.
        group.model = &model;
    }
}

void FillMaterials(ZAV_Ms3d_model& model, const Mesh& mesh) {
    model.m_materials = Ms3dRecords<ms3d_material_t>(mesh.materials.size());
    model.m_numMaterials = static_cast<uint16_t>(mesh.materials.size());
    for (size_t i = 0; i < mesh.materials.size(); ++i) {
        ms3d_material_t& m = model.m_materials[i];
        const Mesh::Material& source = mesh.materials[i];
        m.name = Ms3dTextBlock(source.name, NAME_LEN);
        for (int c = 0; c < 3; ++c) {
            // The mesh has a single colour per material; the ambient colour is derived as half of
            // it, so diffuse 0.8 gives ambient 0.4.
            m.ambient[c] = 0.5f * source.diffuse[c];
            m.diffuse[c] = source.diffuse[c];
            m.specular[c] = source.specular;
        }
        // The same value goes into the fourth component of the four colours and into the
        // transparency field, so they agree. 1 is opaque: RenderScene drops materials below 0.5.
        m.ambient[3] = m.diffuse[3] = m.specular[3] = m.emissive[3] = source.transparency;
        m.shininess = source.shininess;
        m.transparency = source.transparency;
        m.tex = Ms3dOptionalText(source.texture);
        m.comment = Ms3dOptionalText(source.comment);
    }
}

void FillJoints(ZAV_Ms3d_model& model, const Mesh& mesh) {
    model.m_joints = Ms3dRecords<ms3d_joint_t>(mesh.joints.size());
    model.m_numJoints = static_cast<uint16_t>(mesh.joints.size());
    for (size_t i = 0; i < mesh.joints.size(); ++i) {
        ms3d_joint_t& j = model.m_joints[i];
        const Mesh::Joint& source = mesh.joints[i];
        j.name = Ms3dTextBlock(source.name, NAME_LEN);
        j.parentName = Ms3dTextBlock(source.parent, NAME_LEN);
        j.position[0] = source.position.x;
        j.position[1] = source.position.y;
        j.position[2] = source.position.z;
        // The parent is stored both as a name and as an index. A root's empty parent name finds no
        // joint and gives -1.
        j.parent = mesh.FindJoint(source.parent);
        j.comment = Ms3dOptionalText(source.comment);
        j.color[0] = 1;
        j.color[1] = 0.8f;
    }
}

}  // namespace

// ---- the mesh ----------------------------------------------------------------------

int Mesh::AddMaterial(const std::string& name, const std::string& texture) {
    Material m;
    m.name = name;
    m.texture = texture;
    materials.push_back(m);
    return static_cast<int>(materials.size()) - 1;
}

// The index returned is what AddTriangle and the part builders take as their group. The material
// is an index from AddMaterial, or -1 for none.
int Mesh::AddGroup(const std::string& name, int material, const std::string& text) {
    groups.push_back({name, material, text});
    return static_cast<int>(groups.size()) - 1;
}

int Mesh::AddJoint(const std::string& name, const std::string& parent, Vec3 position, const std::string& text) {
    joints.push_back({name, parent, position, text});
    return static_cast<int>(joints.size()) - 1;
}

// A linear search in the order of adding: of two joints with the same name the first is found. -1
// means none, which JointPosition relies on to stop.
int Mesh::FindJoint(const std::string& name) const {
    for (size_t i = 0; i < joints.size(); ++i)
        if (joints[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// Joint positions are relative to the parent, so the position in the model is the sum up the
// chain: a joint at (0, 1, 0) under a root at (0, 2, 0) lies at (0, 3, 0). The walk ends at a
// parent that is not found, so the parents must not form a loop.
Vec3 Mesh::JointPosition(int joint) const {
    Vec3 p;
    for (int j = joint; j >= 0; j = FindJoint(joints[j].parent))
        p = p + joints[j].position;
    return p;
}

uint16_t Mesh::AddVertex(Vec3 p, float u, float v) {
    // Tested before the push, so a returned index is always below MAX_VERTICES and a full mesh is
    // left unchanged.
    if (vertices.size() >= MAX_VERTICES)
        throw std::runtime_error("mesh: too many vertices");
    // A new vertex belongs to no joint (-1) until BindFrom gives it one.
    vertices.push_back({p, u, v, -1});
    return static_cast<uint16_t>(vertices.size() - 1);
}

// The corners go counter-clockwise as seen from outside; the reverse order turns the derived
// normal inward. The group is narrowed to a byte and is not checked until CheckLimits.
void Mesh::AddTriangle(int group, uint16_t a, uint16_t b, uint16_t c) {
    triangles.push_back({{a, b, c}, static_cast<uint8_t>(group)});
}

void Mesh::Bounds(Vec3& lo, Vec3& hi) const {
    // Starting from the first vertex rather than the origin keeps the box tight for a mesh that
    // lies away from it. An empty mesh gives the default Vec3 for both corners.
    lo = hi = vertices.empty() ? Vec3() : vertices[0].position;
    for (const Vertex& v : vertices) {
        lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
        hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
    }
}

// ---- parts ---------------------------------------------------------------------------

void AddHexahedron(Mesh& mesh, int group, const Vec3 (&c)[8], UvRect uv) {
    // Per face its four corners, counter-clockwise seen from outside.
    static const int faces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                    {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    // The corner numbers are bit patterns: 1 is the +x side, 2 the +y side and 4 the +z side. Each
    // face gets four vertices of its own, 24 in all, so that the edges stay sharp and each face
    // shows the whole uv rectangle.
    for (const auto& face : faces) {
        const uint16_t a = mesh.AddVertex(c[face[0]], uv.U(0), uv.V(1));
        const uint16_t b = mesh.AddVertex(c[face[1]], uv.U(1), uv.V(1));
        const uint16_t d = mesh.AddVertex(c[face[2]], uv.U(1), uv.V(0));
        const uint16_t e = mesh.AddVertex(c[face[3]], uv.U(0), uv.V(0));
        mesh.AddQuad(group, a, b, d, e);
    }
}

void AddBox(Mesh& mesh, int group, Vec3 lo, Vec3 hi, UvRect uv) {
    Vec3 corners[8];
    // The bits of i choose the sides as AddHexahedron expects: corner 5 (binary 101) is hi.x,
    // lo.y, hi.z. lo must lie below hi on each axis, as swapping one axis would turn the box
    // inside out.
    for (int i = 0; i < 8; ++i)
        corners[i] = {i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
    AddHexahedron(mesh, group, corners, uv);
}

// A tube from a (radius ra) to b (radius rb); a radius of 0 makes that end a cone's tip. a and b
// must differ, since their difference gives the axis, and a solid needs at least 3 slices.
void AddCylinder(Mesh& mesh, int group, Vec3 a, Vec3 b, float ra, float rb, int slices, UvRect uv, bool caps) {
    const Vec3 axis = Normalise(b - a);
    // The helper must not be near parallel to the axis, or the cross product below would shrink to
    // nothing. Within about 26 degrees of the vertical (cosine 0.9) x is used instead of y.
    const Vec3 helper = std::fabs(axis.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    const Vec3 side = Normalise(Cross(axis, helper));
    // side, other and axis form a right-handed set, so ring(i) runs counter-clockwise seen from
    // b's end. The corner orders of the wall and the caps depend on this.
    const Vec3 other = Cross(axis, side);
    auto ring = [&](int i) {
        const float angle = 2 * kPi * static_cast<float>(i) / static_cast<float>(slices);
        return side * std::cos(angle) + other * std::sin(angle);
    };
    const uint16_t first = static_cast<uint16_t>(mesh.vertices.size());
    // One column more than there are slices: the last lies on the first but has u = 1, where
    // sharing the first would run the picture backwards across the last slice. Ends a and b
    // alternate, so p + 2 is the next vertex along the same end.
    for (int i = 0; i <= slices; ++i) {
        const float s = static_cast<float>(i) / static_cast<float>(slices);
        mesh.AddVertex(a + ring(i) * ra, uv.U(s), uv.V(1));
        mesh.AddVertex(b + ring(i) * rb, uv.U(s), uv.V(0));
    }
    for (int i = 0; i < slices; ++i) {
        const uint16_t p = static_cast<uint16_t>(first + 2 * i);
        mesh.AddQuad(group, p, static_cast<uint16_t>(p + 2), static_cast<uint16_t>(p + 3), static_cast<uint16_t>(p + 1));
    }
    if (!caps)
        return;
    // The caps get their own vertices, so the edge between wall and cap stays sharp instead of
    // being smoothed over. The picture's inscribed disc is laid on the cap.
    for (int end = 0; end < 2; ++end) {
        const Vec3 centre = end ? b : a;
        const float r = end ? rb : ra;
        if (r <= 0)
            continue;
        const uint16_t middle = mesh.AddVertex(centre, uv.U(0.5f), uv.V(0.5f));
        const uint16_t rim = static_cast<uint16_t>(mesh.vertices.size());
        for (int i = 0; i < slices; ++i) {
            const Vec3 d = ring(i);
            mesh.AddVertex(centre + d * r, uv.U(0.5f + 0.5f * Dot(d, side)), uv.V(0.5f + 0.5f * Dot(d, other)));
        }
        for (int i = 0; i < slices; ++i) {
            // A cap's rim has no doubled seam vertex, so the last slice wraps round: with 8
            // slices, i = 7 joins vertices 7 and 0.
            const uint16_t p = static_cast<uint16_t>(rim + i), q = static_cast<uint16_t>(rim + (i + 1) % slices);
            // The ring turns the same way at both ends, so the fan at a is reversed to face away
            // from the body.
            if (end)
                mesh.AddTriangle(group, middle, p, q);
            else
                mesh.AddTriangle(group, middle, q, p);
        }
    }
}

// A grid over latitude and longitude, row 0 at the +y pole with v = 0. The normals come from the
// faces later, so unequal radii need no correction here.
void AddEllipsoid(Mesh& mesh, int group, Vec3 centre, Vec3 radii, int slices, int stacks, UvRect uv) {
    const uint16_t first = static_cast<uint16_t>(mesh.vertices.size());
    for (int j = 0; j <= stacks; ++j) {
        const float t = static_cast<float>(j) / static_cast<float>(stacks);
        const float polar = kPi * t;
        for (int i = 0; i <= slices; ++i) {
            const float s = static_cast<float>(i) / static_cast<float>(slices);
            const float azimuth = 2 * kPi * s;
            const Vec3 d(std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth));
            mesh.AddVertex(centre + Vec3(d.x * radii.x, d.y * radii.y, d.z * radii.z), uv.U(s), uv.V(t));
        }
    }
    const int row = slices + 1;
    for (int j = 0; j < stacks; ++j)
        for (int i = 0; i < slices; ++i) {
            // A row holds slices + 1 vertices because of the doubled seam: with 8 slices, stack 1
            // and slice 2 start at first + 11. In the first and last stacks one edge of the quad
            // shrinks to the pole, leaving one useful triangle.
            const uint16_t p = static_cast<uint16_t>(first + j * row + i);
            mesh.AddQuad(group, p, static_cast<uint16_t>(p + 1), static_cast<uint16_t>(p + row + 1),
                         static_cast<uint16_t>(p + row));
        }
}

// A skin stretched over cross-sections along z. The sections must come in order of growing z, or
// the walls and caps would face inward. Fewer than two add nothing.
void AddLoft(Mesh& mesh, int group, const std::vector<Section>& sections, int around, UvRect uv) {
    if (sections.size() < 2)
        return;
    const float length = sections.back().z - sections.front().z;
    const uint16_t first = static_cast<uint16_t>(mesh.vertices.size());
    // v = 0 at the bottom, then the +x side, the top and the -x side.
    for (const Section& s : sections) {
        // Measured by z and not by the section's number, so the texture is not stretched where
        // sections lie far apart. A loft without length takes 0 throughout rather than divide by
        // zero.
        const float along = length != 0 ? (s.z - sections.front().z) / length : 0;
        for (int i = 0; i <= around; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(around);
            const float angle = 2 * kPi * t;
            const float c = std::sin(angle), d = -std::cos(angle);
            // The exponent shapes the section: n = 2 gives an ellipse, a larger n a squarer
            // outline. At 45 degrees the sine 0.707 stays 0.707 for n = 2 and becomes 0.841 for n
            // = 4.
            const float e = 2.0f / s.n;
            // The power is taken of the absolute value and the sign put back, because a negative
            // base with a fractional exponent gives NaN.
            const float x = s.w * std::copysign(std::pow(std::fabs(c), e), c);
            const float k = std::copysign(std::pow(std::fabs(d), e), d);
            // The upper and lower halves have heights of their own, so the section's centre need
            // not be midway between its top and bottom.
            const float y = k * (k > 0 ? s.h_top : s.h_bottom);
            mesh.AddVertex({s.x + x, s.y + y, s.z}, uv.U(along), uv.V(t));
        }
    }
    const int row = around + 1;
    for (size_t j = 0; j + 1 < sections.size(); ++j)
        for (int i = 0; i < around; ++i) {
            const uint16_t p = static_cast<uint16_t>(first + j * row + i);
            mesh.AddQuad(group, p, static_cast<uint16_t>(p + 1), static_cast<uint16_t>(p + row + 1),
                         static_cast<uint16_t>(p + row));
        }
    // End caps: a fan from each end's centre (points at the ends need none).
    for (int end = 0; end < 2; ++end) {
        const Section& s = end ? sections.back() : sections.front();
        if (s.w <= 0.001f && s.h_top + s.h_bottom <= 0.002f)
            continue;
        const uint16_t middle = mesh.AddVertex({s.x, s.y, s.z}, uv.U(end ? 1.0f : 0.0f), uv.V(0.5f));
        // The cap reuses the end section's vertices, so its shading blends into the walls, unlike
        // a cylinder's. That ring includes the doubled seam vertex, so p + 1 needs no wrapping.
        const uint16_t ringStart = end ? static_cast<uint16_t>(first + (sections.size() - 1) * row) : first;
        for (int i = 0; i < around; ++i) {
            const uint16_t p = static_cast<uint16_t>(ringStart + i), q = static_cast<uint16_t>(p + 1);
            if (end)
                mesh.AddTriangle(group, middle, p, q);
            else
                mesh.AddTriangle(group, middle, q, p);
        }
    }
}

// The outline is a list of (y, z) points, pushed along x from x0 to x1; x0 must be the smaller for
// the faces to turn outward. Either direction round the outline will do.
void AddExtrusion(Mesh& mesh, int group, const std::vector<std::pair<float, float>>& given, float x0, float x1,
                  UvRect uv) {
    // Counter-clockwise in (y, z), so the faces below turn outward.
    std::vector<std::pair<float, float>> outline = given;
    // The shoelace sum: positive for counter-clockwise, negative for clockwise. The unit square
    // (0,0), (1,0), (1,1), (0,1) gives 2, twice its area.
    float twiceArea = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        const auto& p = outline[i];
        const auto& q = outline[(i + 1) % outline.size()];
        twiceArea += p.first * q.second - p.second * q.first;
    }
    if (twiceArea < 0)
        std::reverse(outline.begin(), outline.end());
    const size_t n = outline.size();
    if (n < 3)
        return;
    float ymin = outline[0].first, ymax = ymin, zmin = outline[0].second, zmax = zmin;
    // The centre is the mean of the outline's points. The fans below join it to each edge, so
    // every edge must be visible from it: a convex outline always fits, a deeply notched one may
    // not.
    float cy = 0, cz = 0;
    for (const auto& p : outline) {
        ymin = std::min(ymin, p.first);
        ymax = std::max(ymax, p.first);
        zmin = std::min(zmin, p.second);
        zmax = std::max(zmax, p.second);
        cy += p.first / static_cast<float>(n);
        cz += p.second / static_cast<float>(n);
    }
    // z runs across the picture and y up it, with the highest point at v = 0. An outline with no
    // extent in one direction takes 0 there instead of dividing by zero. Both flat faces use this
    // mapping, so one shows the picture mirrored.
    auto su = [&](float z) { return uv.U(zmax > zmin ? (z - zmin) / (zmax - zmin) : 0); };
    auto sv = [&](float y) { return uv.V(ymax > ymin ? 1 - (y - ymin) / (ymax - ymin) : 0); };
    // The two flat faces, fans about the centroid; +x side counter-clockwise from +x.
    for (int side = 0; side < 2; ++side) {
        const float x = side ? x1 : x0;
        const uint16_t middle = mesh.AddVertex({x, cy, cz}, su(cz), sv(cy));
        const uint16_t rim = static_cast<uint16_t>(mesh.vertices.size());
        for (const auto& p : outline)
            mesh.AddVertex({x, p.first, p.second}, su(p.second), sv(p.first));
        for (size_t i = 0; i < n; ++i) {
            const uint16_t p = static_cast<uint16_t>(rim + i), q = static_cast<uint16_t>(rim + (i + 1) % n);
            if (side)
                mesh.AddTriangle(group, middle, p, q);
            else
                mesh.AddTriangle(group, middle, q, p);
        }
    }
    // The rim, one flat quad per edge.
    for (size_t i = 0; i < n; ++i) {
        const auto& p = outline[i];
        const auto& q = outline[(i + 1) % n];
        // Four new vertices per edge keep the rim's corners sharp. Texture coordinates ignore x,
        // so the colours along the outline are drawn out straight across the thickness.
        const uint16_t a = mesh.AddVertex({x0, p.first, p.second}, su(p.second), sv(p.first));
        const uint16_t b = mesh.AddVertex({x0, q.first, q.second}, su(q.second), sv(q.first));
        const uint16_t c = mesh.AddVertex({x1, q.first, q.second}, su(q.second), sv(q.first));
        const uint16_t d = mesh.AddVertex({x1, p.first, p.second}, su(p.second), sv(p.first));
        mesh.AddQuad(group, a, b, c, d);
    }
}

// Turns the vertices from `first` on about the origin, yaw round y and then pitch round x, both in
// radians, and moves them last. A yaw of 90 degrees takes +x to -z; a pitch of 90 degrees takes +y
// to +z. `first` is the vertex count from before the part was added.
void TransformFrom(Mesh& mesh, size_t first, float yaw, float pitch, Vec3 offset) {
    const float cy = std::cos(yaw), sy = std::sin(yaw), cp = std::cos(pitch), sp = std::sin(pitch);
    for (size_t i = first; i < mesh.vertices.size(); ++i) {
        Vec3& p = mesh.vertices[i].position;
        const Vec3 a(p.x * cy + p.z * sy, p.y, -p.x * sy + p.z * cy);
        const Vec3 b(a.x, a.y * cp - a.z * sp, a.y * sp + a.z * cp);
        p = b + offset;
    }
}

// Binds all vertices from `first` to the end, replacing earlier bindings, so a part is bound
// before the next joint's part is added, or later calls must follow in rising order.
void BindFrom(Mesh& mesh, size_t first, int joint) {
    for (size_t i = first; i < mesh.vertices.size(); ++i)
        mesh.vertices[i].joint = joint;
}

char* Ms3dTextBlock(const std::string& text, size_t size) {
    // At least `size` zeroed bytes, so the text is padded and closed with a zero. Text too long
    // for the field is cut to size - 1 characters: "rotor" with size 4 gives "rot". The block
    // comes from calloc and must be released with free.
    char* block = static_cast<char*>(calloc(std::max(size, text.size() + 1), 1));
    if (!block)
        throw std::runtime_error("out of memory");
    memcpy(block, text.data(), std::min(text.size(), size - 1));
    return block;
}

char* Ms3dOptionalText(const std::string& text) {
    return text.empty() ? nullptr : Ms3dTextBlock(text, text.size() + 1);
}

// Sets the fields that are alike for generated models, overwriting what the caller put there, and
// makes the folder before saving. A failed save returns false, while a folder that cannot be made
// throws.
bool SaveGeneratedModel(ZAV_Ms3d_model& model, const std::string& path) {
    model.m_currentFrame = 1;
    model.m_commentsSubVersion = 1;
    model.m_vertexExtraSubVersion = 2;
    model.m_jointExtraSubVersion = 1;
    model.m_modelExtraSubVersion = 1;
    model.m_jointSize = 1;
    model.m_alphaRef = 0.5f;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    return model.Save(path.c_str());
}

void SaveMs3d(const Mesh& mesh, const std::string& path) {
    // First, so that a mesh over the limits throws before the model is filled or a file touched.
    // The Fill functions read the mesh alone and do not depend on each other's order.
    CheckLimits(mesh, path);
    ZAV_Ms3d_model model;
    FillVertices(model, mesh);
    FillTriangles(model, mesh);
    FillGroups(model, mesh);
    FillMaterials(model, mesh);
    FillJoints(model, mesh);
    model.m_comment = Ms3dOptionalText(mesh.comment);
    model.m_animationFps = 24;
    model.m_totalFrames = 0;
    model.m_transparencyMode = TRANSPARENCY_MODE_SIMPLE;
    if (!SaveGeneratedModel(model, path))
        throw std::runtime_error("cannot write " + path);
}

void SaveMs3d(const Context& context, const std::string& relative, const Mesh& mesh) {
    SaveMs3d(mesh, OutputPath(context, relative));
}

// ---- software rendering ----------------------------------------------------------------

namespace {

// A vertex after projection. 1 / depth is kept because it varies linearly across the screen, which
// depth itself does not; the normal is in world space.
struct Projected {
    float sx, sy, invZ;  // screen position and 1 / depth
    Vec3 normal;
    float u, v;
};

// The enlarged picture, one entry per sample, rows from the top; rgb holds three floats per
// sample.
struct Target {
    int w, h;
    std::vector<float> depth;  // 1 / z of the nearest surface, 0 empty
    std::vector<float> rgb;
};

// Repeats the texture: 1.25 and -0.75 both give 0.25. A tiny negative number can round up to
// exactly 1, which is why Sample limits the texel index.
float Wrap(float x) { return x - std::floor(x); }

// Reads the nearest texel, unfiltered. A texture replaces the material's colour rather than being
// tinted by it; without a texture or a material the surface is light grey.
Vec3 Sample(const Image* texture, const Mesh::Material* material, float u, float v) {
    if (!texture || texture->w == 0)
        return material ? Vec3(material->diffuse[0], material->diffuse[1], material->diffuse[2]) : Vec3(0.7f, 0.7f, 0.7f);
    const int x = std::min(texture->w - 1, static_cast<int>(Wrap(u) * static_cast<float>(texture->w)));
    const int y = std::min(texture->h - 1, static_cast<int>(Wrap(v) * static_cast<float>(texture->h)));
    const uint8_t* p = texture->at(x, y);
    if (texture->c < 3)
        return Vec3(p[0], p[0], p[0]) * (1.0f / 255);
    return Vec3(p[0], p[1], p[2]) * (1.0f / 255);
}

void DrawTriangle(Target& target, const Projected (&p)[3], const Image* texture, const Mesh::Material* material,
                  Vec3 light) {
    // Twice the signed area. Dividing the edge terms below by it cancels the sign, so triangles
    // are drawn whichever way they face.
    const float area = (p[1].sx - p[0].sx) * (p[2].sy - p[0].sy) - (p[2].sx - p[0].sx) * (p[1].sy - p[0].sy);
    if (std::fabs(area) < 1e-8f)
        return;
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({p[0].sx, p[1].sx, p[2].sx}))));
    const int x1 = std::min(target.w - 1, static_cast<int>(std::ceil(std::max({p[0].sx, p[1].sx, p[2].sx}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({p[0].sy, p[1].sy, p[2].sy}))));
    const int y1 = std::min(target.h - 1, static_cast<int>(std::ceil(std::max({p[0].sy, p[1].sy, p[2].sy}))));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            float b[3];
            for (int k = 0; k < 3; ++k) {
                const Projected& a = p[(k + 1) % 3];
                const Projected& c = p[(k + 2) % 3];
                // The weight of corner k, 1 at that corner and 0 on the opposite edge. For (0,0),
                // (4,0), (0,4) the area term is 16, and the sample at (1.5, 1.5) gets 0.25, 0.375,
                // 0.375.
                b[k] = ((c.sx - a.sx) * (py - a.sy) - (px - a.sx) * (c.sy - a.sy)) / area;
            }
            if (b[0] < 0 || b[1] < 0 || b[2] < 0)
                continue;
            const float invZ = b[0] * p[0].invZ + b[1] * p[1].invZ + b[2] * p[2].invZ;
            const size_t at = static_cast<size_t>(y) * target.w + x;
            // A larger 1 / depth is nearer. Empty samples hold 0 and lose to any surface; at equal
            // depth the one drawn first stays.
            if (invZ <= target.depth[at])
                continue;
            target.depth[at] = invZ;
            // Perspective-correct attributes.
            float w[3];
            // Screen weights are corrected for depth. Halfway between corners at depths 1 and 4,
            // invZ is 0.625 and the weights become 0.8 and 0.2, so the nearer corner counts for
            // more.
            for (int k = 0; k < 3; ++k)
                w[k] = b[k] * p[k].invZ / invZ;
            const float u = w[0] * p[0].u + w[1] * p[1].u + w[2] * p[2].u;
            const float v = w[0] * p[0].v + w[1] * p[1].v + w[2] * p[2].v;
            const Vec3 n = Normalise(p[0].normal * w[0] + p[1].normal * w[1] + p[2].normal * w[2]);
            const Vec3 albedo = Sample(texture, material, u, v);
            // The absolute value lights both sides alike, in keeping with back faces being drawn.
            // Shade then runs from 0.38 edge-on to 1 facing the light.
            const float diffuse = std::fabs(Dot(n, light));
            const float shade = 0.38f + 0.62f * diffuse;
            const float sky = 0.08f * (0.5f + 0.5f * n.y);
            target.rgb[at * 3 + 0] = std::min(1.0f, albedo.x * shade + sky);
            target.rgb[at * 3 + 1] = std::min(1.0f, albedo.y * shade + sky);
            target.rgb[at * 3 + 2] = std::min(1.0f, albedo.z * shade + sky * 1.2f);
        }
}

}  // namespace

// Draws at `samples` times the size each way and averages down, so samples must be at least 1.
// fovY is the full vertical angle in radians. The view must not be straight up or down, as `right`
// comes from a cross product with the y axis.
Image RenderScene(const std::vector<RenderItem>& items, const Camera& camera, int w, int h, Vec3 light, int samples) {
    Target target{w * samples, h * samples, {}, {}};
    target.depth.assign(static_cast<size_t>(target.w) * target.h, 0.0f);
    target.rgb.assign(static_cast<size_t>(target.w) * target.h * 3, 0.0f);
    const Vec3 forward = Normalise(camera.target - camera.eye);
    const Vec3 right = Normalise(Cross(forward, Vec3(0, 1, 0)));
    const Vec3 up = Cross(right, forward);
    // Samples per unit of slope: a 90-degree view on a target 600 rows high gives 300.
    const float focal = 0.5f * static_cast<float>(target.h) / std::tan(camera.fovY / 2);
    light = Normalise(light);

    for (const RenderItem& item : items) {
        const Mesh& mesh = *item.mesh;
        const std::vector<Vec3> normals = VertexNormals(mesh);
        const float c = std::cos(item.yaw), s = std::sin(item.yaw);
        auto turn = [&](Vec3 p) { return Vec3(p.x * c + p.z * s, p.y, -p.x * s + p.z * c); };
        std::vector<Projected> projected(mesh.vertices.size());
        std::vector<bool> visible(mesh.vertices.size());
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            // Scale, then yaw, then offset, with yaw turning as in TransformFrom. Normals are
            // turned only.
            const Vec3 world = turn(mesh.vertices[i].position * item.scale) + item.offset;
            const Vec3 d = world - camera.eye;
            const float z = Dot(d, forward);
            // Points nearer than 0.05 or behind the eye cannot be projected sensibly. A triangle
            // with one such corner is dropped whole below, not clipped.
            visible[i] = z > 0.05f;
            const float invZ = visible[i] ? 1.0f / z : 0;
            projected[i] = {0.5f * static_cast<float>(target.w) + Dot(d, right) * focal * invZ,
                            0.5f * static_cast<float>(target.h) - Dot(d, up) * focal * invZ, invZ,
                            turn(normals[i]), mesh.vertices[i].u, mesh.vertices[i].v};
        }
        for (const Mesh::Triangle& t : mesh.triangles) {
            if (!visible[t.index[0]] || !visible[t.index[1]] || !visible[t.index[2]])
                continue;
            const int material = mesh.groups[t.group].material;
            const Mesh::Material* m =
                material >= 0 && material < static_cast<int>(mesh.materials.size()) ? &mesh.materials[material] : nullptr;
            // There is no blending: a material at 0.4 is left out entirely and one at 0.6 is drawn
            // as solid.
            if (m && m->transparency < 0.5f)
                continue;
            const Projected corners[3] = {projected[t.index[0]], projected[t.index[1]], projected[t.index[2]]};
            DrawTriangle(target, corners, item.texture, m, light);
        }
    }

    Image out(w, h, 4);
    const float n = static_cast<float>(samples * samples);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float sum[4] = {};
            for (int j = 0; j < samples; ++j)
                for (int i = 0; i < samples; ++i) {
                    const size_t at = static_cast<size_t>(y * samples + j) * target.w + (x * samples + i);
                    if (target.depth[at] <= 0)
                        continue;
                    for (int k = 0; k < 3; ++k)
                        sum[k] += target.rgb[at * 3 + k];
                    sum[3] += 1;
                }
            uint8_t* px = out.at(x, y);
            // Colour is averaged over the covered samples alone, so the empty background does not
            // darken edges; coverage goes into alpha instead. With 3 of 4 samples covered the
            // colour is the sum over 3 and alpha is 191.
            for (int k = 0; k < 3; ++k)
                px[k] = static_cast<uint8_t>(std::lround(255.0f * (sum[3] > 0 ? sum[k] / sum[3] : 0)));
            px[3] = static_cast<uint8_t>(std::lround(255.0f * sum[3] / n));
        }
    return out;
}

}  // namespace datagen
