// The boot loader's resource tables: textures and models in numbered slots,
// filled at start-up and by each map's model list.
#include "main.h"

unsigned int gTexture[MAXTEXTURE] = {};
ZAV_Ms3d_model m_model[MAXMODEL];
ZAV_Ms3d_model b_model[MAXBUILDMODEL];
ZAV_Ms3d_model g_model_skysphere;
ZAV_Ms3d_model g_model_defaultdisk;
ZAV_Ms3d_model g_model_defaultsphere;
ZAV_Ms3d_model g_model_defaultsmallsphere;
