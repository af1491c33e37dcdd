// The one physics world and its step, and the physics debug view.
#pragma once

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include "math/dVector.h"
#include "model/zav_ms3d_model.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btConstraintSolver;
class btSoftBodySolver;
class GL_ShapeDrawer;
class GLDebugDrawer;
struct GLUquadric;

// ==== physics world (flight/physic.cpp) ================================================

#define PHYSIC_GRAVITY -10.0f

// The one physics world with its debug drawers; it lives from InitPhysic at
// start-up to FreePhysic at exit, levels only add and remove bodies.
extern btSoftRigidDynamicsWorld* m_dynamicsWorld;
extern btDefaultCollisionConfiguration* m_collisionConfiguration;
extern btCollisionDispatcher* m_dispatcher;
extern btBroadphaseInterface* m_broadphase;
extern btConstraintSolver* m_solver;
extern btSoftBodySolver* g_solver;  // never set: the library's own soft-body solver
extern btSoftBodyWorldInfo m_softBodyWorldInfo;
extern GLDebugDrawer debugDrawer;
extern GL_ShapeDrawer* m_shapeDrawer;
extern GLUquadric* g_quadratic;  // shared by the game's cylinder and sphere drawing
extern float g_physic_time;      // seconds the two world steps of the last frame took

// Start values other parts build on.
extern float g_program_point_rad;
extern int g_program_point_idle;
extern int g_program_point_reverse;
extern btVector3 g_player_contact_max;

// Builds the world; true when it exists.
bool InitPhysic();
// One physics frame of `step` seconds: two equal world steps, the people's
// collision check, one pass of the fade machine (not in edit mode) and the
// rope key.
void UpdatePhysic(float step);
// Advances the world by one frame of `step` seconds in two equal halves; a
// long frame is cut into short steps, and one over a tenth of a second counts
// as a tenth. The forces set on the bodies before it act at half strength
// through the whole frame.
void StepWorld(float step);
// The time scale of what a frame moves the world by: g_rt, but never more than
// the tenth of a second StepWorld moves it at most. What acts with the world,
// such as the flight controls, moves by this, so a held key does as much in
// the world's time at four frames a second as at sixty.
float WorldTimeScale();
// The seconds of world time a frame of `step` seconds moves the world by.
float WorldFrameLength(float step);
// How far a body let go at rest under `gravity` (units per second squared)
// falls in the world's frame of `step` seconds, as the world steps it.
float WorldFrameFall(float gravity, float step);
// Tears the world and every body of the game down.
void FreePhysic();
// Takes a joint out of the world (while there is one) and frees it; the
// pointer is left null, and a null joint is left alone.
template <class Joint>
void RemoveJoint(Joint*& joint) {
    if (!joint)
        return;
    if (m_dynamicsWorld)
        m_dynamicsWorld->removeConstraint(joint);
    delete joint;
    joint = nullptr;
}

// ==== fade quad and physics debug view (flight/physic_debug.cpp) =======================

extern int g_activeBodies;  // awake rigid bodies counted by the last DebugPhysic

// The fade over the frame (or, in edit mode, the centre marker), in a pixel
// projection of the screen set up by the caller.
void RenderFade();
// The physics world in the current 3D view: models of the developer's test
// bodies, collision shapes coloured by activation, bounding boxes.
void DebugPhysic(bool render, bool showTerrainCollision, bool showCollision, bool showIslands);
// One line segment in the current colour and transform.
void ZAV_RenderDebugLine(float x1, float y1, float z1, float x2, float y2, float z2);
void ZAV_RenderDebugLine(dVector a, dVector b);
void RenderDebugLine(float x1, float y1, float z1, float x2, float y2, float z2);
