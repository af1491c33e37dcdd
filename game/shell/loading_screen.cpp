// The loading screen. For now the swap of its background picture.
#include <string>

#include "gl/zav_gl.h"
#include "main.h"

unsigned int loadingTexture = 0;

unsigned int grasstexture = 0, terrainnormaltexture = 0, rocktexture = 0, rocknormaltexture = 0, sandtexture = 0,
             roadmaptexture = 0, dirttexture = 0, dirtnormaltexture = 0, grassdecal = 0, treesdecal = 0,
             detailtexture = 0, detailNtexture = 0, groundtexture = 0, minimaptex = 0;

unsigned int ChangeLoadingTexture(int level) {
    ZAV_RemoveTexture(loadingTexture);
    const std::string path = "gfx/logo/w" + std::to_string(level) + ".dds";
    loadingTexture = ZAV_LoadTexture(path.c_str());
    return loadingTexture;
}
