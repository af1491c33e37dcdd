// Collision shapes from MS3D models: the whole model or one ragdoll bone as a
// primitive, a triangle mesh, a hull or a compound of hulls per group; the
// stand-in box for what cannot be built; and the hull point reducer.
#include <BulletCollision/CollisionShapes/btShapeHull.h>

#include <limits>
#include <utility>
#include <vector>

#include "core/zav.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"

namespace {

// Extents of a box and the sizes the shapes are made from.
struct BoxSize {
    btVector3 extent;  // maximum - minimum per axis

    btVector3 half() const { return extent / 2; }
    btScalar largest() const { return extent[extent.maxAxis()]; }
    btScalar wider() const { return btMax(extent.x(), extent.z()); }  // of X and Z
};

bool IsPrimitive(int type) {
    return type == ZAV_PHYSIC_SHAPE_BOX || type == ZAV_PHYSIC_SHAPE_SPHERE || type == ZAV_PHYSIC_SHAPE_CAPSULE ||
           type == ZAV_PHYSIC_SHAPE_CONE || type == ZAV_PHYSIC_SHAPE_CYLINDER;
}

// The primitives shared by every builder. A bone's capsule is twice the
// whole model's in both radius and height, so the caller says which it is.
btCollisionShape* PrimitiveShape(int type, const BoxSize& size, bool boneCapsule) {
    switch (type) {
    case ZAV_PHYSIC_SHAPE_BOX:
        return new btBoxShape(size.half());
    case ZAV_PHYSIC_SHAPE_SPHERE:
        return new btSphereShape(size.largest() / 2);
    case ZAV_PHYSIC_SHAPE_CAPSULE:
        // Bullet's height runs between the two cap centres.
        return boneCapsule ? new btCapsuleShape(size.wider(), size.extent.y())
                           : new btCapsuleShape(size.wider() / 2, size.extent.y() / 2);
    case ZAV_PHYSIC_SHAPE_CONE:
        return new btConeShape(size.wider() / 2, size.extent.y());
    case ZAV_PHYSIC_SHAPE_CYLINDER:
        return new btCylinderShapeX(size.half());
    default:
        return nullptr;
    }
}

bool IsCollisionGroup(ms3d_group_t* group) { return !(group->zav_flags & ZAV_MS3D_MSH_CF); }

btVector3 VertexPosition(ZAV_Ms3d_model* model, int triangle, int corner) {
    float p[3] = {0, 0, 0};
    model->GetVertexPosition(model->GetTriangleVertexIndex(triangle, corner), p);
    return btVector3(p[0], p[1], p[2]);
}

int GroupTriangles(ZAV_Ms3d_model* model, int group) {
    return IsCollisionGroup(model->GetGroup(group)) ? model->GetGroupNumTriangles(group) : 0;
}

// A new mesh on the caller's list; 32-bit indices, four-component vertices.
btTriangleMesh* NewMesh(std::vector<btTriangleMesh*>* meshes) {
    auto* mesh = new btTriangleMesh(true, true);
    meshes->push_back(mesh);
    return mesh;
}

void AddGroupTriangles(ZAV_Ms3d_model* model, int group, btTriangleMesh* mesh) {
    for (int j = 0; j < model->GetGroupNumTriangles(group); ++j) {
        const int triangle = model->GetGroupTriangleIndex(group, j);
        mesh->addTriangle(VertexPosition(model, triangle, 0), VertexPosition(model, triangle, 1),
                          VertexPosition(model, triangle, 2), false);
    }
}

// Every triangle of the groups that collide, in group order; null (and no
// mesh on the list) when there is none.
btTriangleMesh* ModelMesh(ZAV_Ms3d_model* model, std::vector<btTriangleMesh*>* meshes) {
    int count = 0;
    for (int g = 0; g < model->GetNumGroups(); ++g)
        count += GroupTriangles(model, g);
    if (count == 0)
        return nullptr;
    btTriangleMesh* mesh = NewMesh(meshes);
    for (int g = 0; g < model->GetNumGroups(); ++g)
        if (IsCollisionGroup(model->GetGroup(g)))
            AddGroupTriangles(model, g, mesh);
    return mesh;
}

// The hull of a mesh as btShapeHull approximates it; null when it finds none.
btConvexHullShape* HullOfMesh(btTriangleMesh* mesh) {
    btConvexTriangleMeshShape convex(mesh, true);
    btShapeHull hull(&convex);
    if (!hull.buildHull(convex.getMargin()) || hull.numVertices() == 0)
        return nullptr;
    auto* shape = new btConvexHullShape();
    for (int i = 0; i < hull.numVertices(); ++i)
        shape->addPoint(hull.getVertexPointer()[i], false);
    shape->recalcLocalAabb();
    return shape;
}

// One hull per colliding group with triangles, at the identity.
btCollisionShape* GroupCompound(ZAV_Ms3d_model* model, std::vector<btTriangleMesh*>* meshes) {
    auto* compound = new btCompoundShape(true);
    for (int g = 0; g < model->GetNumGroups(); ++g) {
        if (GroupTriangles(model, g) == 0)
            continue;
        btTriangleMesh* mesh = NewMesh(meshes);
        AddGroupTriangles(model, g, mesh);
        if (btConvexHullShape* hull = HullOfMesh(mesh))
            compound->addChildShape(btTransform::getIdentity(), hull);
    }
    if (compound->getNumChildShapes() == 0) {
        delete compound;
        return nullptr;
    }
    return compound;
}

btCollisionShape* MeshShape(int type, btTriangleMesh* mesh) {
    switch (type) {
    case ZAV_PHYSIC_SHAPE_TRIANGLE_MESH:
        return new btBvhTriangleMeshShape(mesh, true, true);
    case ZAV_PHYSIC_SHAPE_CONVEX_MESH:
        return new btConvexTriangleMeshShape(mesh, true);
    case ZAV_PHYSIC_SHAPE_CONVEX_HULL:
        return HullOfMesh(mesh);
    default:
        return nullptr;
    }
}

// ---- ragdoll bones --------------------------------------------------------------------------

using Points = std::vector<btVector3>;

// Every full triple of points as one triangle; null when there is none.
btTriangleMesh* PointMesh(const Points& points, std::vector<btTriangleMesh*>* meshes) {
    if (points.size() < 3)
        return nullptr;
    btTriangleMesh* mesh = NewMesh(meshes);
    for (size_t i = 0; i + 2 < points.size(); i += 3)
        mesh->addTriangle(points[i], points[i + 1], points[i + 2], false);
    return mesh;
}

// The bone's shape from its points, centred on their box. meshScale shrinks
// the points of the mesh shapes only; the primitives keep the box's size.
btCollisionShape* BoneShape(Points points, float meshScale, int type, btVector3& centre,
                            std::vector<btTriangleMesh*>* meshes) {
    const bool known = IsPrimitive(type) || type == ZAV_PHYSIC_SHAPE_TRIANGLE_MESH ||
                       type == ZAV_PHYSIC_SHAPE_CONVEX_HULL;
    if (points.empty() || !known)
        return nullptr;
    btVector3 low = points[0], high = points[0];
    for (const btVector3& p : points) {
        low.setMin(p);
        high.setMax(p);
    }
    centre = (low + high) / 2;
    centre.setW(1);
    for (btVector3& p : points)
        p = (p - centre) * meshScale;
    if (IsPrimitive(type))
        return PrimitiveShape(type, BoxSize{high - low}, true);
    btTriangleMesh* mesh = PointMesh(points, meshes);
    if (!mesh)
        return nullptr;
    return MeshShape(type, mesh);
}

}  // namespace

// The transform is unused: every shape keeps the model's own coordinates and
// the body that takes it does the placing. The argument stays for the callers.
btCollisionShape* ZAV_PhysicBuilidCollisionShape(ZAV_Ms3d_model* model, int type, btTransform /*transform*/,
                                                 std::vector<btTriangleMesh*>* meshes) {
    if (!model || model->GetNumTriangles() == 0)
        return nullptr;
    if (IsPrimitive(type)) {
        const btVector3 low(model->m_boxMin[0], model->m_boxMin[1], model->m_boxMin[2]);
        const btVector3 high(model->m_boxMax[0], model->m_boxMax[1], model->m_boxMax[2]);
        return PrimitiveShape(type, BoxSize{high - low}, false);
    }
    if (type == ZAV_PHYSIC_SHAPE_COMPOUND)
        return GroupCompound(model, meshes);
    if (type != ZAV_PHYSIC_SHAPE_TRIANGLE_MESH && type != ZAV_PHYSIC_SHAPE_CONVEX_MESH &&
        type != ZAV_PHYSIC_SHAPE_CONVEX_HULL)
        return nullptr;
    btTriangleMesh* mesh = ModelMesh(model, meshes);
    return mesh ? MeshShape(type, mesh) : nullptr;
}

btCollisionShape* ZAV_PhysicBuilidCollisionShape(ZAV_Ms3d_model* model, char* jointName, char minWeight, int type,
                                                 btVector3& centre, std::vector<btTriangleMesh*>* meshes) {
    const int n = model ? model->GetJointVertexNum(jointName, static_cast<signed char>(minWeight)) : 0;
    if (n <= 0)
        return nullptr;
    std::vector<float> buffer(static_cast<size_t>(n) * 3);
    std::vector<float*> rows(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        rows[i] = &buffer[static_cast<size_t>(i) * 3];
    if (model->GetJointVertex(jointName, static_cast<signed char>(minWeight), rows.data()) < 0)
        return nullptr;
    Points points;
    for (const float* p : rows)
        points.emplace_back(p[0], p[1], p[2]);
    // A joint's mesh shapes are 0.3 times its vertex cloud; its primitives keep the full box.
    return BoneShape(std::move(points), 0.3f, type, centre, meshes);
}

btCollisionShape* ZAV_PhysicBuilidCollisionShape(ZAV_Ms3d_model* model, char* groupName, int type,
                                                 btVector3& centre, std::vector<btTriangleMesh*>* meshes) {
    const int group = model ? model->FindGroupByName(groupName) : -1;
    if (group < 0)
        return nullptr;
    Points points;
    for (int j = 0; j < model->GetGroupNumTriangles(group); ++j) {
        const int triangle = model->GetGroupTriangleIndex(group, j);
        for (int corner = 0; corner < 3; ++corner)
            points.push_back(VertexPosition(model, triangle, corner));
    }
    return BoneShape(std::move(points), 1.0f, type, centre, meshes);
}

btCollisionShape* ZAV_PhysicFallbackShape(const btVector3& boxMin, const btVector3& boxMax, const char* what) {
    const btVector3 extent = boxMax - boxMin;
    const bool hasVolume = extent.x() > 0 && extent.y() > 0 && extent.z() > 0;
    ZAV_Warning("No collision shape could be built for %s: it collides as a box", what ? what : "a body");
    return new btBoxShape(hasVolume ? extent / 2 : btVector3(0.5f, 0.5f, 0.5f));
}

// ---- hull reduction ---------------------------------------------------------------------------

namespace {

// Marks the point of largest and of smallest projection on dir, each only
// when it stands out from the runner-up by more than the tolerance.
void KeepExtremes(const btVector3* points, int n, const btVector3& dir, float tolerance, std::vector<bool>& keep) {
    constexpr btScalar kNone = std::numeric_limits<btScalar>::infinity();
    int top = -1, bottom = -1;
    btScalar first = -kNone, second = -kNone, lowest = kNone, secondLowest = kNone;
    for (int i = 0; i < n; ++i) {
        const btScalar d = points[i].dot(dir);
        if (d > first) {
            second = first;
            first = d;
            top = i;
        } else if (d > second) {
            second = d;
        }
        if (d < lowest) {
            secondLowest = lowest;
            lowest = d;
            bottom = i;
        } else if (d < secondLowest) {
            secondLowest = d;
        }
    }
    if (first - second > tolerance)
        keep[top] = true;
    if (secondLowest - lowest > tolerance)
        keep[bottom] = true;
}

}  // namespace

btConvexHullShape* ZAV_OptimizeConvexShape(btConvexHullShape* hull, int count, float tolerance) {
    const int n = hull->getNumPoints();
    if (n <= 3)
        return nullptr;
    const btVector3* points = hull->getUnscaledPoints();
    std::vector<bool> keep(n, false);
    for (int axis = 0; axis < 3; ++axis)
        for (int k = 0; k < count; ++k)
            for (int l = 0; l < count; ++l) {
                const btScalar a = 2 * (k + 0.5f) / count - 1;
                const btScalar b = 2 * (l + 0.5f) / count - 1;
                btVector3 dir = axis == 0 ? btVector3(1, a, b) : axis == 1 ? btVector3(a, 1, b) : btVector3(a, b, 1);
                KeepExtremes(points, n, dir.normalized(), tolerance, keep);
            }
    int kept = 0;
    for (bool k : keep)
        kept += k ? 1 : 0;
    if (kept < 4)
        return nullptr;
    auto* reduced = new btConvexHullShape();
    for (int i = 0; i < n; ++i)
        if (keep[i])
            reduced->addPoint(points[i], false);
    reduced->recalcLocalAabb();
    return reduced;
}
