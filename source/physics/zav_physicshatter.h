// Breaking a box into Voronoi pieces: one convex rigid body per given point,
// the point's Voronoi cell clipped to the box, its mass the cell's volume
// times a density. The pieces are plain Bullet bodies handed to the world,
// without an engine owner or user record: their shapes and motion states
// belong to whoever empties the world.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <set>

// A plane is a btVector3 holding the unit normal in x, y, z and the offset in
// w; a point p lies inside when normal . p + w <= 0.000001.
typedef btAlignedObjectArray<btVector3> zav_physic_plane_list;
typedef btAlignedObjectArray<btVector3> zav_physic_vertex_list;

// The point whose cell the shatter is building; pointCmp measures from it.
extern btVector3 curVoronoiPoint;

// True when a lies strictly nearer to curVoronoiPoint than b.
bool pointCmp(const btVector3& a, const btVector3& b);

// The corners of the region inside every plane: each meeting point of three
// planes (no two of them parallel) that lies inside all of them, once per
// triple. planeIndicesOut receives the planes that meet at those corners.
void ZAV_PhysicGetVerticesInsidePlanes(const zav_physic_plane_list& planes, zav_physic_vertex_list& verticesOut,
                                       std::set<int>& planeIndicesOut);

// Adds to the world one dynamic piece per point whose cell inside the box is
// cut by at least one other point and has volume. bbmin and bbmax are the
// box corners in its own frame, bbq and bbt its rotation and translation in
// the world; points are world positions. A point repeated exactly is not a
// neighbour of its twin. Each piece is a btConvexHullShape (margin 0) centred
// on the cell's centre of mass, with a btDefaultMotionState there.
void ZAV_PhysicVoronoiBBShatter(btDynamicsWorld* world, const zav_physic_vertex_list& points, const btVector3& bbmin,
                                const btVector3& bbmax, const btQuaternion& bbq, const btVector3& bbt,
                                float matDensity);
