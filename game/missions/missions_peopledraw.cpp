// Drawing the people and the mission's ships in every pass: the colour
// passes (reflection, refraction, main scene), the deferred lights' normal
// buffer and the shadow map, plus the signal flares of the current part and
// the strobes of the people waiting there to be hoisted.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "core/zav.h"
#include "editor/editor.h"
#include "flight/actor.h"
#include "flight/flight.h"
#include "flight/joint_lights.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "flight/ships.h"
#include "gl/zav_gl.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "missions.h"
#include "missions/missions.h"
#include "missions/walkers.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "math/zav_matrix.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/daylight.h"
#include "shell/font.h"
#include "shell/geometry.h"
#include "shell/models.h"
#include "shell/render.h"
#include "shell/textures.h"
#include "world/particles.h"
#include "world/shaders.h"

namespace {

constexpr float kDrawRange = 250;      // people farther from the camera are not drawn
constexpr float kShipLodStep = 50;     // one LOD step per 50 units over the ground
// Boot-loader textures.
constexpr int kSlotSun = 27;           // "gfx/sun.png", the flare's glow
constexpr int kSlotEnvironment = 35;   // "gfx/env.dds"
constexpr int kSlotZeroNormalMap = 74; // "gfx/zeronmap.png", a flat normal map

void TexturingOff(int unit) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glDisable(GL_TEXTURE_2D);
}

float CameraDistance(const dVector& p) { return CheckDistance3(p.m_x, p.m_y, p.m_z, cam.x, cam.y, cam.z); }

// A person stands upright, turned by its heading.
dMatrix ActorMatrix(const ZAV_Actor& actor) {
    dMatrix placed = dYawMatrix(actor.m_rot.m_x * kDegToRad);
    placed.m_posit = dVector(actor.m_pos.m_x, actor.m_pos.m_y, actor.m_pos.m_z, 1);
    return placed;
}

// Shown, near enough and in view; `matrix` is then its placement.
bool ActorInView(ZAV_Actor* actor, dMatrix& matrix) {
    if (!actor->m_used || !actor->m_show || CameraDistance(actor->m_pos) >= kDrawRange)
        return false;
    matrix = ActorMatrix(*actor);
    return isFrustum(&actor->m_model, matrix);
}

// The first material's normal map, or none for a model without materials.
unsigned int FirstNormalMap(ZAV_Ms3d_model& model) {
    return model.GetNumMaterials() > 0 ? model.GetMaterial(0)->texNormalMapID : 0;
}

void BindNormalMap(ZAV_Ms3d_model& model) {
    if (const unsigned int normal_map = FirstNormalMap(model))
        ZAV_BindTextureUnit(1, normal_map);
    else
        TexturingOff(1);
}

// A ship of the mission in view, with the model to draw at its distance.
ZAV_Ms3d_model* ShipInView(ZAV_Ship* ship, dMatrix& matrix) {
    if (!ship->m_physic || !ship->m_physic->m_body)
        return nullptr;
    matrix = ZAV_PhysicBodyGetMatrix(ship->m_physic->m_body);
    if (!isFrustum(&ship->m_model, matrix))
        return nullptr;
    const float distance = CheckDistance(matrix.m_posit.m_x, matrix.m_posit.m_z, cam.x, cam.z);
    const int lod = ShipLodIndex(distance, ship->m_model.GetNumLods());
    ZAV_Ms3d_model* model = lod >= 0 ? ship->m_model.GetLod(lod) : nullptr;
    return model ? model : &ship->m_model;
}

// Every ship record of the mission that names a ship slot; a record left
// empty between two others hides none of them.
template <typename Draw>
void ForEachMissionShip(Draw draw) {
    for (const game_missions_ship_t& record : g_mission.m_ship)
        if (record.m_index >= 0 && record.m_index < MAXSHIPS)
            draw(&g_ship[record.m_index]);
}

// Every mission actor in use that a target of the part names.
template <typename Visit>
void ForEachPartActor(const game_missions_part_t& part, Visit visit) {
    for (int i = 0; i < part.m_target_max && i < MULTITARGET_MAX; ++i) {
        const game_missions_part_target_t& target = part.m_target[i];
        for (int k = 0; target.m_actor && k < target.m_actor_max; ++k) {
            const int index = target.m_actor[k].m_index;
            if (index >= 0 && index < ACTOR_MAX && g_actor[index].m_used)
                visit(g_actor[index]);
        }
    }
}

// The part whose people behave (wave, fire flares, wait for the hoist), or none.
const game_missions_part_t* BehavingPart() {
    const game_missions_part_t* part = MissionCurrentPart();
    return part && part->m_target_actor_action == 1 ? part : nullptr;
}

// A person waiting to be hoisted carries a white strobe above his head: at
// night it is what shows of him from afar, and near it lights him and the
// ground round him as the lights on the models' joints do.
constexpr unsigned int kStrobePeriod = 1000;  // game milliseconds
constexpr float kStrobeAboveHead = 0.4f;

joint_flare_group Strobe() {
    joint_flare_group strobe{};
    strobe.on = true;
    strobe.size = 0.3f;
    strobe.color[0] = strobe.color[1] = strobe.color[2] = strobe.color[3] = 1;
    return strobe;
}

// Above the head as the animation holds it.
bool StrobePosition(ZAV_Actor& actor, dVector& at) {
    const int head = actor.m_model.FindJointByName("head");
    if (head < 0 || !ZAV_MatrixGetModelJointPosition(&actor.m_model, head, ActorMatrix(actor), at))
        return false;
    at.m_y += kStrobeAboveHead;
    return true;
}

// One flare's glow: brightest at the top of its arc, flickering, now and
// then white instead of orange.
void DrawOneFlare(const ZAV_Actor& actor) {
    const dVector& f = actor.m_flare_pos;
    const float brightness = std::clamp(1 - std::fabs(f.m_w), 0.0f, 1.0f);
    const float alpha = (static_cast<float>(ZAV_Rndi(25, 50)) * 0.01f + 0.5f) * brightness;
    if (ZAV_Rndi(0, 100) > 59)
        glColor4f(1, 1, 1, alpha);
    else
        glColor4f(1, 0.8f, 0.25f, alpha);
    const float size = alpha * 0.5f * (0.02f * CameraDistance(f)) + 1.25f + (0.4f * mnoznik + 0.2f);
    DrawFlare(f.m_x, f.m_y, f.m_z, size, 0);
    glColor4f(1, 1, 1, 1);
}

}  // namespace

int ShipLodIndex(float distance2d, int lod_count) {
    if (lod_count <= 0)
        return -1;
    const int steps = std::min(static_cast<int>(distance2d / kShipLodStep), lod_count);
    return steps - 1;
}

void ActorRender(ZAV_Actor* actor, float reflection, float refraction) {
    dMatrix matrix;
    if (!ActorInView(actor, matrix))
        return;
    ZAV_BindTextureUnit(2, gTexture[kSlotEnvironment]);
    ZAV_BindTextureUnit(1, gTexture[kSlotZeroNormalMap]);
    glActiveTexture(GL_TEXTURE0);
    useMan(reflection, actor->m_pos.m_y, 0, refraction);
    glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    ZAV_DrawInFrame(matrix, [&](float*) { actor->m_model.Render(); });
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    TexturingOff(2);
    TexturingOff(1);
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(0);
}

void ActorRenderNormal(ZAV_Actor* actor) {
    dMatrix matrix;
    if (!ActorInView(actor, matrix))
        return;
    ZAV_BindTextureUnit(1, gTexture[kSlotZeroNormalMap]);
    useNormal();
    glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    ZAV_DrawInFrame(matrix, [&](float*) { actor->m_model.Render(); });
    glUseProgram(0);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    TexturingOff(1);
    glActiveTexture(GL_TEXTURE0);
}

void RenderActorFlare() {
    const game_missions_part_t* part = BehavingPart();
    if (!part)
        return;
    glBindTexture(GL_TEXTURE_2D, gTexture[kSlotSun]);
    ForEachPartActor(*part, [](const ZAV_Actor& actor) {
        if (actor.m_flare_help && actor.m_flare_used)
            DrawOneFlare(actor);
    });
    glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
}

bool PersonStrobeLit(unsigned int time) { return time % kStrobePeriod < kStrobeFlash; }

void ActorRenderJointFlare() {
    const game_missions_part_t* part = BehavingPart();
    if (!part || !PersonStrobeLit(g_timer))
        return;
    const joint_flare_view view = JointFlareCurrentView();
    const joint_flare_group strobe = Strobe();
    DrawSimpleJointFlareBeg();
    ForEachPartActor(*part, [&](ZAV_Actor& actor) {
        dVector at;
        if (actor.m_show && actor.m_rescue_type == 1 && StrobePosition(actor, at))
            JointFlareLightInView(view, strobe, at, 1);
    });
    DrawSimpleJointFlareEnd();
}

void ActorRender(float reflection, float refraction) {
    for (ZAV_Actor& actor : g_actor)
        ActorRender(&actor, reflection, refraction);
    WalkerRender(reflection, refraction);
}

void ActorRenderNormal() {
    for (ZAV_Actor& actor : g_actor)
        ActorRenderNormal(&actor);
    WalkerRenderNormal();
}

void ActorRenderShadow() {
    for (ZAV_Actor& actor : g_actor) {
        if (!actor.m_used || !actor.m_show)
            continue;
        const dMatrix matrix = ActorMatrix(actor);
        if (isFrustum(&actor.m_model, matrix))
            ZAV_DrawInFrame(matrix, [&](float*) { actor.m_model.RenderGeometry(); });
    }
    WalkerRenderShadow();
}

void WalkerRender(float reflection, float refraction) {
    ZAV_BindTextureUnit(1, gTexture[kSlotZeroNormalMap]);
    glActiveTexture(GL_TEXTURE0);
    const bool main_scene = reflection == 0 && refraction == 0;
    for (int i = 0; i < g_walker_max && i < WALKER_MAX; ++i) {
        t_actor_walker& walker = g_walker[i];
        walker.m_visible = false;
        if (CameraDistance(walker.m_actor.m_pos) >= kDrawRange || !isFrustum(&walker.m_actor.m_model, walker.m_matrix))
            continue;
        walker.m_visible = main_scene;
        useMan(reflection, walker.m_actor.m_pos.m_y, 0, refraction);
        ActorWalkerRender(&walker);
        glUseProgram(0);
    }
    TexturingOff(1);
    glActiveTexture(GL_TEXTURE0);
}

// The main scene's visibility serves the normal buffer: no second test.
void WalkerRenderNormal() {
    ZAV_BindTextureUnit(1, gTexture[kSlotZeroNormalMap]);
    useNormal();
    for (int i = 0; i < g_walker_max && i < WALKER_MAX; ++i)
        if (g_walker[i].m_visible)
            ActorWalkerRender(&g_walker[i]);
    glUseProgram(0);
    TexturingOff(1);
    glActiveTexture(GL_TEXTURE0);
}

void WalkerRenderShadow() {
    for (int i = 0; i < g_walker_max && i < WALKER_MAX; ++i) {
        t_actor_walker& walker = g_walker[i];
        if (isFrustum(&walker.m_actor.m_model, walker.m_matrix))
            ActorWalkerRender(&walker);
    }
}

void ActorWalkerRender(t_actor_walker* walker) {
    ZAV_DrawInFrame(walker->m_matrix, [&](float*) { walker->m_actor.m_model.Render(); });
}

void ShipRender(ZAV_Ship* ship, float mirror, float shadow, float refraction) {
    dMatrix matrix;
    ZAV_Ms3d_model* model = ShipInView(ship, matrix);
    if (!model)
        return;
    ZAV_BindTextureUnit(2, gTexture[kSlotEnvironment]);
    BindNormalMap(ship->m_model);
    glActiveTexture(GL_TEXTURE0);
    useModel(&matrix.m_front.m_x, mirror, 1.0f, shadow, 0, refraction);
    ZAV_DrawInFrame(matrix, [&](float*) { model->RenderGeometry(); });
    TexturingOff(2);
    TexturingOff(1);
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(0);
}

void ShipRender(float mirror, float shadow, float refraction) {
    ForEachMissionShip([&](ZAV_Ship* ship) { ShipRender(ship, mirror, shadow, refraction); });
}

void ShipRenderNormal(ZAV_Ship* ship) {
    dMatrix matrix;
    ZAV_Ms3d_model* model = ShipInView(ship, matrix);
    if (!model)
        return;
    BindNormalMap(ship->m_model);
    useNormal();
    ZAV_DrawInFrame(matrix, [&](float*) { model->RenderGeometry(); });
    TexturingOff(1);
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(0);
}

void ShipRenderNormal() {
    ForEachMissionShip([](ZAV_Ship* ship) { ShipRenderNormal(ship); });
}

// ---- the developer overlay of the walker programs ----

namespace {

const float kBlue[3] = {0.1f, 0.5f, 1};
const float kYellow[3] = {1, 1, 0.1f};
const float kWhite[3] = {1, 1, 1};
const float kGreen[3] = {0.05f, 1, 0.25f};
const float kRed[3] = {1, 0.25f, 0.25f};

void Colour(const float* c) { glColor3f(c[0], c[1], c[2]); }

void SphereAt(const dVector& centre, float radius) {
    glPushMatrix();
    glTranslatef(centre.m_x, centre.m_y, centre.m_z);
    RenderSphere(radius);
    glPopMatrix();
}

void Line(float x1, float y1, float z1, float x2, float y2, float z2) {
    glBegin(GL_LINES);
    glVertex3f(x1, y1, z1);
    glVertex3f(x2, y2, z2);
    glEnd();
}

void OverlayState(bool on) {
    if (on) {
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_CULL_FACE);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glLineWidth(2);
    } else {
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_CULL_FACE);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glLineWidth(1);
        glColor3f(1, 1, 1);
    }
}

// The program's points as spheres of their radius, each linked to the next
// (the last back to point 0); `point_colour` null keeps the current colour.
void DrawProgram(const t_actor_walker& walker, int selected_point, const float* point_colour,
                 const float* selected_colour, const float* line_colour) {
    const int count = std::min(walker.m_target_point_max, WALKER_POINT_MAX);
    for (int p = 0; p < count; ++p) {
        const t_actor_walker::t_actor_point& point = walker.m_target_point[p];
        const t_actor_walker::t_actor_point& next = walker.m_target_point[(p + 1) % count];
        if (point_colour)
            Colour(p == selected_point ? selected_colour : point_colour);
        SphereAt(dVector(point.m_x, point.m_y, point.m_z, 1), point.m_rad);
        if (line_colour)
            Colour(line_colour);
        Line(point.m_x, point.m_y + point.m_rad, point.m_z, next.m_x, next.m_y + next.m_rad, next.m_z);
    }
}

// The spot the walker heads for, and a line from it to the walker.
void DrawTarget(const t_actor_walker& walker) {
    const dVector& target = walker.m_actor_target_posit;
    const dVector& at = walker.m_actor.m_pos;
    SphereAt(target, 1);
    Line(target.m_x, target.m_y + 0.1f, target.m_z, at.m_x, target.m_y + 0.1f, at.m_z);
}

}  // namespace

void WalkerRenderDebug(t_actor_walker* walker) {
    OverlayState(true);
    DrawProgram(*walker, -1, nullptr, nullptr, nullptr);
    Colour(kGreen);
    DrawTarget(*walker);
    OverlayState(false);
}

void WalkerRenderDebug() {
    OverlayState(true);
    for (int i = 0; i < g_walker_max && i < WALKER_MAX; ++i) {
        const bool selected = i == g_walker_edit.m_program;
        DrawProgram(g_walker[i], selected ? g_walker_edit.m_program_point : -1, selected ? kYellow : kWhite, kBlue,
                    selected ? kYellow : kWhite);
    }
    Colour(kGreen);
    for (int i = 0; i < g_walker_max && i < WALKER_MAX; ++i)
        DrawTarget(g_walker[i]);
    Colour(kRed);
    if (g_player_active && g_physic_player && g_physic_player->m_body)
        SphereAt(ZAV_PhysicBodyGetMatrix(g_physic_player->m_body).m_posit, 1);
    if (g_helicopter.m_physic && g_helicopter.m_physic->m_body)
        SphereAt(ZAV_PhysicBodyGetMatrix(g_helicopter.m_physic->m_body).m_posit, 0.75f * m_model[0].m_originRadius);
    glColor3f(0, 0, 0);
    glPushMatrix();
    glTranslatef(g_touch_point.m_x, g_touch_point.m_y, g_touch_point.m_z);
    if (g_quadratic)
        gluSphere(g_quadratic, g_program_point_rad, 10, 10);
    glPopMatrix();
    OverlayState(false);
}

void ActorWalkerRenderJointFlare() {
    DrawSimpleJointFlareBeg();
    const int count = std::clamp(g_walker_max, 0, WALKER_MAX);
    for (int i = 0; i < count; ++i) {
        t_actor_walker& walker = g_walker[i];
        if (walker.m_vehicle)
            JointFlareRender(&walker.m_joint_flare, &walker.m_actor.m_model, walker.m_matrix, walker.m_vehicle_move);
    }
    // Draws the last vehicle's lights once more, as the buildings' do.
    DrawSimpleJointFlareEnd();
}
