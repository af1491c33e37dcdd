// Two overlays of the in-play frame: the fade quad that covers the game
// actions (in edit mode the marker of the screen centre instead), and the
// developer's view of the physics world. Also three one-line debug drawers.
#include <GL/glew.h>

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include "core/zav.h"
#include "flight/physics.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "physics/GLDebugDrawer.h"
#include "physics/GL_ShapeDrawer.h"
#include "physics/zav_physic.h"
#include "shell/clock.h"
#include "shell/fade.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/textures.h"

int g_activeBodies = 0;

namespace {

// The whole screen, with a texture's first row at the bottom, as a captured frame has it.
void DrawScreenQuad(unsigned int texture) {
    DrawBQuad(static_cast<int>(texture), 0, 1, 1, 0, 0, static_cast<float>(scwidth), static_cast<float>(scheight),
              0);
}

void DrawFade() {
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    if (g_game_fade_texture == 0)
        glColor4f(0, 0, 0, g_game_fade);
    else
        glColor4f(1, 1, 1, g_game_fade);
    DrawScreenQuad(g_game_fade_texture);
    glColor4f(1, 1, 1, 1);
}

// Ten by ten pixels on the window's centre.
void DrawCentreMarker() {
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    if (g_pause)
        return;
    const float x = static_cast<float>(ZAV_WIN_W / 2), y = static_cast<float>(ZAV_WIN_H / 2);
    DrawBQuad(static_cast<int>(gt_map_target), 0, 1, 1, 0, x - 5, x + 5, y + 5, y - 5);
}

// Awake bodies red (and counted), sleeping ones white, the rest pale yellow.
btVector3 ActivationColour(const btRigidBody* body) {
    switch (body->getActivationState()) {
    case ACTIVE_TAG:
    case DISABLE_DEACTIVATION:
        ++g_activeBodies;
        return btVector3(1, 0, 0);
    case ISLAND_SLEEPING: return btVector3(1, 1, 1);
    default: return btVector3(1, 1, 0.5f);
    }
}

void DrawBody(btRigidBody* body, const btVector3& colour, const btVector3& cullMin, const btVector3& cullMax,
              bool render, bool showTerrainCollision, bool showCollision, bool showIslands) {
    const auto* user = static_cast<const zav_physic_user_data*>(body->getUserPointer());
    const int command = user ? user->command : 0;
    dMatrix matrix = ZAV_PhysicBodyGetMatrix(body);
    if (render && command == 1 && user->model) {
        glPushMatrix();
        glMultMatrixf(&matrix[0][0]);
        user->model->Render();
        glPopMatrix();
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    const bool showShape = command == 2 ? showTerrainCollision : showCollision;
    if (showShape && m_shapeDrawer)
        m_shapeDrawer->drawOpenGL(&matrix[0][0], body->getCollisionShape(), colour, 0, cullMin, cullMax);
    if (showIslands) {
        btVector3 low, high;
        body->getCollisionShape()->getAabb(body->getWorldTransform(), low, high);
        const btVector3 margin(0.02f, 0.02f, 0.02f);
        debugDrawer.drawAabb(low - margin, high + margin, colour);
    }
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
}

}  // namespace

void RenderFade() {
    if (!editmode) {
        if (g_game_fade <= 0)
            return;
        DrawFade();
    } else {
        // A fade still runs underneath, unseen: the editor needs the picture.
        DrawCentreMarker();
    }
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

void DebugPhysic(bool render, bool showTerrainCollision, bool showCollision, bool showIslands) {
    glLineWidth(2);
    g_activeBodies = 0;
    if (!m_dynamicsWorld)
        return;
    // Culling bounds far beyond the world, so every shape is drawn whole.
    btVector3 cullMin, cullMax;
    m_dynamicsWorld->getBroadphase()->getBroadphaseAabb(cullMin, cullMax);
    const btVector3 far(1e18f, 1e18f, 1e18f);
    cullMin -= far;
    cullMax += far;
    const btCollisionObjectArray& objects = m_dynamicsWorld->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        btRigidBody* body = btRigidBody::upcast(objects[i]);
        if (!body)
            continue;
        const btVector3 colour = ActivationColour(body);
        DrawBody(body, colour, cullMin, cullMax, render, showTerrainCollision, showCollision, showIslands);
    }
}

void ZAV_RenderDebugLine(float x1, float y1, float z1, float x2, float y2, float z2) {
    glBegin(GL_LINES);
    glVertex3f(x1, y1, z1);
    glVertex3f(x2, y2, z2);
    glEnd();
}

void ZAV_RenderDebugLine(dVector a, dVector b) { ZAV_RenderDebugLine(a.m_x, a.m_y, a.m_z, b.m_x, b.m_y, b.m_z); }

void RenderDebugLine(float x1, float y1, float z1, float x2, float y2, float z2) {
    ZAV_RenderDebugLine(x1, y1, z1, x2, y2, z2);
}
