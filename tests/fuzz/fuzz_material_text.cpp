// Feeds arbitrary bytes, as a material's keyword text (a material comment of a
// model file or a "material/<name>.txt" beside it), to the material keyword
// reader, and as a group comment to the group marks. Whatever it takes must
// leave the material with known texturing types and whole texture names.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/zav_ms3d_model.h"

namespace {

const int kTextureBits =
    ZAV_MS3D_TEXTURE_GLOW | ZAV_MS3D_TEXTURE_SPECULAR | ZAV_MS3D_TEXTURE_NORMAL | ZAV_MS3D_TEXTURE_HEIGHT;

// Touches and frees a texture name the reader may have set.
void CheckName(char*& name) {
    if (!name)
        return;
    volatile size_t length = strlen(name);
    (void)length;
    free(name);
    name = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);

    ms3d_material_t material = {};
    ZAV_Ms3d_SetMaterialDefaults(&material);
    const int units = ZAV_Ms3d_CreateMatrialFlag(&material, text.c_str(), "models/fuzz/model.ms3d");
    if ((units & ~kTextureBits) != 0)
        abort();
    for (int16_t type : material.texType)
        if (type < ZAV_MS3D_TXT_TYPE_REPLACE || type > ZAV_MS3D_TXT_TYPE_COMBINE)
            abort();
    for (char** name : {&material.texGlowMap, &material.texSpecularMap, &material.texNormalMap,
                        &material.texHeightMap})
        CheckName(*name);

    ms3d_group_t group = {};
    group.comment = text.data();
    ZAV_Ms3d_CreateGroupFlag(&group);
    if ((group.zav_flags & ~(ZAV_MS3D_MSH_CF | ZAV_MS3D_MSH_NO_SHADOW)) != 0)
        abort();
    return 0;
}
