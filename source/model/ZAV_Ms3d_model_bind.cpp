// Material binding: the fixed-function state a group is drawn with (colours
// with the module's colour override, culling, lighting, up to three texture
// units with their texture generation, the alpha test and blending), and
// taking it back after the group.
#include <GL/glew.h>

#include "gl/zav_gl.h"
#include "model/zav_ms3d_model.h"

namespace {

struct Rgba {
    float v[4];
};

Rgba Scaled(const float* c, float r, float g, float b, float a) { return Rgba{{c[0] * r, c[1] * g, c[2] * b, c[3] * a}}; }

Rgba Times(const float* a, const float* b, float scale) {
    return Rgba{{a[0] * b[0] * scale, a[1] * b[1] * scale, a[2] * b[2] * scale, a[3] * b[3] * scale}};
}

void SetMaterialColours(const Rgba& ambient, const Rgba& diffuse) {
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient.v);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse.v);
}

// A group without a material: drawn untextured in the default material
// colours (or the override colour), with depth writes on.
void BindNoMaterial() {
    glDepthMask(GL_TRUE);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_2D);
    static const float kDefaultAmbient[4] = {0.2f, 0.2f, 0.2f, 1};
    static const float kDefaultDiffuse[4] = {0.8f, 0.8f, 0.8f, 1};
    const float* colour = g_ms3d_data.colorValue;
    if (!g_ms3d_data.colorOverride)
        SetMaterialColours(Scaled(kDefaultAmbient, 1, 1, 1, 1), Scaled(kDefaultDiffuse, 1, 1, 1, 1));
    else if (!g_ms3d_data.colorMultiply)
        SetMaterialColours(Scaled(colour, 1, 1, 1, 1), Scaled(colour, 0.5f, 0.5f, 0.5f, 0.5f));
    else
        SetMaterialColours(Times(kDefaultAmbient, colour, 1), Times(kDefaultDiffuse, colour, 0.5f));
    static const float kBlack[4] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, kBlack);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, kBlack);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0);
}

void BindColours(const ms3d_material_t& m, float diffuseAlpha) {
    const float* colour = g_ms3d_data.colorValue;
    if (!g_ms3d_data.colorOverride)
        SetMaterialColours(Scaled(m.ambient, 1, 1, 1, 1), Scaled(m.diffuse, 1, 1, 1, 1));
    else if (!g_ms3d_data.colorMultiply)
        SetMaterialColours(Scaled(colour, 1, 1, 1, 1), Scaled(colour, 0.5f, 0.5f, 0.5f, 0.5f));
    else
        SetMaterialColours(Times(m.ambient, colour, 1), Times(m.diffuse, colour, 0.5f));
    if (diffuseAlpha != 0)
        glColor4f(m.diffuse[0], m.diffuse[1], m.diffuse[2], diffuseAlpha);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, m.specular);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, m.emissive);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, m.shininess);
}

void SphereMapGeneration() {
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
}

// The cube map on unit 2 with reflection coordinates, turned by the module's
// cube-map matrix and scaled by the material.
void BindCubeMap(const ms3d_material_t& m) {
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_CUBE_MAP, m.texCubeMapID);
    for (GLenum coordinate : {GL_S, GL_T, GL_R})
        glTexGeni(coordinate, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glEnable(GL_TEXTURE_GEN_R);
    glEnable(GL_TEXTURE_CUBE_MAP);
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(g_ms3d_data.cubeMapMatrix);
    glScalef(m.cubemapScale, m.cubemapScale, m.cubemapScale);
    glMatrixMode(GL_MODELVIEW);
    glActiveTexture(GL_TEXTURE0);
}

// Base texture on unit 0, light map or alpha map on unit 1, cube map on unit 2,
// as far as the module's texturing level allows.
void BindTextures(const ms3d_material_t& m, bool hasTexCoord1) {
    const int textured = g_ms3d_data.textured;
    if (textured == 0) {
        glDisable(GL_TEXTURE_2D);
        return;
    }
    const bool secondUnit = textured != 2;
    const bool masked = (m.flags & ZAV_MS3D_MAT_MASK) != 0;
    if (hasTexCoord1 && secondUnit) {
        glActiveTexture(GL_TEXTURE1);
        glEnable(GL_TEXTURE_2D);
        if (g_ms3d_data.envMode) {
            glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_ADD);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        } else {
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        }
        glBindTexture(GL_TEXTURE_2D, m.texLightMapID);
    }
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    if (masked) {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, m.alphaRef);
    }
    glBindTexture(GL_TEXTURE_2D, textured == 3 ? 0 : m.texID);
    if (m.mode == 1)
        SphereMapGeneration();
    else if (m.mode == 2)
        BindCubeMap(m);
    // A masked material's alpha map went into its base texture.
    if (secondUnit && m.texAlphaMapID != 0 && !masked) {
        glActiveTexture(GL_TEXTURE1);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, m.texAlphaMapID);
        if (m.flags & ZAV_MS3D_MAT_ENV)
            SphereMapGeneration();
        glActiveTexture(GL_TEXTURE0);
    }
}

// The material's own blending, when the caller's draw does not blend. False
// for an opaque material that is fully transparent: its group is not drawn.
bool BindBlending(const ms3d_material_t& m) {
    if (!m.blend)
        return m.transparency != 0;
    if (m.flags & ZAV_MS3D_MAT_FORCE_ALPHA) {
        // The texture-creation colour key, on while the material is bound.
        ZAV_Enable(ZAV_ALPHA);
        ZAV_SetAlphaRGB(static_cast<uint8_t>(m.force_alpha[0]), static_cast<uint8_t>(m.force_alpha[1]),
                        static_cast<uint8_t>(m.force_alpha[2]));
    }
    glEnable(GL_BLEND);
    glBlendFunc(static_cast<GLenum>(m.sFactor), static_cast<GLenum>(m.dFactor));
    const float* colour = g_ms3d_data.colorValue;
    if (!g_ms3d_data.colorOverride)
        glColor4f(m.ambient[0], m.ambient[1], m.ambient[2], m.transparency);
    else if (!g_ms3d_data.colorMultiply)
        glColor4f(colour[0], colour[1], colour[2], m.transparency);
    else
        glColor4f(m.ambient[0] * colour[0], m.ambient[1] * colour[1], m.ambient[2] * colour[2], m.transparency);
    return true;
}

}  // namespace

bool ZAV_Ms3d_model::BindMaterial(int material, bool blendWasOn, bool lightingWasOn) {
    if (!blendWasOn || !g_ms3d_data.blend) {
        glDisable(GL_BLEND);
        glColor4f(1, 1, 1, 1);
    }
    if (material < 0 || material >= m_numMaterials) {
        BindNoMaterial();
        return true;
    }
    const ms3d_material_t& m = m_materials[material];
    BindColours(m, m_diffuseAlphaColor);
    if (m.flags & ZAV_MS3D_MAT_CULL)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
    // A blending caller draws everything unlit.
    if ((m.flags & ZAV_MS3D_MAT_LIGHT) || blendWasOn)
        glDisable(GL_LIGHTING);
    else if (lightingWasOn)
        glEnable(GL_LIGHTING);
    BindTextures(m, m_hasTexCoord1);
    // The caller's blending stays in force, and every group is drawn.
    if (blendWasOn || !g_ms3d_data.blend)
        return true;
    return BindBlending(m);
}

bool ZAV_Ms3d_model::BindMaterial(int material) {
    if (material < 0 || material >= m_numMaterials) {
        BindNoMaterial();
        return true;
    }
    const ms3d_material_t& m = m_materials[material];
    BindColours(m, m_diffuseAlphaColor);
    BindTextures(m, m_hasTexCoord1);
    if (!g_ms3d_data.blend)
        return true;
    return BindBlending(m);
}

void ZAV_Ms3d_model::BackMaterial(ms3d_material_t* material) {
    if (!material)
        return;
    const ms3d_material_t& m = *material;
    if (m.mode == 1) {
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
    } else if (m.mode == 2) {
        glActiveTexture(GL_TEXTURE2);
        glMatrixMode(GL_TEXTURE);
        glLoadMatrixf(g_ms3d_data.modelViewMatrix);
        glMatrixMode(GL_MODELVIEW);
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glDisable(GL_TEXTURE_GEN_R);
        glDisable(GL_TEXTURE_CUBE_MAP);
    }
    if (m.flags & ZAV_MS3D_MAT_ENV) {
        glActiveTexture(GL_TEXTURE1);
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
    }
    for (GLenum unit : {GL_TEXTURE5, GL_TEXTURE4, GL_TEXTURE3, GL_TEXTURE2, GL_TEXTURE1}) {
        glActiveTexture(unit);
        glDisable(GL_TEXTURE_2D);
    }
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    if (m.flags & ZAV_MS3D_MAT_MASK)
        glDisable(GL_ALPHA_TEST);
    if (m.blend) {
        glDisable(GL_BLEND);
        if (m.flags & ZAV_MS3D_MAT_FORCE_ALPHA)
            ZAV_Disable(ZAV_ALPHA);
    }
}

// The index is checked: a bad one would write past the materials.
void ZAV_Ms3d_model::SetCubeMap(GLuint texture, int material, float scale) {
    if (material < 0 || material >= m_numMaterials)
        return;
    ms3d_material_t& m = m_materials[material];
    m.mode = 2;
    m.texCubeMapID = texture;
    m.cubemapScale = scale;
}
