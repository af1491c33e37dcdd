// The world's step at any frame rate: a slow frame (a software renderer gives
// a few a second) moves the world as far as many quick ones, without bodies
// sinking through the ground or the controllers losing their push.
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include "flight/physics.h"

namespace {

class WorldStep : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(InitPhysic()); }
    void TearDown() override {
        for (auto& body : bodies_)
            m_dynamicsWorld->removeRigidBody(body.get());
        bodies_.clear();
        FreePhysic();
    }

    // A box of half extents (hx, hy, hz) centred at (0, y, 0); mass 0 is static.
    btRigidBody* Box(float hx, float hy, float hz, float y, float mass) {
        shapes_.push_back(std::make_unique<btBoxShape>(btVector3(hx, hy, hz)));
        btVector3 inertia(0, 0, 0);
        if (mass > 0)
            shapes_.back()->calculateLocalInertia(mass, inertia);
        btTransform at;
        at.setIdentity();
        at.setOrigin(btVector3(0, y, 0));
        states_.push_back(std::make_unique<btDefaultMotionState>(at));
        bodies_.push_back(std::make_unique<btRigidBody>(mass, states_.back().get(), shapes_.back().get(), inertia));
        btRigidBody* body = bodies_.back().get();
        body->setActivationState(DISABLE_DEACTIVATION);
        m_dynamicsWorld->addRigidBody(body);
        return body;
    }

    static void Frame(float seconds) { StepWorld(seconds); }

    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btDefaultMotionState>> states_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

constexpr float kFrameLengths[] = {1.0f / 60, 0.2f, 0.5f, 1.0f, 2.2f};

TEST_F(WorldStep, ABoxDroppedOnTheGroundRestsOnItAtAnyFrameLength) {
    for (float frame : kFrameLengths) {
        SCOPED_TRACE(frame);
        TearDown();
        SetUp();
        Box(100, 0.5f, 100, -0.5f, 0);         // ground, top at 0
        btRigidBody* box = Box(1, 1, 1, 3, 500);  // falls 2 units onto it
        // Six seconds of the world's time: a frame moves it a tenth of a second at most.
        for (float t = 0; t < 6; t += std::min(frame, 0.1f))
            Frame(frame);
        EXPECT_NEAR(box->getCenterOfMassPosition().y(), 1.0f, 0.15f) << "rests on the ground, not in or under it";
        EXPECT_LT(box->getLinearVelocity().length(), 0.5f);
    }
}

// A controller pushes once per frame before the step, and the push gives what
// it would acting through the frame's first half alone: twice the weight
// carries the weight, with no vertical speed at the end of any frame, however
// long the frame. It acts at half strength through the whole frame, so it
// holds the body where it is: acting in the first half alone against the
// weight all through, it threw the body up and let it fall back in every
// frame, a rise of g x frame^2 / 4 a frame that a controller's drag, seeing
// only the speed at the frame's start, never took back.
TEST_F(WorldStep, APushOfTwiceTheWeightHoldsTheBodyStillAtAnyFrameLength) {
    for (float frame : kFrameLengths) {
        SCOPED_TRACE(frame);
        TearDown();
        SetUp();
        const float mass = 10;
        btRigidBody* body = Box(1, 1, 1, 500, mass);
        const btVector3 weight = m_dynamicsWorld->getGravity() * mass;
        for (int i = 0; i < 50; ++i) {
            body->applyCentralForce(-2 * weight);
            Frame(frame);
            EXPECT_NEAR(body->getLinearVelocity().y(), 0.0f, 0.05f * weight.length() / mass * frame + 1e-3f);
        }
        EXPECT_NEAR(body->getCenterOfMassPosition().y(), 500.0f, 0.01f);
    }
}

// A stalled frame (a tenth of a second and more) moves the world a tenth of a second.
TEST_F(WorldStep, AStalledFrameMovesTheWorldATenthOfASecond) {
    const float mass = 10;
    btRigidBody* body = Box(1, 1, 1, 500, mass);
    const float g = -m_dynamicsWorld->getGravity().y();
    Frame(1e6f);
    EXPECT_NEAR(body->getLinearVelocity().y(), -g * 0.1f, 1e-3f * g);
}

// What the pilot's step up a ledge allows for: how far a body let go at rest
// falls in one frame, as the world steps it, however long the frame.
TEST_F(WorldStep, AFrameLetsABodyAtRestFallAsFarAsWorldFrameFallSays) {
    for (float frame : kFrameLengths) {
        SCOPED_TRACE(frame);
        TearDown();
        SetUp();
        btRigidBody* body = Box(1, 1, 1, 0, 10);
        const float g = -m_dynamicsWorld->getGravity().y();
        Frame(frame);
        const float fall = WorldFrameFall(g, frame);
        EXPECT_NEAR(-body->getCenterOfMassPosition().y(), fall, 1e-3f * fall);
    }
}

}  // namespace
