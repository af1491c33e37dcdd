// A small helicopter in a soft-rigid world, without a window or data files: a
// box hull with one flat box rotor, built by HelicopterCreate from models put
// into the model slots, and a ground body of a chosen shape. Header-only, for
// the flight tests.
#pragma once

#include <gtest/gtest.h>

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include <memory>
#include <string>

#include "flight/flight.h"
#include "flight/physics.h"
#include "flight/vehicles.h"
#include "model/zav_ms3d_model.h"
#include "ms3d_load.h"
#include "physic_fixtures.h"
#include "physics/zav_physic.h"
#include "physics/zav_physiccontrol.h"
#include "shell/fade.h"
#include "shell/models.h"
#include "soft_physic_fixtures.h"
#include "user_folder.h"

namespace koravel_test {

// The fade machine at rest: no fade, no action, the default speed.
inline void ResetFade() {
    g_game_fade = 0;
    g_game_fade_status = 0;
    g_game_fade_done = false;
    g_game_fade_speed = 0.05f;
    g_game_fade_action = 0;
    g_game_fade_texture = 0;
}

// A hovering tune: lift 0.953 x mass at collective 0, as the generated types.
inline std::string HoverTuning(float mass) {
    return "#linear_speed 1\n#linear_fforce " + std::to_string(0.953f * mass) + "\n#linear_fdrag " +
           std::to_string(2.5f * mass) +
           "\n#linear_speed_up 5\n#linear_speed_front 7\n#linear_speed_right 7\n"
           "#angular_speed 1\n#angular_fforce 2000\n#angular_fdrag 8000\n#angular_speed_up 2.4\n"
           "#angular_speed_front 1\n#angular_speed_right 2.4\n#angular_stabilise_speed_up 50\n"
           "#angular_stabilise_speed_right 50\n";
}

class SmallHelicopter {
public:
    static constexpr float kMass = 1000;
    static constexpr float kRotorHeight = 1.8f;  // rotor hub above the hull origin

    explicit SmallHelicopter(const std::string& folder) : folder_(folder) {
        ResetMs3dModule();
        EXPECT_TRUE(LoadMs3d(m_model[0], BoxModel({-1, -0.5f, -2}, {1, 1, 2}), folder + "/hull.ms3d"));
        EXPECT_TRUE(LoadMs3d(m_model[1], BoxModel({-3, -0.05f, -3}, {3, 0.05f, 3}), folder + "/rotor.ms3d"));
        m_dynamicsWorld = &world_.world;
        vehicle[0] = vehicles{};
        vehicle[0].rozmy1 = kRotorHeight;
        vehicle[0].mass = kMass;
        vehicle[0].exist = true;
        vehicle[0].sizexf = vehicle[0].sizexb = 2;
        vehicle[0].sizez = 1;
        g_helicopter.m_control_definition = new ZAV_PhysicControlDefinition;
        const std::string tuning = HoverTuning(kMass);
        g_helicopter.m_control_definition->Load(tuning.c_str(), static_cast<int>(tuning.size()));
    }
    ~SmallHelicopter() {
        HelicopterDelete();
        HelicopterUnloadDefinition();
        grounds_.clear();
        m_dynamicsWorld = nullptr;
        m_model[0].Unload();
        m_model[1].Unload();
    }
    SmallHelicopter(const SmallHelicopter&) = delete;
    SmallHelicopter& operator=(const SmallHelicopter&) = delete;

    // The hull's origin at (0, y, 0), heading 0, with the rotor hinged on.
    void Create(float y) {
        HelicopterCreate(&m_model[0], 0, y, 0, 0, kMass);
        HelicopterDifficult(true);
    }

    // A static body of `type` (engine shape code) whose top face lies at y = top.
    ZAV_PhysicRigid* AddGround(int type, float top, float half = 20) {
        auto model = std::make_unique<ZAV_Ms3d_model>();
        Ms3dFixture f = BoxModel({-half, -2, -half}, {half, 0, half});
        if (type == ZAV_PHYSIC_SHAPE_COMPOUND) AddBoxGroup(f, {-half, -4, -half}, {half, -2, half}, "under");
        EXPECT_TRUE(LoadMs3d(*model, f, folder_ + "/ground" + std::to_string(grounds_.size()) + ".ms3d"));
        auto body = std::make_unique<ZAV_PhysicRigid>(&world_.world, model.get(), 0, type, At(0, top, 0));
        ZAV_PhysicRigid* raw = body.get();
        grounds_.push_back({std::move(model), std::move(body)});
        return raw;
    }

    btRigidBody* hull() { return g_helicopter.m_physic->m_body; }
    SoftPhysicWorld& world() { return world_; }
    // Contacts as they stand, without moving anything.
    void FindContacts() { world_.world.performDiscreteCollisionDetection(); }

private:
    struct Ground {
        std::unique_ptr<ZAV_Ms3d_model> model;
        std::unique_ptr<ZAV_PhysicRigid> body;  // goes before its model
    };
    SoftPhysicWorld world_;
    std::string folder_;
    std::vector<Ground> grounds_;
};

}  // namespace koravel_test
