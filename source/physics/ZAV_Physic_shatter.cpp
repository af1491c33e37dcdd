// Voronoi shatter of a box: each point's cell is the box cut by the bisector
// planes between the point and its neighbours, nearest first; the corners of
// the cell are found by intersecting the planes three at a time.
#include <LinearMath/btConvexHullComputer.h>

#include <cmath>

#include "physics/zav_physicshatter.h"

btVector3 curVoronoiPoint(0, 0, 0);

bool pointCmp(const btVector3& a, const btVector3& b) {
    return a.distance2(curVoronoiPoint) < b.distance2(curVoronoiPoint);
}

namespace {

// Two planes whose normals' cross product is shorter than 0.01 count as parallel.
const btScalar kParallel = 0.0001f;
const btScalar kInsideTolerance = 0.000001f;
// A piece smaller than this share of its box is a sliver left by rounding:
// it has no room for mass and its centre of mass is not defined.
const btScalar kSliverShare = 1e-6f;

btVector3 Plane(const btVector3& normal, btScalar offset) {
    btVector3 plane = normal;
    plane.setW(offset);
    return plane;
}

bool InsideEveryPlane(const zav_physic_plane_list& planes, const btVector3& point) {
    for (int i = 0; i < planes.size(); ++i)
        if (planes[i].dot(point) + planes[i].w() > kInsideTolerance)
            return false;
    return true;
}

// The six faces of the box as planes around the point whose cell is built.
void BoxPlanes(const btVector3 axes[3], const btVector3& toMax, const btVector3& toMin,
               zav_physic_plane_list& planes) {
    planes.resize(0);
    for (int i = 0; i < 3; ++i)
        planes.push_back(Plane(axes[i], toMax[i]));
    for (int i = 0; i < 3; ++i)
        planes.push_back(Plane(-axes[i], toMin[i]));
}

// Keeps only the planes that bound a corner of the cell so far.
void DropPlanesWithoutCorners(zav_physic_plane_list& planes, const std::set<int>& used) {
    if (used.empty() || static_cast<int>(used.size()) == planes.size())
        return;
    int kept = 0;
    for (int index : used)
        planes[kept++] = planes[index];
    planes.resize(kept);
}

// Builds the cell of curVoronoiPoint inside the planes already in `planes`;
// false when no neighbour cuts it or the cuts leave nothing.
bool BuildCell(const zav_physic_vertex_list& sorted, btScalar maxDistance, zav_physic_plane_list& planes,
               zav_physic_vertex_list& vertices) {
    const btVector3& point = curVoronoiPoint;
    std::set<int> used;
    vertices.resize(0);
    for (int j = 0; j < sorted.size(); ++j) {
        btVector3 normal = sorted[j] - point;
        const btScalar length = normal.length();
        // The point itself, or a twin of it: no bisector between them.
        if (length <= SIMD_EPSILON)
            continue;
        if (length > maxDistance)
            break;
        DropPlanesWithoutCorners(planes, used);
        planes.push_back(Plane(normal / length, -length / 2));
        ZAV_PhysicGetVerticesInsidePlanes(planes, vertices, used);
        if (vertices.size() == 0)
            return false;
        btScalar farthest = 0;
        for (int i = 0; i < vertices.size(); ++i)
            farthest = btMax(farthest, vertices[i].length());
        maxDistance = 2 * farthest;
    }
    return vertices.size() > 0;
}

// Volume and centre of mass of a closed hull, as a sum of tetrahedra from the
// origin over a fan of each face.
void HullVolume(const btConvexHullComputer& hull, btScalar& volume, btVector3& centre) {
    btScalar sum = 0;
    btVector3 weighted(0, 0, 0);
    for (int f = 0; f < hull.faces.size(); ++f) {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        const btVector3& a = hull.vertices[first->getSourceVertex()];
        int b = first->getTargetVertex();
        for (const btConvexHullComputer::Edge* edge = first->getNextEdgeOfFace();
             edge->getTargetVertex() != first->getSourceVertex(); edge = edge->getNextEdgeOfFace()) {
            const int c = edge->getTargetVertex();
            const btScalar t = a.dot(hull.vertices[b].cross(hull.vertices[c]));
            sum += t;
            weighted += t * (a + hull.vertices[b] + hull.vertices[c]);
            b = c;
        }
    }
    volume = sum / 6;
    centre = sum != 0 ? weighted / (4 * sum) : btVector3(0, 0, 0);
}

void AddPiece(btDynamicsWorld* world, btConvexHullComputer& hull, const zav_physic_vertex_list& corners,
              btScalar boxVolume, float density) {
    hull.compute(&corners[0].getX(), sizeof(btVector3), corners.size(), 0, 0);
    btScalar volume;
    btVector3 centre;
    HullVolume(hull, volume, centre);
    if (!(volume > kSliverShare * boxVolume))
        return;
    for (int i = 0; i < hull.vertices.size(); ++i)
        hull.vertices[i] -= centre;

    auto* shape = new btConvexHullShape(&hull.vertices[0].getX(), hull.vertices.size(), sizeof(btVector3));
    shape->setMargin(0);
    auto* motion = new btDefaultMotionState(btTransform(btQuaternion::getIdentity(), curVoronoiPoint + centre));
    const btScalar mass = volume * density;
    btVector3 inertia(0, 0, 0);
    shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, motion, shape, inertia);
    world->addRigidBody(new btRigidBody(info));
}

}  // namespace

void ZAV_PhysicGetVerticesInsidePlanes(const zav_physic_plane_list& planes, zav_physic_vertex_list& verticesOut,
                                       std::set<int>& planeIndicesOut) {
    verticesOut.resize(0);
    planeIndicesOut.clear();
    const int count = planes.size();
    for (int i = 0; i < count; ++i) {
        const btVector3& n1 = planes[i];
        for (int j = i + 1; j < count; ++j) {
            const btVector3& n2 = planes[j];
            const btVector3 n1n2 = n1.cross(n2);
            if (n1n2.length2() <= kParallel)
                continue;
            for (int k = j + 1; k < count; ++k) {
                const btVector3& n3 = planes[k];
                const btVector3 n2n3 = n2.cross(n3);
                const btVector3 n3n1 = n3.cross(n1);
                if (n2n3.length2() <= kParallel || n3n1.length2() <= kParallel)
                    continue;
                const btScalar quotient = n1.dot(n2n3);
                if (std::fabs(quotient) <= kParallel)
                    continue;
                const btVector3 corner = (n2n3 * n1.w() + n3n1 * n2.w() + n1n2 * n3.w()) * (-1 / quotient);
                if (!InsideEveryPlane(planes, corner))
                    continue;
                verticesOut.push_back(corner);
                planeIndicesOut.insert(i);
                planeIndicesOut.insert(j);
                planeIndicesOut.insert(k);
            }
        }
    }
}

void ZAV_PhysicVoronoiBBShatter(btDynamicsWorld* world, const zav_physic_vertex_list& points, const btVector3& bbmin,
                                const btVector3& bbmax, const btQuaternion& bbq, const btVector3& bbt,
                                float matDensity) {
    const btVector3 axes[3] = {quatRotate(bbq, btVector3(1, 0, 0)), quatRotate(bbq, btVector3(0, 1, 0)),
                               quatRotate(bbq, btVector3(0, 0, 1))};
    const btVector3 size = bbmax - bbmin;
    const btScalar boxVolume = std::fabs(size.x() * size.y() * size.z());
    const btQuaternion toBox = bbq.inverse();
    btConvexHullComputer hull;
    zav_physic_vertex_list sorted = points;
    zav_physic_plane_list planes;
    zav_physic_vertex_list corners;

    for (int p = 0; p < points.size(); ++p) {
        curVoronoiPoint = points[p];
        const btVector3 inBox = quatRotate(toBox, curVoronoiPoint - bbt);
        const btVector3 toMax = inBox - bbmax;
        const btVector3 toMin = bbmin - inBox;
        BoxPlanes(axes, toMax, toMin, planes);
        const btScalar maxDistance = 2 * btMax(toMax.length(), toMin.length());
        sorted.quickSort(pointCmp);
        if (BuildCell(sorted, maxDistance, planes, corners))
            AddPiece(world, hull, corners, boxVolume, matDensity);
    }
}
