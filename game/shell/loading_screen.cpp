// The loading screen. For now the swap of its background picture.
#include <string>

#include "gl/zav_gl.h"
#include "main.h"

unsigned int loadingTexture = 0;
unsigned int terrainnormaltexture = 0, dirtnormaltexture = 0, rocknormaltexture = 0;

unsigned int ChangeLoadingTexture(int level) {
    ZAV_RemoveTexture(loadingTexture);
    const std::string path = "gfx/logo/w" + std::to_string(level) + ".dds";
    loadingTexture = ZAV_LoadTexture(path.c_str());
    return loadingTexture;
}
