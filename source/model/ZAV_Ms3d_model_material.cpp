// Material keyword text (from a model's material comments or its material
// files), group comment marks, and file paths relative to a model.
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "gl/zav_gl.h"
#include "model/zav_ms3d_model.h"
#include "core/zav_string.h"

namespace {

// One row of a lookup table: the word a material text may use and the number stored for it. LookUp
// scans arrays of these from the top.
struct NameValue {
    const char* name;
    int value;
};

// The leading # belongs to the name, so the argument "#add" is found while "ADD" without it gives
// -1.
const NameValue kTexturingTypes[] = {
    {"#REPLACE", ZAV_MS3D_TXT_TYPE_REPLACE}, {"#MODULATE", ZAV_MS3D_TXT_TYPE_MODULATE},
    {"#DECAL", ZAV_MS3D_TXT_TYPE_DECAL},     {"#BLEND", ZAV_MS3D_TXT_TYPE_BLEND},
    {"#ADD", ZAV_MS3D_TXT_TYPE_ADD},         {"#COMBINE", ZAV_MS3D_TXT_TYPE_COMBINE},
};

const NameValue kBlendFactors[] = {
    {"GL_BLEND", 0x0BE2},
    {"GL_BLEND_SRC", 0x0BE1},
    {"GL_BLEND_DST", 0x0BE0},
    {"GL_ZERO", 0},
    {"GL_ONE", 1},
    {"GL_SRC_COLOR", 0x0300},
    {"GL_SRC_ALPHA", 0x0302},
    {"GL_ONE_MINUS_SRC_ALPHA", 0x0303},
    {"GL_DST_ALPHA", 0x0304},
    {"GL_ONE_MINUS_DST_ALPHA", 0x0305},
    {"GL_DST_COLOR", 0x0306},
    {"GL_ONE_MINUS_DST_COLOR", 0x0307},
    {"GL_SRC_ALPHA_SATURATE", 0x0308},
    {"GL_CONSTANT_COLOR", 0x8001},
    {"GL_ONE_MINUS_CONSTANT_COLOR", 0x8002},
    {"GL_CONSTANT_ALPHA", 0x8003},
    {"GL_ONE_MINUS_CONSTANT_ALPHA", 0x8004},
};

// N is deduced from the array, so a row added to a table is searched without a count to keep in
// step. Names must match as a whole, but case is ignored.
template <size_t N>
int LookUp(const NameValue (&table)[N], const char* name) {
    if (!name)
        return -1;
    for (const NameValue& entry : table)
        if (strcasecmp(entry.name, name) == 0)
            return entry.value;
    // Failure has to be -1 because 0 is a real value, as GL_ZERO shows; callers therefore test for
    // >= 0.
    return -1;
}

// The field owns a heap string, so the old one is released and a private copy stored. The text
// must not point into the field's own string, which is gone before the copy is made.
void ReplaceText(char*& field, const char* text) {
    free(field);
    field = strdup(text);
}

// Applies one keyword whose arguments start at args[0] (count of them: n).
// Returns the texture-unit bit the keyword stands for, 0 for the others.
// A keyword whose arguments are missing is ignored.
int ApplyKeyword(ms3d_material_t* m, const char* keyword, char** args, int n) {
    struct TextureUnit {
        const char* keyword;
        char* ms3d_material_t::*field;
        int bit;
    };
    static const TextureUnit kTextureUnits[] = {
        {"#TextureUnit2", &ms3d_material_t::texGlowMap, ZAV_MS3D_TEXTURE_GLOW},
        {"#TextureUnit3", &ms3d_material_t::texSpecularMap, ZAV_MS3D_TEXTURE_SPECULAR},
        {"#TextureUnit4", &ms3d_material_t::texNormalMap, ZAV_MS3D_TEXTURE_NORMAL},
        {"#TextureUnit5", &ms3d_material_t::texHeightMap, ZAV_MS3D_TEXTURE_HEIGHT},
    };
    static const char* const kTexturingType[] = {"#TexturingType0", "#TexturingType1", "#TexturingType2"};
    static const char* const kTexturingCoord[] = {"#TexturingCoord0", "#TexturingCoord1"};

    // Keywords are compared whole and without regard to case, so "#CULL" works like "#cull".
    auto is = [keyword](const char* name) { return strcasecmp(keyword, name) == 0; };

    if (is("#cull")) {
        m->flags |= ZAV_MS3D_MAT_CULL;
    } else if (is("#env")) {
        m->flags |= ZAV_MS3D_MAT_ENV;
    } else if (is("#mask")) {
        m->flags |= ZAV_MS3D_MAT_MASK;
        m->blend = true;
    } else if (is("#nl")) {
        m->flags |= ZAV_MS3D_MAT_LIGHT;
    } else if (is("#ForceAlpha")) {
        // All three values must be there before anything changes; with fewer, neither the flag nor
        // force_alpha is touched.
        if (n < 3)
            return 0;
        m->flags |= ZAV_MS3D_MAT_FORCE_ALPHA;
        // Only the low eight bits are kept: 255 stays the byte 0xFF, while 300 wraps to 44.
        for (int i = 0; i < 3; ++i)
            m->force_alpha[i] = static_cast<char>(ZAV_LeadingInteger(args[i]) & 0xFF);
    } else if (is("#AlphaRef")) {
        if (n >= 1)
            m->alphaRef = ZAV_LeadingDecimal(args[0]);
    } else if (is("#Blend_sFactor") || is("#Blend_dFactor")) {
        if (n < 1)
            return 0;
        const int16_t factor = ZAV_Ms3d_GetBlendType(args[0]);
        // A name the table lacks comes back as -1 and leaves the factor at its earlier value.
        if (factor >= 0)
            (is("#Blend_sFactor") ? m->sFactor : m->dFactor) = factor;
    } else {
        for (int unit = 0; unit < 3; ++unit) {
            if (is(kTexturingType[unit]) && n >= 1) {
                const int type = ZAV_Ms3d_GetTexturingType(args[0]);
                // An unknown type name keeps the unit's present type, such as the one from
                // ZAV_Ms3d_SetMaterialDefaults.
                if (type >= 0)
                    m->texType[unit] = static_cast<int16_t>(type);
            }
        }
        for (int unit = 0; unit < 2; ++unit) {
            if (is(kTexturingCoord[unit]) && n >= 1) {
                const int16_t coord = static_cast<int16_t>(ZAV_LeadingInteger(args[0]));
                if (coord >= 0)
                    m->texCoord[unit] = coord;
            }
        }
        for (const TextureUnit& unit : kTextureUnits) {
            if (is(unit.keyword) && n >= 1) {
                // An empty argument keeps the texture name already in the field, yet the unit's
                // bit is still returned.
                if (args[0][0])
                    ReplaceText(m->*unit.field, args[0]);
                return unit.bit;
            }
        }
    }
    return 0;
}

// The folder part of a model path: up to its last '/', else its last '\'.
size_t FolderLength(const char* modelPath) {
    if (!modelPath)
        return 0;
    // A '/' wins even if a '\' comes later in the path; the backslash is tried only when there is
    // no '/' at all.
    const char* cut = strrchr(modelPath, '/');
    if (!cut)
        cut = strrchr(modelPath, '\\');
    // The separator is counted too, so "models/a.ms3d" gives 7 and a name can be appended
    // directly. A bare file name gives 0.
    return cut ? static_cast<size_t>(cut - modelPath) + 1 : 0;
}

}  // namespace

// Returns a malloc'ed string the caller must free, or null for an empty name or when memory runs
// out. Without a folder in modelPath the result is a plain copy of name.
char* GetFilePath(const char* name, const char* modelPath) {
    if (!name || !name[0])
        return nullptr;
    const size_t folder = FolderLength(modelPath);
    const size_t length = strlen(name);
    char* path = static_cast<char*>(malloc(folder + length + 1));
    if (!path)
        return nullptr;
    if (folder)
        memcpy(path, modelPath, folder);
    memcpy(path + folder, name, length + 1);
    return path;
}

// With an empty name out keeps its value; otherwise it is overwritten without being freed, so it
// must not own a string on entry.
void PrepareFilePath(char*& out, const char* name, const char* modelPath) {
    if (!name || !name[0])
        return;
    out = GetFilePath(name, modelPath);
}

int ZAV_Ms3d_GetTexturingType(const char* name) { return LookUp(kTexturingTypes, name); }

int16_t ZAV_Ms3d_GetBlendType(const char* name) { return static_cast<int16_t>(LookUp(kBlendFactors, name)); }

// Sets only the fields below, and must run before file values or keywords are applied, since it
// would overwrite them.
void ZAV_Ms3d_SetMaterialDefaults(ms3d_material_t* m) {
    m->texType[0] = ZAV_MS3D_TXT_TYPE_MODULATE;
    m->texType[1] = ZAV_MS3D_TXT_TYPE_MODULATE;
    m->texType[2] = ZAV_MS3D_TXT_TYPE_ADD;
    for (float& force : m->texForce)
        force = 1;
    m->sFactor = 770;  // GL_SRC_ALPHA
    m->dFactor = 1;    // GL_ONE
    m->alphaRef = 0.6f;
}

int ZAV_Ms3d_CreateMatrialFlag(ms3d_material_t* material, const char* text, const char* /*path*/) {
    if (!text)
        return 0;
    char** tokens = nullptr;
    // The tokenizer only reads the text.
    const int count = ZAV_ExtractArgLine(const_cast<char*>(text), tokens);
    int units = 0;
    // Every token is tried as a keyword, arguments included, and n counts all tokens after it. For
    // "#AlphaRef 0.5 #cull", the first call sees n = 2 and stores 0.5, the second matches nothing,
    // and the third sets the cull flag. A repeated setting takes the last valid value.
    for (int i = 0; i < count; ++i)
        units |= ApplyKeyword(material, tokens[i], tokens + i + 1, count - i - 1);
    // Texture names taken from the tokens were duplicated by ReplaceText, so the material keeps
    // nothing that points into this array.
    ZAV_FreeArgLine(tokens, count);
    return units;
}

void ZAV_Ms3d_CreateGroupFlag(ms3d_group_t* group) {
    if (!group->comment)
        return;
    // This is a case-sensitive substring search, so the mark may stand anywhere in the comment,
    // even inside a longer word. Bits are only added, never cleared.
    if (strstr(group->comment, "#cf"))
        group->zav_flags |= ZAV_MS3D_MSH_CF;
    if (strstr(group->comment, "#ns"))
        group->zav_flags |= ZAV_MS3D_MSH_NO_SHADOW;
}

// Looks for key directly followed by value, ignoring case, in the comments of materials that some
// group uses; a material no group refers to is not searched.
bool ZAV_Ms3d_model::IsArgumentByComment(const char* key, const char* value) {
    if (!key || !value)
        return false;
    bool found = false;
    for (int g = 0; g < m_numGroups; ++g) {
        const int index = m_groups[g].materialIndex;
        // A group without a material has index -1, which must not reach the array.
        if (index < 0 || index >= m_numMaterials || !m_materials[index].comment)
            continue;
        char** tokens = nullptr;
        const int count = ZAV_ExtractArgLine(m_materials[index].comment, tokens);
        // Stopping one short of the end keeps tokens[i + 1] valid, and testing found keeps a later
        // pair from resetting a match.
        for (int i = 0; i + 1 < count && !found; ++i)
            found = strcasecmp(tokens[i], key) == 0 && tokens[i + 1][0] && strcasecmp(tokens[i + 1], value) == 0;
        ZAV_FreeArgLine(tokens, count);
    }
    return found;
}

// Each material may be configured by "material/<name>.txt" beside the model;
// such a file replaces the material's comment from the model file.
void ZAV_Ms3d_model::ApplyMaterialFiles() {
    for (int i = 0; i < m_numMaterials; ++i) {
        ms3d_material_t& material = m_materials[i];
        const std::string name = std::string("material/") + material.name + ".txt";
        // For the model "models/a.ms3d" and a material "wood" this gives
        // "models/material/wood.txt".
        char* path = GetFilePath(name.c_str(), m_fileName);
        char* text = ZAV_TextFileRead(path, "rt");
        free(path);
        if (text) {
            free(material.comment);
            // The material takes over the buffer, so it is not freed here.
            material.comment = text;
        }
        // Runs for the model's own comment as well when no file was read. The keywords go on top
        // of the material's present values, and the texture-unit bits returned are not used here.
        if (material.comment)
            ZAV_Ms3d_CreateMatrialFlag(&material, material.comment, m_fileName);
    }
}
