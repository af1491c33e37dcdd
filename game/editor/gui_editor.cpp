// Edit mode in the running level: picking the world under the cursor (the
// touch point every editor operation works at), dragging bodies, toggling
// terrain fire, selecting placed buildings, and placing the next building
// with its preview.

#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>

#include "core/zav.h"
#include "core/zav_keyboard.h"
#include "editor/editor.h"
#include "flight/fire.h"
#include "flight/flight.h"
#include "flight/physics.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "physics/zav_physicpick.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/input.h"
#include "shell/models.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/time_scale.h"
#include "world/buildings.h"
#include "world/render_targets.h"
#include "world/terrain.h"

int g_touch_pole_x = 0, g_touch_pole_z = 0;

namespace {

const float kDegrees = 0.017453292f;
const float kPickStrength = 100000;
const int kFireKey = ZAVK_f;
const int kFirstExtraButton = ZAVK_MOUSE4;  // X1

bool Held(int key) { return ZAV_GetKeyboardState(key); }

bool Pressed(int key, bool& latch) { return PressEdge(Held(key), latch); }

bool SelectedBuildingIsValid() { return g_building_index >= 0 && g_building_index < MAXBUILDINGS; }

btRigidBody* BuildingBody(int index) {
    ZAV_PhysicRigid* rigid = g_physic_building[index].m_physic;
    return rigid ? rigid->m_body : nullptr;
}

// The selected building's body, or null when none is selected or it has none.
btRigidBody* SelectedBuildingBody() { return SelectedBuildingIsValid() ? BuildingBody(g_building_index) : nullptr; }

ZAV_Ms3d_model* SelectedBuildingModel() {
    const int type = building[g_building_index].typ;
    return type >= 0 && type < MAXBUILDMODEL ? &b_model[type] : nullptr;
}

// ---- selection keys ----------------------------------------------------------------

// numpad +: the next building, wrapping to 0; from none (or a stale index
// left by another level) the first. With no buildings nothing is selected.
void SelectNextBuilding() {
    if (MAXBUILDINGS <= 0) {
        g_building_index = -1;
        return;
    }
    g_building_index = SelectedBuildingIsValid() ? g_building_index + 1 : 0;
    if (g_building_index >= MAXBUILDINGS)
        g_building_index = 0;
}

// numpad -: the previous building, wrapping to the last; from none the last.
void SelectPreviousBuilding() {
    if (MAXBUILDINGS <= 0) {
        g_building_index = -1;
        return;
    }
    g_building_index = SelectedBuildingIsValid() ? g_building_index - 1 : MAXBUILDINGS - 1;
    if (g_building_index < 0)
        g_building_index = MAXBUILDINGS - 1;
}

// numpad *: the camera goes just above the selected building's model.
void CameraToSelectedBuilding() {
    btRigidBody* body = SelectedBuildingBody();
    ZAV_Ms3d_model* model = body ? SelectedBuildingModel() : nullptr;
    if (!model)
        return;
    const dVector at = ZAV_PhysicBodyGetMatrix(body).m_posit;
    cam.x = at.m_x;
    cam.z = at.m_z;
    cam.y = at.m_y + model->m_boxMax[1] + 1;
}

// ---- rotation keys -------------------------------------------------------------------

// The middle button's snap: up to the next quarter turn, 360 stays.
float SnapToQuarter(float angle) {
    if (angle < 90)
        return 90;
    if (angle < 180)
        return 180;
    if (angle < 270)
        return 270;
    if (angle < 360)
        return 0;
    return angle;
}

void EditAngle(float& angle, float step, bool& snapLatch) {
    if (Pressed(ZAVK_MOUSE3, snapLatch))
        angle = SnapToQuarter(angle);
    if (ZAV_GetMouseButton(ZAV_MOUSE_WHEEL_UP)) {
        angle += step * g_rt;
        if (angle > 360)
            angle -= 360;
    } else if (ZAV_GetMouseButton(ZAV_MOUSE_WHEEL_DOWN)) {
        angle -= step * g_rt;
        if (angle < 0)
            angle += 360;
    }
}

float RotationStep() {
    float step = Held(ZAVK_LCTRL) || Held(ZAVK_RCTRL) ? 7.5f : 1.0f;
    if (Held(ZAVK_LSHIFT) || Held(ZAVK_RSHIFT))
        step *= 0.25f;
    return step;
}

bool ShiftHeld() { return Held(ZAVK_LSHIFT) || Held(ZAVK_RSHIFT); }

void EditHeightOffset(float step) {
    if (!editor.m_force_ground)
        return;
    if (Held(ZAVK_KP8))
        editor.m_force_ground_step += 0.1f * step * g_rt;
    else if (Held(ZAVK_KP2))
        editor.m_force_ground_step -= 0.1f * step * g_rt;
    else if (Held(ZAVK_HOME))
        editor.m_force_ground_step = 0;
}

void EditRotation(float step) {
    static bool snapLatch = false;
    if (Held(ZAVK_x))
        EditAngle(editor.m_rot_x, step, snapLatch);
    else if (Held(ZAVK_y))
        EditAngle(editor.m_rot_y, step, snapLatch);
    else if (Held(ZAVK_z))
        EditAngle(editor.m_rot_z, step, snapLatch);
    else
        snapLatch = Held(ZAVK_MOUSE3);  // a press before the axis key does not snap
}

// ---- picking ---------------------------------------------------------------------------

// True while the last picking call was made with a button held: the engine may
// then hold a drag on a body, which must end before that body goes away.
bool g_pick_held = false;

struct PickResult {
    btRigidBody* body = nullptr;
    dVector point, normal;
};

void PickingProjection(float fov, float nearPlane, float farPlane) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fov, static_cast<double>(scwidth) / (scheight > 0 ? scheight : 1), nearPlane, farPlane);
    glMatrixMode(GL_MODELVIEW);
}

// One call of the engine's dragging pick at the cursor, under the scene's own
// field of view, so the ray leaves through the pixel the user sees; the point
// and normal keep their previous values where the engine writes none.
PickResult PickAtCursor(bool held) {
    PickResult result;
    result.point = g_touch_point;
    result.normal = g_touch_normal;
    if (!m_dynamicsWorld)
        return result;
    int x = ZAV_WIN_W / 2, y = ZAV_WIN_H / 2;
    if (guimode) {
        x = g_mouse_x;
        y = g_mouse_y;
    }
    // The cursor is in window pixels, whatever target the frame drew into last.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glViewport(0, 0, ZAV_WIN_W, ZAV_WIN_H);
    PickingProjection(g_perspective, 0.2f, 1000);
    result.body = ZAV_PhysicGetPickedBody(m_dynamicsWorld, x, y, held ? 1 : 0, kPickStrength, false, result.point,
                                          result.normal);
    PickingProjection(g_perspective, minpersp, maxpersp);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    g_pick_held = held;
    return result;
}

// ---- fire ---------------------------------------------------------------------------------

bool AnyCellBurns() {
    for (int x = 0; x <= 497; ++x)
        for (int z = 0; z <= 497; ++z)
            if (pole[x][z].fire)
                return true;
    return false;
}

// The touch point's cell starts burning, or is put out. Only cells with a tree burn.
void ToggleFireAtTouchPoint() {
    g_touch_pole_x = static_cast<int>(g_touch_point.m_x) / 25;
    g_touch_pole_z = static_cast<int>(g_touch_point.m_z) / 25;
    if (g_touch_pole_x < 0 || g_touch_pole_x > 499 || g_touch_pole_z < 0 || g_touch_pole_z > 499)
        return;
    poletko& cell = pole[g_touch_pole_x][g_touch_pole_z];
    if (!cell.tree)
        return;
    if (cell.fire) {
        g_terrain_fire_time = g_timer;
        cell.fire = false;
        if (!AnyCellBurns())
            g_terrain_fire = false;
    } else {
        cell.fire = true;
        g_terrain_fire = true;
    }
}

void SelectBuildingOfBody(btRigidBody* body) {
    g_building_index = -1;
    for (int i = 0; i < MAXBUILDINGS && i < BUILDINGS_MAX; ++i) {
        if (BuildingBody(i) == body) {
            g_building_index = i;
            return;
        }
    }
}

}  // namespace

// ---- the frame's picking ------------------------------------------------------------------

void EditorReleasePickedBody() {
    if (g_pick_held)
        PickAtCursor(false);
    g_pick_held = false;
}

void UpdatePickedBody() {
    if (!editmode) {
        // F11 went off during a drag: let the body go rather than keep it held.
        EditorReleasePickedBody();
        return;
    }
    const bool left = Held(ZAVK_MOUSE1), right = Held(ZAVK_MOUSE2);
    const bool held = left || right || Held(kFirstExtraButton);
    const PickResult pick = PickAtCursor(held);
    if (left) {
        g_touch_point = pick.point;
        g_touch_normal = pick.normal;
    }

    static bool fireLatch = false;
    const bool fireHeld = Held(kFirstExtraButton) || Held(kFireKey);
    if (!fireHeld)
        fireLatch = false;
    else if (!fireLatch) {
        fireLatch = true;
        ToggleFireAtTouchPoint();
    }

    if (right && pick.body)
        SelectBuildingOfBody(pick.body);
}

// ---- placement -------------------------------------------------------------------------------

void GetEditorInput() {
    static bool f5, f6, f7, f8, f9, plus, minus, star;
    const float step = RotationStep();
    if (Pressed(ZAVK_F5, f5))
        editor.m_calc_normal = !editor.m_calc_normal;
    if (Pressed(ZAVK_F6, f6))
        editor.m_model_ground = !editor.m_model_ground;
    if (Pressed(ZAVK_F7, f7))
        editor.m_force_ground = !editor.m_force_ground;
    if (Pressed(ZAVK_KP_PLUS, plus))
        SelectNextBuilding();
    if (Pressed(ZAVK_F8, f8)) {
        if (ShiftHeld())
            BuildingToRayCast();
        else
            BuildingToLand();
    }
    if (Pressed(ZAVK_F9, f9) && SelectedBuildingIsValid()) {
        if (ShiftHeld())
            BuildingToRayCast(g_building_index);
        else
            BuildingToLand(g_building_index);
    }
    if (Pressed(ZAVK_KP_MINUS, minus))
        SelectPreviousBuilding();
    if (Pressed(ZAVK_KP_MULTIPLY, star))
        CameraToSelectedBuilding();
    EditHeightOffset(step);
    EditRotation(step);
}

dMatrix PrepareEditorMatrix() {
    GetEditorInput();
    const dVector touch = g_touch_point;
    const dVector normal = g_touch_normal;
    const int slot = editor.numbuild >= 0 && editor.numbuild < MAXBUILDMODEL ? editor.numbuild : 0;
    const float bottom = b_model[slot].m_boxMin[1];

    dMatrix rotation = GetIdentityMatrix();
    const dVector half(normal.m_x * 0.5f, normal.m_y * 0.5f, normal.m_z * 0.5f, 0);
    if (editor.m_calc_normal) {
        if (half.m_x * half.m_x + half.m_y * half.m_y + half.m_z * half.m_z <= 0.01f)
            return GetIdentityMatrix();
        rotation = dRollMatrix(-3.14159265f / 2);  // the model's up axis onto its front axis
    }
    if (editor.m_force_rotation_x)
        rotation = dYawMatrix(editor.m_rot_x * kDegrees) * rotation;
    if (editor.m_force_rotation_y)
        rotation = dPitchMatrix(editor.m_rot_y * kDegrees) * rotation;
    if (editor.m_force_rotation_z)
        rotation = dRollMatrix(editor.m_rot_z * kDegrees) * rotation;

    if (!editor.m_calc_normal) {
        dMatrix result = rotation;
        result.m_posit = touch;
        result.m_posit.m_w = 1;
        if (editor.m_model_ground)
            result.m_posit.m_y = touch.m_y - bottom;
        if (editor.m_force_ground)
            result.m_posit.m_y += editor.m_force_ground_step;
        if (editor.m_ground)
            result.m_posit.m_y += editor.m_ground_distance;
        return result;
    }

    // The front axis of the frame follows the normal; the model's up axis was
    // turned onto the front axis above, so it stands on the surface.
    dMatrix result = rotation * dgGrammSchmidt(half);
    const float length = std::sqrt(normal.m_x * normal.m_x + normal.m_y * normal.m_y + normal.m_z * normal.m_z);
    const dVector n(normal.m_x / length, normal.m_y / length, normal.m_z / length, 0);
    float lift = 0;
    if (editor.m_force_ground)
        lift += editor.m_force_ground_step;
    if (editor.m_model_ground)
        lift -= bottom;
    result.m_posit = dVector(touch.m_x + n.m_x * lift, touch.m_y + n.m_y * lift, touch.m_z + n.m_z * lift, 1);
    if (editor.m_ground) {
        const dVector up = result.m_up;
        result.m_posit.m_x += up.m_x * editor.m_ground_distance;
        result.m_posit.m_y += up.m_y * editor.m_ground_distance;
        result.m_posit.m_z += up.m_z * editor.m_ground_distance;
    }
    return result;
}

// ---- preview -------------------------------------------------------------------------------------

void ZAV_RenderMs3dModelBox(ZAV_Ms3d_model* model, dMatrix matrix) {
    if (!model)
        return;
    const float x0 = model->m_boxMin[0], y0 = model->m_boxMin[1], z0 = model->m_boxMin[2];
    float x1 = model->m_boxMax[0], y1 = model->m_boxMax[1], z1 = model->m_boxMax[2];
    // Pushed out for the repeats along each axis (none while the counts are 0).
    x1 += (std::fabs(x1) + std::fabs(x0) + editor.m_step_x) * editor.m_num_x;
    y1 += (std::fabs(y1) + std::fabs(y0) + editor.m_step_y) * editor.m_num_y;
    z1 += (std::fabs(z1) + std::fabs(z0) + editor.m_step_z) * editor.m_num_z;
    const float corners[8][3] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1},
                                 {x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}};
    const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                              {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    glPushMatrix();
    glMultMatrixf(&matrix[0][0]);
    glBegin(GL_LINES);
    for (const auto& edge : edges) {
        glVertex3fv(corners[edge[0]]);
        glVertex3fv(corners[edge[1]]);
    }
    glEnd();
    glPopMatrix();
}

void RenderEditorModel() {
    glUseProgram(0);
    LightSetupBack();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    editor.m_matrix = PrepareEditorMatrix();
    const int slot = editor.numbuild >= 0 && editor.numbuild < MAXBUILDMODEL ? editor.numbuild : 0;
    glPushMatrix();
    glMultMatrixf(&editor.m_matrix[0][0]);
    RenderBuilding(slot, -1);
    glPopMatrix();

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    if (btRigidBody* body = SelectedBuildingBody()) {
        glColor4f(1, 0.15f, 0.15f, 1);
        ZAV_RenderMs3dModelBox(SelectedBuildingModel(), ZAV_PhysicBodyGetMatrix(body));
        glColor4f(1, 1, 1, 1);
    }
    ZAV_RenderMs3dModelBox(&b_model[slot], editor.m_matrix);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
}
