// The camera: its modes, its place and the view's matrices and projection.
#pragma once

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include "math/dMatrix.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"

class btDynamicsWorld;
class btRigidBody;

// ==== camera (shell/camera.cpp) ========================================================

// The view camera. Angles in degrees: rotx the heading (about the vertical
// axis), roty the pitch, rotz the roll; the letters name fields, not axes.
struct camera {
    float x, y, z;
    float cenx, ceny, cenz;  // a centre kept for the editor camera and level preparation
    float rotx, roty, rotz;
    float crotx, croty, crotz;
    float remxmouse, remymouse;  // kept in the snapshot's camera record; the look no longer reads them
};
extern camera cam;
// The free camera's orbit angles, degrees.
extern float g_rot_x, g_rot_y;

// Once a frame, before anything is drawn: where the current camera is
// (cinematic shot, pilot's eye, rear, orbit or cockpit), with the orbit zoom
// and the shot's drift, and g_camera_matrix.
void UpdateCamera();
// The view UpdateCamera worked out, multiplied onto the modelview matrix; the
// caller loads the identity and sets the projection first. Only GL: every pass
// may load it again.
void SetCamera();

// The menu background's cinematic camera: the point it looks at, the heading
// of its slow drift in degrees and the time left of the current shot.
struct fake_camera {
    float x, y, z;
    float mrot;
    float change;
};
extern fake_camera fakecam;

// The chase and cockpit camera's choice and orbit.
extern int g_camera_mode;   // 0 rear, 1 orbit around the vehicle, 2 cockpit
extern bool freecameraon;   // the cockpit view was entered and its look-around set up
// The camera's orientation and position in the world, rebuilt by UpdateCamera.
extern dMatrix g_camera_matrix;
// The orbit camera's distance: 0 until the first orbit frame takes the
// vehicle's camera distance; kept for the whole run after that.
extern float g_orbit_distance;

// The orbit camera's eye and the heading and pitch it looks with.
struct OrbitView {
    dVector eye;
    float rotx, roty;
};
// The orbit eye `distance` from `target` at the orbit angles (degrees): one
// unit short of the first body a ray from the target meets on the way (bodies
// whose collision flags share a bit with 0x400, and `ignore`, let it pass; no
// world, no ray), then at least 5 high and at least 1 above the terrain: an
// eye lower than that climbs the orbit, as far off as it was, and looks at
// the target from there.
OrbitView OrbitCameraView(const dVector& target, float distance, float rotX, float rotY, btDynamicsWorld* world,
                          btRigidBody* ignore);
// The orbit distance after one frame of the zoom keys (closer wins): never
// below half the vehicle's camera distance `start`, nor beyond 50.
float OrbitCameraZoom(float distance, float start, bool closer, bool farther, float rt);
// g_camera_matrix from the angles and the eye in `cam`.
void BuildCameraMatrix();

// Counts the cinematic shot down by 2 g_rt; when it runs out, a new shot: the
// eye within 250 units of the target, 25 over the ground, a new drift
// direction and 300..599 time units.
void SetCinematicCam();
// Aims the cinematic camera at the current mission part's first target (for
// a part of type 3 its object's body) and starts a new shot. Without a
// current part, or an object index out of range, or an object without a
// body, it aims at the map's start.
void CheckFakeCameraPosition();

// ==== frame loop (shell/main.cpp) ======================================================

// The camera's modelview of this frame (translation scaled by 0.01) and its
// inverse, kept while motion blur is on.
extern dMatrix g_amatrix, g_mmatrix;

// Projection.
extern float g_perspective;
extern float g_perspective_target;  // the field of view the view eases toward
extern float minpersp, maxpersp;
