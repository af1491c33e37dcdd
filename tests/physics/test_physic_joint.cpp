// Hinges, the slope rule of the ground tests, and crash dents with their undo.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "angles.h"
#include "math_expect.h"
#include "physic_fixtures.h"
#include "ms3d_module_test.h"
#include "test_support.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"

using koravel_test::Ms3dFixture;
using koravel_test::Vector3Near;

using koravel_test::At;

namespace {

using koravel_test::kPi;

// The default half extents give a unit cube. A mass of 0 makes the body static. The body is built
// on the fixture's world, so the returned pointer must be released before that world goes; a local
// in the test does this.
std::unique_ptr<ZAV_PhysicRigid> Box(koravel_test::PhysicWorld& physics, float mass, const dMatrix& m,
                                     btVector3 half = btVector3(0.5f, 0.5f, 0.5f)) {
    return std::make_unique<ZAV_PhysicRigid>(&physics.world, new btBoxShape(half), mass, m);
}

class PhysicJointTest : public koravel_test::Ms3dModuleTest<> {
protected:
    // Raising the counter first gives each load its own file name, so two models made in one test
    // do not overwrite each other. A failed load is recorded and the null pointer is still
    // returned, since ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<ZAV_Ms3d_model> Model(const Ms3dFixture& f) {
        auto model = koravel_test::LoadModel(f, dir.file("model" + std::to_string(++models) + ".ms3d"));
        EXPECT_TRUE(model);
        return model;
    }
    // A static triangle-mesh ground through the origin, rising toward -X by slopeDegrees.
    std::unique_ptr<ZAV_PhysicRigid> Ground(float slopeDegrees) {
        Ms3dFixture f;
        koravel_test::AddGroundGroup(f, 20, 0, "ground", slopeDegrees);
        // The body is built from a raw pointer, so the fixture keeps the model alive beyond the
        // test's local body. A second call in the same test would destroy the model behind the
        // first ground.
        groundModel = Model(f);
        return std::make_unique<ZAV_PhysicRigid>(&physics.world, groundModel.get(), 0,
                                                 ZAV_PHYSIC_SHAPE_TRIANGLE_MESH, At(0, 0, 0));
    }

    koravel_test::TempDir dir;
    int models = 0;
    std::unique_ptr<ZAV_Ms3d_model> groundModel;
    // Members go in reverse order: the bodies held by derived fixtures first, then this world,
    // then the ground's model.
    koravel_test::PhysicWorld physics;
};

// ---- hinges -------------------------------------------------------------------------------------------

TEST_F(PhysicJointTest, HingeSitsAtTheSecondBodyAndTurnsOnlyAboutItsAxis) {
    // Without gravity only the starting spin and the hinge act on the rotor.
    physics.world.setGravity(btVector3(0, 0, 0));
    auto hull = Box(physics, 0, At(0, 0, 0));
    auto rotor = Box(physics, 1, At(0, 3, 0), btVector3(2, 0.1f, 0.2f));
    EXPECT_EQ(ZAV_PhysicJointHinge(nullptr, rotor->m_body, dVector(0, 1, 0, 0), true), nullptr);
    EXPECT_EQ(ZAV_PhysicJointHinge(hull->m_body, nullptr, dVector(0, 1, 0, 0), true), nullptr);

    // The world stores just a raw pointer to the constraint, so it is owned here and must be taken
    // out of the world before this pointer deletes it.
    std::unique_ptr<btHingeConstraint> hinge(
        ZAV_PhysicJointHinge(hull->m_body, rotor->m_body, dVector(0, 1, 0, 0), true));
    ASSERT_TRUE(hinge);
    // Each origin is in its own body's coordinates. The hull sits at the world origin, so the
    // rotor's centre is (0, 3, 0) for the hull and (0, 0, 0) for the rotor.
    EXPECT_TRUE(hinge->getAFrame().getOrigin().distance(btVector3(0, 3, 0)) < 1e-6f);
    EXPECT_TRUE(hinge->getBFrame().getOrigin().distance(btVector3(0, 0, 0)) < 1e-6f);
    physics.world.addConstraint(hinge.get(), true);

    // A sleeping body would stop turning, so the rotor is kept awake for all the steps.
    rotor->m_body->setActivationState(DISABLE_DEACTIVATION);
    // Only the 3 about Y lies along the hinge. The 1 about X and 0.5 about Z are there for the
    // constraint to cancel; left alone they would tilt the rotor.
    ZAV_PhysicBodySetAngularVelocity(rotor->m_body, dVector(1, 3, 0.5f, 0));
    physics.Step(60);
    const dMatrix m = ZAV_PhysicBodyGetMatrix(rotor->m_body);
    EXPECT_TRUE(Vector3Near(m.m_up, dVector(0, 1, 0, 0), 1e-2f)) << "no tilt";
    EXPECT_TRUE(Vector3Near(m.m_posit, dVector(0, 3, 0, 1), 1e-2f)) << "no drift";
    // With no tilt this is the cosine of the turn about Y, so below 0.9 means more than about 26
    // degrees from the start.
    EXPECT_LT(m.m_front.m_x, 0.9f) << "it turned";
    EXPECT_GT(std::fabs(ZAV_PhysicBodyGetAngularVelocity(rotor->m_body).m_y), 1);
    physics.world.removeConstraint(hinge.get());
}

// ---- the slope rule ------------------------------------------------------------------------------------

struct SlopeCase {
    // Also becomes the test's name suffix, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // Both angles are in degrees. The ground rises toward -X, so a directionX of -1 climbs and 1
    // descends.
    float slopeDegrees, maxSlope, directionX;
    // The expected results, both from 0 to 1, where a speed of 1 means no reduction.
    float speed, flatness;
};

// GoogleTest finds this by overload and prints the case's name instead of its raw bytes.
void PrintTo(const SlopeCase& c, std::ostream* os) { *os << c.name; }

class PhysicSlopeTest : public PhysicJointTest, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(PhysicSlopeTest, GroundTestsFollowTheSlopeRule) {
    const SlopeCase& c = GetParam();
    auto ground = Ground(c.slopeDegrees);
    // No valid result is -1, so a call that leaves its output unwritten fails the check.
    float flatness = -1;
    EXPECT_NEAR(ZAV_PhysicGetSpeedReduction(&physics.world, btVector3(0, 10, 0), btVector3(0, -10, 0), c.maxSlope,
                                            btVector3(c.directionX, 0, 0), flatness),
                c.speed, 1e-4f);
    EXPECT_NEAR(flatness, c.flatness, 1e-4f);

    // A walker moving that way, the ray from just under it to the ground.
    auto walker = Box(physics, 1, At(0, 3, 0));
    // The body forms take no direction argument; this velocity is what tells climbing from
    // descending.
    walker->m_body->setLinearVelocity(btVector3(c.directionX, 0, 0));
    float speed = -1;
    flatness = -1;
    btVector3 point, normal;
    // The walker's bottom is at 3 - 0.5 = 2.5, so a ray from 2.4 starts clear of it and needs no
    // mask.
    EXPECT_EQ(ZAV_PhysicBodyGetGroundForce(&physics.world, walker->m_body, btVector3(0, 2.4f, 0),
                                           btVector3(0, -10, 0), c.maxSlope, flatness, speed, point, normal),
              ground->m_body);
    EXPECT_NEAR(speed, c.speed, 1e-4f);
    EXPECT_NEAR(flatness, c.flatness, 1e-4f);
    EXPECT_NEAR(point.y(), 0, 1e-4f);
    // The normal leans as far from the vertical as the ground does from the level: at 60 degrees
    // its Y is 0.5.
    EXPECT_NEAR(normal.y(), std::cos(c.slopeDegrees * kPi / 180), 1e-4f);

    // The masked form passes through the upright walker itself from above.
    speed = flatness = -1;
    EXPECT_EQ(ZAV_PhysicBodyGetGroundForce(&physics.world, walker->m_body, btVector3(0, 10, 0), btVector3(0, -10, 0),
                                           0x404, c.maxSlope, flatness, speed, point, normal),
              ground->m_body);
    EXPECT_NEAR(speed, c.speed, 1e-4f);
    EXPECT_NEAR(flatness, c.flatness, 1e-4f);
}

// Flatness is 1 - slope / 90, so 30 degrees gives 2/3 and 60 gives 1/3, whatever the direction.
// Speed drops only when climbing, as 1 - slope / maxSlope and not below 0: 30 of 45 leaves 1/3, 30
// of 30 leaves 0, and 60 of 45 stays at 0.
INSTANTIATE_TEST_SUITE_P(
    Slopes, PhysicSlopeTest,
    ::testing::Values(SlopeCase{"flat", 0, 45, -1, 1, 1}, SlopeCase{"climbing_30_of_45", 30, 45, -1, 1.0f / 3, 2.0f / 3},
                      SlopeCase{"descending_30", 30, 45, 1, 1, 2.0f / 3},
                      SlopeCase{"climbing_the_steepest_allowed", 30, 30, -1, 0, 2.0f / 3},
                      SlopeCase{"climbing_too_steep", 60, 45, -1, 0, 1.0f / 3}),
    [](const ::testing::TestParamInfo<SlopeCase>& info) { return std::string(info.param.name); });

TEST_F(PhysicJointTest, GroundTestsThatMissReportNeutralValues) {
    auto ground = Ground(0);
    auto walker = Box(physics, 1, At(50, 3, 0));
    // The ray starts at 2, under the walker's bottom at 2.5, and runs down beyond the ground's
    // edge.
    const btVector3 start(50, 2, 0), end(50, -10, 0), unset(-9, -9, -9);
    float flatness = -1, speed = -1;
    EXPECT_EQ(ZAV_PhysicGetSpeedReduction(&physics.world, start, end, 45, btVector3(1, 0, 0), flatness), 1);
    EXPECT_EQ(flatness, 1);

    // Here -1 is just a marker that picks the form without a mask; it is not passed on.
    for (int mask : {-1, 0x404}) {
        SCOPED_TRACE(mask);
        btVector3 point = unset, normal = unset;
        flatness = speed = -1;
        btRigidBody* hit =
            mask < 0 ? ZAV_PhysicBodyGetGroundForce(&physics.world, walker->m_body, start, end, 45, flatness, speed,
                                                    point, normal)
                     : ZAV_PhysicBodyGetGroundForce(&physics.world, walker->m_body, start, end, mask, 45, flatness,
                                                    speed, point, normal);
        EXPECT_EQ(hit, nullptr);
        EXPECT_EQ(flatness, 1);
        EXPECT_EQ(speed, 1);
        // On a miss flatness and speed are set to 1, but the point and normal keep what the caller
        // put in them.
        EXPECT_EQ(point, unset);
        EXPECT_EQ(normal, unset);
    }
}

// Taken against a strongly tilted body's up axis, the difference vector can be
// longer than 1: the arc cosine still gets a cosine.
TEST_F(PhysicJointTest, MaskedGroundTestOfATiltedBodyStaysFinite) {
    auto ground = Ground(30);
    // Up axis (-0.8, 0.6, 0): against the slope's normal (0.5, 0.87, 0) the difference is 1.3 across.
    auto walker = Box(physics, 1, At(0, 3, 0, dRollMatrix(std::asin(0.8f))));
    walker->m_body->setLinearVelocity(btVector3(-1, 0, 0));
    float flatness = -1, speed = -1;
    btVector3 point, normal;
    // The mask is 0, yet the ray from above still reaches the ground: the walker is skipped
    // because it is the body asked about, not because of a mask bit.
    EXPECT_EQ(ZAV_PhysicBodyGetGroundForce(&physics.world, walker->m_body, btVector3(0, 10, 0), btVector3(0, -10, 0),
                                           0, 45, flatness, speed, point, normal),
              ground->m_body);
    // NaN equals nothing, so these checks also fail if the arc cosine is given a value above 1.
    EXPECT_EQ(flatness, 0);
    EXPECT_EQ(speed, 0);
}

// ---- crash dents ----------------------------------------------------------------------------------------

// One triangle, so that every vertex is one corner and moves once: a vertex at
// the contact point, one 0.5 from it and one out of reach.
Ms3dFixture Panel() {
    Ms3dFixture f;
    const float corners[3][3] = {{1, 1, 1}, {1.5f, 1, 1}, {3, 1, 1}};
    for (const auto& c : corners) {
        Ms3dFixture::Vertex v;
        memcpy(v.position, c, sizeof(v.position));
        f.vertices.push_back(v);
    }
    Ms3dFixture::Triangle t;
    t.vertexIndices[0] = 0;
    t.vertexIndices[1] = 1;
    t.vertexIndices[2] = 2;
    f.triangles.push_back(t);
    f.groups.push_back({0, "panel", {0}, -1});
    return f;
}

class PhysicDentTest : public PhysicJointTest {
protected:
    void SetUp() override {
        PhysicJointTest::SetUp();
        model = Model(Panel());
        // Loaded from the same data and never dented, to serve as the source for restoring the
        // model.
        spare = Model(Panel());
        // Turned a quarter about Z: the model's X axis points up in the world.
        frame = At(10, 0, 0, dRollMatrix(kPi / 2));
        panel = std::make_unique<ZAV_PhysicRigid>(&physics.world, model.get(), 1, ZAV_PHYSIC_SHAPE_BOX, frame);
        // These two have no model and touch nothing; they only stand in as the other side of
        // handmade manifolds.
        other = Box(physics, 0, At(0, -20, 0));
        third = Box(physics, 0, At(0, -40, 0));
    }
    void TearDown() override {
        // This runs before the fixture's members are destroyed, while the bodies the manifolds
        // point to still exist.
        for (btPersistentManifold* manifold : manifolds)
            physics.dispatcher.releaseManifold(manifold);
        PhysicJointTest::TearDown();
    }

    // A manifold of the panel with another body holding contact points of the
    // given impulses, all at the model's vertex 0, the normal pointing down in the world.
    void Contact(btRigidBody* a, btRigidBody* b, std::initializer_list<float> impulses) {
        btPersistentManifold* manifold = physics.dispatcher.getNewManifold(a, b);
        manifolds.push_back(manifold);
        // The quarter turn sends X to up and Y to -X, so vertex 0 at (1, 1, 1) lands at (10 - 1,
        // 1, 1) = (9, 1, 1) in the world.
        const dVector corner = frame.TransformVector(dVector(1, 1, 1, 1));
        const btVector3 at(corner.m_x, corner.m_y, corner.m_z);
        for (float impulse : impulses) {
            btManifoldPoint point(btVector3(0, 0, 0), btVector3(0, 0, 0), btVector3(0, -1, 0), 0);
            point.m_positionWorldOnA = point.m_positionWorldOnB = at;
            // The manifold stores a copy, so the impulse is set through the returned index. Bullet
            // keeps at most four points per manifold; with up to three added here, none is
            // replaced.
            const int index = manifold->addManifoldPoint(point);
            manifold->getContactPoint(index).m_appliedImpulse = impulse;
        }
    }
    float X(int vertex) { return model->GetVertex(vertex)->position[0]; }

    // Declared before the bodies, so the panel's body is destroyed while its model still exists.
    std::unique_ptr<ZAV_Ms3d_model> model, spare;
    dMatrix frame;
    std::unique_ptr<ZAV_PhysicRigid> panel, other, third;
    std::vector<btPersistentManifold*> manifolds;
};

// The game's values: radius 0.75, offset 0.1, threshold 300, scale 0.00001.
bool Dent(koravel_test::PhysicWorld& physics, btRigidBody* body) {
    // A vertex within the radius moves by (radius + offset - distance) x impulse x scale. At
    // distance 0.5 the first factor is 0.75 + 0.1 - 0.5 = 0.35; a vertex 2 away is not moved.
    return ZAV_PhysicModelChangeGeometry(&physics.world, body, 0.75f, 0.1f, 300, 0.00001f);
}

TEST_F(PhysicDentTest, AnImpulseAtTheThresholdDentsNothing) {
    // The impulse has to exceed the threshold: exactly 300 is not enough.
    Contact(panel->m_body, other->m_body, {300, 120});
    EXPECT_FALSE(Dent(physics, panel->m_body));
    EXPECT_EQ(X(0), 1);
    EXPECT_EQ(X(1), 1.5f);
}

TEST_F(PhysicDentTest, TheStrongestPointDentsAlongTheNormalInTheModelsFrame) {
    // The strongest is neither first nor last, and 350 is also above the threshold, so the result
    // shows that one point is chosen and the impulses are not summed.
    Contact(panel->m_body, other->m_body, {120, 400, 350});
    EXPECT_TRUE(Dent(physics, panel->m_body));
    // The world's down is the model's -X: 0.85 x 400 x 0.00001 at the point, 0.35 x 0.004 at 0.5.
    EXPECT_NEAR(X(0), 1 - 0.0034f, 1e-6f);
    EXPECT_NEAR(X(1), 1.5f - 0.0014f, 1e-6f);
    EXPECT_EQ(X(2), 3);
    EXPECT_EQ(model->GetVertex(0)->position[1], 1);

    model->ChangeGeometry(spare.get());
    EXPECT_EQ(X(0), 1);
    EXPECT_EQ(X(1), 1.5f);
}

TEST_F(PhysicDentTest, EachManifoldAboveTheThresholdDentsOnce) {
    Contact(panel->m_body, other->m_body, {400});
    // Here the panel is the second body of the manifold, and it must be dented the same way.
    Contact(third->m_body, panel->m_body, {400});
    Contact(other->m_body, third->m_body, {9000});  // not the panel's
    EXPECT_TRUE(Dent(physics, panel->m_body));
    // The second dent starts from where the first left the vertex.
    EXPECT_NEAR(X(0), 1 - 0.0034f - (0.85f - 0.0034f) * 0.004f, 1e-6f);
}

TEST_F(PhysicDentTest, ABodyWithoutAModelIsStruckButNotDented) {
    // The result reports a strong enough contact, not a changed model, so it is true even for a
    // body with nothing to dent.
    Contact(other->m_body, third->m_body, {400});
    EXPECT_TRUE(Dent(physics, other->m_body));
    EXPECT_EQ(X(0), 1);
}

TEST_F(PhysicJointTest, AHardLandingDentsTheModelAndTheDentCanBeRestored) {
    auto model = Model(koravel_test::BoxModel({-1, -0.5f, -1}, {1, 0.5f, 1}));
    auto spare = Model(koravel_test::BoxModel({-1, -0.5f, -1}, {1, 0.5f, 1}));
    auto ground = Ground(0);
    ZAV_PhysicRigid car(&physics.world, model.get(), 100, ZAV_PHYSIC_SHAPE_BOX, At(0, 1, 0));
    // The momentum is 100 x 30 = 3000; even split evenly over four contact points that is 750
    // each, well above 300.
    car.m_body->setLinearVelocity(btVector3(0, -30, 0));
    bool dented = false;
    // Stops at the first dent, and gives up after 30 steps if none comes.
    for (int frame = 0; frame < 30 && !dented; ++frame) {
        // The step fills in the contacts and impulses that the dent call reads, so it has to come
        // first.
        physics.Step();
        // A radius that reaches the box's corners from anywhere on its bottom face.
        dented = ZAV_PhysicModelChangeGeometry(&physics.world, car.m_body, 1.5f, 0.1f, 300, 0.0001f);
    }
    ASSERT_TRUE(dented);
    // The landing is vertical, so a change in Y alone is enough to show a dent.
    bool moved = false;
    for (int v = 0; v < model->GetNumVertices(); ++v)
        moved |= model->GetVertex(v)->position[1] != spare->GetVertex(v)->position[1];
    EXPECT_TRUE(moved);

    // Restoring copies the positions back, so the comparison is exact on all three axes.
    model->ChangeGeometry(spare.get());
    for (int v = 0; v < model->GetNumVertices(); ++v)
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(model->GetVertex(v)->position[axis], spare->GetVertex(v)->position[axis]);
}

}  // namespace
