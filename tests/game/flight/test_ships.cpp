// Ships without a window: the three kinds a mission can make (fixed, movable
// without control, floating), the fixed ship's tilt, sinking at two frame
// rates, the restart that floats a wreck again, a slot without triangles and
// the teardown of every slot.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <string>

#include "angles.h"
#include "flight/building_physics.h"
#include "flight/physics.h"
#include "flight/ships.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "physic_fixtures.h"
#include "physics/zav_physic.h"
#include "physics/zav_physiccontrol.h"
#include "shell/time_scale.h"
#include "soft_physic_fixtures.h"
#include "test_support.h"

namespace {

using koravel_test::BoxModel;
using koravel_test::Radians;
using koravel_test::SoftPhysicWorld;
using koravel_test::TempDir;

constexpr int kSlot = 3;
constexpr float kX = 100, kY = 2, kZ = -50, kRot = 30;
constexpr float kShipMass = 8000;
constexpr int kMeshCollision = 6, kBoxCollision = 0, kHullCollision = 8;

// The generated ships' tuning for a boat of this mass: a pull to the target
// height against a drag, and one that levels it.
std::string ShipTuning(float mass) {
    const float length = 8;
    return "#linear_speed 1\n#linear_fdrag " + std::to_string(mass * 2) + "\n#linear_fforce " +
           std::to_string(mass * 2.5f) +
           "\n#linear_speed_up 1\n#linear_speed_front 1\n#linear_speed_right 1\n"
           "#angular_speed_up 1\n#angular_speed_front 1\n#angular_speed_right 1\n"
           "#linear_stabilise_speed_up 4\n#linear_stabilise_speed_front 0\n#linear_stabilise_speed_right 0\n"
           "#angular_stabilise_speed_up 60\n#angular_stabilise_speed_front 0\n#angular_stabilise_speed_right 60\n"
           "#angular_speed 1\n#angular_fdrag " +
           std::to_string(mass * length * 0.3f) + "\n#angular_fforce " + std::to_string(mass * length * 0.05f) + "\n";
}

float Degrees(float radians) { return radians / Radians(1); }

class Ships : public ::testing::Test {
protected:
    void SetUp() override {
        koravel_test::ResetMs3dModule();
        m_dynamicsWorld = &world_.world;
        g_rt = 1;
        g_ships_num = 0;
        LoadSlot(kSlot, 0);
    }
    void TearDown() override {
        ShipDeleteData();
        m_dynamicsWorld = nullptr;
        g_rt = 1;
    }

    // A boat-sized box with its tuning in `slot`; dataMass is the slot's own mass.
    void LoadSlot(int slot, float dataMass) {
        ZAV_Ship& ship = g_ship[slot];
        ship.m_model.Unload();
        ASSERT_TRUE(koravel_test::LoadMs3d(ship.m_model, BoxModel({-2, -0.5f, -4}, {2, 1, 4}),
                                           dir_.file("ship" + std::to_string(slot) + ".ms3d")));
        ship.m_data = ZAV_BuildingData{};
        ship.m_data.m_mass = dataMass;
        ship.m_data.m_collision_type = kMeshCollision;
        delete ship.m_control_definition;
        ship.m_control_definition = new ZAV_PhysicControlDefinition;
        const std::string tuning = ShipTuning(kShipMass);
        ship.m_control_definition->Load(tuning.c_str(), static_cast<int>(tuning.size()));
    }

    ZAV_Ship& Create(float mass, int collision, dVector angles = dVector(0, 0, 0, 0)) {
        ZAV_Ship& ship = g_ship[kSlot];
        ShipCreate(&ship, kX, kY, kZ, kRot, mass, collision, angles);
        g_ships_num = kSlot + 1;
        return ship;
    }

    // Frames as the game runs them at the current g_rt: the ships' step, then
    // the world in two halves of the frame.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            ShipUpdate();
            world_.world.stepSimulation(g_rt / 120, 0);
            world_.world.stepSimulation(g_rt / 120, 0);
        }
    }

    static dVector Position(const ZAV_Ship& ship) { return ZAV_PhysicBodyGetMatrix(ship.m_physic->m_body).m_posit; }

    TempDir dir_;
    SoftPhysicWorld world_;
};

// What a mission ship becomes is the slot's mass, not the mission's: without
// it a ship has no control, with it the control holds it where it was put.
// None of them falls: ships have no gravity.
TEST_F(Ships, TheSlotsMassDecidesTheKind) {
    struct Case {
        const char* name;
        float dataMass, mass;
        int collision;
        bool control;
        float bodyMass;  // 0: static
        int shapeType;
    };
    const Case cases[] = {
        {"fixed, the slot's collision", 0, 0, -1, false, 0, TRIANGLE_MESH_SHAPE_PROXYTYPE},
        {"movable without control", 0, 500, kBoxCollision, false, 500, BOX_SHAPE_PROXYTYPE},
        {"floating", kShipMass, 0, kHullCollision, true, kShipMass, CONVEX_HULL_SHAPE_PROXYTYPE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadSlot(kSlot, c.dataMass);
        ZAV_Ship& ship = Create(c.mass, c.collision);
        ASSERT_NE(ship.m_physic, nullptr);
        btRigidBody* body = ship.m_physic->m_body;
        EXPECT_EQ(ship.m_control != nullptr, c.control);
        EXPECT_FLOAT_EQ(body->getInvMass(), c.bodyMass == 0 ? 0 : 1 / c.bodyMass);
        EXPECT_EQ(body->getCollisionShape()->getShapeType(), c.shapeType);
        EXPECT_EQ(body->getGravity(), btVector3(0, 0, 0));
        EXPECT_FLOAT_EQ(ship.m_linerar_stabilise_target_up, kY);
        if (c.control) {
            EXPECT_FLOAT_EQ(body->getFriction(), 2);
            EXPECT_TRUE(ship.m_control->EnableLinearStabiliseUp());
            EXPECT_FLOAT_EQ(ship.m_control->GetLinearStabiliseTargetUp(), kY);
        }

        Frames(120);
        const dVector p = Position(ship);
        EXPECT_NEAR(p.m_x, kX, 0.05f);
        EXPECT_NEAR(p.m_y, kY, 0.05f);
        EXPECT_NEAR(p.m_z, kZ, 0.05f);
        ShipDelete();
    }
}

// A movable ship without control is held by the water: a push along, down
// and over (a helicopter's skid on its deck) moves it a little and dies away
// within seconds; it keeps its height and stays upright.
TEST_F(Ships, AMovableShipIsSlowedAndHeldUpByTheWater) {
    ZAV_Ship& ship = Create(500, kBoxCollision);
    btRigidBody* body = ship.m_physic->m_body;
    body->activate(true);
    body->applyCentralImpulse(btVector3(3, -2, 0) * 500);
    body->applyTorqueImpulse(btVector3(0.5f, 1, 0.5f) * 5000);
    Frames(5 * 60);
    const dVector p = Position(ship);
    EXPECT_LT(body->getLinearVelocity().length(), 0.05f);
    EXPECT_LT(body->getAngularVelocity().length(), 0.05f);
    EXPECT_NEAR(p.m_x, kX + 1.9f, 0.3f) << "pushed along a little";
    EXPECT_NEAR(p.m_y, kY, 1e-3f) << "not pressed under";
    EXPECT_NEAR(p.m_z, kZ, 1e-3f);
    EXPECT_NEAR(ZAV_PhysicBodyGetMatrix(body).m_up.m_y, 1, 1e-4f) << "upright";
}

// A fixed ship stands tilted by the mission's stabiliser angles, turned in its
// own frame, and that tilted matrix is the one it is reset to.
TEST_F(Ships, AFixedShipStandsTiltedByItsAngles) {
    struct Case {
        const char* name;
        dVector angles;  // yaw, roll, pitch in degrees
        float tilt;      // of the ship's up axis from the vertical
        float heading;   // of its front axis about the vertical; NaN: not checked
    };
    const Case cases[] = {
        {"yaw adds to the heading", dVector(45, 0, 0, 0), 0, kRot + 45},
        {"roll", dVector(0, 10, 0, 0), 10, NAN},
        {"pitch", dVector(0, 0, 20, 0), 20, NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZAV_Ship& ship = Create(0, -1, c.angles);
        ASSERT_NE(ship.m_physic, nullptr);
        const dMatrix m = ZAV_PhysicBodyGetMatrix(ship.m_physic->m_body);
        EXPECT_NEAR(Degrees(std::acos(m.m_up.m_y)), c.tilt, 0.05f);
        if (!std::isnan(c.heading)) {
            const dMatrix expected = dYawMatrix(Radians(c.heading));
            EXPECT_NEAR(m.m_front.m_x, expected.m_front.m_x, 1e-4f);
            EXPECT_NEAR(m.m_front.m_z, expected.m_front.m_z, 1e-4f);
        }
        EXPECT_NEAR(m.m_posit.m_x, kX, 1e-4f);
        EXPECT_NEAR(m.m_posit.m_y, kY, 1e-4f);
        EXPECT_NEAR(m.m_posit.m_z, kZ, 1e-4f);
        EXPECT_NEAR(ship.m_default_matrix.m_up.m_y, m.m_up.m_y, 1e-5f);
        ShipDelete();
    }
}

// A sinking rate of 0.01 lowers a floating ship's target by 0.6 units a second
// whatever the frame rate, and the ship follows; a fixed ship never sinks.
TEST_F(Ships, AFloatingShipSinksAtItsRateAtAnyFrameRate) {
    struct Case {
        const char* name;
        float dataMass;
        float rt;
        float sunk;  // after three seconds
    };
    const Case cases[] = {
        {"floating at 60 frames a second", kShipMass, 1, 1.8f},
        {"floating at 30 frames a second", kShipMass, 2, 1.8f},
        {"fixed", 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadSlot(kSlot, c.dataMass);
        ZAV_Ship& ship = Create(0, kBoxCollision);
        ship.m_linerar_stabilise_target_up_speed = 0.01f;
        g_rt = c.rt;
        Frames(static_cast<int>(3 * 60 / c.rt));
        EXPECT_NEAR(ship.m_linerar_stabilise_target_up, kY - c.sunk, 1e-3f);
        EXPECT_NEAR(Position(ship).m_y, kY - c.sunk, 0.25f) << "the ship follows its target, awake";
        ShipDelete();
    }
}

// The restart floats a wrecked ship again at its start, at rest; the target
// height stays where it had sunk to.
TEST_F(Ships, TheResetFloatsAWreckAgain) {
    LoadSlot(kSlot, kShipMass);
    ZAV_Ship& ship = Create(0, kBoxCollision);
    ship.m_linerar_stabilise_target_up_speed = 0.01f;
    Frames(60);
    ship.m_linerar_stabilise_target_up_speed = 0;
    // Wrecked as a snapshot leaves it: stabilisers off, falling.
    ship.m_destroy = true;
    ship.m_distort = 3;
    ship.m_control->EnableLinearStabilise(false);
    ship.m_control->EnableAngularStabilise(false);
    ZAV_PhysicBodySetGravity(ship.m_physic->m_body, btVector3(0, -10, 0));
    Frames(60);
    ASSERT_LT(Position(ship).m_y, kY - 2) << "the wreck sinks";

    ShipReset();
    btRigidBody* body = ship.m_physic->m_body;
    EXPECT_FALSE(ship.m_destroy);
    EXPECT_EQ(ship.m_distort, 0);
    EXPECT_TRUE(ship.m_control->EnableLinearStabilise());
    EXPECT_TRUE(ship.m_control->EnableAngularStabilise());
    EXPECT_EQ(body->getGravity(), btVector3(0, 0, 0));
    EXPECT_EQ(body->getLinearVelocity(), btVector3(0, 0, 0));
    EXPECT_EQ(body->getAngularVelocity(), btVector3(0, 0, 0));
    EXPECT_NEAR(Position(ship).m_y, kY, 1e-4f);
    EXPECT_NEAR(ship.m_linerar_stabilise_target_up, kY - 0.6f, 1e-3f);

    Frames(240);
    EXPECT_NEAR(Position(ship).m_y, kY - 0.6f, 0.1f) << "floating at the height it had sunk to";
}

// A slot whose model has no triangles makes no body, and every step passes it by.
TEST_F(Ships, ASlotWithoutTrianglesMakesNoBody) {
    ZAV_Ship& ship = g_ship[kSlot];
    ship.m_model.Unload();
    ship.m_data.m_mass = kShipMass;
    ship.m_speed = 5;
    Create(0, kBoxCollision);
    EXPECT_EQ(ship.m_physic, nullptr);
    EXPECT_EQ(ship.m_control, nullptr);
    EXPECT_EQ(world_.world.getNumCollisionObjects(), 0);
    ShipUpdate();
    ShipReset();
    EXPECT_EQ(ship.m_speed, 0);
    EXPECT_EQ(ship.m_last_speed, 5);
}

// The teardown frees every slot, also one past the count the mission kept,
// and a ship created twice in one slot leaves one body.
TEST_F(Ships, TheTeardownFreesEverySlot) {
    LoadSlot(0, kShipMass);
    LoadSlot(MAXSHIPS - 1, 0);
    ShipCreate(&g_ship[0], 0, 0, 0, 0, 0, kBoxCollision, dVector(0, 0, 0, 0));
    ShipCreate(&g_ship[0], 0, 0, 0, 0, 0, kBoxCollision, dVector(0, 0, 0, 0));
    ShipCreate(&g_ship[MAXSHIPS - 1], 50, 0, 0, 0, 0, kBoxCollision, dVector(0, 0, 0, 0));
    g_ships_num = 1;
    EXPECT_EQ(world_.world.getNumCollisionObjects(), 2);

    ShipDeleteData();
    EXPECT_EQ(world_.world.getNumCollisionObjects(), 0);
    EXPECT_EQ(g_ships_num, 0);
    for (const ZAV_Ship& ship : g_ship) {
        EXPECT_EQ(ship.m_physic, nullptr);
        EXPECT_EQ(ship.m_control, nullptr);
        EXPECT_EQ(ship.m_control_definition, nullptr);
        EXPECT_EQ(ship.m_model.GetNumTriangles(), 0);
    }
}

}  // namespace
