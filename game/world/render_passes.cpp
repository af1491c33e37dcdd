// The render passes of the in-play frame, one function per pass, in the order
// RenderFramePasses runs them. Everything goes into textures: the small passes
// at rozmx by rozmy (sun occlusion, ambient occlusion, reflections,
// refraction), the scene at screen size into textureframe with texturez as its
// depth and stencil, then the post chain over those; the frame loop puts
// textureframe on the screen afterwards.
//
// Conventions of every pass: clip plane 1 is the camera's (set once a frame by
// SetCameraClipPlane), light 0 is the sun at lp, and blending is SRC_ALPHA,
// ONE_MINUS_SRC_ALPHA unless a pass says otherwise. The texture matrices of
// units 2-5 hold the shadow splits from the shadow map until the scene is
// drawn: whatever borrows one of them gives it back.
#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "flight/airplane.h"
#include "flight/building_physics.h"
#include "flight/dlc.h"
#include "flight/flight.h"
#include "flight/joint_lights.h"
#include "flight/player.h"
#include "flight/rope.h"
#include "flight/vehicles.h"
#include "gl/zav_cascadedshadow.h"
#include "gl/zav_gl.h"
#include "hud/mission_hud.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "math/zav_matrix.h"
#include "menus/hangar.h"
#include "missions/missions.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/daylight.h"
#include "shell/font.h"
#include "shell/geometry.h"
#include "shell/log.h"
#include "shell/models.h"
#include "shell/profiles.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/textures.h"
#include "shell/time_scale.h"
#include "world/buildings.h"
#include "world/particles.h"
#include "world/postprocess.h"
#include "world/render_passes.h"
#include "world/render_targets.h"
#include "world/shader_rules.h"
#include "world/shaders.h"
#include "world/sky.h"
#include "world/terrain.h"
#include "world/vegetation.h"

int sunf_x = 0, sunf_y = 0;
float sunvis = 0;
float sunposcol = 0;
float sunodl = 0;
float foamtime = 0;
int g_pass_gl_errors = 0;
bool g_land_depth_pass = true;
bool g_sun_silhouettes_when_used = true;

namespace {

// Set by a benchmark that times the passes; null in play.
RenderPassHook g_pass_hook = nullptr;

constexpr float kModelLodStep = 50;  // one level of detail per 50 units of distance

// Texture slots of the boot loader the passes bind.
constexpr int kSlotFoam = 22, kSlotFoamNormal = 23;
constexpr int kSlotOrbs = 36, kSlotOrbsNormal = 18;
constexpr int kSlotFrame = 39;
constexpr int kSlotBlack = 43;
constexpr int kSlotSunFlare = 76, kSlotMoon = 77;
constexpr int kSlotSearchlight = 87, kSlotSearchlightGlow = 88, kSlotSearchlightNoise = 89;
constexpr int kSlotLens = 133;
constexpr int kSlotSky = 2;

// ---- shared GL steps of the passes --------------------------------------------------------

void Perspective(int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(g_perspective, static_cast<double>(width) / height, minpersp, maxpersp);
    glMatrixMode(GL_MODELVIEW);
}

void LoadCameraView() {
    glLoadIdentity();
    SetCamera();
}

void AttachColour(unsigned int texture) {
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
}

// A full-screen quad over the current pixel projection; texture -1 keeps
// what is bound. Screen quads face the other way from the world's faces: with
// the scene's front-face culling left on (as the mirror passes leave it), the
// quad would draw nothing and the target would keep its clear colour.
void FullScreenQuad(int texture, int width, int height) {
    const ScopedCapability noCulling(GL_CULL_FACE, false);
    DrawBQuad(texture, 0, 1, 0, 1, 0, static_cast<float>(width), 0, static_cast<float>(height));
}

template <typename Draw>
void WithClipPlane(GLenum plane, Draw draw) {
    glEnable(plane);
    draw();
    glDisable(plane);
}

template <typename Draw>
void Clipped(Draw draw) {
    WithClipPlane(GL_CLIP_PLANE1, draw);
}

void BlendAndAlphaTest(bool on) {
    if (on) {
        glEnable(GL_BLEND);
        glEnable(GL_ALPHA_TEST);
    } else {
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
    }
}

void ConventionalBlend() { glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); }

bool AirplaneFlown() { return g_heli_dlc.airplane1.enable; }
bool CockpitView() { return g_camera_mode == 2 && !PilotOnFoot() && g_heli_physic_mode; }
bool HelicopterBodyDrawn() { return g_heli_physic_mode && !AirplaneFlown() && g_helicopter.m_physic; }

void DrawFlownAirplane() {
    if (AirplaneFlown())
        ZAV_RenderPlaneObject(&g_plane_object, 0, 0, 0, 0);
}

// ---- buildings and the helicopter as plain geometry --------------------------------------

// The model to draw for a building at distance `odl`: one level of detail
// further per 50 units, the model itself up close.
ZAV_Ms3d_model* BuildingModelAtDistance(int typ, float odl) {
    ZAV_Ms3d_model& model = b_model[typ];
    const int lods = model.GetNumLods();
    if (lods <= 0)
        return &model;
    const int level = std::min(static_cast<int>(odl / kModelLodStep), lods) - 1;
    if (level < 0)
        return &model;
    ZAV_Ms3d_model* lod = model.GetLod(level);
    return lod ? lod : &model;
}

void BindFirstMaterial(ZAV_Ms3d_model& model) {
    if (model.GetNumMaterials() > 0)
        glBindTexture(GL_TEXTURE_2D, model.GetMaterial(0)->texID);
}

// Calls draw(index, matrix) for each placed building whose body stands within
// 20 times its model's radius of the camera and in the view.
template <typename Draw>
void ForEachNearBuilding(Draw draw) {
    for (int i = 0; i < MAXBUILDINGS && i < BUILDINGS_MAX; ++i) {
        const int typ = building[i].typ;
        if (typ < 0 || typ >= MAXBUILDMODEL || !(b_model[typ].m_originRadius * 20 > building[i].odl))
            continue;
        ZAV_PhysicRigid* rigid = g_physic_building[i].m_physic;
        if (!rigid || !rigid->m_body)
            continue;
        const dMatrix matrix = ZAV_PhysicBodyGetMatrix(rigid->m_body);
        if (isFrustum(&b_model[typ], matrix))
            draw(i, matrix);
    }
}

void TransposeInto(const dMatrix& m, float* out) {
    const float* in = &m.m_front.m_x;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[4 * r + c] = in[4 * c + r];
}

template <typename Draw>
void UnderMatrix(const dMatrix& m, Draw draw) {
    glPushMatrix();
    glMultMatrixf(&m.m_front.m_x);
    draw();
    glPopMatrix();
}

// The helicopter's rotors as solid geometry; with `discs` and the rotors at
// flying speed, the smooth rotor and its translucent disc instead.
void DrawRotorGeometry(const dMatrix& hull, bool discs, bool materials) {
    const int typ = vehicle[0].typ;
    const bool fast = discs && g_heli_add_rot_accelerate >= ROT_ACCELERATE_MAX;
    auto drawSolid = [&](int slot) {
        if (materials)
            RenderMs3d(slot);
        else
            m_model[slot].RenderGeometry();
    };
    auto drawFast = [&](const dMatrix& frame, ZAV_Ms3d_model& rotor, ZAV_Ms3d_model& disc) {
        BlendAndAlphaTest(true);
        UnderMatrix(frame, [&] {
            if (materials)
                rotor.Render();
            else
                rotor.RenderGeometry();
            dMatrix copy = frame;
            useRotor(&copy.m_front.m_x);
            BindFirstMaterial(disc);
            if (materials)
                disc.Render();
            else
                disc.RenderGeometry();
            glUseProgram(0);
        });
        BlendAndAlphaTest(false);
    };
    if (vehicle[0].addedmesh >= 1) {
        const dMatrix frame = HelicopterMainRotorFrame(hull);
        if (fast)
            drawFast(frame, g_model_smooth_rotor, g_model_smooth_rotor_add);
        else
            UnderMatrix(frame, [&] { drawSolid(typ + 1); });
    }
    if (vehicle[0].addedmesh >= 2) {
        const dMatrix frame = HelicopterSecondRotorFrame(hull);
        if (fast)
            drawFast(frame, g_model_smooth_back_rotor, g_model_smooth_back_rotor_add);
        else
            UnderMatrix(frame, [&] { drawSolid(typ + 2); });
    }
}

// ---- the sun's values ---------------------------------------------------------------------

// The sun's place on the small picture (sunf_x, sunf_y and its distance from
// the centre, sunodl) for the matrices in force; whether it lies ahead of the camera.
bool LocateSun() {
    double model[16], projection[16], wx = 0, wy = 0, wz = 0;
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    gluProject(lp[0], lp[1], lp[2], model, projection, viewport, &wx, &wy, &wz);
    sunf_x = static_cast<int>(wx);
    sunf_y = static_cast<int>(wy);
    sunodl = CheckDistance(sunf_x / globalminsize, sunf_y / globalminsize, 0.5f * scwidth, 0.5f * scheight);

    const double a = -cam.rotx * kDegToRad, b = cam.roty * kDegToRad;
    const float ahead[3] = {static_cast<float>(cam.x - std::sin(a) * std::cos(b)),
                            static_cast<float>(cam.y - std::sin(b)),
                            static_cast<float>(cam.z - std::cos(a) * std::cos(b))};
    return CheckDistance3(ahead[0], ahead[1], ahead[2], lp[0], lp[1], lp[2]) <
           CheckDistance3(cam.x, cam.y, cam.z, lp[0], lp[1], lp[2]);
}

// The sun's pixel lies on the small picture.
bool SunOnPicture() { return sunf_x > 0 && sunf_x < rozmx && sunf_y > 0 && sunf_y < rozmy; }

// Whether this frame reads the silhouettes: the glare at the sun's pixel, the
// rays over the whole picture.
bool SunSilhouettesUsed(bool sunAhead) {
    return !g_sun_silhouettes_when_used || (SunOnPicture() && sunAhead) || (GFXDETAILS >= 2 && raysvis > 0);
}

// ---- pass 7's steps -----------------------------------------------------------------------

void DrawMoon() {
    glColor4f(1, 1, 1, mp[1] * 0.0001f);
    glBindTexture(GL_TEXTURE_2D, gTexture[kSlotMoon]);
    DrawFlare(mp[0], mp[1], mp[2], 3500, cam.rotx + cam.roty);
    glColor4f(1, 1, 1, 1);
}

// Whether the alpha test in force lets every alpha from `lowest` up through.
bool AlphaTestPassesFrom(float lowest) {
    if (!glIsEnabled(GL_ALPHA_TEST))
        return true;
    GLint function = GL_ALWAYS;
    GLfloat reference = 0;
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &function);
    glGetFloatv(GL_ALPHA_TEST_REF, &reference);
    return function == GL_ALWAYS || (function == GL_GREATER && lowest > reference) ||
           (function == GL_GEQUAL && lowest >= reference);
}

// Draws with the alpha test off where it would pass every fragment anyway
// (the colour and depth written are the same): a software renderer tests
// depth before shading only without it.
template <typename Draw>
void WithoutIdleAlphaTest(float lowestAlpha, Draw draw) {
    const bool idle = glIsEnabled(GL_ALPHA_TEST) && AlphaTestPassesFrom(lowestAlpha);
    if (idle)
        glDisable(GL_ALPHA_TEST);
    draw();
    if (idle)
        glEnable(GL_ALPHA_TEST);
}

// The sea is opaque: every fragment keeps the alpha it is drawn with.
const float kSeaLowestAlpha = 1.0f;

// Whether the land above the sea's plane goes into the depth buffer before
// the sky: only from above the sea, where no such land can lie behind the water.
bool LandDepthFirst() { return g_land_depth_pass && cam.y > 0; }

// The land drawn nudged towards the camera, so that it wins over the sea where
// they meet; its depth pass and its colours must share the nudge to meet.
template <typename Draw>
void WithLandOffset(Draw draw) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -2);
    Clipped(draw);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(0, 0);
}

void DrawLandDepth() {
    const ScopedCapability noBlending(GL_BLEND, false), noAlphaTest(GL_ALPHA_TEST, false);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    WithLandOffset(DrawTerrainDepth);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void DrawSea() {
    HelicopterGlSpotLightEnable(1);
    glFogf(GL_FOG_DENSITY, 0.0005f);
    WithoutIdleAlphaTest(kSeaLowestAlpha, [] { Clipped([] { DrawWater(1); }); });
    glFogf(GL_FOG_DENSITY, 0.001f * skyboxchange + 0.0005f);
    HelicopterGlSpotLightDisable(1);
}

void DrawSeaFoam() {
    ZAV_BindTextureUnit(1, gTexture[kSlotFoamNormal]);
    ZAV_BindTextureUnit(0, gTexture[kSlotFoam]);
    if (!g_pause) {
        foamtime += 0.00035f * g_rt;
        if (foamtime > 10)
            foamtime -= 10;
    }
    useFoam(foamtime);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glShadeModel(GL_FLAT);
    DrawFoam();
    glUseProgram(0);
    glShadeModel(GL_SMOOTH);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    ZAV_TexturingOff({1});
}

void DrawGround() {
    HelicopterGlSpotLightEnable(1);
    if (g_pcf_shadow)
        ZAV_CascadedShadowUpdateFarBound();
    // Where the land's depth was laid first, its colours go where that depth is.
    GLint depthFunction = GL_LESS;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunction);
    if (LandDepthFirst())
        glDepthFunc(GL_LEQUAL);
    WithoutIdleAlphaTest(1, [] { WithLandOffset(DrawTerrain); });
    glDepthFunc(static_cast<GLenum>(depthFunction));
    HelicopterGlSpotLightDisable(1);
}

void DrawGroundAndScenery() {
    RunFramePart("ground", DrawGround);
    RunFramePart("tree billboards", DrawTrees);
    RunFramePart("ships and buildings", [] {
        ShipRender(0, g_shadow_power, 0);
        DrawBuildings(g_shadow_power, false, 1, 1);
    });
    RunFramePart("near trees", [] { Clipped([] { DrawLodTrees2(false, false, g_shadow_power); }); });
    glDisable(GL_BLEND);
    ActorRender(0, 0);
}

void DrawBirdsAndRestartLights() {
    LightSetupBack();
    glEnable(GL_BLEND);
    RenderBirds();
    AttachSceneTargets();
    // The deferred point lights are collected afresh by what is drawn next.
    RestartDeferredLights();
}

void DrawSunFlare() {
    if (!(sunvis > 0 && raysvis > 0 && GFXDETAILS >= 1))
        return;
    glBindTexture(GL_TEXTURE_2D, gTexture[kSlotSunFlare]);
    glColor4f(1, 1, 1, sunvis * 3);
    DrawFlare(lp[0], lp[1], lp[2], (raysvis * 1400 + 2000) * 25, cam.rotx + cam.roty);
    glColor4f(1, 1, 1, 1);
}

void DrawGrassAndJointLights() {
    if (GFXDETAILS >= 1)
        Clipped([] { DrawGrass(g_shadow_power); });
    BlendAndAlphaTest(true);
    HoldJointFlareDraws();
    BuldingsRenderJointFlare();
    ActorWalkerRenderJointFlare();
    if (g_mission_in_progress)
        ActorRenderJointFlare();
    DrawHeldJointFlares();
}

void DrawDeferredLights() {
    if (GFXDETAILS < 1)
        return;
    DeferredLightsRenderNormal();
    DeferredLightsRender();
    DeferredLightsRenderQuad();
}

// Seen from outside: the helicopter is drawn with the rest of the scene.
void DrawOutsideView() {
    DrawGrassAndJointLights();
    DrawClouds(0.5f);
    if (g_mission_in_progress)
        RenderActorFlare();
    if (!PilotOnFoot())
        PP_MotionBlur();
    glShadeModel(GL_SMOOTH);
    DrawVehicles2(0, g_shadow_power, 0, 0, true);
    DrawFlownAirplane();
    LightSetupBack();
    DrawFlaresVBO();
    DrawVehiclesMaxRotors();
    if (raindensity > 0)
        DrawRain();
}

// The searchlight's cone into backgroundtexture, then laid over the frame.
void DrawSearchlightCone() {
    if (!player.searchlight || !g_helicopter.m_physic)
        return;
    AttachColour(backgroundtexture);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    dMatrix light = ZAV_PhysicBodyGetMatrix(g_helicopter.m_physic->m_body);
    if (g_helicopter.m_light_foint_index >= 0) {
        dVector joint;
        if (ZAV_MatrixGetModelJointStaticPosition(&m_model[vehicle[0].typ], g_helicopter.m_light_foint_index, light,
                                                  joint))
            light.m_posit = dVector(joint.m_x, joint.m_y, joint.m_z, 1);
    }
    light = dPitchMatrix(g_helicopter.m_light_angle_y * kDegToRad) * light;
    light = dYawMatrix(g_helicopter.m_light_angle_x * kDegToRad) * light;
    g_helicopter.m_light_matrix = light;
    UnderMatrix(light, [] {
        BlendAndAlphaTest(true);
        glDepthMask(GL_FALSE);
        glCullFace(GL_BACK);
        ZAV_BindTextureUnit(1, gTexture[kSlotSearchlightNoise]);
        ZAV_BindTextureUnit(0, gTexture[kSlotSearchlight]);
        useSlight(0.002f);
        if (quadric)
            gluCylinder(quadric, 0.01, 0.2 * g_helicopter.m_light_cutoff, 10, 16, 1);
        glUseProgram(0);
        glCullFace(GL_FRONT);
    });
    AttachColour(textureframe);
    glDisable(GL_DEPTH_TEST);
    PushPixelProjection(scwidth, scheight);
    glBlendFunc(GL_ONE_MINUS_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR);
    ZAV_BindTextureUnit(1, gTexture[kSlotSearchlightGlow]);
    ZAV_BindTextureUnit(0, backgroundtexture);
    useSlight(0.002f);
    FullScreenQuad(-1, scwidth, scheight);
    glUseProgram(0);
    ZAV_TexturingOff({1});
    PopScreenProjection();
    ConventionalBlend();
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glClearColor(1, 1, 1, 1);
}

// The cockpit view: everything else first, then the helicopter over a cleared
// depth buffer so that nothing of the world cuts into the cockpit.
void DrawCockpitView() {
    DrawGrassAndJointLights();
    DrawClouds(0.5f);
    if (!cinematicmode) {
        RenderCheckpoint();
        LightSetupBack();
    }
    DrawFlaresVBO();
    if (raindensity > 0)
        DrawRain();
    if (g_mission_in_progress)
        RenderActorFlare();
    if (!PilotOnFoot())
        PP_MotionBlur();
    glDisable(GL_BLEND);
    PP_RainGlass();
    DrawDeferredLights();
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT);
    glClear(GL_DEPTH_BUFFER_BIT);
    DrawVehicles2(0, g_shadow_power, 0, 0, false);
    DrawFlownAirplane();
    LightSetupBack();
    glPopAttrib();
}

void DrawRopeAndHelicopterLights() {
    BlendAndAlphaTest(true);
    RopeRender();
    if (!RotorAttached() || !g_helicopter.m_physic)
        return;
    glShadeModel(GL_FLAT);
    DrawSimpleJointFlareBeg();
    JointFlareRender(&g_helicopter.m_joint_flare, &m_model[vehicle[0].typ], g_helicopter.m_physic->m_body);
    DrawSimpleJointFlareEnd();
}

void DrawLeavesAndMarkers() {
    if (!g_pause)
        UpdateFlaresVBO();
    if (!czyfreefly)
        MissionDebug();
    glShadeModel(GL_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    BlendAndAlphaTest(true);
    if (level != 4 && PilotOnFoot())
        DrawLeafs();
    if (!cinematicmode) {
        RenderCheckpoint();
        LightSetupBack();
    }
}

// ---- pass 11's steps ----------------------------------------------------------------------

void DrawSquareAt(int texture, float x, float y, float half) {
    DrawBQuad(texture, 0, 1, 0, 1, x - half, x + half, y - half, y + half);
}

void DrawSunGlare(float strength) {
    const float x = sunf_x / globalminsize, y = sunf_y / globalminsize;
    glBlendFunc(GL_ONE, GL_ONE);
    glColor4f(strength, strength, strength, 1 - skyboxchange);
    glPushMatrix();
    glTranslatef(x, y, 0);
    glRotatef(-2 * cam.rotx + cam.roty, 0, 0, 1);
    DrawSquareAt(static_cast<int>(gTexture[kSlotLens]), 0, 0, scwidth * sunodl * 0.0006f);
    glPopMatrix();
    ConventionalBlend();
    glColor4f(1, 1, 1, sunvis * 3 * raysvis * (1 - skyboxchange));
    DrawSquareAt(static_cast<int>(gTexture[kSlotSunFlare]), x, y, 0.2f * scwidth);
    glColor4f(1, 1, 1, 1);
}

void DrawLensOrbs(float strength) {
    AttachColour(backgroundtexture);
    FullScreenQuad(static_cast<int>(textureframe), scwidth, scheight);
    AttachColour(textureframe);
    ZAV_BindTextureUnit(2, gTexture[kSlotOrbsNormal]);
    ZAV_BindTextureUnit(1, backgroundtexture);
    ZAV_BindTextureUnit(0, gTexture[kSlotOrbs]);
    // The orbs' program takes the sun's place as a fraction of the screen.
    useOrbs(strength * 1.6f, 2.3f, sunf_x / globalminsize / static_cast<float>(scwidth),
            sunf_y / globalminsize / static_cast<float>(scheight));
    FullScreenQuad(-1, scwidth, scheight);
    glUseProgram(0);
    ZAV_TexturingOff({2, 1});
}

}  // namespace

// ---- the sun's strengths ----------------------------------------------------------------------

void UpdateRaysStrength(bool sunAhead) {
    const bool nearView = sunf_x > -0.2f * rozmx && sunf_x < 1.2f * rozmx && sunf_y > -0.2f * rozmy &&
                          sunf_y < 1.2f * rozmy;
    if (nearView && sunAhead && mnoznik < 0.4f)
        raysvis = std::min(raysvis + 0.03f * g_rt, 1.0f);
    else
        raysvis = std::max(raysvis - 0.03f * g_rt, 0.0f);
}

void UpdateGlareStrength(bool sunAhead) {
    if (SunOnPicture() && sunAhead) {
        unsigned char rgb[3] = {0, 0, 0};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(sunf_x, sunf_y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        sunposcol = static_cast<float>((rgb[0] + rgb[1] + rgb[2]) / 3);
        if (sunposcol > 50)
            sunvis = std::min(sunvis + 0.016f * g_rt, 0.3f);
        return;
    }
    sunvis = std::max(sunvis - 0.015f * g_rt, 0.0f);
}

void UpdateSunStrengths(bool sunAhead) {
    UpdateRaysStrength(sunAhead);
    UpdateGlareStrength(sunAhead);
}

// ---- camera clip plane ------------------------------------------------------------------------

CameraPlane CameraClipPlane() {
    dMatrix m = dRollMatrix(-cam.rotz * kDegToRad) * dPitchMatrix(-cam.roty * kDegToRad) *
                dYawMatrix(-cam.rotx * kDegToRad);
    return {-m.m_right.m_x, -m.m_right.m_y, -m.m_right.m_z, 0};
}

void SetCameraClipPlane() {
    const CameraPlane plane = CameraClipPlane();
    const double equation[4] = {plane.a, plane.b, plane.c, plane.d};
    glPushMatrix();
    glTranslatef(cam.x, cam.y, cam.z);
    glClipPlane(GL_CLIP_PLANE1, equation);
    glPopMatrix();
}

// ---- GL errors ----------------------------------------------------------------------------

int CheckPassGLErrors(const char* pass) {
#ifndef KORAVEL_PASS_GL_CHECKS
    (void)pass;
    return 0;
#else
    int count = 0;
    for (GLenum error = glGetError(); error != GL_NO_ERROR && count < 16; error = glGetError()) {
        char line[160];
        snprintf(line, sizeof(line), "GL error 0x%04x in the pass \"%s\"", error, pass);
        AddToLog(line);
        ++count;
    }
    g_pass_gl_errors += count;
    return count;
#endif
}

// ---- the passes ---------------------------------------------------------------------------

void AttachSceneTargets() {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sFBO);
    AttachColour(textureframe);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, texturez, 0);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_TEXTURE_2D, texturez, 0);
}

// The scene's silhouettes, black on the sky, on the small picture (blur2).
void DrawSunSilhouettes() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glShadeModel(GL_FLAT);
    if (GFXDETAILS >= 2)
        DrawSky(cam.x, cam.y, cam.z);
    glDepthMask(GL_TRUE);
    DrawBQuad3d(static_cast<int>(gTexture[kSlotBlack]), 0, 1, 0, 1, -25000, 25000, 0, 0, -25000, 25000);
    glDepthMask(GL_FALSE);
    useBlackter();
    Clipped(DrawBlackTerrain);
    glUseProgram(0);
    DrawBTrees();
    glAlphaFunc(GL_GREATER, 0.4f);
    DrawBuildingsSimple(0, true, 0);
    glAlphaFunc(GL_GREATER, 0);
    DrawVehicles2(0, 0, 0, 0, false);
    if (GFXDETAILS >= 2)
        Clipped([] { DrawLodTrees2(true, false, 0); });
    ShipRender(0, 0, 0);
    DrawFlaresVBO();
}

void RenderSunOcclusionPass() {
    Perspective(rozmx, rozmy);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fFBO);
    AttachColour(blur2);
    LoadCameraView();
    if (showmotionblur) {
        glGetFloatv(GL_MODELVIEW_MATRIX, &g_amatrix.m_front.m_x);
        g_amatrix.m_posit.m_x *= 0.01f;
        g_amatrix.m_posit.m_y *= 0.01f;
        g_amatrix.m_posit.m_z *= 0.01f;
        g_mmatrix = g_amatrix.Inverse();
    }
    g_Frustum.UpdateFrustum();
    if (GFXDETAILS >= 1) {
        const bool sunAhead = LocateSun();
        UpdateRaysStrength(sunAhead);
        if (SunSilhouettesUsed(sunAhead))
            DrawSunSilhouettes();
        // Unit 0 is handed on empty, drawn or not, rather than holding
        // whichever picture the silhouettes bound last.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, 0);
        LightSetupBack();
        glShadeModel(GL_SMOOTH);
        glDepthMask(GL_TRUE);
        UpdateGlareStrength(sunAhead);
        if (GFXDETAILS >= 2 && raysvis > 0) {
            glDisable(GL_DEPTH_TEST);
            PushPixelProjection(rozmx, rozmy);
            AttachColour(textureblow);
            useRays(raysvis * 0.3f, 2.0f, raysvis * (1 - skyboxchange), sunf_x, sunf_y);
            DrawBQuad(static_cast<int>(blur2), 0, 1, 1, 0, static_cast<float>(-rozmx), static_cast<float>(rozmx),
                      static_cast<float>(rozmy), static_cast<float>(-rozmy));
            glUseProgram(0);
            PopScreenProjection();
            glEnable(GL_DEPTH_TEST);
        }
    }
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

void RenderWindPass() { Perspective(rozmx, rozmy); }

namespace {

void DrawBuildingsNormalDepth() {
    ForEachNearBuilding([](int i, const dMatrix& matrix) {
        TransposeInto(matrix, returnmodelview);
        const int typ = building[i].typ;
        BindFirstMaterial(b_model[typ]);
        UnderMatrix(matrix, [&] { BuildingModelAtDistance(typ, building[i].odl)->RenderGeometry(); });
    });
}

void DrawHelicopterNormalDepth() {
    if (!HelicopterBodyDrawn())
        return;
    const int typ = vehicle[0].typ;
    const dMatrix hull = ZAV_PhysicBodyGetMatrix(g_helicopter.m_physic->m_body);
    if (!isFrustum(&m_model[typ], hull))
        return;
    UnderMatrix(hull, [&] {
        m_model[typ + 3].RenderGroup(0);
        m_model[typ + 3].RenderGroup(1);
        m_model[typ].RenderGeometry();
    });
    DrawRotorGeometry(hull, false, true);
}

void BlurAmbientOcclusion() {
    AttachColour(texturerefl);
    useSSBlur1(1.5f);
    FullScreenQuad(static_cast<int>(ssao_texture), rozmx, rozmy);
    AttachColour(ssao_texture);
    useSSBlur2(1.5f);
    FullScreenQuad(static_cast<int>(texturerefl), rozmx, rozmy);
}

}  // namespace

void RenderAmbientOcclusionPass() {
    if (!ssao_enabled || GFXDETAILS < 2)
        return;
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    LoadCameraView();
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, FBO_SSAO);
    glClearColor(1, 1, 1, 1);
    AttachColour(ssao_texture_normal_depth);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glShadeModel(GL_FLAT);
    useNormalDepthAlpha();
    DrawBuildingsNormalDepth();
    DrawHelicopterNormalDepth();
    DrawFlownAirplane();
    ActorRenderShadow();
    glUseProgram(0);
    LightSetupBack();

    PushPixelProjection(rozmx, rozmy);
    glDisable(GL_DEPTH_TEST);
    AttachColour(ssao_texture);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    useSSAO();
    ZAV_BindTextureUnit(1, ssao_texture_normal_depth);
    ZAV_BindTextureUnit(0, ssao_texture_noise);
    FullScreenQuad(-1, rozmx, rozmy);
    if (ssao_blur)
        BlurAmbientOcclusion();
    glUseProgram(0);
    ZAV_TexturingOff({1});
    PopScreenProjection();
    glEnable(GL_DEPTH_TEST);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glEnable(GL_BLEND);
    glShadeModel(GL_SMOOTH);
}

void RenderWetGroundReflectionPass() {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fFBO);
    if (!(raindensity > 0) || GFXDETAILS < 1)
        return;
    LoadCameraView();
    AttachColour(texturerefr);
    glClear(GL_DEPTH_BUFFER_BIT);
    glCullFace(GL_BACK);
    glShadeModel(GL_FLAT);
    glPushMatrix();
    glScalef(1, -1, 1);
    DrawSky(cam.x, -cam.y, cam.z);
    glTranslatef(0, -2 * cam.y, 0);
    useTerrainLow(2, 2);
    Clipped(DrawLowTerrain);
    glUseProgram(0);
    glPopMatrix();
    glPushMatrix();
    glTranslatef(0, 0.5f, 0);
    DrawBuildings(0, true, 0, -1);
    glPopMatrix();
    LightSetupBack();
    glShadeModel(GL_SMOOTH);
    glCullFace(GL_FRONT);

    AttachColour(reflections);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    PushPixelProjection(rozmx, rozmy);
    if (antialias >= 0)
        useFinal(static_cast<float>(rozmx), static_cast<float>(rozmy));
    FullScreenQuad(static_cast<int>(texturerefr), rozmx, rozmy);
    glUseProgram(0);
    PopScreenProjection();
}

void RenderWaterReflectionPass() {
    LoadCameraView();
    AttachColour(texturerefr);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    glScalef(1, -1, 1);
    glShadeModel(GL_FLAT);
    glCullFace(GL_BACK);
    DrawSky(cam.x, -cam.y, cam.z);
    glEnable(GL_BLEND);
    if (GFXDETAILS >= 1)
        DrawClouds(1);
    if (GFXDETAILS >= 2)
        DrawFlaresVBO();
    glEnable(GL_NORMALIZE);
    LightSetupBack();
    if (GFXDETAILS >= 1) {
        glPushMatrix();
        glTranslatef(0, -50, 0);
        glScalef(1, 2.4f, 1);
        // The ground above the water line, 15 units up.
        glPushMatrix();
        glTranslatef(0, 15, 0);
        const double aboveWater[4] = {0, 1, 0, 0};
        glClipPlane(GL_CLIP_PLANE0, aboveWater);
        glPopMatrix();
        useTerrainLow(2, 2);
        WithClipPlane(GL_CLIP_PLANE0, [] { Clipped(DrawLowTerrain); });
        glUseProgram(0);
        glPopMatrix();
        if (GFXDETAILS >= 2) {
            const double waterLine[4] = {0, 1, 0, 0};
            glClipPlane(GL_CLIP_PLANE3, waterLine);
            WithClipPlane(GL_CLIP_PLANE3, [] { DrawBuildings(0, true, 0, 1); });
        }
    }
    ShipRender(1, 0, 0);
    ActorRender(1, 0);
    DrawVehicles2(1, 0, 0, 0, false);
    LightSetupBack();
    glDisable(GL_NORMALIZE);
    glLightfv(GL_LIGHT0, GL_POSITION, lp);
    glPopMatrix();
    glCullFace(GL_FRONT);
    glShadeModel(GL_SMOOTH);

    AttachColour(texturerefl);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    PushPixelProjection(rozmx, rozmy);
    useBlur1(1.5f, 1);
    FullScreenQuad(static_cast<int>(texturerefr), rozmx, rozmy);
    glUseProgram(0);
    PopScreenProjection();
}

namespace {

void DrawRefractionSky() {
    glDepthMask(GL_FALSE);
    glPushMatrix();
    glTranslatef(cam.x, cam.y, cam.z);
    useSky(skyboxchange, 0.8f - ef_con + 0.1f);
    for (int unit = 3; unit >= 0; --unit)
        ZAV_BindTextureUnit(unit, gTexture[kSlotSky]);
    g_model_skysphere.RenderGroup(0);
    glUseProgram(0);
    ZAV_TexturingOff({3, 2, 1});
    glPopMatrix();
    glDepthMask(GL_TRUE);
}

}  // namespace

// What lies under the water. The lowest detail leaves the ground out of it;
// the sky alone would then show through every shallow and paint the shores
// white, so the picture is the sea bed's colour instead.
void RenderRefractionPass() {
    const bool ground = GFXDETAILS >= 1;
    LoadCameraView();
    AttachColour(texturerefr);
    const SeaBed bed = SeaBedColour(mnoznik);
    if (ground)
        glClearColor(1, 1, 1, 1);
    else
        glClearColor(bed.r, bed.g, bed.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(1, 1, 1, 1);
    glLightfv(GL_LIGHT0, GL_POSITION, lp);
    if (ground)
        DrawRefractionSky();
    BlendAndAlphaTest(true);
    if (ground) {
        useTerrainLow(0, 0);
        Clipped(DrawLowTerrain);
        glUseProgram(0);
    }
    ShipRender(0, 0, 1);
    ActorRender(0, 1);
    DrawVehicles2(1, 0, 0, 1, false);
    LightSetupBack();
    BlendAndAlphaTest(false);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

void RenderMainScenePass() {
    Perspective(scwidth, scheight);
    AttachSceneTargets();
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    LoadCameraView();
    glLightfv(GL_LIGHT0, GL_POSITION, lp);
    if (LandDepthFirst())
        RunFramePart("land depth", DrawLandDepth);
    RunFramePart("sky", [] { DrawSky(cam.x, cam.y, cam.z); });
    BlendAndAlphaTest(true);
    DrawMoon();
    RunFramePart("sea", DrawSea);
    if (GFXDETAILS >= 2)
        RunFramePart("sea foam", DrawSeaFoam);
    DrawGroundAndScenery();
    DrawEditModeScene();
    DrawBirdsAndRestartLights();
    glEnable(GL_ALPHA_TEST);
    DrawSunFlare();
    const bool cockpit = CockpitView();
    if (!cockpit)
        RunFramePart("outside view", DrawOutsideView);
    DrawSearchlightCone();
    BlendAndAlphaTest(true);
    if (cockpit)
        RunFramePart("cockpit view", DrawCockpitView);
    else
        RunFramePart("deferred lights", DrawDeferredLights);
    DrawRopeAndHelicopterLights();
    DrawLeavesAndMarkers();
}

// The lights' orbs have something to lay over the frame: this frame's lights.
bool LightOrbsDraw() { return GFXDETAILS >= 1 && DeferredLightImageCurrent(); }

// The sun glare pass draws something.
bool SunGlareDraws() { return !cinematicmode && (sunvis > 0 || LightOrbsDraw()); }

// The frame overlay goes into the tone curve's pass when nothing else is
// drawn between the two: one full-screen pass fewer, the same picture.
bool OverlayWithToneCurve() { return !cinematicmode && !SunGlareDraws() && !PilotOnFoot(); }

// The light rays pass draws something.
bool LightRaysDraw() { return GFXDETAILS >= 2 && raysvis > 0; }

// The colour grading goes into the tone curve's pass too when nothing else is
// drawn between them: no ambient occlusion laid on, no bloom, no light rays,
// and the overlay goes there (no cinematic look, glare or bars).
bool GradingWithToneCurve() { return OverlayWithToneCurve() && !SsaoLaidOn() && !showbloom && !LightRaysDraw(); }

// The bloom's glow goes into the tone curve's pass when nothing else is drawn
// between them: no light rays, and the overlay goes there.
bool GlowWithToneCurve() { return OverlayWithToneCurve() && showbloom && !LightRaysDraw(); }

namespace {
// This frame's colour grading, or its bloom's glow, is laid in the tone curve's pass.
bool g_grading_with_tone_curve = false;
bool g_glow_with_tone_curve = false;
}  // namespace

void RenderPostProcessingPass() {
    BlendAndAlphaTest(false);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    // The pixel projection stays until the frame loop restores the 2D layer.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, scwidth, 0, scheight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    RunFramePart("depth smoothing", PP_GAA);
    RunFramePart("smoothing", PP_AA);
    RunFramePart("brightness read-back", PP_HDR);
    g_grading_with_tone_curve = GradingWithToneCurve();
    if (!g_grading_with_tone_curve)
        RunFramePart("colour grading", PP_AfterEffects);
    RunFramePart("ambient occlusion laid on", PP_SSAO);
    BlendAndAlphaTest(true);
    g_glow_with_tone_curve = GlowWithToneCurve();
    RunFramePart("bloom", g_glow_with_tone_curve ? PP_BloomGlowsOnly : PP_MaxBloom);
}

void RenderLightRaysPass() {
    if (!LightRaysDraw())
        return;
    glBlendFunc(GL_ONE_MINUS_SRC_COLOR, GL_ONE);
    ZAV_BindTextureUnit(1, texturez);
    ZAV_BindTextureUnit(0, textureblow);
    useAlphaRays(raysvis);
    FullScreenQuad(-1, scwidth, scheight);
    glUseProgram(0);
    ZAV_TexturingOff({1});
    ConventionalBlend();
}

void RenderFrameOverlayPass() {
    if (OverlayWithToneCurve())
        return;
    DrawBQuad(static_cast<int>(gTexture[kSlotFrame]), 0, 1, 0, 1, 0, static_cast<float>(scwidth),
              static_cast<float>(scheight), 0);
}

void RenderSunGlarePass() {
    if (cinematicmode)
        return;
    if (sunvis > 0) {
        const float strength = sunvis * 3 - skyboxchange;
        DrawSunGlare(strength);
        DrawLensOrbs(strength);
    }
    // The orbs' program writes the light image, dimmed by the orbs, as an
    // opaque picture: added, a dark light image leaves the frame as it is. A
    // frame that drew no light into it has none to add: the image still holds
    // the last frame that had some.
    if (LightOrbsDraw()) {
        glBlendFunc(GL_ONE, GL_ONE);
        ZAV_BindTextureUnit(1, gt_deferred_light);
        ZAV_BindTextureUnit(0, gTexture[kSlotOrbs]);
        useOrbsd(0.4f, 0.23f - 0.02f * (1 - mnoznik));
        FullScreenQuad(-1, scwidth, scheight);
        glUseProgram(0);
        ZAV_TexturingOff({1});
        ConventionalBlend();
    }
}

void RenderCinematicBarsPass() {
    BlendAndAlphaTest(false);
    if (!cinematicmode)
        return;
    const float w = static_cast<float>(scwidth), h = static_cast<float>(scheight);
    const int black = static_cast<int>(gTexture[kSlotBlack]);
    DrawBQuad(black, 0, 1, 0, 1, 0, w, 0, 0.12f * h);
    DrawBQuad(black, 0, 1, 0, 1, 0, w, 0.88f * h, h);
}

void RenderToneMappingPass() {
    if (PilotOnFoot())
        PP_MotionBlur2();
    if (g_grading_with_tone_curve)
        RunFramePart("tone curve", [] { PP_GradingAndToneMappingUnderOverlay(gTexture[kSlotFrame]); });
    else if (g_glow_with_tone_curve)
        RunFramePart("tone curve", [] { PP_ToneMappingWithGlowUnderOverlay(gTexture[kSlotFrame]); });
    else if (OverlayWithToneCurve())
        RunFramePart("tone curve", [] { PP_ToneMappingUnderOverlay(gTexture[kSlotFrame]); });
    else
        RunFramePart("tone curve", PP_ToneMapping);
    BlendAndAlphaTest(true);
    RunFramePart("depth of field", PP_Dof);
}

void RenderFramePasses() {
    struct Pass {
        const char* name;
        void (*render)();
    };
    static const Pass kPasses[] = {
        {"sun occlusion", RenderSunOcclusionPass},
        {"wind", RenderWindPass},
        {"ambient occlusion", RenderAmbientOcclusionPass},
        {"wet-ground reflection", RenderWetGroundReflectionPass},
        {"water reflection", RenderWaterReflectionPass},
        {"refraction", RenderRefractionPass},
        {"main scene", RenderMainScenePass},
        {"post-processing", RenderPostProcessingPass},
        {"light rays", RenderLightRaysPass},
        {"frame overlay", RenderFrameOverlayPass},
        {"sun glare", RenderSunGlarePass},
        {"cinematic bars", RenderCinematicBarsPass},
        {"tone mapping", RenderToneMappingPass},
    };
    for (const Pass& pass : kPasses) {
        RunFramePart(pass.name, pass.render);
        CheckPassGLErrors(pass.name);
    }
}

void RunFramePart(const char* name, void (*part)()) {
    if (g_pass_hook)
        g_pass_hook(name, true);
    part();
    // The part's drawing goes to the driver now. A software renderer shades
    // a batch only once it is flushed, so within one target (the main
    // scene's parts) this part's pixels are shaded while the next part's
    // vertices are worked out, instead of all of them after the last.
    glFlush();
    if (g_pass_hook)
        g_pass_hook(name, false);
}

void SetRenderPassHook(RenderPassHook hook) { g_pass_hook = hook; }

// ---- the shadow casters ---------------------------------------------------------------------

void RenderObjectShadow(int /*split*/) {
    glUseProgram(fx_bbuilding);
    ForEachNearBuilding([](int i, const dMatrix& matrix) {
        const int typ = building[i].typ;
        float transposed[16];
        TransposeInto(matrix, transposed);
        glUniformMatrix4fv(g_shader_bbuilding_modelview, 1, GL_FALSE, transposed);
        glUniform1f(g_shader_bbuilding_alphazero, g_building_data[typ].m_alpha_zero ? 1.0f : 0.0f);
        BindFirstMaterial(b_model[typ]);
        BuildingModelAtDistance(typ, building[i].odl)->RenderGeometry();
    });
    glUseProgram(0);
    if (HelicopterBodyDrawn()) {
        const int typ = vehicle[0].typ;
        const dMatrix hull = ZAV_PhysicBodyGetMatrix(g_helicopter.m_physic->m_body);
        if (isFrustum(&m_model[typ], hull)) {
            UnderMatrix(hull, [&] { m_model[typ].RenderGeometry(); });
            DrawRotorGeometry(hull, true, false);
        }
    }
    DrawFlownAirplane();
    // Each group of casters goes to the driver as it is drawn (as the frame's
    // parts do): the near trees' pixels are shaded while the billboards'
    // vertices are worked out.
    glFlush();
    DrawLodTrees2(false, true, 0);
    glFlush();
    ShipRender(0, 0, 0);
    ActorRenderShadow();
    LightSetupBack();
    DrawBTrees();
}
