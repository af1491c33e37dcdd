// The texture slots the boot loader fills, and its named textures.
#pragma once

// ==== boot loading and model lists (shell/loading.cpp) =================================

// Texture slots.
#define MAXTEXTURE 300
extern unsigned int gTexture[MAXTEXTURE];

// Named textures of the boot loader.
extern unsigned int ssao_texture_noise;
extern unsigned int g_gui_border_l, g_gui_border_r, g_gui_border_u, g_gui_border_d, g_gui_border_c;
extern unsigned int g_gui_border_ld, g_gui_border_lu, g_gui_border_rd, g_gui_border_ru;
extern unsigned int gt_flight, gt_door, gt_landing, gt_put;  // mission icons
extern unsigned int gt_map_arrow, gt_map_target, gt_map_target_dir, gt_map_heli_target;
