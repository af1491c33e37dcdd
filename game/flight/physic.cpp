// The gameplay update, the physics world and the helicopter's spin-up. For now
// only the state other parts read.
#include "physic.h"

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include "physics/GLDebugDrawer.h"
#include "physics/GL_ShapeDrawer.h"

float g_heli_add_rot_accelerate = 0;

// The world and its drawers exist from InitPhysic to FreePhysic.
btSoftRigidDynamicsWorld* m_dynamicsWorld = nullptr;
GLDebugDrawer debugDrawer;
GL_ShapeDrawer* m_shapeDrawer = nullptr;

float g_game_fade = 0;
char g_game_fade_status = 0;
bool g_game_fade_done = false;
float g_game_fade_speed = 0.05f;
int g_game_fade_action = 0;
unsigned int g_game_fade_texture = 0;

gracz player = {};
int g_contact_force_mission_failed = 0;
