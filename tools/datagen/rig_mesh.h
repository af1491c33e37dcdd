// A model under construction for the people, traffic and tree stages: vertices
// bound to one joint each, triangles in groups with explicit smoothing ids,
// materials, joints with their keyframes (what mesh.h's Mesh has no room for)
// and comments; the vector maths and UV rectangles are mesh.h's. Save hands it to the engine's own MS3D writer, so
// the files are exactly what the game's reader expects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mesh.h"

namespace datagen {

struct RigKey {
    float frame;  // from 1 to the model's total frames
    float value[3];
};

struct RigJoint {
    std::string name;
    std::string parent;  // empty for a root
    Vec3 position;       // offset from the parent (from the origin for a root)
    Vec3 rotation;       // rest rotation, radians
    std::string comment;
    std::vector<RigKey> rotationKeys;
    std::vector<RigKey> positionKeys;
};

struct RigMaterial {
    std::string name;
    std::string texture;  // relative to the model's folder
    float diffuse[4] = {0.8f, 0.8f, 0.8f, 1};
    float ambient[4] = {0.4f, 0.4f, 0.4f, 1};
    float specular[4] = {0.1f, 0.1f, 0.1f, 1};
    float shininess = 8;
    std::string comment;
};

// One cross-section of a loft: a closed ring of `sides` points round `centre`
// in the plane of `across` and `up` (unit vectors), with the radii along each.
struct LoftRing {
    Vec3 centre;
    float radiusAcross, radiusUp;
    int joint;
    float v;  // texture row of the ring, 0..1 inside the loft's UvRect
};

class RigMesh {
public:
    int AddJoint(const RigJoint& joint);
    int AddMaterial(const RigMaterial& material);
    int AddGroup(const std::string& name, int material);
    int FindJoint(const std::string& name) const;

    int AddVertex(Vec3 p, int joint);
    // smooth 0: flat; corners of triangles with the same non-zero smooth id and
    // the same position share one averaged normal.
    void AddTriangle(int group, int a, int b, int c, const float uv[3][2], uint8_t smooth);
    // A quad a b c d (counter-clockwise seen from its front) as two triangles.
    void AddQuad(int group, int a, int b, int c, int d, const float uv[4][2], uint8_t smooth);

    // A tube through the rings along `axis` (unit), `sides` around; texture
    // u goes once round, v follows the rings. Closed with flat caps when asked.
    void AddLoft(int group, const std::vector<LoftRing>& rings, Vec3 axis, int sides, const UvRect& uv, bool capStart,
                 bool capEnd, uint8_t smooth);
    // An axis-aligned box, flat shaded, every face mapped to the whole rect.
    void AddBox(int group, Vec3 lo, Vec3 hi, int joint, const UvRect& uv);
    // A two-sided quad card (for leaves): corners p0 p1 p2 p3 with the rect.
    void AddCard(int group, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, int joint, const UvRect& uv);

    // Writes the file with the engine's MS3D writer, making its folder.
    // Throws std::runtime_error when the writer fails.
    void Save(const std::string& path) const;

    float fps = 24;
    int totalFrames = 0;
    std::string comment;  // the model comment, empty for none

    struct Vertex {
        Vec3 p;
        int joint;
    };
    struct Triangle {
        int v[3];
        float uv[3][2];
        int group;
        uint8_t smooth;
    };
    struct Group {
        std::string name;
        int material;
        std::vector<int> triangles;
    };
    std::vector<Vertex> vertices;
    std::vector<Triangle> triangles;
    std::vector<Group> groups;
    std::vector<RigMaterial> materials;
    std::vector<RigJoint> joints;

private:
    // Per triangle corner: the averaged normal of its smoothing id and position.
    std::vector<Vec3> CornerNormals() const;
};

}  // namespace datagen
