// Drawing a model: the second UV set of the draw layout, the group draws from
// buffer objects or client arrays, the geometry-only draws of the depth and
// shadow passes, LOD choice, linked models and the immediate-mode skinned draw.
#include <GL/glew.h>

#include <cstdlib>

#include "model/zav_ms3d_model.h"

namespace {

// The model drawn for a LOD number: 0 (or less) is the model itself, n its
// n-th LOD model, numbers past the last LOD the last one.
ZAV_Ms3d_model& ChooseLod(ZAV_Ms3d_model& model, int lod) {
    const int lods = model.GetNumLods();
    if (lods > 0) {
        if (lod > lods)
            lod = lods;
        if (lod - 1 >= 0)
            return *model.GetLod(lod - 1);
    }
    return model;
}

// Whether GL_BLEND and GL_LIGHTING are on, read before a whole-model draw and
// put back after it.
struct BlendAndLighting {
    bool blend = glIsEnabled(GL_BLEND) == GL_TRUE;
    bool lighting = glIsEnabled(GL_LIGHTING) == GL_TRUE;

    static void Set(GLenum cap, bool on) { on ? glEnable(cap) : glDisable(cap); }
    void Restore() const {
        Set(GL_LIGHTING, lighting);
        Set(GL_BLEND, blend);
    }
};

void EnableGeometryArrays() {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

void DisableGeometryArrays() {
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

// Positions, normals and first UVs from the group's buffers, drawn as they
// lie (the index of the draw layout is the identity).
void DrawGeometryBuffers(const ms3d_group_t& group) {
    glBindBuffer(GL_ARRAY_BUFFER, group.vbo.vertices);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, group.vbo.normals);
    glNormalPointer(GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, group.vbo.texcoords0);
    glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
    glDrawArrays(GL_TRIANGLES, 0, group.numVertex);
}

}  // namespace

// ---- the second UV set --------------------------------------------------------------

void ZAV_Ms3d_model::ArrayBufferTexCoord1(bool force) {
    if (!m_hasTexCoord1 && !force)
        return;
    for (int g = 0; g < m_numGroups; ++g) {
        ms3d_group_t& group = m_groups[g];
        // A second call replaces the set instead of leaking the first one.
        free(group.texcoord1);
        group.texcoord1 = nullptr;
        if (group.vbo.texcoords1) {
            glDeleteBuffers(1, &group.vbo.texcoords1);
            group.vbo.texcoords1 = 0;
        }
        const int corners = 3 * group.numTriangleIndices;
        float2_t* texcoord1 = static_cast<float2_t*>(malloc((corners + 1) * sizeof(float2_t)));
        if (!texcoord1)
            continue;
        int c = 0;
        for (int k = 0; k < group.numTriangleIndices; ++k) {
            const ms3d_triangle_t& triangle = m_triangles[group.triangleIndices[k]];
            for (int j = 2; j >= 0; --j, ++c)
                texcoord1[c] = float2_t{triangle.s1[j], triangle.t1[j]};
        }
        if (!m_useVBO) {
            group.texcoord1 = texcoord1;
            continue;
        }
        glGenBuffers(1, &group.vbo.texcoords1);
        glBindBuffer(GL_ARRAY_BUFFER, group.vbo.texcoords1);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners * sizeof(float2_t)), texcoord1,
                     GL_STATIC_DRAW);
        free(texcoord1);
    }
}

// ---- one group ----------------------------------------------------------------------

void ZAV_Ms3d_model::RenderGroup(int index) {
    ms3d_group_t& group = m_groups[index];
    if (!group.render)
        return;
    const bool shaderMode = g_ms3d_data.shaderMode;
    if (shaderMode)
        UserShaderProgramBeg(&group);
    // The light map's UV set goes with materials that do not blend; a group
    // whose set was never built draws without it.
    const bool secondUV = m_hasTexCoord1 && group.material && !group.material->blend &&
                          (m_useVBO ? group.vbo.texcoords1 != 0 : group.texcoord1 != nullptr);

    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    if (m_useVBO) {
        glBindBuffer(GL_ARRAY_BUFFER, group.vbo.vertices);
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, group.vbo.normals);
        glNormalPointer(GL_FLOAT, 0, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, group.vbo.texcoords0);
        glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
        if (secondUV) {
            glClientActiveTexture(GL_TEXTURE1);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glBindBuffer(GL_ARRAY_BUFFER, group.vbo.texcoords1);
            glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, group.vbo.index);
        glDrawElements(GL_TRIANGLES, group.numVertex, GL_UNSIGNED_SHORT, nullptr);
    } else {
        // Client arrays: neither buffer binding may be left from a buffer-object
        // draw, or GL would read the pointers as offsets into it.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glVertexPointer(3, GL_FLOAT, 0, group.vertex);
        glNormalPointer(GL_FLOAT, 0, group.normal);
        glTexCoordPointer(2, GL_FLOAT, 0, group.texcoord0);
        if (secondUV) {
            glClientActiveTexture(GL_TEXTURE1);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, 0, group.texcoord1);
        }
        glDrawElements(GL_TRIANGLES, group.numVertex, GL_UNSIGNED_SHORT, group.index);
    }

    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glClientActiveTexture(GL_TEXTURE0);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (secondUV) {
        glClientActiveTexture(GL_TEXTURE1);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glActiveTexture(GL_TEXTURE1);
        glDisable(GL_TEXTURE_2D);
    }
    glClientActiveTexture(GL_TEXTURE0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);

    ZAV_Ms3d_PolygonsCounter += group.numTriangleIndices;
    if (shaderMode) {
        UserShaderProgramEnd(&group);
        glUseProgram(0);
    }
}

void ZAV_Ms3d_model::RenderGroup(int group, int lod) { ChooseLod(*this, lod).RenderGroup(group); }

// ---- geometry only ------------------------------------------------------------------

void ZAV_Ms3d_model::RenderGeometryGroup(int group) {
    if (!m_useVBO)
        return;
    EnableGeometryArrays();
    DrawGeometryBuffers(m_groups[group]);
    DisableGeometryArrays();
}

void ZAV_Ms3d_model::RenderGeometry() {
    if (!m_useVBO)
        return;
    EnableGeometryArrays();
    for (int g = 0; g < m_numGroups; ++g)
        DrawGeometryBuffers(m_groups[g]);
    DisableGeometryArrays();
}

// ---- whole models -------------------------------------------------------------------

void ZAV_Ms3d_model::Render() {
    const BlendAndLighting entry;
    const bool depthMask = m_renderMode == ZAV_MS3D_RENDER_MODE_DEPTHMASK;
    if (depthMask)
        glDepthMask(GL_FALSE);
    // In file order, without sorting by transparency. A group skipped by its
    // material still has the material taken back.
    for (int g = 0; g < m_numGroups; ++g) {
        ms3d_group_t& group = m_groups[g];
        if (BindMaterial(group.materialIndex, entry.blend, entry.lighting))
            RenderGroup(g);
        if (group.material)
            BackMaterial(group.material);
    }
    if (depthMask)
        glDepthMask(GL_TRUE);
    entry.Restore();
    RenderLinks(false);
}

void ZAV_Ms3d_model::Render(int lod) { ChooseLod(*this, lod).Render(); }

// Every triangle skinned as it is drawn, without buffers or shader hooks.
void ZAV_Ms3d_model::RenderAnim() {
    const BlendAndLighting entry;
    for (int g = 0; g < m_numGroups; ++g) {
        const ms3d_group_t& group = m_groups[g];
        BindMaterial(group.materialIndex, entry.blend, entry.lighting);
        glBegin(GL_TRIANGLES);
        for (int k = 0; k < group.numTriangleIndices; ++k) {
            const ms3d_triangle_t& triangle = m_triangles[group.triangleIndices[k]];
            for (int j = 2; j >= 0; --j) {
                const ms3d_vertex_t* v = &m_vertices[triangle.vertexIndices[j]];
                float normal[3], position[3];
                if (m_weightAnimation) {
                    TransformNormal(v, triangle.vertexNormals[j], normal);
                    TransformVertex(v, position);
                } else {
                    TransformNormalNW(v, triangle.vertexNormals[j], normal);
                    TransformVertexNW(v, position);
                }
                glTexCoord2f(triangle.s[j], triangle.t[j]);
                glNormal3fv(normal);
                glVertex3fv(position);
            }
        }
        glEnd();
        if (group.material)
            BackMaterial(group.material);
    }
    entry.Restore();
    RenderLinks(true);
}

// Each linked model under its joint's current pose; with animated set, linked
// models that are animated themselves are drawn skinned on the fly.
void ZAV_Ms3d_model::RenderLinks(bool animated) {
    for (int slot = 0; slot < m_numLinks; ++slot) {
        ZAV_Ms3d_model* linked = m_linkModels[slot];
        if (m_linkJoints[slot] < 0 || m_linkJoints[slot] >= m_numJoints || !linked)
            continue;
        float matrix[4][4];
        GetJointMatrixGlobal(m_linkJoints[slot], matrix);
        glPushMatrix();
        glMultMatrixf(&matrix[0][0]);
        if (animated && linked->m_animated)
            linked->RenderAnim();
        else
            linked->Render();
        glPopMatrix();
    }
}
