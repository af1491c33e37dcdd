// Rays, sphere sweeps and bounding-box corners in a small scene: a static
// ground whose top is y = 0, a "tree" column and a box above it.
#include <gtest/gtest.h>

#include <memory>

#include "math_expect.h"
#include "physic_fixtures.h"
#include "physics/zav_physic.h"

using koravel_test::Vector3Near;

using koravel_test::At;

namespace {

class PhysicQueryTest : public ::testing::Test {
protected:
    // Called from the member initializers below, so it may use only what is declared before them,
    // which is the world.
    std::unique_ptr<ZAV_PhysicRigid> Box(float mass, const dMatrix& m, btVector3 half) {
        return std::make_unique<ZAV_PhysicRigid>(&physics.world, new btBoxShape(half), mass, m);
    }

    // Must stay above the bodies: their initializers use it, and it has to outlive them.
    koravel_test::PhysicWorld physics;
    // The top is at -1 + 1 = 0, and the sides end at 50, which leaves x = 60 free for rays that
    // must miss.
    std::unique_ptr<ZAV_PhysicRigid> ground = Box(0, At(0, -1, 0), btVector3(50, 1, 50));
    // Top at y = 4, the game's tree bit set.
    std::unique_ptr<ZAV_PhysicRigid> tree = Box(0, At(0, 2, 0), btVector3(0.5f, 2, 0.5f));
    // Bottom at y = 6.
    std::unique_ptr<ZAV_PhysicRigid> box = Box(1, At(0, 6.5f, 0), btVector3(0.5f, 0.5f, 0.5f));

    void SetUp() override {
        // The bit is added to the existing flags, because replacing them would drop the static
        // flag Bullet set for mass 0.
        tree->m_body->setCollisionFlags(tree->m_body->getCollisionFlags() | ZAV_PHYSIC_NO_CAMERA_COLLISION);
    }
};

// A value no query in this scene produces, so an output still equal to it was not written.
const btVector3 kUnset(-99, -99, -99);

TEST_F(PhysicQueryTest, RaysFindTheNearestBodyAndReportWhereTheyHit) {
    // The ray passes through box, tree and ground in turn; the box's top at 7 is met first.
    EXPECT_EQ(ZAV_PhysicGetRayBody(&physics.world, btVector3(0, 20, 0), btVector3(0, -20, 0)), box->m_body);

    btVector3 point = kUnset, normal = kUnset;
    // At x = 3 the ray clears the column and the box, which reach only to 0.5.
    EXPECT_EQ(ZAV_PhysicGetRayBody(&physics.world, btVector3(3, 20, 0), btVector3(3, -20, 0), point, normal),
              ground->m_body);
    EXPECT_TRUE(point.distance(btVector3(3, 0, 0)) < 1e-4f);
    EXPECT_TRUE(normal.distance(btVector3(0, 1, 0)) < 1e-4f);
    // Whole vectors: a copy compares equal (btVector3's == reads all four floats).
    EXPECT_EQ(point.w(), 0);
    EXPECT_EQ(normal.w(), 0);

    point = normal = kUnset;
    EXPECT_EQ(ZAV_PhysicGetRayBody(&physics.world, btVector3(60, 20, 0), btVector3(60, -20, 0), point, normal),
              nullptr);
    EXPECT_EQ(point, kUnset);
    EXPECT_EQ(normal, kUnset);
}

TEST_F(PhysicQueryTest, TheIgnoreRuleSkipsOneBodyAndMaskedFlags) {
    struct Case {
        const char* name;
        int mask;
        bool ignoreBox;
        // An index into the bodies array below, whose order must match.
        int expect;  // 0 ground, 1 tree, 2 box
        float hitY;
    };
    // The tree is skipped by 0x400 alone as well as by 0x404, while a mask of 0 skips nothing by
    // flags.
    const Case cases[] = {
        {"nothing skipped", 0, false, 2, 7},
        {"the box ignored: the tree behind it", 0, true, 1, 4},
        {"the box ignored, the tree's bit masked: the ground", 0x404, true, 0, 0},
        {"the camera's mask alone", 0x400, true, 0, 0},
    };
    btRigidBody* bodies[] = {ground->m_body, tree->m_body, box->m_body};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        btRigidBody* ignore = c.ignoreBox ? box->m_body : nullptr;
        btVector3 point = kUnset, normal = kUnset;
        EXPECT_EQ(ZAV_PhysicGetRayBody(&physics.world, btVector3(0, 20, 0), btVector3(0, -20, 0), c.mask, ignore,
                                       point, normal),
                  bodies[c.expect]);
        EXPECT_NEAR(point.y(), c.hitY, 1e-4f);

        dVector out;
        // The same mask and ignored body must give the same answer as the ray. The reported
        // position is the sphere's centre, hence one radius above the surface: 7.5 over the box,
        // 4.5 over the tree.
        EXPECT_EQ(ZAV_PhysicSphereTest(&physics.world, dVector(0, 20, 0, 1), dVector(0, -20, 0, 1), 0.5f, c.mask,
                                       ignore, out),
                  bodies[c.expect]);
        EXPECT_NEAR(out.m_y, c.hitY + 0.5f, 0.01f);
    }
}

TEST_F(PhysicQueryTest, ARayThatMeetsOnlyWhatItIgnoresWritesNothing) {
    // From above into the box, short of the column below it.
    const btVector3 from(0, 30, 0), to(0, 6.8f, 0);
    btVector3 point = kUnset, normal = kUnset;
    // Shows first that the ray does reach the box; otherwise the null result below would prove
    // nothing.
    ASSERT_EQ(ZAV_PhysicGetRayBody(&physics.world, from, to, 0, nullptr, point, normal), box->m_body);
    point = normal = kUnset;
    EXPECT_EQ(ZAV_PhysicGetRayBody(&physics.world, from, to, 0, box->m_body, point, normal), nullptr);
    EXPECT_EQ(point, kUnset);
    EXPECT_EQ(normal, kUnset);
}

TEST_F(PhysicQueryTest, AnObjectThatIsNoRigidBodyIsHitButNotReturned) {
    // Declared before the object that points to it, so it is destroyed after it.
    btBoxShape shape(btVector3(1, 1, 1));
    btCollisionObject marker;
    marker.setCollisionShape(&shape);
    marker.getWorldTransform().setOrigin(btVector3(20, 1, 0));
    physics.world.addCollisionObject(&marker);

    btVector3 point = kUnset, normal = kUnset;
    // Null here does not mean a miss: the object stops the ray at its top, 1 + 1 = 2, and the
    // outputs are written. A caller that must tell the two apart has to look at them.
    EXPECT_EQ(ZAV_PhysicGetRayBody(&physics.world, btVector3(20, 10, 0), btVector3(20, -10, 0), point, normal),
              nullptr);
    EXPECT_NEAR(point.y(), 2, 1e-4f);
    EXPECT_TRUE(normal.distance(btVector3(0, 1, 0)) < 1e-4f);
    // The world holds a raw pointer to this local, so it is taken out before the test returns.
    physics.world.removeCollisionObject(&marker);
}

TEST_F(PhysicQueryTest, SphereSweepsStopAtFirstContactOrRunToTheEnd) {
    dVector out;
    // Beside the column: the ground stops a sphere of 0.5 with its centre at 0.5.
    EXPECT_EQ(ZAV_PhysicSphereTest(&physics.world, dVector(10, 10, 0, 1), dVector(10, 0, 0, 1), 0.5f,
                                   btBroadphaseProxy::AllFilter, out),
              ground->m_body);
    EXPECT_TRUE(Vector3Near(out, dVector(10, 0.5f, 0, 1), 0.01f));
    EXPECT_EQ(out.m_w, 1);

    // At the end the sphere's lowest point is at 4.5, clear of the ground, so the output is the
    // end position itself.
    EXPECT_EQ(ZAV_PhysicSphereTest(&physics.world, dVector(10, 10, 0, 1), dVector(10, 5, 0, 1), 0.5f,
                                   btBroadphaseProxy::AllFilter, out),
              nullptr);
    EXPECT_TRUE(Vector3Near(out, dVector(10, 5, 0, 1)));

    // The static filter lets the sweep pass the dynamic box and meet the column.
    EXPECT_EQ(ZAV_PhysicSphereTest(&physics.world, dVector(0, 20, 0, 1), dVector(0, -20, 0, 1), 0.5f,
                                   btBroadphaseProxy::StaticFilter, out),
              tree->m_body);
    // The tree's top at 4 plus the radius of 0.5.
    EXPECT_NEAR(out.m_y, 4.5f, 0.01f);
}

// Uses its own world instead of the fixture's scene, so only the bodies made here exist.
TEST(PhysicQueryCornersTest, BoxCornersOfABodyAtRestGrownByTheContactThreshold) {
    koravel_test::PhysicWorld physics;
    ZAV_PhysicRigid cube(&physics.world, new btBoxShape(btVector3(0.5f, 0.5f, 0.5f)), 1, GetIdentityMatrix());
    // Half the cube's side plus Bullet's contact threshold of 0.02 on every side.
    const float lo = -0.52f, hi = 0.52f;
    // The order is checked index by index, so code that reads a corner by number can rely on it: 0
    // is the highest corner and 3 the lowest.
    const btVector3 eight[8] = {{hi, hi, hi}, {lo, hi, hi}, {hi, lo, lo}, {lo, lo, lo},
                                {lo, hi, lo}, {hi, hi, lo}, {lo, lo, hi}, {hi, lo, hi}};
    // One point per vertical edge at the height of the body's centre, in order around the box, so
    // that neighbours in the array share a side.
    const btVector3 four[4] = {{hi, 0, hi}, {lo, 0, hi}, {lo, 0, lo}, {hi, 0, lo}};
    btRigidBody* body = cube.m_body;

    btVector3 points[8];
    ASSERT_TRUE(ZAV_PhysicGetBodyAabb8Point(body, points));
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(points[i].distance(eight[i]) < 1e-5f)
            << points[i].x() << " " << points[i].y() << " " << points[i].z();
        EXPECT_EQ(points[i].w(), 0);
    }
    // Only the first four entries are rewritten; the rest still hold the eight-corner result.
    ASSERT_TRUE(ZAV_PhysicGetBodyAabb4Point(body, points));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(points[i].distance(four[i]) < 1e-5f);
    }

    // A body made away from the origin is there for queries before any step.
    ZAV_PhysicRigid placed(&physics.world, new btBoxShape(btVector3(0.5f, 0.5f, 0.5f)), 1, At(10, 5, 0));
    // No step has run, so the bounds must already follow the starting matrix: corner 3 is at
    // (9.48, 4.48, -0.52).
    ASSERT_TRUE(ZAV_PhysicGetBodyAabb8Point(placed.m_body, points));
    EXPECT_TRUE(points[3].distance(btVector3(10 + lo, 5 + lo, lo)) < 1e-5f);
    EXPECT_TRUE(points[0].distance(btVector3(10 + hi, 5 + hi, hi)) < 1e-5f);
    // The ray ends at the cube's centre, after entering its top at 5.5.
    EXPECT_EQ(ZAV_PhysicGetRayBody(&physics.world, btVector3(10, 9, 0), btVector3(10, 5, 0)), placed.m_body);

    // A null body is refused with false.
    EXPECT_FALSE(ZAV_PhysicGetBodyAabb4Point(nullptr, points));
    EXPECT_FALSE(ZAV_PhysicGetBodyAabb8Point(nullptr, points));
}

}  // namespace
