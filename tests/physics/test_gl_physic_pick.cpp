// Picking in a real window: the camera stands at z = 20 looking down -Z with a
// 60 degree view, so the window's centre looks at the origin. A dynamic box
// sits at the origin, a static one to its right, a ground below and a cloth
// far behind.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GL/glu.h>

#include <memory>
#include <vector>

#include "gl_window.h"
#include "physic_fixtures.h"
#include "ms3d_module_test.h"
#include "soft_physic_fixtures.h"
#include "test_support.h"
#include "gl/zav_gl.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "physics/zav_physicpick.h"
#include "physics/zav_physicsoft.h"

using koravel_test::At;

namespace {

const float kStrength = 100000;  // what the editor passes
const dVector kUnset(-99, -99, -99, -99);

btVector3 Bt(const dVector& v) { return btVector3(v.m_x, v.m_y, v.m_z); }

class PhysicPickTest : public koravel_test::GLWindowTest {
protected:
    void SetUp() override {
        koravel_test::GLWindowTest::SetUp();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(60, 1, 1, 1000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0, 0, 20, 0, 0, 0, 0, 1, 0);
    }

    std::unique_ptr<ZAV_PhysicRigid> Box(float mass, const dMatrix& m, btVector3 half) {
        return std::make_unique<ZAV_PhysicRigid>(&physics.world, new btBoxShape(half), mass, m);
    }

    // The dragging form as the editor calls it.
    btRigidBody* Drag(int x, int y, int state, bool cut = false) {
        point = normal = kUnset;
        return ZAV_PhysicGetPickedBody(&physics.world, x, y, state, kStrength, cut, point, normal);
    }

    // Where the cursor's ray is `distance` from its start on the near plane.
    static btVector3 AlongRay(int x, int y, float distance) {
        const btVector3 from = Bt(ZAV_ScreenToWorld(x, y, 0)), to = Bt(ZAV_ScreenToWorld(x, y, 1));
        return from + (to - from).normalized() * distance;
    }

    koravel_test::SoftPhysicWorld physics;
    std::unique_ptr<ZAV_PhysicRigid> ground = Box(0, At(0, -6, 0), btVector3(50, 1, 50));
    std::unique_ptr<ZAV_PhysicRigid> box = Box(1, At(0, 0, 0), btVector3(1, 1, 1));
    std::unique_ptr<ZAV_PhysicRigid> wall = Box(0, At(6, 0, 0), btVector3(1, 1, 1));  // about pixel (49, 32)
    dVector point = kUnset, normal = kUnset;
};

bool Unset(const dVector& v) { return v.m_x == -99 && v.m_y == -99 && v.m_z == -99 && v.m_w == -99; }

TEST_F(PhysicPickTest, ThePlainFormReturnsTheRigidBodyUnderTheCursor) {
    EXPECT_EQ(ZAV_PhysicGetPickedBody(&physics.world, 32, 32, false, point, normal), nullptr);
    EXPECT_TRUE(Unset(point));

    EXPECT_EQ(ZAV_PhysicGetPickedBody(&physics.world, 32, 32, true, point, normal), box->m_body);
    EXPECT_NEAR(point.m_z, 1, 1e-3f);  // the box's front face
    EXPECT_EQ(point.m_w, 1);
    EXPECT_NEAR(normal.m_z, 1, 1e-3f);
    EXPECT_EQ(normal.m_w, 1);

    point = normal = kUnset;
    EXPECT_EQ(ZAV_PhysicGetPickedBody(&physics.world, 32, 2, true, point, normal), nullptr);  // the sky
    EXPECT_TRUE(Unset(point));
    EXPECT_TRUE(Unset(normal));
}

TEST_F(PhysicPickTest, ADraggedBoxFollowsTheCursorAtItsGrabDistanceAndSleepsAfterRelease) {
    ASSERT_EQ(Drag(32, 32, 1), box->m_body);
    EXPECT_NEAR(point.m_z, 1, 1e-3f);
    EXPECT_EQ(physics.world.getNumConstraints(), 1);
    EXPECT_EQ(box->m_body->getActivationState(), DISABLE_DEACTIVATION);
    auto* constraint = static_cast<btPoint2PointConstraint*>(physics.world.getConstraint(0));
    EXPECT_EQ(constraint->m_setting.m_impulseClamp, kStrength);
    const float grabDistance = Bt(ZAV_ScreenToWorld(32, 32, 0)).distance(btVector3(0, 0, 1));

    // The cursor moves right and up; the grabbed point follows at the same
    // distance from the ray's start.
    for (int frame = 0; frame < 120; ++frame) {
        EXPECT_EQ(Drag(42, 26, 1), box->m_body);
        EXPECT_TRUE(Unset(point));  // a drag casts no ray
        physics.Step();
    }
    const btVector3 grabbed = box->m_body->getCenterOfMassTransform() * constraint->getPivotInA();
    EXPECT_LT(grabbed.distance(AlongRay(42, 26, grabDistance)), 0.2f);
    EXPECT_GT(box->m_body->getCenterOfMassPosition().x(), 1.5f);

    EXPECT_EQ(Drag(42, 26, 0), nullptr);  // released: the body is forgotten
    EXPECT_EQ(physics.world.getNumConstraints(), 0);
    EXPECT_EQ(box->m_body->getActivationState(), ACTIVE_TAG);
    physics.Step(600);
    EXPECT_LT(box->m_body->getCenterOfMassPosition().y(), -3.9f);  // on the ground
    EXPECT_EQ(box->m_body->getActivationState(), ISLAND_SLEEPING);
}

TEST_F(PhysicPickTest, AStaticBodyIsReturnedWithoutADragUntilAnotherBodyIsPressed) {
    // A drag pressed and released leaves nothing remembered.
    ASSERT_EQ(Drag(32, 32, 1), box->m_body);
    EXPECT_EQ(Drag(32, 32, 0), nullptr);

    EXPECT_EQ(Drag(32, 2, 1), nullptr);  // the sky: nothing hit, nothing written
    EXPECT_TRUE(Unset(point));
    EXPECT_EQ(Drag(32, 2, 0), nullptr);

    EXPECT_EQ(Drag(49, 32, 1), wall->m_body);
    EXPECT_EQ(physics.world.getNumConstraints(), 0);
    EXPECT_EQ(point.m_w, 1);
    for (int state : {1, 0, 1, 0}) {  // held, released, the sky pressed and released
        EXPECT_EQ(Drag(32, 2, state), wall->m_body) << state;
    }
    EXPECT_EQ(Drag(32, 32, 1), box->m_body);
    EXPECT_EQ(Drag(32, 32, 0), nullptr);
}

TEST_F(PhysicPickTest, TheRecordFormDragsWithItsOwnSettings) {
    g_physic_picked_config.strength = kStrength;
    zav_physic_picked_data data = ZAV_PhysicGetPickedData(&physics.world, 32, 32, 1);
    EXPECT_EQ(data.rigidBody, box->m_body);
    ASSERT_NE(data.constraint, nullptr);
    EXPECT_EQ(data.constraint, g_physic_picked_config.constraint);
    EXPECT_EQ(data.constraint->m_setting.m_impulseClamp, kStrength);
    EXPECT_NEAR(data.hitPoint.m_z, 1, 1e-3f);
    EXPECT_EQ(data.hitPoint.m_w, 1);

    data = ZAV_PhysicGetPickedData(&physics.world, 40, 32, 1);
    EXPECT_EQ(data.rigidBody, nullptr);  // no ray while dragging
    EXPECT_EQ(data.hitPoint.m_w, 0);     // the record starts zeroed
    EXPECT_EQ(data.constraint, g_physic_picked_config.constraint);

    data = ZAV_PhysicGetPickedData(&physics.world, 40, 32, 0);
    EXPECT_EQ(data.constraint, nullptr);
    EXPECT_EQ(g_physic_picked_config.constraint, nullptr);
    EXPECT_EQ(physics.world.getNumConstraints(), 0);
    EXPECT_EQ(box->m_body->getActivationState(), ACTIVE_TAG);
    g_physic_picked_config = zav_physic_picked_config();
}

// ---- soft bodies ------------------------------------------------------------------------------------

class PhysicPickSoftTest : public koravel_test::Ms3dModuleTest<PhysicPickTest> {
protected:
    void SetUp() override {
        Ms3dModuleTest::SetUp();
        // The rigid bodies step aside: the cloth alone is under the cursor.
        for (auto* body : {ground.get(), box.get(), wall.get()})
            physics.world.removeRigidBody(body->m_body);
        model = koravel_test::LoadModel(koravel_test::ClothModel(4, 4, 0), dir.file("cloth.ms3d"));
        ASSERT_NE(model, nullptr);
        // Turned to face the camera: local Y becomes world Z, local Z world -Y.
        const dMatrix facing(dVector(1, 0, 0, 0), dVector(0, 0, 1, 0), dVector(0, -1, 0, 0), dVector(0, 0, 0, 1));
        cloth = std::make_unique<ZAV_PhysicSoft>(&physics.world, physics.info, model.get(), 1, facing, false,
                                                 btVector3(1, 1, 1));
    }
    void TearDown() override {
        cloth.reset();
        for (auto* body : {ground.get(), box.get(), wall.get()})
            physics.world.addRigidBody(body->m_body);
        Ms3dModuleTest::TearDown();
    }

    std::vector<btVector3> Velocities() {
        std::vector<btVector3> out;
        for (int i = 0; i < cloth->GetBody()->m_nodes.size(); ++i)
            out.push_back(cloth->GetBody()->m_nodes[i].m_v);
        return out;
    }
    // The one node whose velocity changed since `before`, and by how much.
    int ChangedNode(const std::vector<btVector3>& before, btVector3& change) {
        int changed = -1;
        const std::vector<btVector3> after = Velocities();
        for (size_t i = 0; i < after.size(); ++i)
            if (after[i] != before[i]) {
                EXPECT_EQ(changed, -1) << "a second node moved";
                changed = static_cast<int>(i);
                change = after[i] - before[i];
            }
        return changed;
    }

    koravel_test::TempDir dir;
    std::unique_ptr<ZAV_Ms3d_model> model;
    std::unique_ptr<ZAV_PhysicSoft> cloth;
};

TEST_F(PhysicPickSoftTest, TheNearestNodeIsPulledTowardTheCursorAtMostTenUnitsAtATime) {
    std::vector<btVector3> before = Velocities();
    EXPECT_EQ(Drag(33, 31, 1), nullptr);  // no rigid body
    EXPECT_NEAR(point.m_z, 0, 1e-3f);      // the cloth's face
    btVector3 change;
    const int node = ChangedNode(before, change);
    ASSERT_EQ(node, 12);  // the centre vertex, (2, 2) of the 5 x 5 grid
    const btVector3 nodeAt = cloth->GetBody()->m_nodes[node].m_x;
    const btVector3 impact = Bt(point);

    // A small move pulls by the whole offset to the goal, the point of the new
    // ray level with the grabbed point, times strength x 0.0001.
    before = Velocities();
    Drag(38, 32, 1);
    ASSERT_EQ(ChangedNode(before, change), node);
    const btVector3 from = Bt(ZAV_ScreenToWorld(38, 32, 0));
    const btVector3 dir = (Bt(ZAV_ScreenToWorld(38, 32, 1)) - from).normalized();
    const btVector3 goal = from + dir * dir.dot(impact - from);
    ASSERT_LT(goal.distance(nodeAt), 10);
    EXPECT_LT(change.distance((goal - nodeAt) * kStrength * 0.0001f), 1e-2f);

    // Far off to the right the goal is more than 10 units away: the pull is capped.
    before = Velocities();
    Drag(100, 32, 1);
    ASSERT_EQ(ChangedNode(before, change), node);
    EXPECT_NEAR(change.length(), 10 * kStrength * 0.0001f, 1e-2f);
    EXPECT_GT(change.x(), 0);

    before = Velocities();
    EXPECT_EQ(Drag(100, 32, 0), nullptr);  // the release pulls once more
    EXPECT_EQ(ChangedNode(before, change), node);
    before = Velocities();
    Drag(100, 32, 0);  // and then nothing is held
    EXPECT_EQ(ChangedNode(before, change), -1);
}

TEST_F(PhysicPickSoftTest, InCuttingModeAPressAndReleaseCutsTheClothAndDragsNothing) {
    const int nodes = cloth->GetBody()->m_nodes.size(), faces = cloth->GetBody()->m_faces.size();
    const std::vector<btVector3> before = Velocities();
    Drag(32, 32, 1, true);
    Drag(36, 32, 1, true);
    btVector3 change;
    EXPECT_EQ(ChangedNode(before, change), -1);
    Drag(36, 32, 0, true);
    EXPECT_GT(cloth->GetBody()->m_nodes.size(), nodes);
    EXPECT_GT(cloth->GetBody()->m_faces.size(), faces);
}

TEST_F(PhysicPickSoftTest, TheRecordFormReportsTheSoftBodyAndItsNode) {
    g_physic_picked_config.strength = kStrength;
    zav_physic_picked_data data = ZAV_PhysicGetPickedData(&physics.world, 33, 31, 1);
    EXPECT_EQ(data.softBody, cloth->GetBody());
    EXPECT_EQ(data.rigidBody, nullptr);
    EXPECT_EQ(data.node, &cloth->GetBody()->m_nodes[12]);
    EXPECT_EQ(data.constraint, nullptr);
    EXPECT_NEAR(data.hitPoint.m_z, 0, 1e-3f);
    data = ZAV_PhysicGetPickedData(&physics.world, 33, 31, 0);
    EXPECT_EQ(data.softBody, nullptr);
    EXPECT_EQ(data.node, nullptr);  // forgotten with its body
    g_physic_picked_config = zav_physic_picked_config();
}

}  // namespace
