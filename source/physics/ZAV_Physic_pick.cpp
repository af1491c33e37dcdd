// Picking: rays from the cursor, the drag of a rigid body by a point-to-point
// constraint, the pull of a soft body's node, and the cut on release.
#include "gl/zav_gl.h"
#include "physics/zav_physicpick.h"

// Lets a user grab physics bodies with the cursor, drag them and cut soft ones. Pick turns the
// cursor position into a ray and hands a nonzero state to Press and state 0 to Release. The first
// Press that takes hold of something fills a PickMemory, later ones move the constraint or pull
// the node, and Release ends the drag and makes the cut. The two entry points with a state each
// keep their own static PickMemory, so a drag lives from call to call until state 0 comes in.
zav_physic_picked_config g_physic_picked_config;

namespace {

// What one drag remembers between calls.
struct PickMemory {
    bool picked = false;
    btRigidBody* pickedBody = nullptr;
    btPoint2PointConstraint* constraint = nullptr;
    float oldPickingDist = 0;
    int activationState = 0;
    // Fraction 1 is the far end of the ray and stands for no hit; a null body tells PullNode and
    // Release that no soft body is held.
    btSoftBody::sRayCast results = {nullptr, btSoftBody::eFeature::None, -1, 1};
    btVector3 impact{0, 0, 0};
    btVector3 goal{0, 0, 0};
    btSoftBody::Node* node = nullptr;
};

// Where the two dragging forms differ.
struct PickRules {
    bool softTestOnAnyPress;  // the older form tests soft bodies for any state, not only 1
    bool pickOnlyOnFirstPress;  // ... and grabs a soft body only on state 1
};
// kDragging serves the form that returns a body, kRecord the one that returns a
// zav_physic_picked_data.
const PickRules kDragging = {false, false};
const PickRules kRecord = {true, true};

// What a call saw, for the caller's outputs.
struct PickSeen {
    bool hit = false;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
    btRigidBody* rigidBody = nullptr;
    btSoftBody* softBody = nullptr;
};

struct Ray {
    btVector3 from, to;
};

Ray CursorRay(int x, int y) {
    const dVector near = ZAV_ScreenToWorld(x, y, 0), far = ZAV_ScreenToWorld(x, y, 1);
    return {btVector3(near.m_x, near.m_y, near.m_z), btVector3(far.m_x, far.m_y, far.m_z)};
}

// The fourth component is set to 1 for points and normals alike.
dVector Point(const btVector3& v) { return dVector(v.x(), v.y(), v.z(), 1); }

// An implicit sphere for the soft body's cut: negative inside.
struct CutSphere : btSoftBody::ImplicitFn {
    CutSphere(const btVector3& centre, btScalar radius) : centre(centre), radius(radius) {}
    // With radius 1, a node 0.25 from the centre gives -0.75 and one 3 away gives 2; refine cuts
    // where the sign changes.
    btScalar Eval(const btVector3& x) override { return (x - centre).length() - radius; }
    btVector3 centre;
    btScalar radius;
};

// Bullet's solver does not move static or kinematic bodies, so a constraint on one would have no
// effect.
bool NotDraggable(const btRigidBody* body) {
    return body->getCollisionFlags() & (btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
}

// Hangs the body by the point that was hit. The constraint made here belongs to the memory until
// EndRigidDrag deletes it.
void StartRigidDrag(PickMemory& memory, btSoftRigidDynamicsWorld* world, btRigidBody* body, const Ray& ray,
                    const btVector3& hitPoint, float strength) {
    memory.pickedBody = body;
    if (NotDraggable(body))
        return;
    memory.activationState = body->getActivationState();
    // A body that fell asleep during the drag would stop following the cursor. The state saved
    // above is put back on release.
    body->setActivationState(DISABLE_DEACTIVATION);
    // The pivot is wanted in the body's own frame: an unrotated body at (10, 0, 0) hit at (11, 2,
    // 0) gives (1, 2, 0).
    const btVector3 pivot = body->getCenterOfMassTransform().inverse() * hitPoint;
    memory.constraint = new btPoint2PointConstraint(*body, pivot);
    world->addConstraint(memory.constraint, false);
    memory.constraint->m_setting.m_impulseClamp = strength;
    memory.constraint->m_setting.m_tau = 0.001f;
    // Press holds the body at this distance from the ray's start, so it moves sideways with the
    // cursor and not in depth.
    memory.oldPickingDist = (hitPoint - ray.from).length();
    memory.picked = true;
}

void EndRigidDrag(PickMemory& memory, btSoftRigidDynamicsWorld* world) {
    // The world keeps a pointer to the constraint, so it must be taken out before the delete.
    world->removeConstraint(memory.constraint);
    delete memory.constraint;
    memory.constraint = nullptr;
    // setActivationState does not replace DISABLE_DEACTIVATION, so the old state has to be forced
    // in. The call after it then wakes the body, unless its old state was one that
    // setActivationState leaves alone.
    memory.pickedBody->forceActivationState(memory.activationState);
    memory.pickedBody->setActivationState(ACTIVE_TAG);
    memory.pickedBody = nullptr;
    memory.picked = false;
}

// The node of the hit face or tetrahedron nearest to the impact point.
btSoftBody::Node* NearestNode(const btSoftBody::sRayCast& hit, const btVector3& impact) {
    btSoftBody::Node** nodes = nullptr;
    int count = 0;
    if (hit.feature == btSoftBody::eFeature::Face) {
        nodes = hit.body->m_faces[hit.index].m_n;
        count = 3;
    } else if (hit.feature == btSoftBody::eFeature::Tetra) {
        nodes = hit.body->m_tetras[hit.index].m_n;
        count = 4;
    }
    btSoftBody::Node* nearest = nullptr;
    // The strict comparison keeps the earlier node on a tie; a feature other than face or
    // tetrahedron leaves count at 0 and gives null.
    for (int i = 0; i < count; ++i)
        if (!nearest || nodes[i]->m_x.distance2(impact) < nearest->m_x.distance2(impact))
            nearest = nodes[i];
    return nearest;
}

// Tests every soft body against the ray. Of several under the cursor the
// nearest is taken: the one the developer sees.
void RayTestSoftBodies(PickMemory& memory, btSoftRigidDynamicsWorld* world, const Ray& ray, PickSeen& seen) {
    btSoftBodyArray& bodies = world->getSoftBodyArray();
    for (int i = 0; i < bodies.size(); ++i) {
        btSoftBody::sRayCast result;
        if (!bodies[i]->rayTest(ray.from, ray.to, result))
            continue;
        seen.softBody = bodies[i];
        if (result.fraction < memory.results.fraction)
            memory.results = result;
    }
}

// Pulls the dragged node toward the point of the cursor's ray at the depth
// where it was grabbed; a pull is never longer than 10 units.
void PullNode(PickMemory& memory, const Ray& ray, float strength) {
    if (!memory.results.body)
        return;
    const btVector3 dir = (ray.to - ray.from).normalized();
    // Length along the ray to the point nearest the impact. A ray from the origin along Z with the
    // impact at (3, 0, 40) gives t = 40 and the goal (0, 0, 40). Out of range, the goal keeps its
    // last value.
    const btScalar t = dir.dot(memory.impact - ray.from);
    if (t > 0 && t < 1500)
        memory.goal = ray.from + dir * t;
    if (!memory.node)
        return;
    btVector3 delta = memory.goal - memory.node->m_x;
    // Compares squares, so 100 means a length of 10: a node 25 units away is pulled as if it were
    // 10 away.
    if (delta.length2() > 100)
        delta = delta.normalized() * 10;
    // Adds to the velocity on each call, with no time step in it: a pull of 10 at strength 100
    // adds 0.1. How often the caller calls therefore changes how hard the node is pulled.
    memory.node->m_v += delta * strength * 0.0001f;
}

void Press(PickMemory& memory, const PickRules& rules, btSoftRigidDynamicsWorld* world, const Ray& ray, int state,
           float strength, bool cut, PickSeen& seen) {
    // While a drag is on, no ray is tested and nothing is reported as seen; PullNode returns at
    // once if no soft body is held.
    if (memory.picked) {
        if (memory.constraint)
            memory.constraint->setPivotB(ray.from + (ray.to - ray.from).normalized() * memory.oldPickingDist);
        PullNode(memory, ray, strength);
        return;
    }

    btCollisionWorld::ClosestRayResultCallback callback(ray.from, ray.to);
    world->rayTest(ray.from, ray.to, callback);
    if (!callback.hasHit())
        return;
    auto see = [&] {
        seen.hit = true;
        seen.point = callback.m_hitPointWorld;
        seen.normal = callback.m_hitNormalWorld;
    };

    // upcast gives null for anything but a rigid body. Soft bodies are tried only when the closest
    // hit is not rigid, so a rigid body in front hides them.
    if (btRigidBody* body = btRigidBody::upcast(const_cast<btCollisionObject*>(callback.m_collisionObject))) {
        see();
        seen.rigidBody = body;
        if (state == 1)
            StartRigidDrag(memory, world, body, ray, callback.m_hitPointWorld, strength);
    } else {
        // The search for the nearest hit must start from the full ray, or a fraction from an
        // earlier press would shut out farther bodies.
        memory.results.fraction = 1;
        const bool test = rules.softTestOnAnyPress ? state != 0 : state == 1;
        if (test && !memory.constraint) {
            RayTestSoftBodies(memory, world, ray, seen);
            see();
            if (memory.results.fraction < 1) {
                // The fraction counts over the whole ray, not in units: 0.04 of a ray 1000 long is
                // 40 from its start.
                memory.impact = ray.from + (ray.to - ray.from) * memory.results.fraction;
                // With cut set no drag starts, but the impact and the body stay in memory for
                // Release to cut.
                if (!rules.pickOnlyOnFirstPress || state == 1)
                    memory.picked = !cut;
                memory.node = NearestNode(memory.results, memory.impact);
                if (memory.node)
                    memory.goal = memory.node->m_x;
            }
        }
    }
    if (memory.picked)
        PullNode(memory, ray, strength);
}

// Ends a rigid drag or gives the held node a last pull, then cuts if asked. The cut comes before
// the body is forgotten, since it needs both the body and the impact.
void Release(PickMemory& memory, btSoftRigidDynamicsWorld* world, const Ray& ray, float strength, bool cut) {
    if (memory.picked && memory.constraint) {
        if (world)
            EndRigidDrag(memory, world);
    } else if (memory.picked) {
        PullNode(memory, ray, strength);
    }
    if (memory.results.body) {
        if (cut && memory.results.fraction < 1) {
            CutSphere sphere(memory.impact, 1);
            memory.results.body->refine(&sphere, 0.0001f, true);
        }
        // The node goes with its body: a cut may have moved the body's nodes.
        memory.results.body = nullptr;
        memory.node = nullptr;
    }
    memory.results.fraction = 1;
    memory.picked = false;
}

// One call of a dragging form.
void Pick(PickMemory& memory, const PickRules& rules, btSoftRigidDynamicsWorld* world, int x, int y, int state,
          float strength, bool cut, PickSeen& seen) {
    const Ray ray = CursorRay(x, y);
    if (state != 0)
        Press(memory, rules, world, ray, state, strength, cut, seen);
    else
        Release(memory, world, ray, strength, cut);
}

}  // namespace

btRigidBody* ZAV_PhysicGetPickedBody(btSoftRigidDynamicsWorld* world, int x, int y, bool pick, dVector& hitPoint,
                                     dVector& hitNormal) {
    if (!pick)
        return nullptr;
    const Ray ray = CursorRay(x, y);
    btCollisionWorld::ClosestRayResultCallback callback(ray.from, ray.to);
    world->rayTest(ray.from, ray.to, callback);
    if (!callback.hasHit())
        return nullptr;
    btRigidBody* body = btRigidBody::upcast(const_cast<btCollisionObject*>(callback.m_collisionObject));
    if (body) {
        hitPoint = Point(callback.m_hitPointWorld);
        hitNormal = Point(callback.m_hitNormalWorld);
    }
    return body;
}

btRigidBody* ZAV_PhysicGetPickedBody(btSoftRigidDynamicsWorld* world, int x, int y, int state, float strength,
                                     bool cut, dVector& hitPoint, dVector& hitNormal) {
    // One memory serves every call of this form, so a drag must be released with the world it
    // began in: the constraint is removed from the world passed then.
    static PickMemory memory;
    PickSeen seen;
    Pick(memory, kDragging, world, x, y, state, strength, cut, seen);
    // Without a hit, and during a drag, the caller's point and normal stay as they were.
    if (seen.hit) {
        hitPoint = Point(seen.point);
        hitNormal = Point(seen.normal);
    }
    return memory.pickedBody;
}

zav_physic_picked_data ZAV_PhysicGetPickedData(btSoftRigidDynamicsWorld* world, int x, int y, int state) {
    static PickMemory memory;
    zav_physic_picked_config& config = g_physic_picked_config;
    zav_physic_picked_data data = {};
    PickSeen seen;
    // The constraint travels through the config: the value found there replaces the remembered
    // one, and a non-null one keeps Press from testing soft bodies. It is written back after Pick,
    // so the config shows null once a rigid drag has ended.
    memory.constraint = config.constraint;
    Pick(memory, kRecord, world, x, y, state, config.strength, config.cut, seen);
    config.constraint = memory.constraint;
    if (seen.hit) {
        data.hitPoint = Point(seen.point);
        data.hitNormal = Point(seen.normal);
    }
    data.softBody = seen.softBody;
    data.rigidBody = seen.rigidBody;
    data.node = memory.node;
    data.constraint = memory.constraint;
    return data;
}
