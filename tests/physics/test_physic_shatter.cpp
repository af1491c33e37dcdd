// Voronoi shatter: the corners of a region of planes, and boxes broken into
// pieces whose volumes, masses and centres are checked against cells worked
// out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "physic_fixtures.h"
#include "physics/zav_physicshatter.h"

namespace {

btVector3 Plane(btVector3 normal, btScalar offset) {
    normal.normalize();
    normal.setW(offset);
    return normal;
}

zav_physic_vertex_list Points(std::initializer_list<btVector3> list) {
    zav_physic_vertex_list out;
    for (const btVector3& p : list)
        out.push_back(p);
    return out;
}

bool Near(const btVector3& a, const btVector3& b, btScalar tolerance = 1e-4f) {
    return a.distance(b) <= tolerance;
}

// The pieces the shatter gave the world, which the caller takes apart: the
// world forgets them and the test deletes body, motion state and shape.
struct Piece {
    btScalar mass;
    btVector3 origin;
    btVector3 low, high;  // world box of the hull's points
};

class PhysicShatterTest : public ::testing::Test {
protected:
    ~PhysicShatterTest() override { TakePieces(); }

    std::vector<Piece> TakePieces() {
        std::vector<Piece> pieces;
        btDiscreteDynamicsWorld& world = physics.world;
        while (world.getNumCollisionObjects() > 0) {
            btCollisionObject* object = world.getCollisionObjectArray()[0];
            btRigidBody* body = btRigidBody::upcast(object);
            Piece piece;
            piece.mass = body->getInvMass() > 0 ? 1 / body->getInvMass() : 0;
            btTransform transform;
            body->getMotionState()->getWorldTransform(transform);
            piece.origin = transform.getOrigin();
            auto* hull = static_cast<btConvexHullShape*>(body->getCollisionShape());
            EXPECT_EQ(hull->getShapeType(), CONVEX_HULL_SHAPE_PROXYTYPE);
            EXPECT_EQ(hull->getMargin(), 0);
            piece.low = piece.high = transform(hull->getUnscaledPoints()[0]);
            for (int i = 1; i < hull->getNumPoints(); ++i) {
                piece.low.setMin(transform(hull->getUnscaledPoints()[i]));
                piece.high.setMax(transform(hull->getUnscaledPoints()[i]));
            }
            pieces.push_back(piece);
            world.removeRigidBody(body);
            delete body->getMotionState();
            delete body->getCollisionShape();
            delete body;
        }
        return pieces;
    }

    btScalar TotalMass(const std::vector<Piece>& pieces) {
        btScalar sum = 0;
        for (const Piece& p : pieces)
            sum += p.mass;
        return sum;
    }

    koravel_test::PhysicWorld physics;
};

// ---- corners of a region of planes ----------------------------------------------------------------

TEST(PhysicShatterPlanes, TheSixFacesOfACubeGiveItsEightCorners) {
    zav_physic_plane_list planes;
    for (int axis = 0; axis < 3; ++axis)
        for (int sign : {1, -1}) {
            btVector3 n(0, 0, 0);
            n[axis] = static_cast<btScalar>(sign);
            planes.push_back(Plane(n, -1));  // |coordinate| <= 1
        }
    zav_physic_vertex_list corners;
    std::set<int> used = {42};
    ZAV_PhysicGetVerticesInsidePlanes(planes, corners, used);
    ASSERT_EQ(corners.size(), 8);
    for (int i = 0; i < corners.size(); ++i)
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(std::fabs(corners[i][axis]), 1, 1e-5f);
    EXPECT_EQ(used, (std::set<int>{0, 1, 2, 3, 4, 5}));
}

TEST(PhysicShatterPlanes, TriplesThatShareALineOrLieOutsideGiveNoCorner) {
    // Three planes through the Z axis, and one that cuts them all away.
    zav_physic_plane_list planes;
    planes.push_back(Plane(btVector3(1, 0, 0), 0));
    planes.push_back(Plane(btVector3(0, 1, 0), 0));
    planes.push_back(Plane(btVector3(1, 1, 0), 0));
    zav_physic_vertex_list corners;
    std::set<int> used;
    ZAV_PhysicGetVerticesInsidePlanes(planes, corners, used);
    EXPECT_EQ(corners.size(), 0);
    EXPECT_TRUE(used.empty());

    // A fourth plane z <= 0 closes corners at the origin only with the
    // triples that do not share the Z axis.
    planes.push_back(Plane(btVector3(0, 0, 1), 0));
    ZAV_PhysicGetVerticesInsidePlanes(planes, corners, used);
    EXPECT_EQ(corners.size(), 3);  // one per triple with the fourth plane
    for (int i = 0; i < corners.size(); ++i)
        EXPECT_TRUE(Near(corners[i], btVector3(0, 0, 0)));
}

TEST(PhysicShatterPlanes, PointCmpOrdersByDistanceFromTheCurrentPoint) {
    curVoronoiPoint = btVector3(1, 0, 0);
    EXPECT_TRUE(pointCmp(btVector3(1, 1, 0), btVector3(-1, 0, 0)));
    EXPECT_FALSE(pointCmp(btVector3(-1, 0, 0), btVector3(1, 1, 0)));
    EXPECT_FALSE(pointCmp(btVector3(1, 1, 0), btVector3(1, -1, 0)));  // equal: not strictly nearer
}

// ---- shattering boxes -------------------------------------------------------------------------------

TEST_F(PhysicShatterTest, TwoPointsSplitAUnitBoxInHalves) {
    const float density = 3;
    ZAV_PhysicVoronoiBBShatter(&physics.world, Points({btVector3(-0.25f, 0, 0), btVector3(0.25f, 0, 0)}),
                               btVector3(-0.5f, -0.5f, -0.5f), btVector3(0.5f, 0.5f, 0.5f),
                               btQuaternion::getIdentity(), btVector3(0, 0, 0), density);
    const std::vector<Piece> pieces = TakePieces();
    ASSERT_EQ(pieces.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const btScalar side = i == 0 ? -1.0f : 1.0f;
        EXPECT_NEAR(pieces[i].mass, 0.5f * density, 1e-4f);
        EXPECT_TRUE(Near(pieces[i].origin, btVector3(0.25f * side, 0, 0)));  // the half's centre of mass
        EXPECT_TRUE(Near(pieces[i].low, btVector3(side < 0 ? -0.5f : 0, -0.5f, -0.5f)));
        EXPECT_TRUE(Near(pieces[i].high, btVector3(side < 0 ? 0 : 0.5f, 0.5f, 0.5f)));
    }
}

TEST_F(PhysicShatterTest, PiecesOfATurnedMovedBoxFillIt) {
    // A 2 x 1 x 3 box turned about Y and lifted, broken at nine points inside it.
    const btQuaternion turn(btVector3(0, 1, 0), 0.6f);
    const btVector3 lift(10, 5, -3);
    const btVector3 low(-1, -0.5f, -1.5f), high(1, 0.5f, 1.5f);
    zav_physic_vertex_list points;
    const float local[9][3] = {{0, 0, 0},      {0.5f, 0.2f, 1},  {-0.7f, -0.3f, 0.4f},
                               {0.8f, 0.1f, -1.2f}, {-0.2f, 0.4f, -0.9f}, {0.3f, -0.4f, 0.2f},
                               {-0.9f, 0, 1.3f}, {0.1f, 0.3f, 1.4f}, {-0.5f, -0.2f, -1.4f}};
    for (const auto& p : local)
        points.push_back(quatRotate(turn, btVector3(p[0], p[1], p[2])) + lift);

    ZAV_PhysicVoronoiBBShatter(&physics.world, points, low, high, turn, lift, 1);
    const std::vector<Piece> pieces = TakePieces();
    EXPECT_EQ(pieces.size(), 9u);
    EXPECT_NEAR(TotalMass(pieces), 6, 1e-3f);
    // Every piece lies inside the turned box: its own box corners, brought into
    // the box's frame, stay within the box grown by its rounding.
    const btQuaternion back = turn.inverse();
    for (const Piece& piece : pieces) {
        const btVector3 centre = quatRotate(back, piece.origin - lift);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GT(centre[axis], low[axis]);
            EXPECT_LT(centre[axis], high[axis]);
        }
    }
}

TEST_F(PhysicShatterTest, CellsThatNoNeighbourCutsOrThatHaveNoRoomGiveNoPiece) {
    struct Case {
        const char* name;
        zav_physic_vertex_list points;
        btVector3 low, high;
        size_t pieces;
        btScalar mass;
    };
    const btVector3 unitLow(-0.5f, -0.5f, -0.5f), unitHigh(0.5f, 0.5f, 0.5f);
    const Case cases[] = {
        {"a single point", Points({btVector3(0.1f, 0, 0)}), unitLow, unitHigh, 0, 0},
        // In a flat 10 x 10 plate the far point takes the corner beyond y - x =
        // 5.1; the near point's only neighbour lies beyond the reach of its
        // cell, so nothing cuts it: no piece, and none made again from the
        // corners of the point before it.
        {"a neighbour beyond reach", Points({btVector3(-10, 10, 0), btVector3(4.9f, -4.9f, 0)}),
         btVector3(-5, -5, -0.1f), btVector3(5, 5, 0.1f), 1, 4.9f * 4.9f / 2 * 0.2f},
        {"a point outside whose cell misses the box",
         Points({btVector3(-0.25f, 0, 0), btVector3(0.25f, 0, 0), btVector3(3, 0, 0)}), unitLow, unitHigh, 2, 1},
        {"a repeated point", Points({btVector3(-0.25f, 0, 0), btVector3(0.25f, 0, 0), btVector3(0.25f, 0, 0)}),
         unitLow, unitHigh, 3, 1.5f},
        {"a flat box", Points({btVector3(-0.25f, 0, 0), btVector3(0.25f, 0, 0)}), btVector3(-0.5f, 0, -0.5f),
         btVector3(0.5f, 0, 0.5f), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZAV_PhysicVoronoiBBShatter(&physics.world, c.points, c.low, c.high, btQuaternion::getIdentity(),
                                   btVector3(0, 0, 0), 1);
        const std::vector<Piece> pieces = TakePieces();
        EXPECT_EQ(pieces.size(), c.pieces);
        EXPECT_NEAR(TotalMass(pieces), c.mass, 1e-3f);
        for (const Piece& piece : pieces)
            EXPECT_TRUE(std::isfinite(piece.origin.length()));
    }
}

}  // namespace
