// Joint lights: the eight light groups with their blink rhythm, the
// collection of a model's light joints, and the flares they draw in one batch
// per object with a deferred point light for each near one.
#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "flight/building_physics.h"
#include "flight/joint_lights.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "math/zav_matrix.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/daylight.h"
#include "shell/font.h"
#include "shell/geometry.h"
#include "shell/models.h"
#include "shell/render.h"
#include "shell/shell.h"
#include "shell/textures.h"
#include "world/buildings.h"
#include "world/postprocess.h"
#include "world/shaders.h"

joint_flare g_joint_flare = {};

float fverts[JOINT_FLARE_BATCH_FLOATS];
float ftexs[JOINT_FLARE_BATCH_FLOATS];
float fcols[JOINT_FLARE_BATCH_FLOATS];
int ftv = -1, ftt = -1, ftc = -1;
int ffmaxvbo = 0;
GLuint vbo_ffvertex = 0, vbo_fftexture = 0, vbo_ffcolor = 0;

namespace {

// Every light joint's comment names its group and number in this form.
void AssignJointFlareNamed(user_joint_flare* out, ZAV_Ms3d_model* model, const char* format) {
    if (!out || !model)
        return;
    out->max = 0;
    for (int group = 0; group < JOINT_FLARE_GROUP_MAX; ++group) {
        for (int number = 0; number < JOINT_FLARE_MAX; ++number) {
            // A model may name more lights than the list holds: the first ones stay.
            if (out->max >= JOINT_FLARE_MAX)
                return;
            char name[48];
            snprintf(name, sizeof(name), format, group, number);
            const int joint = model->FindJointByComment(name);
            if (joint < 0)
                continue;
            out->data[out->max].joint_index = joint;
            out->data[out->max].group_index = group;
            ++out->max;
            if (g_joint_flare.group_max < group + 1)
                g_joint_flare.group_max = group + 1;
        }
    }
}

joint_flare_group* Group(int g) {
    return g >= 0 && g < g_joint_flare.group_max && g < JOINT_FLARE_GROUP_MAX ? &g_joint_flare.m_group[g] : nullptr;
}

// Past this distance a flare is drawn without asking the depth buffer.
constexpr float kOcclusionRange = 250;
constexpr float kNearLightRange = 100;
// The flare picture's levels its streaks are read from: down to a quarter of
// its size, 64 texels along a streak at the picture's 256.
constexpr int kFlarePictureLevels = 3;

void Append(float* array, int& last, float a, float b, float c, float d) {
    array[++last] = a;
    array[++last] = b;
    array[++last] = c;
    array[++last] = d;
}

// Pixels between the point's place on the screen and the screen's centre.
float PixelsFromCentre(const joint_flare_view& view, const dVector& p) {
    double x = 0, y = 0, z = 0;
    if (gluProject(p.m_x, p.m_y, p.m_z, view.modelview, view.projection, view.viewport, &x, &y, &z) != GL_TRUE)
        return 0;
    const float dx = static_cast<float>(static_cast<int>(x)) - (view.viewport[0] + view.viewport[2] * 0.5f);
    const float dy = static_cast<float>(static_cast<int>(y)) - (view.viewport[1] + view.viewport[3] * 0.5f);
    return std::sqrt(dx * dx + dy * dy);
}

// The lights of one object placed by m; strength scales group 4's lights of
// a vehicle that stands still.
void RenderLights(user_joint_flare* list, ZAV_Ms3d_model* model, const dMatrix& m, float group4Strength) {
    const joint_flare_view view = JointFlareCurrentView();
    DrawSimpleJointFlareBeg();
    const int count = std::min(list->max, JOINT_FLARE_MAX);
    for (int i = 0; i < count; ++i) {
        const user_joint_flare_data& entry = list->data[i];
        const joint_flare_group* group = Group(entry.group_index);
        if (!group || !group->on || entry.joint_index < 0)
            continue;
        const float strength = entry.group_index == 4 ? group4Strength : 1;
        dVector p;
        if (ZAV_MatrixGetModelJointStaticPosition(model, entry.joint_index, m, p))
            JointFlareLightInView(view, *group, p, strength);
    }
    DrawSimpleJointFlareEnd();
}

btRigidBody* BodyOf(ZAV_PhysicRigid* rigid) { return rigid ? rigid->m_body : nullptr; }

}  // namespace

void AssignJointFlare(user_joint_flare* out, ZAV_Ms3d_model* model) {
    AssignJointFlareNamed(out, model, "#flare_group%d_num%d");
}

void AssignJointFlareWalker(user_joint_flare* out, ZAV_Ms3d_model* model) {
    AssignJointFlareNamed(out, model, "#walker_flare_group%d_num%d");
}

// ---- groups -------------------------------------------------------------------------------

void JointFlareInit() {
    for (joint_flare_group& group : g_joint_flare.m_group) {
        group.on = false;
        group.time[0] = group.time[1] = 0;
    }
}

void JointFlareGroupSetOn(int g, bool on) {
    if (joint_flare_group* group = Group(g))
        group->on = on;
}

void JointFlareGroupSetSize(int g, float size) {
    if (joint_flare_group* group = Group(g))
        group->size = size;
}

void JointFlareGroupSetColor(int g, float r, float gr, float b, float a) {
    if (joint_flare_group* group = Group(g)) {
        group->color[0] = r;
        group->color[1] = gr;
        group->color[2] = b;
        group->color[3] = a;
    }
}

void JointFlareGroupSetTexture(int g, GLuint tex) {
    if (joint_flare_group* group = Group(g))
        group->texture = tex;
}

void JointFlareGroupSetTime(int g, int dark, int lit) {
    if (joint_flare_group* group = Group(g)) {
        group->time[0] = dark;
        group->time[1] = lit;
    }
}

void JointFlareUpdate() {
    const int groups = std::min(g_joint_flare.group_max, JOINT_FLARE_GROUP_MAX);
    for (int g = 0; g < groups; ++g) {
        joint_flare_group& group = g_joint_flare.m_group[g];
        if (group.time[0] == 0 && group.time[1] == 0)
            continue;
        const long long held = static_cast<long long>(g_timer) - group.beg_time;
        if (held > group.time[group.on ? 1 : 0]) {
            group.on = !group.on;
            group.beg_time = static_cast<int>(g_timer);
        }
    }
}

// ---- one light ----------------------------------------------------------------------------

// A streak's half-length grows with the light's distance, so that it keeps
// its size on screen, up to 12 units, and shortens again past 25 units. Near
// the camera those 12 units would reach past both edges of the view (the
// chase camera sits about 10 units from the helicopter's lights), drawing a
// line across the whole picture: a streak never reaches further than 0.15 of
// its distance to each side, about a fifth of the view's half-width, which
// leaves the lights past about 80 units as they were.
float JointFlareStreakSize(float k, float d) {
    const float cutback = d <= 25 ? 0 : (d - 25) * 3;
    const float kLongestOnScreen = 0.15f;
    return std::min(std::clamp(k * d - cutback, 0.0f, 12.0f), kLongestOnScreen * d);
}

float JointFlareCullRadius(const joint_flare_group& group, float lightFactor) {
    return group.size + 0.4f * lightFactor + 0.2f;
}

void JointFlareLight(const joint_flare_view& view, const joint_flare_group& group, dVector p, float d,
                     float strength, bool occluded) {
    const float cullRadius = JointFlareCullRadius(group, view.light_factor);
    const float alpha = group.color[3] * view.light_factor + 0.3f;
    const float r = group.color[0], g = group.color[1], b = group.color[2];

    // A large light (a mast or a landing pad's lamp) shines from above its
    // joint, and its flare is the small one of the other lights.
    dMatrix light = GetIdentityMatrix();
    light.m_posit = dVector(p.m_x, p.m_y, p.m_z, 1);
    float size = group.size;
    float lightRadius = 2 * cullRadius;
    if (size > 5) {
        light.m_posit.m_y += size * 0.25f;
        size = 0.2f;
        lightRadius = cullRadius;
    }

    const bool drawn = d > kOcclusionRange || (d < kOcclusionRange && !occluded);
    if (drawn) {
        const float m01 = 0.1f * view.light_factor;
        const float k = ((m01 * 0.4f + 0.2f) * strength + d * 0.02f * size) * 7;
        const float streak = JointFlareStreakSize(k, d);
        // Streaks fade as the light moves away from the screen's centre.
        const float e = -0.0025f * PixelsFromCentre(view, p);
        DrawSimpleJointFlare(d, p.m_x, p.m_y, p.m_z, 0.2f * k, view.roll, 1, 1, r, g, b, alpha, 0, 0.125f);
        DrawSimpleJointFlare(d, p.m_x, p.m_y, p.m_z, streak, 0, 1, 0.05f, r, g, b, alpha * (e + 1) * strength,
                             0.125f, 1);
        DrawSimpleJointFlare(d, p.m_x, p.m_y, p.m_z, 1.3f * streak, 0, 1, 0.07f, 1, 1, 1,
                             alpha * (e + 0.5f) * strength, 0.125f, 1);
    }

    // Near lights light their surroundings whether or not the flare shows.
    if (alpha > 0.01f && d < kNearLightRange) {
        const float fade = ZAV_ConversionBackward(80, kNearLightRange, d);
        const float power = (1 - fade) * (0.8f - 0.5f * view.contrast) * strength;
        AddDeferredLight(dVector(r, g, b, 1), light, lightRadius, power);
    }
}

joint_flare_view JointFlareCurrentView() {
    joint_flare_view view;
    view.eye = dVector(cam.x, cam.y, cam.z, 1);
    glGetDoublev(GL_MODELVIEW_MATRIX, view.modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, view.projection);
    glGetIntegerv(GL_VIEWPORT, view.viewport);
    view.light_factor = mnoznik;
    view.contrast = ef_con;
    view.roll = cam.rotx;
    return view;
}

void JointFlareLightInView(const joint_flare_view& view, const joint_flare_group& group, dVector p, float strength) {
    if (!g_Frustum.SphereInFrustum(p, JointFlareCullRadius(group, view.light_factor)))
        return;
    const float d = CheckDistance3(view.eye.m_x, view.eye.m_y, view.eye.m_z, p.m_x, p.m_y, p.m_z);
    const bool hidden = d < kOcclusionRange && g_Frustum.IsOccluded(p);
    JointFlareLight(view, group, p, d, strength, hidden);
}

// ---- the batch ----------------------------------------------------------------------------

void GenJointFlaresData() {
    glGenBuffers(1, &vbo_ffvertex);
    glGenBuffers(1, &vbo_fftexture);
    glGenBuffers(1, &vbo_ffcolor);
}

void KillJointFlaresData() {
    glDeleteBuffers(1, &vbo_ffvertex);
    glDeleteBuffers(1, &vbo_fftexture);
    glDeleteBuffers(1, &vbo_ffcolor);
    vbo_ffvertex = vbo_fftexture = vbo_ffcolor = 0;
}

void DrawSimpleJointFlareBeg() { ftv = ftt = ftc = -1; }

void DrawSimpleJointFlare(float odl, float x, float y, float z, float size, float rotz, float width, float height,
                          float r, float g, float b, float a, float tx1, float tx2) {
    if (ftv + 16 >= JOINT_FLARE_BATCH_FLOATS)
        return;  // the batch is full: the quad is dropped
    const float w = width * size, h = height * size;
    Append(fverts, ftv, w, -h, x, y);
    Append(ftexs, ftt, tx1, -odl, z, rotz);
    Append(fverts, ftv, -w, -h, x, y);
    Append(ftexs, ftt, tx2, -odl, z, rotz);
    Append(fverts, ftv, -w, h, x, y);
    Append(ftexs, ftt, tx2, odl, z, rotz);
    Append(fverts, ftv, w, h, x, y);
    Append(ftexs, ftt, tx1, odl, z, rotz);
    for (int i = 0; i < 4; ++i)
        Append(fcols, ftc, r, g, b, a);
}

namespace {

// The batches drawn while draws are held, in the order they were drawn.
struct HeldFlareDraws {
    bool holding = false;
    std::vector<float> verts, texs, cols;
};
HeldFlareDraws g_held_flares;

void AppendFloats(std::vector<float>& to, const float* from, int floats) { to.insert(to.end(), from, from + floats); }

// Uploads `floats` floats of each stream and draws them with the flare program.
void DrawFlareQuads(const float* verts, const float* texs, const float* cols, int floats) {
    ffmaxvbo = floats / 4;
    UploadFloatBuffer(vbo_ffvertex, verts, floats, GL_DYNAMIC_DRAW);
    UploadFloatBuffer(vbo_fftexture, texs, floats, GL_DYNAMIC_DRAW);
    UploadFloatBuffer(vbo_ffcolor, cols, floats, GL_DYNAMIC_DRAW);

    // The quads lay only their picture's alpha over the scene. Whatever drew
    // before may have left blending off (a load's sling does): the quads
    // would then cover the view as opaque squares and bars.
    const GLboolean blending = glIsEnabled(GL_BLEND);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glShadeModel(GL_FLAT);
    useSingleFlare();
    glActiveTexture(GL_TEXTURE1);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texturez);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gTexture[132]);
    // A streak's quad is twenty times longer than tall, and the GL reads its
    // picture at the level the quad's height asks for: at the smallest levels
    // the glow beside the streak and the line's average filled the quad, and
    // each streak ended in a grey block with hard edges (the sharp rectangles
    // round a helicopter's lights at night). The picture's finest levels keep
    // the line and its fade.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kFlarePictureLevels - 1);

    // The program turns the corners towards the viewer with the camera's
    // rotation in unit 5's texture matrix; that matrix is also a shadow
    // split's, so it is given back as found.
    glActiveTexture(GL_TEXTURE5);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glRotatef(cam.roty, 1, 0, 0);
    glRotatef(cam.rotx, 0, 1, 0);
    glMatrixMode(GL_MODELVIEW);
    glActiveTexture(GL_TEXTURE0);

    DrawQuadBuffers(ffmaxvbo, {vbo_ffvertex, 4}, {vbo_fftexture, 4}, {vbo_ffcolor, 4});

    glActiveTexture(GL_TEXTURE5);
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    glShadeModel(GL_SMOOTH);
    glDepthMask(GL_TRUE);
    if (!blending)
        glDisable(GL_BLEND);
}

}  // namespace

void DrawSimpleJointFlareEnd() {
    if (ftv < 0)
        return;
    const int floats = ftv + 1;
    if (!g_held_flares.holding) {
        DrawFlareQuads(fverts, ftexs, fcols, floats);
        return;
    }
    AppendFloats(g_held_flares.verts, fverts, floats);
    AppendFloats(g_held_flares.texs, ftexs, floats);
    AppendFloats(g_held_flares.cols, fcols, floats);
}

void HoldJointFlareDraws() {
    g_held_flares.holding = true;
    g_held_flares.verts.clear();
    g_held_flares.texs.clear();
    g_held_flares.cols.clear();
}

void DrawHeldJointFlares() {
    g_held_flares.holding = false;
    if (!g_held_flares.verts.empty())
        DrawFlareQuads(g_held_flares.verts.data(), g_held_flares.texs.data(), g_held_flares.cols.data(),
                       static_cast<int>(g_held_flares.verts.size()));
}

// ---- objects ------------------------------------------------------------------------------

void JointFlareRender(user_joint_flare* list, ZAV_Ms3d_model* model, btRigidBody* body) {
    if (!list || !model || !body)
        return;
    const dMatrix m = ZAV_PhysicBodyGetMatrix(body);
    if (!isFrustum(model, m))
        return;
    RenderLights(list, model, m, 1);
}

void JointFlareRender(user_joint_flare* list, ZAV_Ms3d_model* model, dMatrix m, int flag) {
    if (!list || !model || !isFrustum(model, m))
        return;
    RenderLights(list, model, m, flag == 1 ? 1 : 0.5f);
}

void JointFlareRender2(user_joint_flare* list, ZAV_Ms3d_model* model, btRigidBody* body) {
    if (!list || !model || !body)
        return;
    RenderLights(list, model, ZAV_PhysicBodyGetMatrix(body), 1);
}

void JointFlareRender2(user_joint_flare* list, ZAV_Ms3d_model* model, dMatrix m, int flag) {
    if (!list || !model)
        return;
    RenderLights(list, model, m, flag == 1 ? 1 : 0.5f);
}

void BuldingsRenderJointFlare() {
    DrawSimpleJointFlareBeg();
    const int count = std::min(g_building_joint_render_list_max, BUILDINGS_MAX);
    for (int i = 0; i < count; ++i) {
        const int index = g_building_joint_render_list_index[i];
        if (index < 0 || index >= BUILDINGS_MAX)
            continue;
        const int type = building[index].typ;
        if (type < 0 || type >= MAXBUILDMODEL)
            continue;
        JointFlareRender(&g_building_data[type].joint_flare, &b_model[type], BodyOf(g_physic_building[index].m_physic));
    }
    // Draws the last building's lights once more, as the game always has.
    DrawSimpleJointFlareEnd();
}
