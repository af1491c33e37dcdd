// The post-processing chain and the deferred point lights.
#pragma once

#include "math/dMatrix.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "shell/font.h"

class ZAV_PhysicRigid;

// ==== post-processing chain (world/postprocess.cpp) =======================================

extern float avgluminance;   // the scene's average luminance for the tone mapping: 0.5
extern float hdrbrightness;  // the grading's brightness, 0.8..2, from the metered samples

// Brightness metering walks a 20 x 10 grid of screen points, a few a frame.
#define HDR_COLUMNS 20
#define HDR_ROWS 10
extern float hdrpixels[HDR_COLUMNS][HDR_ROWS];  // (R + G + B) / 3 of each point, [column][row]
extern int hdrhoriz, hdrvert;                   // the point sampled last
extern float tvtimer;                           // the cinematic television look's clock

// The brightness 0..255 of one pixel at (x, y), bottom-left origin.
using HdrPixelReader = int (*)(int x, int y);
// Points metered per frame: the whole part of 2 * rt, at least 1.
int HdrSamplesPerFrame(float rt);
// Steps hdrhoriz along a row and hdrvert down the rows, both wrapping.
void HdrNextSample();
int HdrSampleX(int width, int column);
int HdrSampleY(int height, int row);
// 2 - mean * 2 / 128 over columns 0..18 and rows 0..8, at least 0.8.
float HdrBrightness();
// PP_HDR without the GL: meters HdrSamplesPerFrame(rt) points of a width x
// height picture through the reader, then sets hdrbrightness and avgluminance.
void HdrMeter(float rt, int width, int height, HdrPixelReader brightnessAt);
// The television clock one frame on: 0.001 * rt more, back by 1.6 past 1.3.
float AdvanceTvClock(float clock, float rt);

// The passes, each run or skipped by the options; see postprocess.cpp.
void PP_GAA();
void PP_AA();
void PP_HDR();
void PP_AfterEffects();
void PP_SSAO();
// The side of the bloom's wide glow for a side of the small images.
int WideGlowSize(int smallSize);
void PP_MaxBloom();
// PP_MaxBloom without its full-screen add: the glows' mean is left in
// texturerefl for PP_ToneMappingWithGlowUnderOverlay to add.
void PP_BloomGlowsOnly();
// The bloom's last step: half of the narrow glow (blur2) and half of the wide
// one (texturerefl) added onto the frame; texturerefl is left holding their mean.
void AddBloomGlows();
void PP_MotionBlur2();
void PP_MotionBlur();  // inside the 3D scene: its own 2D projection, depth test off meanwhile
void PP_ToneMapping();
// The tone curve with the frame overlay `overlay` laid over the frame first,
// in the same pass: for frames where nothing is drawn between the two.
void PP_ToneMappingUnderOverlay(unsigned int overlay);
// PP_ToneMappingUnderOverlay with the colour grading (outside the cinematic
// look) made in the same pass, before the overlay: for frames where nothing is
// drawn between the grading and the tone curve.
void PP_GradingAndToneMappingUnderOverlay(unsigned int overlay);
// PP_ToneMappingUnderOverlay with the bloom's glows (left by
// PP_BloomGlowsOnly) added first, in the same pass: for frames where nothing
// is drawn between the bloom and the tone curve.
void PP_ToneMappingWithGlowUnderOverlay(unsigned int overlay);
// The ambient occlusion is laid over the frame.
bool SsaoLaidOn();
void PP_Dof();
void PP_RainGlass();  // leaves the rain-on-glass picture in backgroundtexture

// ==== deferred point lights (world/deferredlight.cpp) ====================================

// A point light of the deferred pass: a sphere of m_radius at m_matrix's
// position, m_power times m_color (the first three components).
class ZAV_Light {
public:
    ZAV_Light();
    ZAV_Light(ZAV_PhysicRigid* rigid, dVector color, dMatrix matrix, float radius, float power, bool on);

    void SetOnOff(bool on) { m_on = on; }
    void SetColor(dVector color) { m_color = color; }
    void SetRadius(float radius) { m_radius = radius; }
    void SetPower(float power) { m_power = power; }
    void SetMatrix(dMatrix matrix) { m_matrix = matrix; }
    bool GetOnOff() const { return m_on; }
    dVector GetColor() const { return m_color; }
    float GetRadius() const { return m_radius; }
    float GetPower() const { return m_power; }
    dMatrix GetMatrix() const { return m_matrix; }

    // The light's sphere under the current modelview matrix.
    void Render();

    bool m_on;
    bool m_visible;  // drawn this frame; m_on is not consulted
    float m_radius;
    float m_power;
    dVector m_color;
    dMatrix m_matrix;
    ZAV_PhysicRigid* m_rigid;  // the body the light belongs to, stored only
};

#define LIGHTS_MAX 1000
extern ZAV_Light g_light[LIGHTS_MAX];
extern int g_light_max;         // entries filled this frame; RestartDeferredLights sets 0 before the scene
extern bool g_visible_light;    // a light was added this frame; RestartDeferredLights clears it
extern bool g_deferred_light;   // on unless the light framebuffer could not be completed at start-up
extern int g_fbo_deferred_light_w, g_fbo_deferred_light_h;  // 768 x 576 whatever the window
extern unsigned int gt_normal, gt_deferred_light;            // the normal and the light image
extern unsigned int FBO_DEFERRED_FRAME, FBO_DEFERRED_FRAME_BUFFER;
extern unsigned int fx_normal, fx_terrain_normal, fx_deferred_light_point;

// The start of a frame's lights: none added, none drawn into the light image.
void RestartDeferredLights();
// Whether the light image holds this frame's lights: false until the light
// pass has drawn some since the last restart.
bool DeferredLightImageCurrent();
// Adds a visible, switched-on light for this frame at the next entry of
// g_light; false, nothing changed, once LIGHTS_MAX lights are in.
bool AddDeferredLight(dVector color, dMatrix matrix, float radius, float power);

// Start-up, from LoadShaders: the two images, the three programs and the
// framebuffer, checked once; exit, from RemoveShaders: all of them deleted.
void DeferredLightInit();
void DeferredLightFree();
// The frame's three passes, each doing nothing unless g_deferred_light and
// g_visible_light: the lit objects' normals, the lights into the light image,
// the light image added onto the screen.
void DeferredLightsRenderNormal();
void DeferredLightsRender();
void DeferredLightsRenderQuad();
// The light program with its images (normal on unit 0, depth on unit 1) and
// additive blending, its per-light values, and back to blending off and program 0.
void ShaderProgramPointLightBeg(int screenWidth, int screenHeight, unsigned int normal, unsigned int depth);
void useShaderDeferredPointLight(ZAV_Light* light);
void ShaderProgramPointLightEnd();
