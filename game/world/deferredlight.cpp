// Deferred point lights. The joint lights of helicopters, buildings and
// walkers fill a list each frame; three passes then light the world with it:
// the lit objects' eye-space normals into a small image, every light's sphere
// added into a light image from those normals and the scene depth, and the
// light image added onto the screen. The images are 768 x 576 whatever the
// window, so a light costs its lit area, not the screen size.
#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>

#include "core/zav.h"
#include "flight/airplane.h"
#include "flight/dlc.h"
#include "flight/flight.h"
#include "flight/vehicles.h"
#include "gl/zav_gl.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "math/zav_matrix.h"
#include "missions/missions.h"
#include "model/zav_ms3d_model.h"
#include "shell/camera.h"
#include "shell/font.h"
#include "shell/log.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "world/buildings.h"
#include "world/postprocess.h"
#include "world/render_targets.h"
#include "world/shaders.h"
#include "world/world.h"

unsigned int fx_normal = 0;
unsigned int fx_terrain_normal = 0;
unsigned int fx_deferred_light_point = 0;

ZAV_Light g_light[LIGHTS_MAX];
int g_light_max = 0;
bool g_visible_light = false;
bool g_deferred_light = true;
// Three quarters of the default window of 1024 x 768.
int g_fbo_deferred_light_w = static_cast<int>(1024 * 0.75f);
int g_fbo_deferred_light_h = static_cast<int>(768 * 0.75f);
unsigned int gt_normal = 0, gt_deferred_light = 0;
unsigned int FBO_DEFERRED_FRAME = 0, FBO_DEFERRED_FRAME_BUFFER = 0;

namespace {
// The light image holds this frame's lights only once the light pass has
// drawn them; until then it holds whichever earlier frame last had some.
bool g_light_image_current = false;
}  // namespace

// ---- the light --------------------------------------------------------------------------

ZAV_Light::ZAV_Light()
    : m_on(false), m_visible(false), m_radius(1), m_power(1), m_color(1, 1, 1, 1), m_rigid(nullptr) {
    m_matrix = GetIdentityMatrix();
}

ZAV_Light::ZAV_Light(ZAV_PhysicRigid* rigid, dVector color, dMatrix matrix, float radius, float power, bool on)
    : m_on(on), m_visible(false), m_radius(radius), m_power(power), m_color(color), m_matrix(matrix),
      m_rigid(rigid) {}

void ZAV_Light::Render() {
    glPushMatrix();
    glMultMatrixf(&m_matrix[0][0]);
    RenderSmallSphere(m_radius);
    glPopMatrix();
}

void RestartDeferredLights() {
    g_light_max = 0;
    g_visible_light = false;
    g_light_image_current = false;
}

bool DeferredLightImageCurrent() { return g_light_image_current; }

bool AddDeferredLight(dVector color, dMatrix matrix, float radius, float power) {
    if (g_light_max < 0 || g_light_max >= LIGHTS_MAX)
        return false;
    ZAV_Light& light = g_light[g_light_max];
    light.m_visible = true;
    light.SetOnOff(true);
    light.SetRadius(radius);
    light.SetColor(color);
    light.SetPower(power);
    light.SetMatrix(matrix);
    ++g_light_max;
    g_visible_light = true;
    return true;
}

// ---- programs and targets ----------------------------------------------------------------

namespace {

// The light program's locations, looked up once at start-up: the light pass
// sets four of them for every light.
struct PointLightLocations {
    int normalTexture = -1, depthTexture = -1, screen = -1, projectionBiasInverse = -1;
    int lcolor = -1, power = -1, radius = -1, ble1 = -1;
};
PointLightLocations g_point_light;

void FindPointLightLocations() {
    const unsigned int p = fx_deferred_light_point;
    g_point_light.normalTexture = glGetUniformLocation(p, "normalTexture");
    g_point_light.depthTexture = glGetUniformLocation(p, "depthTexture");
    g_point_light.screen = glGetUniformLocation(p, "screen");
    g_point_light.projectionBiasInverse = glGetUniformLocation(p, "ProjectionBiasInverse");
    g_point_light.lcolor = glGetUniformLocation(p, "lcolor");
    g_point_light.power = glGetUniformLocation(p, "power");
    g_point_light.radius = glGetUniformLocation(p, "radius");
    g_point_light.ble1 = glGetUniformLocation(p, "ble1");
}

void SetTerrainNormalUniforms() {
    glUseProgram(fx_terrain_normal);
    glUniform1i(glGetUniformLocation(fx_terrain_normal, "NormalMap"), 0);
    glUniform1i(glGetUniformLocation(fx_terrain_normal, "DirtNMap"), 7);
    glUniform1i(glGetUniformLocation(fx_terrain_normal, "RockNMap"), 8);
    glUniform1f(glGetUniformLocation(fx_terrain_normal, "texscale"), kMapPictureScale);
    glUniform1f(glGetUniformLocation(fx_terrain_normal, "texturescale"), terrain_tex_scale);
}

void SetNormalUniforms() {
    glUseProgram(fx_normal);
    glUniform1i(glGetUniformLocation(fx_normal, "NormalMap"), 1);
}

bool IsLinked(unsigned int program) {
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked == GL_TRUE;
}

void DeleteProgram(unsigned int& program) {
    if (program)
        glDeleteProgram(program);
    program = 0;
}

void DeleteTexture(unsigned int& texture) {
    if (texture)
        glDeleteTextures(1, &texture);
    texture = 0;
}

void Attach(unsigned int texture) {
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
}

// The light framebuffer with its depth buffer, the normal image attached. An
// incomplete one would composite an undefined picture every frame, so the
// lights stay off then.
void CreateLightFramebuffer() {
    glGenRenderbuffersEXT(1, &FBO_DEFERRED_FRAME_BUFFER);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, FBO_DEFERRED_FRAME_BUFFER);
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT, g_fbo_deferred_light_w,
                             g_fbo_deferred_light_h);
    glGenFramebuffersEXT(1, &FBO_DEFERRED_FRAME);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, FBO_DEFERRED_FRAME);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                 FBO_DEFERRED_FRAME_BUFFER);
    Attach(gt_normal);
    const GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    if (status != GL_FRAMEBUFFER_COMPLETE_EXT) {
        AddToLog("deferred light framebuffer incomplete, status", static_cast<int>(status));
        g_deferred_light = false;
    }
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

bool Active() { return g_deferred_light && g_visible_light; }

// The light images' viewport and the game's perspective with the window's
// aspect, the modelview left at the identity.
void LightImageView() {
    glViewport(0, 0, g_fbo_deferred_light_w, g_fbo_deferred_light_h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(g_perspective, static_cast<double>(ZAV_WIN_W) / std::max(1, ZAV_WIN_H), minpersp, maxpersp);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void BackToScreen() {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sFBO);
    Attach(textureframe);
    glViewport(0, 0, scwidth, scheight);
}

// The spheres' far, inner faces only: each covered pixel gets the light once,
// and a camera inside a light's sphere still sees it. The game's models wind
// their outer faces clockwise, so the faces towards the camera are GL's back
// faces.
void DrawVisibleLightSpheres() {
    const GLboolean culled = glIsEnabled(GL_CULL_FACE);
    GLint culledFace = GL_BACK;
    glGetIntegerv(GL_CULL_FACE_MODE, &culledFace);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    const int count = std::min(g_light_max, LIGHTS_MAX);
    for (int i = 0; i < count; ++i) {
        if (!g_light[i].m_visible)
            continue;
        useShaderDeferredPointLight(&g_light[i]);
        g_light[i].Render();
    }
    glCullFace(static_cast<GLenum>(culledFace));
    if (!culled)
        glDisable(GL_CULL_FACE);
}

}  // namespace

void DeferredLightInit() {
    ZAV_Disable(ZAV_MIPMAP);
    ZAV_SetFilter(GL_LINEAR);
    gt_normal = ZAV_CreateTexture(g_fbo_deferred_light_w, g_fbo_deferred_light_h, ZAV_RGB);
    gt_deferred_light = ZAV_CreateTexture(g_fbo_deferred_light_w, g_fbo_deferred_light_h, ZAV_RGB);

    fx_normal = LoadVertexFragmentShader("shader/normal.vert", "shader/normal.frag");
    fx_terrain_normal = LoadVertexFragmentShader("shader/terrainnormal.vert", "shader/terrainnormal.frag");
    fx_deferred_light_point =
        LoadVertexFragmentShader("shader/deferred_light_point.vert", "shader/deferred_light_point.frag");
    FindPointLightLocations();

    CreateLightFramebuffer();

    // A program that failed to link cannot be made current.
    if (IsLinked(fx_terrain_normal))
        SetTerrainNormalUniforms();
    if (IsLinked(fx_normal))
        SetNormalUniforms();
    glUseProgram(0);
    ZAV_Enable(ZAV_MIPMAP);
    ZAV_SetFilter(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
}

void DeferredLightFree() {
    DeleteTexture(gt_normal);
    DeleteTexture(gt_deferred_light);
    DeleteProgram(fx_normal);
    DeleteProgram(fx_terrain_normal);
    DeleteProgram(fx_deferred_light_point);
    g_point_light = PointLightLocations();
    if (FBO_DEFERRED_FRAME)
        glDeleteFramebuffersEXT(1, &FBO_DEFERRED_FRAME);
    if (FBO_DEFERRED_FRAME_BUFFER)
        glDeleteRenderbuffersEXT(1, &FBO_DEFERRED_FRAME_BUFFER);
    FBO_DEFERRED_FRAME = FBO_DEFERRED_FRAME_BUFFER = 0;
}

// ---- the light program --------------------------------------------------------------------

void ShaderProgramPointLightBeg(int screenWidth, int screenHeight, unsigned int normal, unsigned int depth) {
    glUseProgram(fx_deferred_light_point);
    glUniform1i(g_point_light.normalTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, normal);
    glUniform1i(g_point_light.depthTexture, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, depth);
    glUniform2f(g_point_light.screen, static_cast<float>(screenWidth), static_cast<float>(screenHeight));
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glActiveTexture(GL_TEXTURE0);
}

void useShaderDeferredPointLight(ZAV_Light* light) {
    glUniform3f(g_point_light.lcolor, light->m_color.m_x, light->m_color.m_y, light->m_color.m_z);
    glUniform1f(g_point_light.power, light->m_power);
    glUniform1f(g_point_light.radius, light->m_radius);
    glUniform1f(g_point_light.ble1, static_cast<float>(ble2));
}

void ShaderProgramPointLightEnd() {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glUseProgram(0);
}

// ---- the passes ---------------------------------------------------------------------------

void DeferredLightsRenderNormal() {
    if (!Active())
        return;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, FBO_DEFERRED_FRAME);
    glClearColor(1, 1, 1, 1);
    Attach(gt_normal);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    LightImageView();
    SetCamera();

    // The terrain and the sky are not drawn: their pixels keep the white,
    // which the light program takes as facing every light.
    ShipRenderNormal();
    ActorRenderNormal();
    DrawBuildingsNormal();
    DrawVehiclesNormal();
    if (g_heli_dlc.airplane1.enable)
        DrawVehiclesPlaneNormal();

    LightSetupBack();
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    BackToScreen();
}

void DeferredLightsRender() {
    if (!Active())
        return;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, FBO_DEFERRED_FRAME);
    Attach(gt_deferred_light);
    LightImageView();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    SetCamera();

    ShaderProgramPointLightBeg(g_fbo_deferred_light_w, g_fbo_deferred_light_h, gt_normal, texturez);
    const dMatrix biasInverse = ZAV_MatrixGetProjectionBiasInverse(
        g_perspective, static_cast<float>(ZAV_WIN_W), static_cast<float>(ZAV_WIN_H), minpersp, maxpersp);
    glUniformMatrix4fv(g_point_light.projectionBiasInverse, 1, GL_FALSE, &biasInverse[0][0]);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisable(GL_DEPTH_TEST);
    DrawVisibleLightSpheres();
    ShaderProgramPointLightEnd();
    g_light_image_current = true;

    BackToScreen();
}

void DeferredLightsRenderQuad() {
    if (!Active())
        return;
    glBlendFunc(GL_SRC_COLOR, GL_ONE);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    PushScreenProjection();

    // A screen quad faces the other way from the world's faces: no culling for it.
    const GLboolean culled = glIsEnabled(GL_CULL_FACE);
    glDisable(GL_CULL_FACE);
    // Without the smoothing program the quad is textured by the fixed
    // function, and the normal pass's drawers leave unit 0 untextured.
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    // Each screen pixel gains the light's colour times itself.
    if (antialias >= 0)
        useFinal(static_cast<float>(ZAV_WIN_W), static_cast<float>(ZAV_WIN_H));
    DrawBQuad(static_cast<int>(gt_deferred_light), 0, 1, 0, 1, 0, static_cast<float>(ZAV_WIN_W), 0,
              static_cast<float>(ZAV_WIN_H));

    glUseProgram(0);
    if (culled)
        glEnable(GL_CULL_FACE);
    PopScreenProjection();
    glEnable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}
