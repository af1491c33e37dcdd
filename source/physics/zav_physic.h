// The physics layer: the engine's free functions and owners over Bullet.
//
// Positions and directions come and go as dVector, orientations as dMatrix
// (rows: the body's X axis, Y axis, Z axis, origin), angles in degrees. Every
// collision object the engine makes carries a zav_physic_user_data as its
// Bullet user pointer. The force controller and the ragdoll have headers of
// their own beside this one, and so do soft bodies (zav_physicsoft.h),
// picking (zav_physicpick.h), the Voronoi shatter (zav_physicshatter.h) and
// the debug drawers (GL_ShapeDrawer.h, GLDebugDrawer.h).
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "math/dMatrix.h"
#include "math/dVector.h"

class ZAV_Ms3d_model;
class btBulletWorldImporter;

// ---- collision flags ------------------------------------------------------------------
// Bits of a Bullet collision object's flags that the engine and the game use:
// CF_KINEMATIC_OBJECT | CF_NO_CONTACT_RESPONSE (2 | 4) for "no collision",
// CF_CUSTOM_MATERIAL_CALLBACK (8) for "zero friction", and the game's own bit
// below. Everything here changes only its own bits.

// Trees, rotors and the hull: the camera and most queries pass through them.
// Bullet 3 gives this bit a name (CF_HAS_COLLISION_SOUND_TRIGGER) but never
// reads it, unlike its neighbours 128 and 512, which change how the solver
// treats a contact: those must never be set by accident.
constexpr int ZAV_PHYSIC_NO_CAMERA_COLLISION = 1024;
static_assert(ZAV_PHYSIC_NO_CAMERA_COLLISION == btCollisionObject::CF_HAS_COLLISION_SOUND_TRIGGER,
              "the game's bit is the one Bullet leaves alone");

// ---- collision type codes --------------------------------------------------------------
// Shared by the shape builders, rigid bodies, ragdoll files and building data.
enum {
    ZAV_PHYSIC_SHAPE_BOX = 0,
    ZAV_PHYSIC_SHAPE_SPHERE = 1,
    ZAV_PHYSIC_SHAPE_CAPSULE = 2,   // along Y
    ZAV_PHYSIC_SHAPE_ELLIPSE = 3,   // named by ragdoll files; no shape is built for it
    ZAV_PHYSIC_SHAPE_CONE = 4,      // along Y
    ZAV_PHYSIC_SHAPE_CYLINDER = 5,  // along X
    ZAV_PHYSIC_SHAPE_TRIANGLE_MESH = 6,
    ZAV_PHYSIC_SHAPE_CONVEX_MESH = 7,
    ZAV_PHYSIC_SHAPE_CONVEX_HULL = 8,
    ZAV_PHYSIC_SHAPE_COMPOUND = 9,  // one hull per model group
};

// ---- the user record of every engine collision object ------------------------------------
enum {
    ZAV_PHYSIC_USER_SOFT = 1,
    ZAV_PHYSIC_USER_RIGID = 2,
    ZAV_PHYSIC_USER_RAGDOLL = 3,
};

struct zav_physic_user_data {
    int32_t type = 0;     // ZAV_PHYSIC_USER_
    int32_t index = 0;    // nothing reads it
    int32_t command = 0;  // the game's mark: 0 ordinary, 1 the developer test body, 2 the terrain
    int32_t collisionFilterMask = 0;   // read only by ZAV_PhysicCustomNearCallback
    int32_t collisionFilterGroup = 0;  // read only by ZAV_PhysicCustomNearCallback
    bool connected = false;            // nothing reads it
    void* data = nullptr;              // the owner: ZAV_PhysicRigid, ZAV_PhysicSoft or ZAV_PhysicRagDoll
    void* user = nullptr;
    ZAV_Ms3d_model* model = nullptr;  // the model the body was built from, or null
};

// A new record for an engine body of `type` owned by `owner`, with the global
// collision filter it is made under; the owner deletes it with the body.
zav_physic_user_data* ZAV_PhysicNewUserData(int type, void* owner, ZAV_Ms3d_model* model);

// ---- global settings copied into new bodies ------------------------------------------------
extern int zav_physic_custom_collision_filter_mask;   // 0
extern int zav_physic_custom_collision_filter_group;  // 0
extern float zav_physic_cc_motion_threshold;          // 1.0
extern float zav_physic_cc_swept_sphere_radius;       // 1.0

int ZAV_PhysicGetGlobalCustomCollisionFilterMask();
int ZAV_PhysicGetGlobalCustomCollisionFilterGroup();
void ZAV_PhysicSetGlobalCustomCollisionFilterMask(int mask);  // bodies made afterwards only
void ZAV_PhysicSetGlobalCustomCollisionFilterGroup(int group);
void ZAV_PhysicSetContinuousRadius(float radius);
void ZAV_PhysicSetContinuousThreshold(float threshold);
float ZAV_PhysicSetContinuousRadius();  // the overloads without an argument read
float ZAV_PhysicSetContinuousThreshold();
// The world's continuous-collision switch; a null world is ignored (reads false).
void ZAV_PhysicWorldSetCollisionContinuous(btDynamicsWorld* world, bool on);
bool ZAV_PhysicWorldGetCollisionContinuous(btDynamicsWorld* world);

// ---- body accessors ---------------------------------------------------------------------------
// The body must be a live engine body unless a line says otherwise. Orientation
// and position come from the body's motion state: the interpolated transform
// used for drawing.
dVector ZAV_PhysicBodyGetFront(btRigidBody* body);  // local X axis in world space, w 0
dVector ZAV_PhysicBodyGetUp(btRigidBody* body);     // local Y axis, w 0
dVector ZAV_PhysicBodyGetRight(btRigidBody* body);  // local Z axis, w 0
dVector ZAV_PhysicBodyGetLinearVelocity(btRigidBody* body);   // w 1
dVector ZAV_PhysicBodyGetAngularVelocity(btRigidBody* body);  // w 1
dVector ZAV_PhysicBodyGetAngularFactor(btRigidBody* body);    // w 1
// Neither setter wakes the body.
void ZAV_PhysicBodySetLinearVelocity(btRigidBody* body, dVector v);
void ZAV_PhysicBodySetAngularVelocity(btRigidBody* body, dVector v);
btCollisionShape* ZAV_PhysicGetCollisionShape(btRigidBody* body);
btCollisionObject* ZAV_PhysicGetCollisionObject(btRigidBody* body);
btBroadphaseProxy* ZAV_PhysicGetBroadphaseProxy(btRigidBody* body);
btVector3 ZAV_PhysicBodyGetGravity(btRigidBody* body);  // an acceleration
void ZAV_PhysicBodySetGravity(btRigidBody* body, btVector3 gravity);
// Mass 0 gives zero inertia; the body stays in its world.
void ZAV_PhysicBodySetMass(btRigidBody* body, float mass);
// Moves the body to p keeping its rotation; the motion state is not touched.
void ZAV_PhysicBodySetCenterOfMass(btRigidBody* body, btVector3 p);
// Degrees: x the heading of the Z axis, y the tilt of the Z axis against the
// up axis, z the tilt of the X axis against the up axis; each in -180..180.
// m holds the 16 floats of a dMatrix.
dVector ZAV_PhysicMatrixGetAngleXYZ(float* m);
dVector ZAV_PhysicBodyGetAngleXYZ(btRigidBody* body);
// point is a world position; does not wake the body.
void ZAV_PhysicBodyApplyImpulse(btRigidBody* body, dVector point, dVector impulse);
// Unrotated at p.
void ZAV_PhysicBodySetOrigin(btRigidBody* body, btVector3 p);
// Places the body at the matrix; velocities and forces are kept.
void ZAV_PhysicBodySetMatrix(btRigidBody* body, dMatrix matrix);
dMatrix ZAV_PhysicBodyGetMatrix(btRigidBody* body);
// World position of a joint of the body's model (animated, or as stored in
// the file). False, out untouched, for a null body, a body without a model or
// a joint the model does not have.
bool ZAV_PhysicBodyGetJointPosition(btRigidBody* body, int joint, dVector& out);
bool ZAV_PhysicBodyGetJointStaticPosition(btRigidBody* body, int joint, dVector& out);

// ---- contact callbacks and friction switches -------------------------------------------------
// For gContactAddedCallback: a pair where either side has CF_CUSTOM_MATERIAL_CALLBACK
// gets friction 0 and restitution 0; otherwise Bullet's own combination.
bool ZAV_PhysicCustomZeroMaterialCombinerCallback(btManifoldPoint& cp, const btCollisionObjectWrapper* object0,
                                                  int part0, int index0, const btCollisionObjectWrapper* object1,
                                                  int part1, int index1);
void ZAV_PhysicCustomInternalEdgeContacts(btManifoldPoint& cp, const btCollisionObjectWrapper* object0,
                                          const btCollisionObjectWrapper* object1, int part, int index, int adjustFlags);
// Bullet's group and mask test both ways, then the user records' group and
// mask (zero means no restriction), then Bullet's default near callback.
void ZAV_PhysicCustomNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                  const btDispatcherInfo& info);
// Both switches read against their names: false turns the zero behaviour on.
void ZAV_PhysicBodySetZeroFriction(btRigidBody* body, bool normal);
void ZAV_PhysicBodySetZeroCollision(btRigidBody* body, bool collide);

// ---- ray tests, sphere sweeps and bounding-box points --------------------------------------------
// Closest-hit callbacks that pass over one object and over every object whose
// collision flags share a bit with a mask.
class ZAV_PhysicClosestRayResultCallback : public btCollisionWorld::ClosestRayResultCallback {
public:
    ZAV_PhysicClosestRayResultCallback(const btVector3& from, const btVector3& to, const btCollisionObject* ignore,
                                       int flagMask);
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override;

    const btCollisionObject* m_ignore;
    int m_flagMask;
};

class ZAV_PhysicClosestConvexResultCallback : public btCollisionWorld::ClosestConvexResultCallback {
public:
    ZAV_PhysicClosestConvexResultCallback(const btVector3& from, const btVector3& to,
                                          const btCollisionObject* ignore, int flagMask);
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override;

    const btCollisionObject* m_ignore;
    int m_flagMask;
};

// The closest object the ray hits if it is a rigid body, else null. The point
// and normal are written whenever anything was hit.
btRigidBody* ZAV_PhysicGetRayBody(btDynamicsWorld* world, btVector3 from, btVector3 to);
btRigidBody* ZAV_PhysicGetRayBody(btDynamicsWorld* world, btVector3 from, btVector3 to, btVector3& hitPoint,
                                  btVector3& hitNormal);
btRigidBody* ZAV_PhysicGetRayBody(btDynamicsWorld* world, btVector3 from, btVector3 to, int flagMask,
                                  btRigidBody* ignore, btVector3& hitPoint, btVector3& hitNormal);
// The first object a sphere swept from `from` to `to` meets, out its centre
// then (the end point when nothing is met). This form filters by broadphase mask...
const btCollisionObject* ZAV_PhysicSphereTest(btDynamicsWorld* world, dVector from, dVector to, float radius,
                                              int broadphaseMask, dVector& out);
// ...this one by the ignore rule of the callbacks above.
const btCollisionObject* ZAV_PhysicSphereTest(btDynamicsWorld* world, dVector from, dVector to, float radius,
                                              int flagMask, btRigidBody* ignore, dVector& out);
// Corners of the body's bounding box (at its world and interpolation
// transforms, grown by the contact threshold): the four of its horizontal
// middle section, or all eight. False for a null body or one that is not rigid.
bool ZAV_PhysicGetBodyAabb4Point(btRigidBody* body, btVector3* points);
bool ZAV_PhysicGetBodyAabb8Point(btRigidBody* body, btVector3* points);

// ---- collision shapes from models ----------------------------------------------------------------
// Triangle meshes a builder makes are appended to the caller's list (which must
// not be null) and belong to the caller, who deletes them after the shape.
// Every builder gives null for code 3, codes outside 0-9, and where there is
// nothing to build from (no model, no triangles, no points): it never hands
// Bullet an empty mesh.
// The whole model as one shape in its own coordinates; no shape depends on transform.
btCollisionShape* ZAV_PhysicBuilidCollisionShape(ZAV_Ms3d_model* model, int type, btTransform transform,
                                                 std::vector<btTriangleMesh*>* meshes);
// A ragdoll bone from the vertices bound to a joint; centre receives the centre
// of their box. Codes 7 and 9 give null too.
btCollisionShape* ZAV_PhysicBuilidCollisionShape(ZAV_Ms3d_model* model, char* jointName, char minWeight, int type,
                                                 btVector3& centre, std::vector<btTriangleMesh*>* meshes);
// A ragdoll bone from the triangles of a group.
btCollisionShape* ZAV_PhysicBuilidCollisionShape(ZAV_Ms3d_model* model, char* groupName, int type,
                                                 btVector3& centre, std::vector<btTriangleMesh*>* meshes);
// What a body gets where no shape could be built: a box the size of the given
// bounding box (centred on the origin, like type 0) when it has volume, else a
// box of half-extent 0.5. Writes one warning naming `what`.
btCollisionShape* ZAV_PhysicFallbackShape(const btVector3& boxMin, const btVector3& boxMax, const char* what);
// A new hull of the extreme points of `hull` along count x count sampled
// directions per axis, or null (3 points or fewer, fewer than 4 kept).
btConvexHullShape* ZAV_OptimizeConvexShape(btConvexHullShape* hull, int count, float tolerance);

// ---- the shape cache ------------------------------------------------------------------------------
// A cache file is our small header (magic, version, Bullet's version, payload
// length, CRC-32 of the payload) followed by one shape: a triangle mesh as the
// model builder makes it in a form of our own that loads in place, mesh and
// tree, any other shape in Bullet's serialisation. Bullet's reader trusts its
// input, so only a payload that passes the header check is ever read.

// Writes the shape beside path and renames it over path. bufferSize > 0 is the
// largest serialisation accepted: a larger shape is not cached (false). Nor is
// a convex triangle mesh, which Bullet's importer cannot read back.
bool ZAV_PhysicSaveCollisionShape(btCollisionShape* shape, const char* path, int bufferSize);
// The first shape of a cache file, or null (missing, damaged, written by
// another Bullet, no shape). The importer that made the shape holds it and the
// data behind it (mesh arrays): free both with ZAV_PhysicFreeLoadedShape.
btCollisionShape* ZAV_PhysicLoadCollisionShape(const char* path, btBulletWorldImporter*& importer);
void ZAV_PhysicFreeLoadedShape(btBulletWorldImporter*& importer);
// Where the payload of a cache file's bytes lies; false unless the header is
// ours, matches this build of Bullet and the payload is whole and intact.
bool ZAV_PhysicCheckShapeCache(const unsigned char* bytes, size_t size, size_t& payloadOffset, size_t& payloadSize);

// ---- rigid bodies --------------------------------------------------------------------------------
// Creates a body with a btDefaultMotionState at startTransform, sets userData
// (a zav_physic_user_data, may be null) as its user pointer, gives a body with
// mass its continuous-collision settings and adds it to the world.
btRigidBody* ZAV_PhysicBuilidRigidBody(btDynamicsWorld* world, btCollisionShape* shape, void* userData, float mass,
                                       btTransform startTransform);

// The owner of one body with its shape, motion state, user record and meshes.
// Mass 0 makes a static body. Delete it before its world.
class ZAV_PhysicRigid {
public:
    ZAV_PhysicRigid(btDynamicsWorld* world, ZAV_Ms3d_model* model, float mass, int type, dMatrix matrix);
    // Takes the shape over.
    ZAV_PhysicRigid(btDynamicsWorld* world, btCollisionShape* shape, float mass, dMatrix matrix);
    // The shape comes from the cache file; a missing or damaged one is rebuilt
    // from the model and written again.
    ZAV_PhysicRigid(btDynamicsWorld* world, ZAV_Ms3d_model* model, const char* cachePath, float mass, int type,
                    dMatrix matrix, int bufferSize);
    // Takes the body's constraints out of the world (their creators delete
    // them), then frees the body and everything behind it.
    ~ZAV_PhysicRigid();
    ZAV_PhysicRigid(const ZAV_PhysicRigid&) = delete;
    ZAV_PhysicRigid& operator=(const ZAV_PhysicRigid&) = delete;

    btRigidBody* m_body = nullptr;
    btCollisionShape* m_collisionShape = nullptr;
    btDynamicsWorld* m_ownerWorld = nullptr;
    std::vector<btTriangleMesh*> m_trimesh;
    // Set when the shape came from a cache file: it owns the shape and its data.
    btBulletWorldImporter* m_shapeImporter = nullptr;

private:
    void CreateBody(ZAV_Ms3d_model* model, float mass, const dMatrix& matrix);
    bool BuildShapeFromModel(ZAV_Ms3d_model* model, int type);
};

// ---- hinges, ground tests and crash dents ---------------------------------------------------------
// A hinge at bodyB's origin about axis (the same vector in both bodies' frames),
// not yet in any world; null when either body is null.
btHingeConstraint* ZAV_PhysicJointHinge(btRigidBody* bodyA, btRigidBody* bodyB, dVector axis,
                                        bool useReferenceFrameA);
// The ground tests cast a ray from start to end and turn the slope under it
// into a speed factor 0..1 (1 - slope / maxSlope climbing, 1 going down) and
// a flatness 0..1. A miss gives 1, 1 and a null body.
float ZAV_PhysicGetSpeedReduction(btDynamicsWorld* world, btVector3 start, btVector3 end, float maxSlope,
                                  btVector3 direction, float& flatness);
btRigidBody* ZAV_PhysicBodyGetGroundForce(btDynamicsWorld* world, btRigidBody* body, btVector3 start, btVector3 end,
                                          float maxSlope, float& flatness, float& speedFactor, btVector3& hitPoint,
                                          btVector3& hitNormal);
// Skips the body and objects with flags in mask; the slope is taken against
// the body's own up axis.
btRigidBody* ZAV_PhysicBodyGetGroundForce(btDynamicsWorld* world, btRigidBody* body, btVector3 start, btVector3 end,
                                          int mask, float maxSlope, float& flatness, float& speedFactor,
                                          btVector3& hitPoint, btVector3& hitNormal);
// Dents the body's model once per contact manifold whose strongest impulse is
// above threshold; true when any was.
bool ZAV_PhysicModelChangeGeometry(btDynamicsWorld* world, btRigidBody* body, float radius, float offset,
                                   float threshold, float scale);
