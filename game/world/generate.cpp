// Map data and the level build. For now a map's description files are not
// read: the start values stay as they are.
#include "main.h"

void LoadMapData(int /*level*/) {}

float terrain_tex_scale = 1;
float postprocesscolorize[3] = {0, 0, 0};
