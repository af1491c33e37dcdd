// Picking bodies with the mouse in the developer's 3D view. A press casts a
// ray from the cursor into the world: a dynamic rigid body it hits is held by
// a point-to-point constraint whose pivot follows the cursor at the grab
// distance; a soft body has its nearest node pulled toward the cursor; the
// release lets go, and in cutting mode cuts the soft body at the grabbed
// point.
//
// Cursor positions are window coordinates with y downward, turned into a ray
// with the GL matrices current at the call: the caller sets up its view first.
// The dragging forms remember one drag for the whole program (single-threaded);
// a body or soft body that is grabbed must live until it is released.
#pragma once

#include <BulletSoftBody/btSoftBody.h>
#include <btBulletDynamicsCommon.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include "math/dVector.h"

// Settings and the drag constraint of ZAV_PhysicGetPickedData.
struct zav_physic_picked_config {
    bool cut = false;
    float strength = 0;
    btPoint2PointConstraint* constraint = nullptr;
};
extern zav_physic_picked_config g_physic_picked_config;

// What ZAV_PhysicGetPickedData saw; zeroed at the start of every call.
struct zav_physic_picked_data {
    dVector hitPoint;   // w 1 when written
    dVector hitNormal;  // w 1 when written
    btSoftBody* softBody;        // the soft body whose ray test reported the last hit
    btRigidBody* rigidBody;      // the rigid body this call's ray hit
    btSoftBody::Node* node;      // the dragged node
    btPoint2PointConstraint* constraint;  // the drag constraint
};

// The rigid body under the cursor, or null; null at once when pick is false.
// The hit point and normal (w 1) are written only when a rigid body is hit.
btRigidBody* ZAV_PhysicGetPickedBody(btSoftRigidDynamicsWorld* world, int x, int y, bool pick, dVector& hitPoint,
                                     dVector& hitNormal);

// The dragging form. state 1 while the button is held (the first such call
// picks, later ones drag), 0 when it is up. strength is the constraint's
// impulse clamp and the node pull's factor. Returns the rigid body hit by the
// last press, also a static or kinematic one that is not dragged, until a
// later press hits another rigid body.
btRigidBody* ZAV_PhysicGetPickedBody(btSoftRigidDynamicsWorld* world, int x, int y, int state, float strength,
                                     bool cut, dVector& hitPoint, dVector& hitNormal);

// The older form: the same drag with its own memory, its cut flag, strength
// and constraint in g_physic_picked_config, and its findings in a record.
zav_physic_picked_data ZAV_PhysicGetPickedData(btSoftRigidDynamicsWorld* world, int x, int y, int state);
