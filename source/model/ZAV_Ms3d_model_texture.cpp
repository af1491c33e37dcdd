// A model's textures: every material texture named by the model file or its
// material keywords, taken from the texture manager (masked materials get a
// colour-plus-alpha texture of their own) and handed back; and the light-map
// data file.

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/zav_endian.h"
#include "gl/zav_gl.h"
#include "model/zav_ms3d_io.h"
#include "model/zav_ms3d_model.h"

namespace {

// The texture of a file named relative to the model's folder, from the manager.
GLuint LoadBesideModel(const char* name, const char* modelPath) {
    char* path = nullptr;
    PrepareFilePath(path, name, modelPath);
    const GLuint texture = path ? ZAV_LoadTexture(path) : 0;
    free(path);
    return texture;
}

// Loads the named texture into name and marks it to be handed back; a missing
// file gives 0, marked all the same (handing back 0 does nothing).
void LoadNamed(const char* file, const char* modelPath, GLuint& name, bool& removable) {
    if (!file)
        return;
    name = LoadBesideModel(file, modelPath);
    removable = true;
}

// Hands a texture back to the manager when this material holds it.
void Release(GLuint& name, bool& removable) {
    if (name == 0 || !removable)
        return;
    ZAV_RemoveTexture(name);
    name = 0;
    removable = false;
}

}  // namespace

void ZAV_Ms3d_model::LoadTextures() {
    BaseLoadTextures();
    if (m_hasLods)
        for (int i = 0; i < m_numLods; ++i)
            m_lods[i].LoadTextures();
}

void ZAV_Ms3d_model::FreeTextures() {
    BaseFreeTextures();
    if (m_hasLods)
        for (int i = 0; i < m_numLods; ++i)
            m_lods[i].FreeTextures();
}

void ZAV_Ms3d_model::BaseLoadTextures() {
    for (int i = 0; i < m_numMaterials; ++i) {
        ms3d_material_t& m = m_materials[i];
        if (m.tex) {
            if (!(m.flags & ZAV_MS3D_MAT_MASK)) {
                LoadNamed(m.tex, m_fileName, m.texID, m.texRemovable);
            } else if (m.texAlphaMap) {
                // Colour and alpha in one texture, made for this material alone.
                char* colour = nullptr;
                char* alpha = nullptr;
                PrepareFilePath(colour, m.tex, m_fileName);
                PrepareFilePath(alpha, m.texAlphaMap, m_fileName);
                m.texID = colour && alpha ? ZAV_LoadTextureAlpha(colour, alpha) : 0;
                m.texRemovable = true;
                free(colour);
                free(alpha);
            }
        }
        // A masked material also holds its alpha map on its own, unused by drawing.
        LoadNamed(m.texAlphaMap, m_fileName, m.texAlphaMapID, m.texAlphaMapRemovable);
        LoadNamed(m.texGlowMap, m_fileName, m.texGlowMapID, m.texGlowMapRemovable);
        LoadNamed(m.texSpecularMap, m_fileName, m.texSpecularMapID, m.texSpecularMapRemovable);
        LoadNamed(m.texNormalMap, m_fileName, m.texNormalMapID, m.texNormalMapRemovable);
        LoadNamed(m.texHeightMap, m_fileName, m.texHeightMapID, m.texHeightMapRemovable);
        LoadNamed(m.texLightMap, m_fileName, m.texLightMapID, m.texLightMapRemovable);
    }
}

// A texture the material holds without owning it keeps its name, except the
// base texture, which is forgotten either way. The cube map belongs to whoever
// set it.
void ZAV_Ms3d_model::BaseFreeTextures() {
    for (int i = 0; i < m_numMaterials; ++i) {
        ms3d_material_t& m = m_materials[i];
        Release(m.texID, m.texRemovable);
        m.texID = 0;
        Release(m.texGlowMapID, m.texGlowMapRemovable);
        Release(m.texNormalMapID, m.texNormalMapRemovable);
        Release(m.texHeightMapID, m.texHeightMapRemovable);
        Release(m.texAlphaMapID, m.texAlphaMapRemovable);
        Release(m.texLightMapID, m.texLightMapRemovable);
        Release(m.texSpecularMapID, m.texSpecularMapRemovable);
    }
}

// ---- replacing the base texture -----------------------------------------------------

void ZAV_Ms3d_model::ReplaceTexture(ms3d_material_t* material, const char* path) {
    const GLuint texture = ZAV_LoadTexture(path);
    if (texture == 0)
        return;
    Release(material->texID, material->texRemovable);
    material->texID = texture;
    material->texRemovable = true;
}

void ZAV_Ms3d_model::ReplaceTexture(ms3d_material_t* material, GLuint texture) {
    if (texture == 0)
        return;
    Release(material->texID, material->texRemovable);
    material->texID = texture;
    material->texRemovable = false;
}

// ---- light-map data -----------------------------------------------------------------

// The triangle count, each triangle's s[0..2] and t[0..2], then the first
// material's texture name with its length (empty when there is none), all
// little-endian. Written beside the target and renamed over it, so a failure
// leaves no damaged file.
void ZAV_Ms3d_model::SaveLightMapData(const char* path) {
    if (!path)
        return;
    std::vector<unsigned char> bytes(2 + 24 * static_cast<size_t>(m_numTriangles));
    unsigned char* p = bytes.data();
    ZAV_PutLE16(p, m_numTriangles);
    p += 2;
    for (int i = 0; i < m_numTriangles; ++i) {
        const ms3d_triangle_t& t = m_triangles[i];
        for (const float* coordinates : {t.s, t.t})
            for (int k = 0; k < 3; ++k, p += 4)
                ZAV_PutLEFloat(p, coordinates[k]);
    }
    const char* name = m_numMaterials > 0 && m_materials[0].tex ? m_materials[0].tex : "";
    const size_t length = strlen(name);
    unsigned char count[4];
    ZAV_PutLE32(count, static_cast<uint32_t>(length));
    bytes.insert(bytes.end(), count, count + 4);
    bytes.insert(bytes.end(), name, name + length);

    ZAV_Ms3d_WriteFile(path, bytes, true);
}
