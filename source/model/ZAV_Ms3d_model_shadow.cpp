// Stencil shadow volumes of a model: the triangle neighbours, face planes and
// shadow mesh built at load, their cache file, and the buffers the volumes
// are drawn from.
//
// Cache file, little-endian, with T the model's triangle count:
//   face count (u16); 4 T face records of 44 bytes (three u16 vertex indices,
//   two unused bytes, three corner normals of three floats); then per
//   triangle its three neighbours (i32) and its plane (four floats).
// It carries no signature, so it is used only when its size and every index
// in it fit the model; otherwise the loader builds the data and rewrites it.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/zav_ms3d_io.h"
#include "model/zav_ms3d_model.h"

namespace {

constexpr size_t kFaceCountBytes = 2;
constexpr size_t kFacePaddingBytes = 2;
constexpr size_t kFaceBytes = 3 * 2 + kFacePaddingBytes + 3 * 3 * 4;
constexpr size_t kTrianglePlaneBytes = 3 * 4 + 4 * 4;

size_t CacheBytes(size_t triangles) { return kFaceCountBytes + triangles * (4 * kFaceBytes + kTrianglePlaneBytes); }

// The shadow mesh holds at most four faces per triangle, and is drawn with
// 16-bit indices, three per face.
int ShadowFaceCapacity(int triangles) { return std::min(4 * triangles, ZAV_MS3D_MAX_GROUP_TRIANGLES); }

bool CastsShadow(const ms3d_group_t& group) {
    if (group.zav_flags & ZAV_MS3D_MSH_NO_SHADOW)
        return false;
    return !(group.material && (group.material->flags & ZAV_MS3D_MAT_NO_SHADOW));
}

void DeleteBuffer(GLuint& name) {
    if (name)
        glDeleteBuffers(1, &name);
    name = 0;
}

GLuint NewBuffer(GLenum target, size_t bytes, const void* data) {
    GLuint name = 0;
    glGenBuffers(1, &name);
    glBindBuffer(target, name);
    glBufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
    return name;
}

}  // namespace

// ---- the shadow mesh -------------------------------------------------------------------------

float3_t ZAV_Ms3d_model::CalculateNormal(const float* p0, const float* p1, const float* p2) {
    const float a[3] = {p0[0] - p2[0], p0[1] - p2[1], p0[2] - p2[2]};
    const float b[3] = {p1[0] - p2[0], p1[1] - p2[1], p1[2] - p2[2]};
    float3_t n{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (length != 0) {
        n.x /= length;
        n.y /= length;
        n.z /= length;
    }
    return n;
}

namespace {

// The face plane (a, b, c, d) of three corner positions, not normalised.
void FacePlane(const float* p0, const float* p1, const float* p2, float* plane) {
    plane[0] = p0[1] * (p1[2] - p2[2]) + p1[1] * (p2[2] - p0[2]) + p2[1] * (p0[2] - p1[2]);
    plane[1] = p0[2] * (p1[0] - p2[0]) + p1[2] * (p2[0] - p0[0]) + p2[2] * (p0[0] - p1[0]);
    plane[2] = p0[0] * (p1[1] - p2[1]) + p1[0] * (p2[1] - p0[1]) + p2[0] * (p0[1] - p1[1]);
    plane[3] = -(p0[0] * (p1[1] * p2[2] - p2[1] * p1[2]) + p1[0] * (p2[1] * p0[2] - p0[1] * p2[2]) +
                 p2[0] * (p0[1] * p1[2] - p1[1] * p0[2]));
}

bool SamePosition(const float* a, const float* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

// Appends shadow faces while the mesh has room for them.
struct FaceList {
    ms3d_shadow_face_t* faces;
    int capacity;
    int count = 0;

    void Add(uint16_t v0, uint16_t v1, uint16_t v2, const float3_t& n0, const float3_t& n1, const float3_t& n2) {
        if (count >= capacity)
            return;
        ms3d_shadow_face_t& f = faces[count++];
        f.vertexIndices[0] = v0;
        f.vertexIndices[1] = v1;
        f.vertexIndices[2] = v2;
        for (int k = 0; k < 3; ++k) {
            const float3_t& n = k == 0 ? n0 : (k == 1 ? n1 : n2);
            f.normals[k][0] = n.x;
            f.normals[k][1] = n.y;
            f.normals[k][2] = n.z;
        }
    }
};

}  // namespace

// Every shadow-casting triangle becomes a face; every edge it shares with a
// triangle of its own or a later group (positions equal, so vertices doubled
// along texture seams still join) becomes two degenerate faces joining them.
// Comparing every triangle with every other is slow for big models; the cache
// file spares later loads.
void ZAV_Ms3d_model::GenerateShadowVolume() {
    if (!g_ms3d_data.shadow || m_numTriangles == 0)
        return;
    for (int i = 0; i < m_numTriangles; ++i)
        for (int32_t& n : m_triangles[i].neighbours)
            n = -1;
    free(m_shadowFaces);
    m_numShadowFaces = 0;
    m_shadowFaces = static_cast<ms3d_shadow_face_t*>(calloc(4 * m_numTriangles, sizeof(ms3d_shadow_face_t)));
    if (!m_shadowFaces)
        return;
    FaceList faces{m_shadowFaces, ShadowFaceCapacity(m_numTriangles)};
    auto corner = [this](const ms3d_triangle_t& t, int k) { return m_vertices[t.vertexIndices[k % 3]].position; };

    for (int g = 0; g < m_numGroups; ++g) {
        const ms3d_group_t& group = m_groups[g];
        if (!CastsShadow(group))
            continue;
        for (int i = 0; i < group.numTriangleIndices; ++i) {
            const int ti = group.triangleIndices[i];
            ms3d_triangle_t& T = m_triangles[ti];
            if (!m_animated)
                FacePlane(corner(T, 0), corner(T, 1), corner(T, 2), T.plane);
            const float3_t nT = CalculateNormal(corner(T, 0), corner(T, 1), corner(T, 2));
            faces.Add(T.vertexIndices[0], T.vertexIndices[1], T.vertexIndices[2], nT, nT, nT);

            for (int h = g; h < m_numGroups; ++h) {
                const ms3d_group_t& other = m_groups[h];
                for (int j = 0; j < other.numTriangleIndices; ++j) {
                    const int ui = other.triangleIndices[j];
                    if (ui == ti)
                        continue;
                    ms3d_triangle_t& U = m_triangles[ui];
                    for (int a = 0; a < 3; ++a) {
                        if (T.neighbours[a] != -1)
                            continue;
                        for (int b = 0; b < 3; ++b) {
                            if (U.neighbours[b] != -1 || !SamePosition(corner(T, a + 1), corner(U, b)) ||
                                !SamePosition(corner(T, a), corner(U, b + 1)))
                                continue;
                            const float3_t nU = CalculateNormal(corner(U, 0), corner(U, 1), corner(U, 2));
                            const uint16_t ta = T.vertexIndices[a], tb = T.vertexIndices[(a + 1) % 3];
                            const uint16_t ua = U.vertexIndices[b], ub = U.vertexIndices[(b + 1) % 3];
                            faces.Add(ta, ub, ua, nT, nU, nU);
                            faces.Add(ua, tb, ta, nU, nT, nT);
                            T.neighbours[a] = ui;
                            U.neighbours[b] = ti;
                            break;
                        }
                    }
                }
            }
        }
    }
    m_numShadowFaces = static_cast<uint16_t>(faces.count);
}

namespace {

// 1 when the light (a point with w 1, a direction with w 0) lies in front of the plane.
unsigned char FacesLight(const float* plane, const float* light) {
    return plane[0] * light[0] + plane[1] * light[1] + plane[2] * light[2] + plane[3] * light[3] > 0 ? 1 : 0;
}

}  // namespace

void ZAV_Ms3d_model::CalcVisiblePlane(float* light) {
    if (!g_ms3d_data.shadow || m_numTriangles == 0)
        return;
    for (int g = 0; g < m_numGroups; ++g) {
        const ms3d_group_t& group = m_groups[g];
        for (int i = 0; i < group.numTriangleIndices; ++i) {
            ms3d_triangle_t& t = m_triangles[group.triangleIndices[i]];
            t.facesLight = FacesLight(t.plane, light);
        }
    }
}

// ---- silhouette volumes ------------------------------------------------------------------

namespace {

// One vertex of a volume: a point (w 1) or a direction away from the light (w 0).
void Put(std::vector<float4_t>& out, const float* p, const float* light, bool atInfinity) {
    if (atInfinity)
        out.push_back(float4_t{p[0] - light[0], p[1] - light[1], p[2] - light[2], 0});
    else
        out.push_back(float4_t{p[0], p[1], p[2], 1});
}

// The vertex counts are 16-bit: a volume too big for them is cut at a whole quad or cap.
uint16_t QuadVertices(size_t n) { return static_cast<uint16_t>(std::min<size_t>(n, 65532)); }
uint16_t CapVertices(size_t n) { return static_cast<uint16_t>(std::min<size_t>(n, 65535)); }

// Fills a volume buffer, first orphaning what it held.
void UploadVolume(GLuint buffer, const std::vector<float4_t>& vertices, size_t count) {
    if (!buffer)
        return;
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(count * sizeof(float4_t));
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
    glBufferData(GL_ARRAY_BUFFER, bytes, vertices.data(), GL_DYNAMIC_DRAW);
}

void DrawVolume(GLuint buffer, GLenum mode, int count) {
    if (!buffer || count == 0)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glVertexPointer(4, GL_FLOAT, 0, nullptr);
    glDrawArrays(mode, 0, count);
}

}  // namespace

bool ZAV_Ms3d_model::IsSilhouetteEdge(const ms3d_triangle_t& t, int edge) const {
    const int32_t n = t.neighbours[edge];
    return n < 0 || !m_triangles[n].facesLight;
}

// The quads along every silhouette edge of the light-facing triangles and the
// caps of every triangle, over all groups, from the positions `positionOf`
// gives each corner (rest or skinned).
template <typename PositionOf>
void ZAV_Ms3d_model::BuildVolumes(PositionOf positionOf) {
    // A light-facing triangle whose three edges are all open gives twelve
    // silhouette vertices; caps take three per triangle.
    std::vector<float4_t> sides, caps;
    sides.reserve(12 * static_cast<size_t>(m_numTriangles));
    caps.reserve(3 * static_cast<size_t>(m_numTriangles));
    const float* light = m_shadowLight;
    for (int g = 0; g < m_numGroups; ++g) {
        const ms3d_group_t& group = m_groups[g];
        for (int i = 0; i < group.numTriangleIndices; ++i) {
            const ms3d_triangle_t& t = m_triangles[group.triangleIndices[i]];
            float corner[3][3];
            for (int k = 0; k < 3; ++k)
                positionOf(t, k, corner[k]);
            if (t.facesLight)
                for (int e = 0; e < 3; ++e) {
                    if (!IsSilhouetteEdge(t, e))
                        continue;
                    const float* a = corner[e];
                    const float* b = corner[(e + 1) % 3];
                    Put(sides, b, light, false);
                    Put(sides, a, light, false);
                    Put(sides, a, light, true);
                    Put(sides, b, light, true);
                }
            for (int k = 0; k < 3; ++k)
                Put(caps, corner[k], light, !t.facesLight);
        }
    }
    m_numShadowSideVertices = QuadVertices(sides.size());
    m_numShadowCapVertices = CapVertices(caps.size());
    if (m_useVBO) {
        UploadVolume(m_shadowSideVBO, sides, m_numShadowSideVertices);
        UploadVolume(m_shadowCapVBO, caps, m_numShadowCapVertices);
    }
}

void ZAV_Ms3d_model::UpdateStencilShadowData() {
    if (!g_ms3d_data.shadow || m_numTriangles == 0)
        return;
    CalcVisiblePlane(m_shadowLight);
    if (!g_ms3d_data.shadowVBO)
        return;
    BuildVolumes([this](const ms3d_triangle_t& t, int k, float* out) {
        memcpy(out, m_vertices[t.vertexIndices[k]].position, 3 * sizeof(float));
    });
}

// Planes from the corners as the pose puts them, always through the weighted joints.
void ZAV_Ms3d_model::CalcVisiblePlaneAnim(float* light) {
    if (!g_ms3d_data.shadow || m_numTriangles == 0)
        return;
    for (int g = 0; g < m_numGroups; ++g) {
        const ms3d_group_t& group = m_groups[g];
        for (int i = 0; i < group.numTriangleIndices; ++i) {
            ms3d_triangle_t& t = m_triangles[group.triangleIndices[i]];
            float corner[3][3];
            for (int k = 0; k < 3; ++k)
                TransformVertex(&m_vertices[t.vertexIndices[k]], corner[k]);
            FacePlane(corner[0], corner[1], corner[2], t.plane);
            t.facesLight = FacesLight(t.plane, light);
        }
    }
}

// A corner as the pose puts it, through the weighted joints or the main joint
// as the model skins.
void ZAV_Ms3d_model::SkinnedCorner(const ms3d_triangle_t& t, int k, float* out) const {
    const ms3d_vertex_t* v = &m_vertices[t.vertexIndices[k]];
    if (m_weightAnimation)
        TransformVertex(v, out);
    else
        TransformVertexNW(v, out);
}

void ZAV_Ms3d_model::UpdateAnimationStencilShadowData() {
    if (!g_ms3d_data.shadow || m_numTriangles == 0)
        return;
    CalcVisiblePlaneAnim(m_shadowLight);
    if (!g_ms3d_data.shadowVBO)
        return;
    BuildVolumes([this](const ms3d_triangle_t& t, int k, float* out) { SkinnedCorner(t, k, out); });
    SkinDrawData();
}

// Immediate-mode volumes of the groups `casts` lets through, from the
// positions `positionOf` gives.
template <typename Casts, typename PositionOf>
void ZAV_Ms3d_model::DrawVolumes(bool caps, Casts casts, PositionOf positionOf) {
    const float* light = m_shadowLight;
    for (int g = 0; g < m_numGroups; ++g) {
        const ms3d_group_t& group = m_groups[g];
        if (!casts(group))
            continue;
        glBegin(GL_QUADS);
        for (int i = 0; i < group.numTriangleIndices; ++i) {
            const ms3d_triangle_t& t = m_triangles[group.triangleIndices[i]];
            if (!t.facesLight)
                continue;
            float corner[3][3];
            for (int k = 0; k < 3; ++k)
                positionOf(t, k, corner[k]);
            for (int e = 0; e < 3; ++e) {
                if (!IsSilhouetteEdge(t, e))
                    continue;
                const float* a = corner[e];
                const float* b = corner[(e + 1) % 3];
                glVertex4f(b[0], b[1], b[2], 1);
                glVertex4f(a[0], a[1], a[2], 1);
                glVertex4f(a[0] - light[0], a[1] - light[1], a[2] - light[2], 0);
                glVertex4f(b[0] - light[0], b[1] - light[1], b[2] - light[2], 0);
                ++ZAV_Ms3d_PolygonsCounter;
            }
        }
        glEnd();
        if (!caps)
            continue;
        glBegin(GL_TRIANGLES);
        for (int i = 0; i < group.numTriangleIndices; ++i) {
            const ms3d_triangle_t& t = m_triangles[group.triangleIndices[i]];
            for (int k = 0; k < 3; ++k) {
                float p[3];
                positionOf(t, k, p);
                if (t.facesLight)
                    glVertex4f(p[0], p[1], p[2], 1);
                else
                    glVertex4f(p[0] - light[0], p[1] - light[1], p[2] - light[2], 0);
            }
        }
        glEnd();
        ZAV_Ms3d_PolygonsCounter += group.numTriangleIndices;
    }
}

// The buffered volumes of the last update.
void ZAV_Ms3d_model::DrawVolumeBuffers(bool caps) {
    glEnableClientState(GL_VERTEX_ARRAY);
    DrawVolume(m_shadowSideVBO, GL_QUADS, m_numShadowSideVertices);
    if (caps)
        DrawVolume(m_shadowCapVBO, GL_TRIANGLES, m_numShadowCapVertices);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// The buffered volumes of the last update; without them, the volume built on the spot.
void ZAV_Ms3d_model::RenderShadow(bool caps) {
    if (!g_ms3d_data.shadow || m_numTriangles == 0)
        return;
    if (m_useVBO && g_ms3d_data.shadowVBO) {
        DrawVolumeBuffers(caps);
        return;
    }
    DrawVolumes(caps, CastsShadow, [this](const ms3d_triangle_t& t, int k, float* out) {
        memcpy(out, m_vertices[t.vertexIndices[k]].position, 3 * sizeof(float));
    });
}

// As RenderShadow from the skinned positions; only a material's no-shadow
// flag leaves a group out here, not the group's own mark.
void ZAV_Ms3d_model::RenderShadowAnim(bool caps) {
    if (!g_ms3d_data.shadow || m_numTriangles == 0)
        return;
    if (m_useVBO && g_ms3d_data.shadowVBO) {
        DrawVolumeBuffers(caps);
        return;
    }
    auto materialCasts = [](const ms3d_group_t& group) {
        return !(group.material && (group.material->flags & ZAV_MS3D_MAT_NO_SHADOW));
    };
    DrawVolumes(caps, materialCasts, [this](const ms3d_triangle_t& t, int k, float* out) { SkinnedCorner(t, k, out); });
}

// The shadow mesh as it is; moving its corners away from the light is the
// caller's vertex program's work.
void ZAV_Ms3d_model::RenderShadowVolume() {
    if (!g_ms3d_data.shadow || m_numTriangles == 0)
        return;
    if (m_useVBO && g_ms3d_data.shadowVBO) {
        if (!m_shadowVertexVBO)
            return;
        glEnableClientState(GL_NORMAL_ARRAY);
        glBindBuffer(GL_ARRAY_BUFFER, m_shadowNormalVBO);
        glNormalPointer(GL_FLOAT, 0, nullptr);
        glEnableClientState(GL_VERTEX_ARRAY);
        glBindBuffer(GL_ARRAY_BUFFER, m_shadowVertexVBO);
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_shadowIndexVBO);
        glDrawElements(GL_TRIANGLES, 3 * m_numShadowFaces, GL_UNSIGNED_SHORT, nullptr);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        return;
    }
    glBegin(GL_TRIANGLES);
    for (int f = 0; f < m_numShadowFaces; ++f)
        for (int k = 0; k < 3; ++k) {
            const float* n = m_shadowFaces[f].normals[k];
            glNormal3f(n[0], n[1], n[2]);
            glVertex3fv(m_vertices[m_shadowFaces[f].vertexIndices[k]].position);
        }
    glEnd();
}

// ---- buffers ------------------------------------------------------------------------------

// The mesh expanded corner by corner for buffer-object models; the silhouette
// and cap buffers get their names here and their data at every update.
void ZAV_Ms3d_model::ArrayShadowBuffer() {
    const int n = m_numShadowFaces;
    if (n == 0 || !m_shadowFaces || !m_useVBO)
        return;
    FreeArrayShadowBuffer();
    std::vector<float3_t> positions(3 * n), normals(3 * n);
    std::vector<uint16_t> indices(3 * n);
    for (int f = 0; f < n; ++f)
        for (int k = 0; k < 3; ++k) {
            const int c = 3 * f + k;
            const float* p = m_vertices[m_shadowFaces[f].vertexIndices[k]].position;
            const float* normal = m_shadowFaces[f].normals[k];
            positions[c] = float3_t{p[0], p[1], p[2]};
            normals[c] = float3_t{normal[0], normal[1], normal[2]};
            indices[c] = static_cast<uint16_t>(c);
        }
    glGenBuffers(1, &m_shadowSideVBO);
    glGenBuffers(1, &m_shadowCapVBO);
    m_shadowVertexVBO = NewBuffer(GL_ARRAY_BUFFER, positions.size() * sizeof(float3_t), positions.data());
    m_shadowNormalVBO = NewBuffer(GL_ARRAY_BUFFER, normals.size() * sizeof(float3_t), normals.data());
    m_shadowIndexVBO = NewBuffer(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint16_t), indices.data());
}

void ZAV_Ms3d_model::FreeArrayShadowBuffer() {
    if (!m_useVBO)
        return;
    for (GLuint* name : {&m_shadowNormalVBO, &m_shadowVertexVBO, &m_shadowIndexVBO, &m_shadowSideVBO, &m_shadowCapVBO})
        DeleteBuffer(*name);
}

// ---- cache file -------------------------------------------------------------------------------

bool ZAV_Ms3d_model::LoadShadowDataCache(const char* path) {
    const int triangles = m_numTriangles;
    if (triangles == 0)
        return false;
    std::vector<unsigned char> bytes;
    if (ZAV_Ms3d_ReadFile(path, false, bytes) != ZAV_Ms3d_ReadResult::ok || bytes.size() != CacheBytes(triangles))
        return false;
    ZAV_Ms3d_FieldReader in(bytes);
    const int count = in.U16();
    if (count > ShadowFaceCapacity(triangles))
        return false;
    // Everything is checked before the model changes; records past the count are not used.
    auto* faces = static_cast<ms3d_shadow_face_t*>(calloc(4 * triangles, sizeof(ms3d_shadow_face_t)));
    if (!faces)
        return false;
    bool fits = true;
    for (int f = 0; f < 4 * triangles; ++f) {
        ms3d_shadow_face_t face;
        for (uint16_t& v : face.vertexIndices) {
            v = in.U16();
            fits = fits && (f >= count || v < m_numVertices);
        }
        in.Skip(kFacePaddingBytes);
        in.F32s(&face.normals[0][0], 9);
        if (f < count)
            faces[f] = face;
    }
    std::vector<int32_t> neighbours(3 * triangles);
    std::vector<float> planes(4 * triangles);
    for (int t = 0; t < triangles; ++t) {
        for (int k = 0; k < 3; ++k) {
            neighbours[3 * t + k] = in.I32();
            fits = fits && neighbours[3 * t + k] >= -1 && neighbours[3 * t + k] < triangles;
        }
        in.F32s(&planes[4 * t], 4);
    }
    if (!fits || in.Failed()) {
        free(faces);
        return false;
    }
    free(m_shadowFaces);
    m_shadowFaces = faces;
    m_numShadowFaces = static_cast<uint16_t>(count);
    for (int t = 0; t < triangles; ++t) {
        memcpy(m_triangles[t].neighbours, &neighbours[3 * t], sizeof(m_triangles[t].neighbours));
        memcpy(m_triangles[t].plane, &planes[4 * t], sizeof(m_triangles[t].plane));
    }
    return true;
}

bool ZAV_Ms3d_model::SaveShadowDataCache(const char* path) {
    if (m_numShadowFaces == 0 || !m_shadowFaces)
        return false;
    ZAV_Ms3d_FieldWriter out;
    out.U16(m_numShadowFaces);
    for (int f = 0; f < 4 * m_numTriangles; ++f) {
        const ms3d_shadow_face_t& face = m_shadowFaces[f];
        for (uint16_t v : face.vertexIndices)
            out.U16(v);
        out.Zeros(kFacePaddingBytes);
        out.F32s(&face.normals[0][0], 9);
    }
    for (int t = 0; t < m_numTriangles; ++t) {
        for (int32_t n : m_triangles[t].neighbours)
            out.I32(n);
        out.F32s(m_triangles[t].plane, 4);
    }
    return ZAV_Ms3d_WriteFile(path, out.Data(), false);
}
