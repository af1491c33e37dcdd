// The developer's edit-mode aids of the main scene: the keys (rotors off and
// on, a test body, the physics debug views) and what they show in the scene.
#include <vector>

#include "core/zav.h"
#include "core/zav_keyboard.h"
#include "editor/editor.h"
#include "flight/flight.h"
#include "flight/physics.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "physics/zav_physic.h"
#include "shell/camera.h"
#include "shell/input.h"
#include "shell/models.h"
#include "shell/shell.h"

bool physicTerrain_debug = false, physic_debug = false, physic_island_debug = false, g_render_test_model = false;

// ---- edit-mode keys of the main scene -----------------------------------------------------

namespace {

struct SceneKeyLatches {
    bool f1, f2, f3, f4, del;
};
SceneKeyLatches sceneLatch{};

bool Pressed(int code, bool& held) { return PressEdge(ZAV_GetKeyboardState(code), held); }

// A heavy body made from the helicopter's model, dropped at the camera for
// trying the physics out; it stays in the world until the world goes.
void DropTestBody() {
    if (!m_dynamicsWorld)
        return;
    dMatrix at = GetIdentityMatrix();
    at.m_posit = dVector(cam.x, cam.y, cam.z, 1);
    // Kept reachable, never freed: the world owns the body for the rest of the run.
    static auto* dropped = new std::vector<ZAV_PhysicRigid*>;
    ZAV_PhysicRigid* body = new ZAV_PhysicRigid(m_dynamicsWorld, &m_model[0], 1600, 8, at);
    dropped->push_back(body);
    static_cast<zav_physic_user_data*>(body->m_body->getUserPointer())->command = 1;
    body->m_body->setFriction(2);
}

}  // namespace

void ReadEditModeKeys(bool placing) {
    // While placing, Delete belongs to the placement.
    if (!placing && Pressed(ZAVK_DELETE, sceneLatch.del) && !HelicopterRemoveUpRotor())
        HelicopterAddUpRotor();
    if (Pressed(ZAVK_F4, sceneLatch.f4)) {
        g_render_test_model = true;
        DropTestBody();
    }
    if (Pressed(ZAVK_F1, sceneLatch.f1))
        physicTerrain_debug = !physicTerrain_debug;
    if (Pressed(ZAVK_F2, sceneLatch.f2))
        physic_debug = !physic_debug;
    if (Pressed(ZAVK_F3, sceneLatch.f3))
        physic_island_debug = !physic_island_debug;
}

void DrawEditModeScene() {
    if (!editmode)
        return;
    if (editor.stawianie)
        RenderEditorModel();
    if (g_render_test_model || physic_debug || physicTerrain_debug || physic_island_debug)
        DebugPhysic(g_render_test_model, physicTerrain_debug, physic_debug, physic_island_debug);
}
