// A small software rasteriser for the generator: draws a RigMesh with its
// textures into a canvas under an orthographic camera, with a depth buffer,
// alpha-tested texels and one directional light. The tree billboards are
// drawn from the tree models with it, so they match the trees up close.
#pragma once

#include <vector>

#include "image.h"
#include "rig_mesh.h"

namespace datagen {

struct RasterView {
    float yaw = 0;    // degrees about y; 0 looks along -z at the model's front (+z)
    float pitch = 0;  // degrees; positive looks down on the model
    Vec3 centre;      // model point drawn at the canvas centre
    float scale = 1;  // texels per model unit
    float across = 1;  // texels per model unit across the canvas, as a share of scale
};

class Raster {
public:
    Raster(int width, int height);
    // Draws every triangle of the mesh; textures by material index (a missing
    // or null texture draws the material's diffuse colour). `positions`, when
    // given, replaces the mesh's vertex positions (a posed model).
    void Draw(const RigMesh& mesh, const std::vector<const Image*>& textures, const RasterView& view,
              const std::vector<Vec3>* positions = nullptr);
    const Canvas& Picture() const { return canvas_; }

private:
    Canvas canvas_;
    std::vector<float> depth_;
};

}  // namespace datagen
