// The render passes of the in-play frame, in the order RenderFramePasses runs them, and the
// sun's values they share.
#pragma once

// ==== render passes of the in-play frame (world/render_passes.cpp) ========================

// The sun as the passes see it: its place on the small pictures (truncated),
// the strength of its glare (0..0.3), the brightness of the occlusion picture
// at its pixel (0..255) and its distance in screen pixels from the centre.
extern int sunf_x, sunf_y;
extern float sunvis;
extern float sunposcol;
extern float sunodl;
extern float foamtime;  // the foam's phase, 0..10
// GL errors the passes logged since start (never counted in Release builds).
extern int g_pass_gl_errors;
// The main scene lays the land's depth first when the camera is above the sea
// (on unless a test compares the scene without it).
extern bool g_land_depth_pass;
// The sun occlusion pass draws the scene's silhouettes only for a frame that
// reads them (the glare's pixel, the light rays); a test that compares the
// frame with them drawn every time turns this off.
extern bool g_sun_silhouettes_when_used;

// From the sun's place (sunf_x, sunf_y) and whether it lies ahead: the light
// rays strengthen while it is on or up to 20% beyond the small picture (not at
// night), the glare while it shows on the occlusion picture in the bound
// framebuffer; each fades otherwise.
void UpdateSunStrengths(bool sunAhead);
// UpdateSunStrengths in its two halves: the rays' needs only the sun's place,
// the glare's reads the occlusion picture when the sun is on it.
void UpdateRaysStrength(bool sunAhead);
void UpdateGlareStrength(bool sunAhead);

// The camera's clip plane as an equation in the camera's own position: it
// keeps what lies ahead of the camera.
struct CameraPlane {
    double a, b, c, d;
};
CameraPlane CameraClipPlane();
// Sets GL clip plane 1 to the camera's plane; the model-view must hold the camera.
void SetCameraClipPlane();
// Outside Release: logs each pending GL error with the pass's name; their count.
int CheckPassGLErrors(const char* pass);
// Binds sFBO with textureframe as colour and texturez as depth and stencil.
void AttachSceneTargets();

// The passes in frame order; RenderFramePasses runs them all, checking for GL
// errors after each.
void RenderSunOcclusionPass();       // blur2, the sun's values and the light rays (textureblow)
void RenderWindPass();               // the wind of the mission or a calm 1
void RenderAmbientOcclusionPass();   // ssao_texture
void RenderWetGroundReflectionPass();  // reflections, while it rains
void RenderWaterReflectionPass();    // texturerefl
void RenderRefractionPass();         // texturerefr
void RenderMainScenePass();          // textureframe and texturez
void RenderPostProcessingPass();     // the post chain; leaves a pixel projection of the screen
void RenderLightRaysPass();
void RenderFrameOverlayPass();
void RenderSunGlarePass();           // glare, lens orbs and the lights' orbs
void RenderCinematicBarsPass();
void RenderToneMappingPass();        // with the walking pilot's motion blur and the depth of field
void RenderFramePasses();
// Called before (begins) and after each part of the frame's update, each
// pass of RenderFramePasses, the main scene's and the post chain's steps inside their passes and
// the present, with its name, for timing a frame part by part; the calls of a
// step nest inside its pass's. Null (the default) calls nothing.
using RenderPassHook = void (*)(const char* pass, bool begins);
void SetRenderPassHook(RenderPassHook hook);
// Runs one named part of the frame between the hook's two calls, and flushes
// what it drew to the driver.
void RunFramePart(const char* name, void (*part)());
// The shadow map's caster callback: near buildings, the helicopter, trees,
// ships and people. The split is not used.
void RenderObjectShadow(int split);
