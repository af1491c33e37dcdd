// One frame of the hangar: its own shadows, a small light-ray image streaked
// toward the sun, the scene (people, helicopter, the building with its three
// screens, the wall clock) drawn into the screen framebuffer, the pulsing glow
// of the live hotspot, and the screen effects that give the hangar its look.
#include "menus/hangar_scene.h"
#include "shell/geometry.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <initializer_list>

#include "flight/vehicles.h"
#include "gl/zav_cascadedshadow.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "menus/hangar.h"
#include "missions/missions.h"
#include "missions/walkers.h"
#include "model/zav_ms3d_model.h"
#include "shell/camera.h"
#include "shell/daylight.h"
#include "shell/loading.h"
#include "shell/models.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/textures.h"
#include "shell/time_scale.h"
#include "world/render_targets.h"
#include "world/shaders.h"

namespace {

// Light 0 for each pass: the shadow pass, the main view and its objects, and
// the building's interior.
float kShadowLight[4] = {-10000, 26000, 34000, 1};
float kMainLight[4] = {11000, 12000, 24000, 1};
float kInteriorLight[4] = {12000, 20000, 25000, 1};
const dVector kShadowLightDir(-0.375f, 0.65f, 0.85f, 0);
const double kSun[3] = {0, 200, 600};
const float kClockPlace[3] = {-12.64f, 2.54f, 10.09f};

// Building slots and the interior's groups.
constexpr int kShell = 100, kInterior = 101, kShadowCaster = 102;
// These group numbers follow the three lit groups, 0 to 2, that DrawBuilding draws first. They are
// drawn apart because each takes a picture from outside the model instead of its own material.
constexpr int kComputerScreen = 3, kTelevisionScreen = 4, kTabletScreen = 5;

// Boot texture slots.
constexpr int kTexEnv = 35, kTexEnv2 = 71, kTexZeroNormal = 74, kTexEnv4 = 93;


// The window pixel where kSun falls, left by DrawHangarShadow for DrawLightRays to streak toward.
// A frame that draws the scene first would streak toward the previous frame's point.
int sunfX = 0, sunfY = 0;
float sinmark = 0;  // the glow's pulse; carries over from visit to visit

float Wf() { return static_cast<float>(scwidth); }
float Hf() { return static_cast<float>(scheight); }

// Ends with unit 0 active, so a plain glBindTexture after this call reaches the colour texture and
// not the map just bound.
void BindUnit(int unit, unsigned int texture) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glActiveTexture(GL_TEXTURE0);
}

void ReleaseUnits(std::initializer_list<int> units) {
    for (int unit : units) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
    }
    glActiveTexture(GL_TEXTURE0);
}

// A render target over the whole screen, upright (its first row is the bottom)
// and wound clockwise, as the screens cull front faces.
void ScreenQuad(unsigned int texture) { DrawBQuad(static_cast<int>(texture), 0, 1, 1, 0, 0, Wf(), Hf(), 0); }

// Reads whichever framebuffer is bound for reading, so after DrawGlow it copies the window. The
// texture must already have storage of at least the screen's size, since a sub-image copy
// allocates none.
void CopyScreenInto(unsigned int texture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, scwidth, scheight);
}

// OpenGL transforms the position by the modelview matrix current at this call, so the camera must
// be set first. Called before it, the light would be placed with the previous view.
void LightAt(float* position) { glLightfv(GL_LIGHT0, GL_POSITION, position); }

void SetCamera(int width, int height, const HangarEye& eye) {
    glViewport(0, 0, width, height);
    SetHangarProjection(static_cast<float>(width) / static_cast<float>(height));
    SetHangarView(eye);
}

// ---- pass 4: the light-ray image -------------------------------------------------------

void DrawLightRays(const HangarEye& eye) {
    // The building black against a white clear: light comes in where it is open.
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SetCamera(rozmx, rozmy, eye);
    useHangar(1, kMainLight, 1);
    b_model[kShell].Render();
    b_model[kInterior].Render();
    glUseProgram(0);

    glDisable(GL_DEPTH_TEST);
    PushPixelProjection(rozmx, rozmy);
    glBindTexture(GL_TEXTURE_2D, textureblow);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, rozmx, rozmy);
    // Each round smears the result of the round before and copies it back, so the streaks grow
    // with every pass. After the fifth, textureblow holds the finished rays, which stay there
    // untouched until AddLightRays.
    for (int streak = 0; streak < 5; ++streak) {
        useRays(0.1f, 1.0f, 0.7f, sunfX, sunfY);
        DrawBQuad(static_cast<int>(textureblow), 0, 1, 1, 0, static_cast<float>(-rozmx), static_cast<float>(rozmx),
                  static_cast<float>(rozmy), static_cast<float>(-rozmy));
        glUseProgram(0);
        glBindTexture(GL_TEXTURE_2D, textureblow);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, rozmx, rozmy);
    }
    PopScreenProjection();
    glEnable(GL_DEPTH_TEST);
}

// ---- pass 5: the scene camera and motion blur's matrices -------------------------------------

void TakeMotionMatrices() {
    // Must follow SetCamera directly, while the modelview holds the view and no object's
    // transform. The copy relies on dMatrix being sixteen packed floats with m_posit last, where
    // OpenGL keeps the translation. Scaling comes before the inverse so that both matrices use the
    // same units: a shift of 16.2 becomes 0.162 in each.
    float modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    std::memcpy(&g_amatrix, modelview, sizeof modelview);
    g_amatrix.m_posit.m_x *= 0.01f;
    g_amatrix.m_posit.m_y *= 0.01f;
    g_amatrix.m_posit.m_z *= 0.01f;
    g_mmatrix = g_amatrix.Inverse();
}

void SetSceneCamera(const HangarEye& eye) {
    SetCamera(scwidth, scheight, eye);
    // Leaving here also leaves firstopeninghangar set, so if blur is turned on later its first
    // frame still starts from matching matrices.
    if (!showmotionblur)
        return;
    TakeMotionMatrices();
    if (firstopeninghangar) {
        // The first frame's previous matrix is this one: nothing moved yet.
        TakeMotionMatrices();
        useMotion();
        glUseProgram(0);
        firstopeninghangar = false;
    }
}

// ---- pass 6: the scene ---------------------------------------------------------------------

void DrawPeople() {
    BindUnit(2, gTexture[kTexEnv]);
    BindUnit(1, gTexture[kTexZeroNormal]);
    for (t_actor_walker* walker : {&actor_walker, &actor_walker_mechanic}) {
        useMan(0, actor_walker.m_actor.m_pos.m_y + 3, 0, 0);
        ActorWalkerRender(walker);
    }
    glUseProgram(0);
    ReleaseUnits({2, 1});
}

void DrawHelicopter() {
    glPushMatrix();
    glMultMatrixf(&g_heli_matrix[0][0]);
    BindUnit(3, gTexture[kTexEnv2]);
    BindUnit(2, gTexture[kTexEnv]);
    // Held at 1 only for this helicopter and put back below, because the variable is shared with
    // code outside the hangar's drawing.
    const float sky = skyboxchange;
    skyboxchange = 1;
    useModel(200, 0, 1, kMainLight);
    // Mesh 3 has a normal map of its own; mesh 0 and the add-on meshes share the other. The bind
    // has to come before the mesh it belongs to.
    BindUnit(1, vehnormalint);
    RenderMs3d(3);
    BindUnit(1, vehnormal);
    RenderMs3d(0);
    DrawHeliAddOnMeshes();
    skyboxchange = sky;
    ReleaseUnits({3, 2, 1});
    glUseProgram(0);
    glPopMatrix();
}

// A material number past the model's list gives texture 0, which binds no texture, instead of
// reading beyond the list.
unsigned int NormalMapOf(ZAV_Ms3d_model& model, int material) {
    return material < model.GetNumMaterials() ? model.GetMaterial(material)->texNormalMapID : 0;
}

unsigned int ColourOf(ZAV_Ms3d_model& model, int material) {
    return material < model.GetNumMaterials() ? model.GetMaterial(material)->texID : 0;
}

void DrawScreenGroup(ZAV_Ms3d_model& interior, int group, unsigned int picture) {
    if (group >= interior.GetNumGroups())
        return;
    glBindTexture(GL_TEXTURE_2D, picture);
    interior.RenderGroup(group);
}

void DrawBuilding(const HangarEye& eye) {
    useHangar(1, kMainLight, 0);
    BindUnit(3, gTexture[kTexEnv4]);
    BindUnit(1, NormalMapOf(b_model[kShell], 0));
    b_model[kShell].Render();
    glUseProgram(0);

    LightAt(kInteriorLight);
    useHangar(1, kInteriorLight, 0);
    ZAV_Ms3d_model& interior = b_model[kInterior];
    // The group's number also serves as its material's number, so group 2 is drawn with the maps
    // of material 2. A model with fewer groups simply draws those it has.
    for (int group = 0; group < 3 && group < interior.GetNumGroups(); ++group) {
        BindUnit(1, NormalMapOf(interior, group));
        BindUnit(0, ColourOf(interior, group));
        interior.RenderGroup(group);
    }
    glUseProgram(0);
    ReleaseUnits({3, 1});

    // The three screens show pictures of their own, lit by nothing.
    glEnable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
    DrawScreenGroup(interior, kTelevisionScreen, weathertvtexture);
    DrawScreenGroup(interior, kTabletScreen, texturetablet);
    DrawScreenGroup(interior, kComputerScreen, textureshadow);
    SetHangarView(eye);
}

void DrawWallClock() {
    const time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    // Hours run to 23, so the hour hand may pass a full turn: 15:30 gives 30 / 2 + 15 * 30 = 465
    // degrees, which looks the same as 105.
    const ClockHands hands = ClockHandAngles(local.tm_hour, local.tm_min, local.tm_sec);
    glPushMatrix();
    glTranslatef(kClockPlace[0], kClockPlace[1], kClockPlace[2]);
    c_model[0].Render();
    const int angles[3] = {hands.hour, hands.minute, hands.second};
    // Each hand turns inside its own push and pop, otherwise the minute hand would add the hour
    // hand's angle to its own. Models 1 to 3 must stay in the order of the angles.
    for (int hand = 0; hand < 3; ++hand) {
        glPushMatrix();
        glRotatef(static_cast<float>(angles[hand]), 1, 0, 0);
        c_model[hand + 1].Render();
        glPopMatrix();
    }
    glPopMatrix();
}

// Expects SetSceneCamera to have run, since the light and all the models use its view. The
// framebuffer stays bound on return, with the scene's depth attached, and DrawGlow goes on drawing
// into it.
void DrawSceneIntoScreenTarget(const HangarEye& eye) {
    glBindFramebuffer(GL_FRAMEBUFFER, sFBO);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texturebloom, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, texturez, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ZAV_CascadedShadowUpdateFarBound();
    LightAt(kMainLight);
    DrawPeople();
    DrawHelicopter();
    DrawBuilding(eye);
    LightAt(kMainLight);
    DrawWallClock();
}

// ---- pass 7: the glow of the live hotspot ------------------------------------------------

void BlurGlow() {
    // The picture goes from backgroundtexture to textureframe and back, because a texture cannot
    // safely be sampled while it is the one drawn into. Each round ends in backgroundtexture,
    // where Compose looks for the glow.
    for (int round = 0; round < 2; ++round) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textureframe, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        useBlur1(Hf() / Wf(), 1);
        ScreenQuad(backgroundtexture);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backgroundtexture, 0);
        useBlur2(1, 1);
        ScreenQuad(textureframe);
        glUseProgram(0);
    }
}

void DrawGlow(int glowing) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backgroundtexture, 0);
    glClearColor(0, 0, 0, 1);
    // Only colour is cleared: the scene's depth stays, so parts of the glow model behind nearer
    // objects remain hidden. With no live hotspot the picture stays black and adds nothing in
    // Compose.
    glClear(GL_COLOR_BUFFER_BIT);
    if (glowing >= 0) {
        // Pulled toward the eye so that it shows over the object it outlines.
        glPolygonOffset(-15, 0);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glColor4f(1, 1, 1, 1);
        menu_model[HangarHotspotInfo(glowing).glowModel].Render();
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    glClearColor(1, 1, 1, 1);

    // Not popped in this function: the screen quads of the blur and of all later passes are laid
    // out in these pixels, and it is still in place when DrawHangarScene returns.
    PushPixelProjection(scwidth, scheight);
    glDisable(GL_DEPTH_TEST);
    BlurGlow();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// ---- passes 8 to 11: on the screen ---------------------------------------------------------

void Compose() {
    glDisable(GL_DEPTH_TEST);
    glColor4f(1, 1, 1, 1);
    ScreenQuad(texturebloom);
    glEnable(GL_BLEND);
    // Adds glow * (1 - glow) to the scene. Full white adds 0 and black adds 0, while a blurred
    // edge of 0.5 adds 0.25, so the light gathers round the object's outline instead of filling
    // it.
    glBlendFunc(GL_ONE_MINUS_SRC_COLOR, GL_ONE);
    ScreenQuad(backgroundtexture);
    // One pulse takes 2 pi / 0.2, about 31.4 time units, whatever the frame rate. At a sine of 1
    // the scene drawn last has alpha 1 and covers the glow; at -1 it has alpha 0 and the glow
    // shows in full.
    sinmark += 0.2f * g_rt;
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    // The plain scene over the glow, now more and now less: the glow pulses.
    glColor4f(1, 1, 1, (std::sin(sinmark) + 1) * 0.5f);
    ScreenQuad(texturebloom);
    glColor4f(1, 1, 1, 1);
}

void MotionBlur() {
    if (!showmotionblur)
        return;
    // From here texturebloom holds the composed picture, no longer the plain scene. Compose draws
    // the plain scene twice, so it has to be finished before this copy.
    CopyScreenInto(texturebloom);
    BindUnit(1, texturez);
    glBindTexture(GL_TEXTURE_2D, texturebloom);
    useMotion();
    ScreenQuad(texturebloom);
    glUseProgram(0);
    ReleaseUnits({1});
}

void AddLightRays() {
    // Rays of 0.5 add 0.25, while pure black and pure white add nothing. The second factor uses
    // the alpha of glBlendColor; at OpenGL's default of 0 the picture beneath is kept whole.
    glBlendFunc(GL_ONE_MINUS_SRC_COLOR, GL_ONE_MINUS_CONSTANT_ALPHA);
    ScreenQuad(textureblow);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

template <typename Bind>
void ScreenEffect(Bind bind) {
    // A shader cannot read the window it draws to, so the picture so far is copied first. Effects
    // therefore chain, each working on the result of the one before, and changing their order
    // changes the look.
    CopyScreenInto(texturebloom);
    bind();
    ScreenQuad(texturebloom);
    glUseProgram(0);
}

void ScreenEffects() {
    ScreenEffect([] { useHangb(0.2f); });
    ScreenEffect([] { useMenu(1.7f, 0, 0.5f, 0.05f, 0.1f, 0); });
    ScreenEffect([] { useFinal(Wf(), Hf()); });
    ScreenEffect([] { useTone(); });
    ScreenEffect([] { useFinal(Wf(), Hf()); });
}

}  // namespace

// ---- the hangar's view and shadows ---------------------------------------------------------

void SetHangarProjection(float aspect) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The 50 degrees are repeated as m_perspective in SetUpHangarShadows; change both together so
    // the shadow splits keep fitting the view.
    gluPerspective(50, aspect, 0.1, 5000);
    glMatrixMode(GL_MODELVIEW);
}

void SetHangarView(const HangarEye& eye) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Points are moved by the eye first, then turned by yaw, then by pitch. Yaw 90 looks along +x
    // and a positive pitch looks down; HotspotLive computes its forward point by the same
    // convention and must change with this.
    glRotatef(eye.pitch, 1, 0, 0);
    glRotatef(eye.yaw, 0, 1, 0);
    glTranslatef(-eye.x, -eye.y, -eye.z);
}

void DrawHeliAddOnMeshes() {
    // The caller has already applied the helicopter's matrix, so the offsets are in its own axes.
    // An addedmesh of 1 draws mesh 1 alone, 2 or more draws both.
    const vehicles& v = vehicle[0];
    if (v.addedmesh > 0) {
        glPushMatrix();
        glTranslatef(0, v.rozmy1, v.rozmz1);
        RenderMs3d(1);
        glPopMatrix();
    }
    if (v.addedmesh > 1) {
        glPushMatrix();
        glTranslatef(0, v.rozmy2, v.rozmz2);
        RenderMs3d(2);
        glPopMatrix();
    }
}

// Handed to the cascaded shadows as their drawing callback. Only what is drawn here casts a
// shadow: the building is represented by its caster model, and the wall clock is left out.
// Something added to the scene needs a call here too.
void RenderHangarModel(int /*split*/) {
    ActorWalkerRender(&actor_walker);
    ActorWalkerRender(&actor_walker_mechanic);
    glPushMatrix();
    glMultMatrixf(&g_heli_matrix[0][0]);
    RenderMs3d(0);
    DrawHeliAddOnMeshes();
    glPopMatrix();
    b_model[kShadowCaster].Render();
}

void SetUpHangarShadows() {
    g_shadow_power = 0.75f;
    ZAV_CascadedShadow& s = zav_cascaded_shadow;
    s.m_ratio = static_cast<float>(rozmx) / static_cast<float>(rozmy);
    s.m_perspective = 50;
    s.m_force_max_z = 10;
    s.m_far = 250;
    s.m_near = 0.001f;
    s.m_step = 0.975f;
    ZAV_CascadedShadowAssignRender(RenderHangarModel);
    s.m_split = 4;
    ZAV_CascadedShadowRegenerateTexure(2048);
}

// ---- the frame -----------------------------------------------------------------------------

void TakeHangarView(const HangarEye& eye, HangarView& view) {
    SetCamera(scwidth, scheight, eye);
    glGetDoublev(GL_MODELVIEW_MATRIX, view.modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, view.projection);
    glGetIntegerv(GL_VIEWPORT, view.viewport);
}

void DrawHangarShadow(const HangarEye& eye) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SetCamera(rozmx, rozmy, eye);
    LightAt(kShadowLight);
    dMatrix camera = dPitchMatrix(-eye.pitch * kDegToRad) * dYawMatrix(-eye.yaw * kDegToRad);
    // Set after the rotations are multiplied, so the eye's position is not itself rotated. The
    // half turn that follows is the left factor: it turns the camera about its own upright axis
    // and leaves the position alone.
    camera.m_posit = dVector(eye.x, eye.y, eye.z, 1);
    camera = dYawMatrix(3.14159265f) * camera;
    ZAV_CascadedShadowGenerateShadowMap(kShadowLightDir, camera);

    HangarView view;
    TakeHangarView(eye, view);
    TransformShadowTextureFBO();
    LightAt(kMainLight);
    glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);

    double x = 0, y = 0, z = 0;
    gluProject(kSun[0], kSun[1], kSun[2], view.modelview, view.projection, view.viewport, &x, &y, &z);
    // WholePixel keeps a sun level with or behind the eye from overflowing the int, cutting it to
    // a million pixels either way. Should gluProject fail, x and y keep their starting 0.
    sunfX = WholePixel(x);
    sunfY = WholePixel(y);
}

// Call after DrawHangarShadow with the same eye. The rays come first because they are drawn in the
// ordinary framebuffer and would wipe a finished picture; they are added after the motion blur, so
// they are not smeared by it.
void DrawHangarScene(const HangarEye& eye, int glowing) {
    DrawLightRays(eye);
    SetSceneCamera(eye);
    DrawSceneIntoScreenTarget(eye);
    DrawGlow(glowing);
    Compose();
    MotionBlur();
    AddLightRays();
    ScreenEffects();
}
