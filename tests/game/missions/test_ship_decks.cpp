// People and target zones on a ship's deck go with the ship: a ship pushed
// along and turned carries the person and the zone on its deck and leaves
// those beside it in the water; a restart that puts the ship back takes the
// zones back with it and leaves the people where the restart put them.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "flight/actor.h"
#include "flight/physics.h"
#include "flight/ships.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "missions/missions.h"
#include "physics/zav_physic.h"
#include "shell/geometry.h"
#include "soft_physic_fixtures.h"

namespace {

constexpr int kSlot = 2;
constexpr float kShipX = 100, kShipZ = 200;
constexpr float kDeck = 4;  // the box's top

struct Spot {
    float x, y, z;
};
const Spot kOnDeck{kShipX + 1, kDeck, kShipZ - 8};   // aft, off the centreline
const Spot kInWater{kShipX - 12, 0, kShipZ};  // beside the hull, on the side it leaves

class ShipDecks : public ::testing::Test {
protected:
    void SetUp() override {
        m_dynamicsWorld = &world_.world;
        ZAV_Ship& ship = g_ship[kSlot];
        start_ = dYawMatrix(0);
        start_.m_posit = dVector(kShipX, 0, kShipZ, 1);
        ship.m_physic = new ZAV_PhysicRigid(m_dynamicsWorld, new btBoxShape(btVector3(6, kDeck, 26)), 6000, start_);
        body_ = ship.m_physic->m_body;
        ZAV_PhysicBodySetGravity(body_, btVector3(0, 0, 0));
        body_->setActivationState(DISABLE_DEACTIVATION);

        Place(g_actor[0], kOnDeck);
        Place(g_actor[1], kInWater);
        ResetMissionPart(&part_);
        part_.m_target_max = 2;
        SetZone(part_.m_target[0], kOnDeck);
        SetZone(part_.m_target[1], kInWater);
        g_mission.m_part = &part_;
        g_mission.m_part_max = 1;
        CarryDecksWithShips();  // the ship as the mission placed it
    }
    void TearDown() override {
        g_mission.m_part = nullptr;
        g_mission.m_part_max = 0;
        g_actor[0].m_used = g_actor[1].m_used = false;
        ShipDelete();
        CarryDecksWithShips();  // forgets the ship
        m_dynamicsWorld = nullptr;
    }

    static void Place(ZAV_Actor& actor, Spot at) {
        actor.m_used = true;
        actor.m_pos = dVector(at.x, at.y, at.z, 0);
    }
    static void SetZone(game_missions_part_target_t& target, Spot at) {
        const float zone[4] = {at.x, at.y, at.z, 12};
        std::copy(zone, zone + 4, target.m_point);
    }

    // Frames at 60 a second: the people step, then the world.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            CarryDecksWithShips();
            world_.world.stepSimulation(1.0f / 60, 0);
        }
        CarryDecksWithShips();
    }

    // Where a spot of the ship's start now is.
    dVector Moved(Spot at) const {
        const dVector local = start_.UntransformVector(dVector(at.x, at.y, at.z, 1));
        return ZAV_PhysicBodyGetMatrix(body_).TransformVector(local);
    }

    static void ExpectAt(const dVector& p, const dVector& expected, const char* what) {
        EXPECT_NEAR(p.m_x, expected.m_x, 0.02f) << what;
        EXPECT_NEAR(p.m_y, expected.m_y, 0.02f) << what;
        EXPECT_NEAR(p.m_z, expected.m_z, 0.02f) << what;
    }
    static dVector Zone(const game_missions_part_target_t& target) {
        return dVector(target.m_point[0], target.m_point[1], target.m_point[2], 1);
    }

    koravel_test::SoftPhysicWorld world_;
    btRigidBody* body_ = nullptr;
    dMatrix start_;
    game_missions_part_t part_{};
};

TEST_F(ShipDecks, WhatStandsOnTheDeckGoesWithTheShipAndTheWaterStays) {
    body_->setLinearVelocity(btVector3(8, 0, -4));
    body_->setAngularVelocity(btVector3(0, 0.3f, 0));
    Frames(120);
    const dVector aboard = Moved(kOnDeck);
    ASSERT_GT(ZAV_GetDist(aboard, dVector(kOnDeck.x, kOnDeck.y, kOnDeck.z, 1)), 3) << "the ship moved";
    ExpectAt(g_actor[0].m_pos, aboard, "the person on deck");
    ExpectAt(Zone(part_.m_target[0]), aboard, "the zone on deck");
    ExpectAt(g_actor[1].m_pos, dVector(kInWater.x, kInWater.y, kInWater.z, 1), "the person in the water");
    ExpectAt(Zone(part_.m_target[1]), dVector(kInWater.x, kInWater.y, kInWater.z, 1), "the zone in the water");
}

TEST_F(ShipDecks, ARestartTakesTheZonesBackAndLeavesThePeopleToIt) {
    body_->setLinearVelocity(btVector3(6, 0, 0));
    Frames(120);
    // The restart: the ship back at its start, the person at the script's spot.
    ZAV_PhysicBodySetMatrix(body_, start_);
    body_->setLinearVelocity(btVector3(0, 0, 0));
    Place(g_actor[0], kOnDeck);
    Frames(1);
    const dVector onDeck(kOnDeck.x, kOnDeck.y, kOnDeck.z, 1);
    ExpectAt(g_actor[0].m_pos, onDeck, "the person where the restart put it");
    ExpectAt(Zone(part_.m_target[0]), onDeck, "the zone back on deck");
}

}  // namespace
