// Drawing of a model's soft body: textured with the model's first material,
// or as a wireframe of its faces.
#include <GL/glew.h>

#include "model/zav_ms3d_model.h"
#include "physics/zav_physicsoft.h"

namespace {

void Vertex(const btVector3& v) { glVertex3f(v.x(), v.y(), v.z()); }

}  // namespace

void ZAV_PhysicSoft::Render() {
    if (!m_body)
        return;
    const bool blendWasOn = glIsEnabled(GL_BLEND);
    const bool lightingWasOn = glIsEnabled(GL_LIGHTING);
    // The whole body is drawn with the first group's material. Without groups, -1 is passed as the
    // material index.
    ms3d_group_t* group = m_model->GetNumGroups() > 0 ? m_model->GetGroup(0) : nullptr;
    ms3d_material_t* material = group ? group->material : nullptr;
    const bool shaded = group && g_ms3d_data.shaderMode;

    // As the model's own drawing does, the material is taken back also when
    // binding says the group is not to be drawn.
    if (m_model->BindMaterial(group ? group->materialIndex : -1, blendWasOn, lightingWasOn)) {
        if (shaded)
            m_model->UserShaderProgramBeg(group);
        if (m_useVBO) {
            glEnableClientState(GL_VERTEX_ARRAY);
            // Each pointer call records the buffer bound at that moment, so every bind must come
            // just before its pointer call. Unbinding at the end does not disturb the recorded
            // arrays.
            glBindBuffer(GL_ARRAY_BUFFER, m_vertexVBO);
            glVertexPointer(3, GL_FLOAT, 0, nullptr);
            glEnableClientState(GL_NORMAL_ARRAY);
            glBindBuffer(GL_ARRAY_BUFFER, m_normalVBO);
            glNormalPointer(GL_FLOAT, 0, nullptr);
            glClientActiveTexture(GL_TEXTURE0);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glBindBuffer(GL_ARRAY_BUFFER, m_texCoordVBO);
            glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            // Counts the faces the buffers were built for, not those the body has now, so a body
            // cut since the last UpdateVBO is not read past the end of its buffers. 20 faces draw
            // 60 vertices.
            glDrawArrays(GL_TRIANGLES, 0, 3 * m_vboFaces);
        } else {
            glBegin(GL_TRIANGLES);
            for (int f = 0; f < m_body->m_faces.size(); ++f) {
                const btSoftBody::Face& face = m_body->m_faces[f];
                const FaceTexCoords& coords = TexCoordsOfFace(f);
                for (int k = 2; k >= 0; --k) {
                    const btVector3& normal = face.m_n[k]->m_n;
                    // glVertex3f emits a vertex with the current attributes, so the texture
                    // coordinate and normal must be set before it.
                    glTexCoord2f(coords.s[k], coords.t[k]);
                    glNormal3f(normal.x(), normal.y(), normal.z());
                    Vertex(face.m_n[k]->m_x);
                }
            }
            glEnd();
        }
        if (shaded)
            m_model->UserShaderProgramEnd(group);
    }
    if (material)
        m_model->BackMaterial(material);
}

void ZAV_PhysicSoft::RenderDebug() {
    if (!m_body)
        return;
    for (int f = 0; f < m_body->m_faces.size(); ++f) {
        const btSoftBody::Face& face = m_body->m_faces[f];
        // Each face is its own closed loop, so an edge shared by two faces is drawn twice. Colour
        // and other state are whatever the caller has set.
        glBegin(GL_LINE_LOOP);
        for (int k = 2; k >= 0; --k)
            Vertex(face.m_n[k]->m_x);
        glEnd();
    }
}
