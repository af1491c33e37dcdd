// Geometry of the generated models: a mesh built in code from boxes,
// cylinders, lofted bodies and extrusions, with UVs into a texture atlas,
// groups with materials, joints with comments, smooth normals where a part is
// round, written with the engine's MS3D writer; and a small software
// rasteriser that renders meshes into pictures (menu previews, billboards).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "datagen.h"
#include "image.h"

class ZAV_Ms3d_model;

namespace datagen {

struct Vec3 {
    float x = 0, y = 0, z = 0;
    Vec3() = default;
    Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
};
inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
inline Vec3 Normalise(Vec3 a) {
    const float l = Length(a);
    return l > 0 ? a * (1.0f / l) : Vec3(0, 1, 0);
}

// A rectangle of the texture atlas a part's UVs are spread over (0..1, v down).
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    float U(float s) const { return u0 + (u1 - u0) * s; }
    float V(float t) const { return v0 + (v1 - v0) * t; }
};
// A UvRect in texels of a square texture `size` across, for painting what a
// part maps onto.
struct TexelArea {
    float x0, y0, x1, y1;
    float X(float s) const { return x0 + (x1 - x0) * s; }
    float Y(float t) const { return y0 + (y1 - y0) * t; }
};
inline TexelArea TexelsOf(const UvRect& uv, int size) {
    return {uv.u0 * size, uv.v0 * size, uv.u1 * size, uv.v1 * size};
}

struct Mesh {
    struct Vertex {
        Vec3 position;
        float u = 0, v = 0;
        int joint = -1;
    };
    struct Triangle {
        uint16_t index[3];
        uint8_t group;
    };
    struct Group {
        std::string name;
        int material = -1;
        std::string comment;
    };
    struct Material {
        std::string name;
        std::string texture;
        float diffuse[4] = {0.8f, 0.8f, 0.8f, 1};
        float specular = 0.2f;
        float shininess = 16;
        float transparency = 1;
        std::string comment;
    };
    struct Joint {
        std::string name;
        std::string parent;  // empty for a root
        Vec3 position;       // offset from the parent (from the origin for a root)
        std::string comment;
    };

    std::vector<Vertex> vertices;
    std::vector<Triangle> triangles;
    std::vector<Group> groups;
    std::vector<Material> materials;
    std::vector<Joint> joints;
    std::string comment;  // the model comment

    int AddMaterial(const std::string& name, const std::string& texture);
    // A new group drawing with `material`; later parts go into it.
    int AddGroup(const std::string& name, int material, const std::string& comment = "");
    int AddJoint(const std::string& name, const std::string& parent, Vec3 position, const std::string& comment = "");
    int FindJoint(const std::string& name) const;
    // The joint's position in model space (its offsets summed up the chain).
    Vec3 JointPosition(int joint) const;

    uint16_t AddVertex(Vec3 p, float u, float v);
    void AddTriangle(int group, uint16_t a, uint16_t b, uint16_t c);
    void AddQuad(int group, uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
        AddTriangle(group, a, b, c);
        AddTriangle(group, a, c, d);
    }

    // The box's lowest and highest corner, as seen in the model.
    void Bounds(Vec3& lo, Vec3& hi) const;
};

// ---- parts -----------------------------------------------------------------
// Every part adds its own vertices, so its normals never blend with another
// part's; inside a part, shared vertices make the surface smooth and split
// vertices keep creases sharp. Triangles are wound counter-clockwise seen from
// outside.

// A box with flat faces, the atlas rectangle repeated on every face.
void AddBox(Mesh& mesh, int group, Vec3 lo, Vec3 hi, UvRect uv);
// A box whose eight corners are given (the order of AddBox's corner bits: x 1, y 2, z 4).
void AddHexahedron(Mesh& mesh, int group, const Vec3 (&corners)[8], UvRect uv);
// A tube from a (radius ra) to b (radius rb), smooth round its side, closed by
// flat caps when asked; `slices` round.
void AddCylinder(Mesh& mesh, int group, Vec3 a, Vec3 b, float ra, float rb, int slices, UvRect uv, bool caps = true);
// An ellipsoid of the given radii about centre, smooth.
void AddEllipsoid(Mesh& mesh, int group, Vec3 centre, Vec3 radii, int slices, int stacks, UvRect uv);

// One cross-section of a lofted body along z: a super-ellipse centred at
// (x, y) with half-width w, half-height h and exponent n (2 an ellipse,
// higher tends to a rounded box); h_top / h_bottom split the height when the
// section is not symmetric.
struct Section {
    float z;
    float x, y;
    float w, h_top, h_bottom;
    float n = 2.5f;
};
// A smooth body through the sections (in order of z), closed at both ends.
// The atlas u runs along the body from the first section to the last, v round
// it: 0 at the bottom, 0.25 the +x side, 0.5 the top, 0.75 the -x side.
void AddLoft(Mesh& mesh, int group, const std::vector<Section>& sections, int around, UvRect uv);
// A flat outline (points (y, z) in the y-z plane, in either winding,
// convex or star-shaped about its first point's centroid) extruded along x
// from x0 to x1: fins, blades, plates.
void AddExtrusion(Mesh& mesh, int group, const std::vector<std::pair<float, float>>& outline, float x0, float x1,
                  UvRect uv);

// Moves the vertices from index `first` on: rotation about the y axis by yaw
// (radians), then about x by pitch, then by offset.
void TransformFrom(Mesh& mesh, size_t first, float yaw, float pitch, Vec3 offset);
// Binds the vertices from index `first` on to a joint.
void BindFrom(Mesh& mesh, size_t first, int joint);

// Writes the mesh as an MS3D model through the engine's writer (smooth corner
// normals from the shared vertices). Throws when the mesh breaks the format's
// limits or the file cannot be written.
void SaveMs3d(const Mesh& mesh, const std::string& path);
void SaveMs3d(const Context& context, const std::string& relative, const Mesh& mesh);

// ---- writing through the engine's model ----------------------------------------
// Shared by the builders of this file, rig_mesh.h and world_mesh.h.

// A zeroed block of at least `size` bytes holding the text cut to size - 1
// bytes (names are 32-byte blocks), from the C heap as the model frees it.
char* Ms3dTextBlock(const std::string& text, size_t size);
// The whole text on the C heap, or null for an empty one (no comment).
char* Ms3dOptionalText(const std::string& text);
// Zeroed records from the C heap; none for a count of 0 (the model releases
// no array whose count is 0).
template <typename T>
T* Ms3dRecords(size_t count) {
    if (count == 0)
        return nullptr;
    T* records = static_cast<T*>(calloc(count, sizeof(T)));
    if (!records)
        throw std::runtime_error("out of memory");
    return records;
}
// Sets the file-version fields every generated model carries (comments,
// extra vertex, joint and model data), makes the file's folder and writes
// the model; false when the writer fails.
bool SaveGeneratedModel(ZAV_Ms3d_model& model, const std::string& path);

// ---- software rendering -------------------------------------------------------

// A mesh placed for a rendering, with its texture (RGB or RGBA; none draws the
// material's diffuse colour).
struct RenderItem {
    const Mesh* mesh;
    const Image* texture = nullptr;
    Vec3 offset;      // model origin in the scene
    float yaw = 0;    // turn about y, radians, before the offset
    float scale = 1;  // uniform, before the turn
};
struct Camera {
    Vec3 eye, target;
    float fovY = 0.6f;  // radians
};
// Renders into an RGBA picture of w x h over a transparent background, lit by
// a sun from `light` with soft ambient, depth-tested, `samples` x `samples`
// supersampled.
Image RenderScene(const std::vector<RenderItem>& items, const Camera& camera, int w, int h, Vec3 light,
                  int samples = 2);

}  // namespace datagen
