// Rigid bodies: one owner per Bullet body with its shape, motion state, user
// record and meshes, made from a model, from a shape or through a shape cache.
#include <BulletWorldImporter/btBulletWorldImporter.h>

#include <string>

#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"

btRigidBody* ZAV_PhysicBuilidRigidBody(btDynamicsWorld* world, btCollisionShape* shape, void* userData, float mass,
                                       btTransform startTransform) {
    const bool dynamic = mass != 0;
    btVector3 inertia(0, 0, 0);
    if (dynamic)
        shape->calculateLocalInertia(mass, inertia);
    auto* state = new btDefaultMotionState(startTransform);
    auto* body = new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(mass, state, shape, inertia));
    auto* record = static_cast<zav_physic_user_data*>(userData);
    if (record)
        body->setUserPointer(record);
    if (dynamic) {
        // A model's body sweeps a sphere half as wide as the model reaches from its origin.
        const float radius =
            record && record->model ? record->model->m_originRadius : zav_physic_cc_swept_sphere_radius;
        body->setCcdMotionThreshold(zav_physic_cc_motion_threshold);
        body->setCcdSweptSphereRadius(0.5f * radius);
    }
    world->addRigidBody(body);
    return body;
}

namespace {

std::string ModelName(ZAV_Ms3d_model* model) {
    if (!model)
        return "a body without a model";
    return std::string("model ") + (model->m_fileName ? model->m_fileName : "(not from a file)");
}

void DeleteShape(btCollisionShape* shape) {
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
        auto* compound = static_cast<btCompoundShape*>(shape);
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
            delete compound->getChildShape(i);
    }
    delete shape;
}

}  // namespace

// Where no shape could be built (no triangles, a code without a shape), the
// body collides as a box rather than handing Bullet a null shape; false then.
bool ZAV_PhysicRigid::BuildShapeFromModel(ZAV_Ms3d_model* model, int type) {
    m_collisionShape = ZAV_PhysicBuilidCollisionShape(model, type, btTransform::getIdentity(), &m_trimesh);
    if (m_collisionShape)
        return true;
    btVector3 low(0, 0, 0), high(0, 0, 0);
    if (model && model->GetNumVertices() > 0) {
        low = btVector3(model->m_boxMin[0], model->m_boxMin[1], model->m_boxMin[2]);
        high = btVector3(model->m_boxMax[0], model->m_boxMax[1], model->m_boxMax[2]);
    }
    const std::string what = ModelName(model) + " (collision type " + std::to_string(type) + ")";
    m_collisionShape = ZAV_PhysicFallbackShape(low, high, what.c_str());
    return false;
}

void ZAV_PhysicRigid::CreateBody(ZAV_Ms3d_model* model, float mass, const dMatrix& matrix) {
    zav_physic_user_data* record = ZAV_PhysicNewUserData(ZAV_PHYSIC_USER_RIGID, this, model);
    m_body = ZAV_PhysicBuilidRigidBody(m_ownerWorld, m_collisionShape, record, mass, btTransform::getIdentity());
    ZAV_PhysicBodySetMatrix(m_body, matrix);
    // The world would learn of the move only at its next step: until then a ray
    // or the box corners would still find the new body at the origin.
    m_body->setInterpolationWorldTransform(m_body->getWorldTransform());
    m_ownerWorld->updateSingleAabb(m_body);
}

ZAV_PhysicRigid::ZAV_PhysicRigid(btDynamicsWorld* world, ZAV_Ms3d_model* model, float mass, int type,
                                 dMatrix matrix)
    : m_ownerWorld(world) {
    BuildShapeFromModel(model, type);
    CreateBody(model, mass, matrix);
}

ZAV_PhysicRigid::ZAV_PhysicRigid(btDynamicsWorld* world, btCollisionShape* shape, float mass, dMatrix matrix)
    : m_collisionShape(shape), m_ownerWorld(world) {
    if (!m_collisionShape)
        m_collisionShape = ZAV_PhysicFallbackShape(btVector3(0, 0, 0), btVector3(0, 0, 0), "a body given no shape");
    CreateBody(nullptr, mass, matrix);
}

ZAV_PhysicRigid::ZAV_PhysicRigid(btDynamicsWorld* world, ZAV_Ms3d_model* model, const char* cachePath, float mass,
                                 int type, dMatrix matrix, int bufferSize)
    : m_ownerWorld(world) {
    m_collisionShape = ZAV_PhysicLoadCollisionShape(cachePath, m_shapeImporter);
    // A cache that cannot be written only costs the next load a rebuild. A
    // stand-in box is never cached: the model may load next time.
    if (!m_collisionShape && BuildShapeFromModel(model, type))
        ZAV_PhysicSaveCollisionShape(m_collisionShape, cachePath, bufferSize);
    CreateBody(model, mass, matrix);
}

ZAV_PhysicRigid::~ZAV_PhysicRigid() {
    if (m_body) {
        // Constraints leave the world before the body; their creators delete them.
        while (m_body->getNumConstraintRefs() > 0)
            m_ownerWorld->removeConstraint(m_body->getConstraintRef(0));
        delete static_cast<zav_physic_user_data*>(m_body->getUserPointer());
        delete m_body->getMotionState();
        m_ownerWorld->removeRigidBody(m_body);
        delete m_body;
        m_body = nullptr;
    }
    // The shape and its meshes go only after the body that uses them.
    if (m_shapeImporter)
        ZAV_PhysicFreeLoadedShape(m_shapeImporter);  // the shape, its children and its mesh arrays
    else if (m_collisionShape)
        DeleteShape(m_collisionShape);
    m_collisionShape = nullptr;
    for (btTriangleMesh* mesh : m_trimesh)
        delete mesh;
    m_trimesh.clear();
}
