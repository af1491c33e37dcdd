// The lights on models' joints: light groups, their blinking and the flare batch.
#pragma once

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include "math/dMatrix.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "shell/font.h"

class btRigidBody;

// ==== joint lights (flight/physic_joint_lights.cpp) ====================================

#define JOINT_FLARE_GROUP_MAX 8
#define JOINT_FLARE_MAX 31

// One light group: colour, size and blink rhythm of all its lights.
struct joint_flare_group {
    bool on;
    int time[2];   // blink: milliseconds dark, then lit; both 0 for none
    int beg_time;  // g_timer at the last toggle
    float size;
    float color[4];
    GLuint texture;
};
struct joint_flare {
    int group_max;  // one past the highest group any model's lights name; only grows
    joint_flare_group m_group[JOINT_FLARE_GROUP_MAX];
};
extern joint_flare g_joint_flare;

// One object's light joints.
struct user_joint_flare_data {
    int joint_index;
    int group_index;
};
struct user_joint_flare {
    int max;  // entries in use
    user_joint_flare_data data[JOINT_FLARE_MAX];
};
// Collects the joints whose comment names "#flare_group<g>_num<n>", g 0..7
// and n 0..30 in that order, the first such joint for each; at most
// JOINT_FLARE_MAX of them. Raises g_joint_flare.group_max to cover their groups.
void AssignJointFlare(user_joint_flare* out, ZAV_Ms3d_model* model);
// The same for vehicle walkers' lights, "#walker_flare_group<g>_num<n>".
void AssignJointFlareWalker(user_joint_flare* out, ZAV_Ms3d_model* model);

// Every group off and not blinking.
void JointFlareInit();
// Each stores its value in group g, and does nothing unless 0 <= g < group_max.
void JointFlareGroupSetOn(int g, bool on);
void JointFlareGroupSetSize(int g, float size);
void JointFlareGroupSetColor(int g, float r, float gr, float b, float a);
void JointFlareGroupSetTexture(int g, GLuint tex);
void JointFlareGroupSetTime(int g, int dark, int lit);
// The blink step, once a frame: a blinking group toggles once it has been
// dark (or lit) longer than its time on the game clock g_timer.
void JointFlareUpdate();

// The quad batch every object's lights are drawn from: four floats of
// position, texture and colour per vertex, 625 quads at most (more are
// dropped). ftv, ftt and ftc index the last float written, -1 when empty;
// ffmaxvbo is the vertex count of the last draw.
#define JOINT_FLARE_BATCH_FLOATS 10000
extern float fverts[JOINT_FLARE_BATCH_FLOATS], ftexs[JOINT_FLARE_BATCH_FLOATS], fcols[JOINT_FLARE_BATCH_FLOATS];
extern int ftv, ftt, ftc;
extern int ffmaxvbo;
extern GLuint vbo_ffvertex, vbo_fftexture, vbo_ffcolor;
// The batch's three vertex buffers, made at start-up and deleted at exit.
void GenJointFlaresData();
void KillJointFlaresData();
void DrawSimpleJointFlareBeg();  // empties the batch
// Appends one quad; the flare program turns it to the camera around the
// light at (x, y, z), `odl` from the eye, rolled by rotz degrees.
void DrawSimpleJointFlare(float odl, float x, float y, float z, float size, float rotz, float width, float height,
                          float r, float g, float b, float a, float tx1, float tx2);
// Uploads and draws the batch with the flare program; the batch stays.
void DrawSimpleJointFlareEnd();
// Between these two, DrawSimpleJointFlareEnd keeps each batch instead of
// drawing it, and the second draws them all at once in the same order: the
// same picture, as the flares write no depth. Each draw samples the depth
// the frame is being drawn into, and a software renderer waits on its
// threads at such a draw; one draw for many objects waits once.
void HoldJointFlareDraws();
void DrawHeldJointFlares();

// What the lights of an object are seen from: the eye, the GL matrices and
// viewport the flares are projected with, the time-of-day light factor
// (mnoznik), the frame's contrast (ef_con) and the glow's roll (cam.rotx).
struct joint_flare_view {
    dVector eye{0, 0, 0, 1};
    double modelview[16] = {};
    double projection[16] = {};
    int viewport[4] = {};
    float light_factor = 0;
    float contrast = 0;
    float roll = 0;
};
// The radius of the sphere round a light that must reach into the view.
float JointFlareCullRadius(const joint_flare_group& group, float lightFactor);
// The half-length of a light's streaks for the glow's factor k, d from the eye.
float JointFlareStreakSize(float k, float d);
// One light of a group at p, d from the eye, in view: its three flare quads
// into the batch (nearer than 250 units only when not occluded, at exactly
// 250 never), and, nearer than 100 units, a deferred point light. strength is
// 0.5 for a standing vehicle's group-4 lights, else 1.
void JointFlareLight(const joint_flare_view& view, const joint_flare_group& group, dVector p, float d,
                     float strength, bool occluded);
// The view as the current render pass left it.
joint_flare_view JointFlareCurrentView();
// One light of a group at p, when it reaches into the view: JointFlareLight
// with its distance from the eye and, nearer than 250 units, whether the
// frame's depth hides it.
void JointFlareLightInView(const joint_flare_view& view, const joint_flare_group& group, dVector p, float strength);
// The lights of a model placed by a body, or by a matrix with flag 1 for a
// moving vehicle: whole-model and per-light view tests, then one batch drawn.
// The 2 forms leave out the whole-model test.
void JointFlareRender(user_joint_flare* list, ZAV_Ms3d_model* model, btRigidBody* body);
void JointFlareRender(user_joint_flare* list, ZAV_Ms3d_model* model, dMatrix m, int flag);
void JointFlareRender2(user_joint_flare* list, ZAV_Ms3d_model* model, btRigidBody* body);
void JointFlareRender2(user_joint_flare* list, ZAV_Ms3d_model* model, dMatrix m, int flag);
// The lights of the buildings the level listed as carrying lights.
void BuldingsRenderJointFlare();
