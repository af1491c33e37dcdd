/*
 * Draws mesh triangles into a colour canvas on the CPU. Each triangle is projected without
 * perspective, shaded once from its face normal, then walked pixel by pixel over its bounding box,
 * where barycentric weights blend depth and texture coordinates. The colour and depth buffers
 * belong to the object and Draw does not clear them, so several calls build up one picture with
 * correct overlap, and a fresh picture needs a new Raster.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace datagen {

Raster::Raster(int width, int height)
    : canvas_(width, height), depth_(size_t(width) * height, std::numeric_limits<float>::infinity()) {}

namespace {

// The texel under (u, v), v = 0 the top row, wrapping; RGBA 0..1.
void Sample(const Image& image, float u, float v, float out[4]) {
    // The second remainder brings negative coordinates into range: with w = 64 and u = -0.25,
    // floor gives -16, the first remainder leaves -16, and adding 64 gives column 48.
    const int x = ((static_cast<int>(std::floor(u * image.w)) % image.w) + image.w) % image.w;
    const int y = ((static_cast<int>(std::floor(v * image.h)) % image.h) + image.h) % image.h;
    const uint8_t* p = image.at(x, y);
    for (int i = 0; i < 4; ++i)
        out[i] = i < image.c ? p[i] / 255.0f : 1.0f;
    // One or two channels mean grey; with two, the second is alpha and must not stay in green.
    if (image.c < 3)
        out[1] = out[2] = out[0];
    if (image.c == 2)
        out[3] = p[1] / 255.0f;
}

}  // namespace

void Raster::Draw(const RigMesh& mesh, const std::vector<const Image*>& textures, const RasterView& view,
                  const std::vector<Vec3>* positions) {
    const float yaw = view.yaw * 3.14159265f / 180, pitch = view.pitch * 3.14159265f / 180;
    const float cy = std::cos(yaw), sy = std::sin(yaw), cp = std::cos(pitch), sp = std::sin(pitch);
    // Model to view: turn by the yaw, then tilt by the pitch; the viewer looks along -z.
    auto toView = [&](Vec3 p) {
        p = p - view.centre;
        const Vec3 turned{cy * p.x + sy * p.z, p.y, -sy * p.x + cy * p.z};
        return Vec3{turned.x, cp * turned.y - sp * turned.z, sp * turned.y + cp * turned.z};
    };
    // The light is fixed to the model, not the viewer, since the normals below come from unturned
    // positions; a new yaw brings other lit sides into view.
    const Vec3 light = Normalise({0.4f, 0.8f, 0.6f});
    std::vector<Vec3> rest;
    if (!positions)
        for (const RigMesh::Vertex& v : mesh.vertices)
            rest.push_back(v.p);
    const std::vector<Vec3>& at = positions ? *positions : rest;
    for (const RigMesh::Triangle& t : mesh.triangles) {
        Vec3 s[3];
        for (int k = 0; k < 3; ++k) {
            const Vec3 v = toView(at[t.v[k]]);
            // Rows grow downwards, so y is subtracted; z is negated so that a smaller depth is
            // nearer the viewer.
            s[k] = {canvas_.w * 0.5f + v.x * view.scale * view.across, canvas_.h * 0.5f - v.y * view.scale, -v.z};
        }
        const float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
        if (std::fabs(area) < 1e-9f)
            continue;
        // Both faces are drawn (leaf cards); the light takes the face towards the viewer.
        Vec3 normal = Normalise(Cross(at[t.v[1]] - at[t.v[0]], at[t.v[2]] - at[t.v[0]]));
        // With rows growing downwards, a triangle that runs counter-clockwise to the viewer has a
        // negative area; a positive one shows its back.
        if (area > 0)
            normal = normal * -1.0f;
        const float shade = 0.45f + 0.55f * std::max(0.0f, Dot(normal, light));
        const int material = mesh.groups[t.group].material;
        // The texture list may be shorter than the material list. A material of -1 has neither
        // texture nor diffuse colour and draws as shaded white.
        const Image* texture =
            material >= 0 && material < static_cast<int>(textures.size()) ? textures[material] : nullptr;
        const float* diffuse = material >= 0 ? mesh.materials[material].diffuse : nullptr;
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({s[0].x, s[1].x, s[2].x}))));
        const int x1 = std::min(canvas_.w - 1, static_cast<int>(std::ceil(std::max({s[0].x, s[1].x, s[2].x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({s[0].y, s[1].y, s[2].y}))));
        const int y1 = std::min(canvas_.h - 1, static_cast<int>(std::ceil(std::max({s[0].y, s[1].y, s[2].y}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                // Dividing by the signed area keeps the weights positive inside the triangle for
                // either winding.
                const float w0 = ((s[1].x - px) * (s[2].y - py) - (s[2].x - px) * (s[1].y - py)) / area;
                const float w1 = ((s[2].x - px) * (s[0].y - py) - (s[0].x - px) * (s[2].y - py)) / area;
                const float w2 = 1 - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0)
                    continue;
                const float z = w0 * s[0].z + w1 * s[1].z + w2 * s[2].z;
                float& depth = depth_[size_t(y) * canvas_.w + x];
                if (z >= depth)
                    continue;
                float texel[4] = {1, 1, 1, 1};
                if (texture)
                    Sample(*texture, w0 * t.uv[0][0] + w1 * t.uv[1][0] + w2 * t.uv[2][0],
                           w0 * t.uv[0][1] + w1 * t.uv[1][1] + w2 * t.uv[2][1], texel);
                else if (diffuse)
                    std::copy(diffuse, diffuse + 3, texel);
                if (texel[3] < 0.5f)  // the game's alpha test
                    continue;
                // Depth is written only after the alpha test, so a clear texel does not hide
                // something drawn behind it later.
                depth = z;
                float* out = canvas_.at(x, y);
                for (int i = 0; i < 3; ++i)
                    out[i] = texel[i] * shade;
                out[3] = 1;
            }
    }
}

}  // namespace datagen
