// A small builder of the world's static models (buildings, props, the hangar,
// the base models): groups of boxes, cylinders, roofs, discs and spheres with
// their materials, joints and comments, written with the engine's MS3D writer.
// Texture coordinates follow the world size (texels repeat every `tile` units),
// so a wall of any length keeps its bricks the same size.
#pragma once

#include <string>
#include <vector>

#include "datagen.h"
#include "mesh.h"

namespace datagen {

// What a model covers seen from above, in its own axes.
struct FloorExtent {
    float x0, x1, z0, z1;
};

class WorldMesh {
public:
    // A material with a colour texture (a path beside the model, may be empty)
    // and its keyword comment (e.g. the normal map's "#TextureUnit4 ...").
    int AddMaterial(const std::string& name, const std::string& texture, const std::string& comment = "",
                    float emissive = 0);
    // Starts a group; the shapes that follow go into it.
    int AddGroup(const std::string& name, int material, const std::string& comment = "");
    // A joint at a rest position; parent by name, empty for a root joint.
    int AddJoint(const std::string& name, Vec3 position, const std::string& comment = "",
                 const std::string& parent = "");
    void SetComment(const std::string& comment) { comment_ = comment; }
    // The shapes that follow move with this joint (-1: with none).
    void BindToJoint(int joint) { bone_ = joint; }
    // A turn of the joint about the vertical, once round in `frames` frames
    // (keys every quarter turn): the model then plays it in a loop.
    void SpinJoint(int joint, int frames);
    // Texture repeat in world units for the shapes that follow (default 4).
    void SetTile(float tile) { tile_ = tile; }
    // Atlas strips: the texture is `count` horizontal strips; walls and sloped
    // roofs of the shapes that follow take strip `index`, its height spanning
    // y0..y1, and repeat along their length; flat tops take the strip's middle
    // line. A negative index goes back to plain repeating textures.
    void SetStrip(int index, int count, float y0, float y1);
    // The texture rectangle a Disc spans (default the whole texture).
    void SetDiscRect(float u0, float v0, float u1, float v1);

    // A quad p0 p1 p2 p3 counter-clockwise seen from its front, flat shaded.
    void Quad(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3);
    void Triangle(Vec3 p0, Vec3 p1, Vec3 p2);
    // A quad showing one whole picture: p0 at its bottom left (u 0, v 0), p2 at
    // its top right; for screens whose picture is a render target.
    void PictureQuad(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3);
    // An axis-aligned box; without a bottom face when it stands on the ground.
    void Box(Vec3 min, Vec3 max, bool bottom = false);
    // A box turned by `yaw` degrees about the vertical through its centre.
    void TurnedBox(Vec3 centre, Vec3 size, float yaw);
    // A gable roof over x0..x1, z0..z1 from the eaves at `eave` to the ridge
    // at `ridge`, the ridge running along x (or z with alongX false).
    void GableRoof(float x0, float x1, float z0, float z1, float eave, float ridge, bool alongX = true);
    // An upright cylinder (smooth sides), or a cone with top radius 0.
    void Cylinder(Vec3 base, float radius, float height, int segments, bool caps = true, float topRadius = -1);
    // A cylinder between two points (posts, beams, cables).
    void Beam(Vec3 a, Vec3 b, float radius, int segments = 6);
    // A flat disc facing up (or down).
    void Disc(Vec3 centre, float radius, int segments, bool up = true);
    // A UV sphere; inward for a sky dome seen from inside.
    void Sphere(Vec3 centre, float radius, int segments, int rings, bool inward = false);

    int NumTriangles() const { return int(triangles_.size()); }
    int NumGroups() const { return int(groups_.size()); }
    // The x and z range of every shape so far (all zero for an empty model).
    FloorExtent Extent() const;
    // Writes the model; throws std::runtime_error when it does not fit the format or cannot be written.
    void Save(const std::string& path) const;

private:
    struct Corner {
        Vec3 position, normal;
        float u, v;
    };
    struct Tri {
        Corner c[3];
        int group;
        int bone;
    };
    struct Material {
        std::string name, texture, comment;
        float emissive;
    };
    struct Group {
        std::string name, comment;
        int material;
    };
    struct Joint {
        std::string name, parent, comment;
        Vec3 position;
        int spinFrames = 0;  // 0: no keys
    };

    void AddTri(const Corner& a, const Corner& b, const Corner& c);
    // Texture coordinates of a point on a face with this normal (planar, by the dominant axis).
    void PlanarUv(Corner& corner) const;

    std::vector<Material> materials_;
    std::vector<Group> groups_;
    std::vector<Joint> joints_;
    std::vector<Tri> triangles_;
    std::string comment_;
    float tile_ = 4;
    int strip_ = -1, strips_ = 1;
    float stripY0_ = 0, stripY1_ = 1;
    float disc_[4] = {0, 0, 1, 1};
    int bone_ = -1;
};

// The path of a model's n-th level of detail, as the engine looks for it: "dir/name_lod<n>.ms3d".
std::string LodPath(const std::string& modelPath, int level);

}  // namespace datagen
