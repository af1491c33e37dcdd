// The framebuffers the passes render into, the GL defaults and the soft-shadow target.
#pragma once

// ==== render targets and GL defaults (world/render_targets.cpp) ========================

// Framebuffers of the passes with their depth buffers; their users attach the
// colour textures.
extern unsigned int sFBO, sRB;                     // screen size
extern unsigned int fFBO, fRB;                     // rozmx by rozmy
extern unsigned int wFBO;                          // the bloom's wide glow: colour only, no depth
extern unsigned int fsFBO, fsRB;                   // 4096 square, big-texture tool only
extern unsigned int FBO_SSAO, FBO_SSAO_Buffer;     // rozmx by rozmy
extern unsigned int reflections;                   // the wet-ground reflection, rozmx by rozmy; 0 until made
extern unsigned int FBO_PCF, FBO_PCF_Texture;      // soft-shadow depth map, FX_PCF_QUALITY square
extern bool g_useFBO;                              // framebuffer objects are usable
extern bool bigtexturebuildings;                   // developer big-texture tool; the game leaves it off
extern double lightProjection[16], lightModelview[16];             // the sun's view of the PCF map
extern double cameraModelview[16], cameraModelviewInverse[16];
extern unsigned int devgrasstexture;               // the big-texture tool's colour target
extern unsigned int texturerefl, texturerefr;      // the water's reflection and refraction pictures

// True when framebuffer objects are supported and the bound framebuffer is complete.
bool InitFBO();
void InitScreenFBO();
void KillScreenFBO();
void SetDefaultOGLSettings(int width, int height);
// Resets the front material from the sun colour col_r, col_g, col_b.
void LightSetupBack();
void InitShadowFBO();
void FreeShadowFBO();
// Renders the PCF depth map from the sun towards the target until EndShadowFBO.
void BegShadowFBO(bool odl, float sun_x, float sun_y, float sun_z, float target_x, float target_y, float target_z);
void EndShadowFBO();
// The shadow projection into the texture matrix of unit 6, for the current camera.
void TransformShadowTextureFBO();
// A 24-bit BMP of w x h pixels given as blue, green, red bytes, rows bottom-up
// and w * 3 bytes each; false when the file cannot be written.
bool SaveImageBMP(const char* szPathName, const void* lpBits, int w, int h);
// Colour attachment 0 of the bound framebuffer, w x h from its corner, as a BMP.
bool SaveFBOtoBMP(const char* fileName, int w, int h);
// The developer big-texture tool (B key), polled once a frame.
void CheckBforBigtexture();
