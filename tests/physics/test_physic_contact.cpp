// How contacts combine friction and restitution, the switches for zero
// friction and no collision, and the pair filter by user records.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "physic_fixtures.h"
#include "physics/zav_physic.h"

using koravel_test::At;

namespace {

// Checks contacts at three levels: the combining functions called directly on hand-made contact
// points, the flag bits that the body switches set and clear, and whole simulations with boxes
// above a ground slab. The simulations depend on process-wide state, the contact callback pointer
// and the filter group and mask, so these are set before the bodies or steps that need them. Zero
// friction uses Bullet's custom material flag because Bullet calls the contact-added callback only
// for pairs where at least one object carries it.
constexpr int kZeroFriction = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;

class PhysicContactTest : public ::testing::Test {
protected:
    // These are globals, not members of the world, so a value left behind would leak into the next
    // test in the same process.
    void TearDown() override {
        gContactAddedCallback = nullptr;
        ZAV_PhysicSetGlobalCustomCollisionFilterMask(0);
        ZAV_PhysicSetGlobalCustomCollisionFilterGroup(0);
    }

    std::unique_ptr<ZAV_PhysicRigid> Box(float mass, const dMatrix& m, btVector3 half = btVector3(0.5f, 0.5f, 0.5f)) {
        return std::make_unique<ZAV_PhysicRigid>(&physics.world, new btBoxShape(half), mass, m);
    }
    // Mass 0 makes the slab static. Its half height is 1 and its centre is at -1, so the top face
    // lies at y = 0 and a default box rests with its centre at 0.5.
    std::unique_ptr<ZAV_PhysicRigid> Ground() { return Box(0, At(0, -1, 0), btVector3(50, 1, 50)); }

    koravel_test::PhysicWorld physics;
};

// ---- the combination ----------------------------------------------------------------------------

TEST_F(PhysicContactTest, BothCallbackFormsCombineMaterialsUnlessAFlagZeroesThem) {
    struct Case {
        const char* name;
        float friction0, friction1;
        int flags0, flags1;
        float friction, restitution;
    };
    // Without the flag, friction is the product held to -10..10, so 4 * 5 = 20 becomes 10, and
    // restitution is 0.2 * 0.3 = 0.06. The flag on either object makes both results zero,
    // restitution included.
    const Case cases[] = {
        {"product clamped to 10", 4, 5, 0, 0, 10, 0.06f},
        {"product clamped to -10", -4, 5, 0, 0, -10, 0.06f},
        {"plain product", 0.5f, 0.8f, 0, 0, 0.4f, 0.06f},
        {"zero friction on the first", 4, 5, kZeroFriction, 0, 0, 0},
        {"zero friction on the second, among other bits", 4, 5, 0, kZeroFriction | ZAV_PHYSIC_NO_CAMERA_COLLISION, 0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        btCollisionObject a, b;
        a.setFriction(c.friction0);
        b.setFriction(c.friction1);
        a.setRestitution(0.2f);
        b.setRestitution(0.3f);
        a.setCollisionFlags(c.flags0);
        b.setCollisionFlags(c.flags1);
        btBoxShape shape(btVector3(1, 1, 1));
        const btCollisionObjectWrapper wrapA(nullptr, &shape, &a, a.getWorldTransform(), -1, -1);
        const btCollisionObjectWrapper wrapB(nullptr, &shape, &b, b.getWorldTransform(), -1, -1);

        btManifoldPoint added;
        // 99 matches no expected result, so a function that leaves either field unwritten fails.
        added.m_combinedFriction = added.m_combinedRestitution = 99;
        EXPECT_TRUE(ZAV_PhysicCustomZeroMaterialCombinerCallback(added, &wrapA, 0, 0, &wrapB, 0, 0));
        EXPECT_NEAR(added.m_combinedFriction, c.friction, 1e-6f);
        EXPECT_NEAR(added.m_combinedRestitution, c.restitution, 1e-6f);

        btManifoldPoint edge;
        edge.m_combinedFriction = edge.m_combinedRestitution = 99;
        ZAV_PhysicCustomInternalEdgeContacts(edge, &wrapA, &wrapB, 0, 0, 0);
        EXPECT_NEAR(edge.m_combinedFriction, c.friction, 1e-6f);
        EXPECT_NEAR(edge.m_combinedRestitution, c.restitution, 1e-6f);
    }
}

// A box pushed along the ground keeps sliding only while it has zero friction.
TEST_F(PhysicContactTest, ZeroFrictionBodiesSlideWhenTheCallbackIsInstalled) {
    gContactAddedCallback = ZAV_PhysicCustomZeroMaterialCombinerCallback;
    auto ground = Ground();
    auto slider = Box(1, At(0, 0.5f, 0));
    auto braked = Box(1, At(0, 0.5f, 10));
    // False means without friction and sets the flag. The braked box and the ground lack it, so
    // Bullet combines their friction itself, and speed 2 against 0.25 * 10 gives the 0.8 s below.
    ZAV_PhysicBodySetZeroFriction(slider->m_body, false);
    for (ZAV_PhysicRigid* rigid : {slider.get(), braked.get()}) {
        rigid->m_body->setActivationState(DISABLE_DEACTIVATION);
        ZAV_PhysicBodySetLinearVelocity(rigid->m_body, dVector(2, 0, 0, 0));
    }
    physics.Step(60);  // friction 0.25 stops the other in 0.8 s
    EXPECT_NEAR(slider->m_body->getLinearVelocity().x(), 2, 0.05f);
    EXPECT_NEAR(braked->m_body->getLinearVelocity().x(), 0, 0.05f);
}

// ---- the switches ---------------------------------------------------------------------------------

TEST_F(PhysicContactTest, SwitchesTouchOnlyTheirOwnBits) {
    auto rigid = Box(1, At(0, 5, 0));
    btRigidBody* body = rigid->m_body;
    // This replaces all bits, so one unrelated bit is left and the exact comparisons below catch
    // any stray change.
    body->setCollisionFlags(ZAV_PHYSIC_NO_CAMERA_COLLISION);

    ZAV_PhysicBodySetZeroFriction(body, false);
    EXPECT_EQ(body->getCollisionFlags(), ZAV_PHYSIC_NO_CAMERA_COLLISION | kZeroFriction);
    ZAV_PhysicBodySetZeroFriction(body, true);
    EXPECT_EQ(body->getCollisionFlags(), ZAV_PHYSIC_NO_CAMERA_COLLISION);

    // Kinematic keeps gravity from moving the body, and no contact response keeps it from pushing
    // others.
    ZAV_PhysicBodySetZeroCollision(body, false);
    EXPECT_TRUE(body->isKinematicObject());
    EXPECT_FALSE(body->hasContactResponse());
    EXPECT_EQ(body->getCollisionFlags(), ZAV_PHYSIC_NO_CAMERA_COLLISION | btCollisionObject::CF_KINEMATIC_OBJECT |
                                             btCollisionObject::CF_NO_CONTACT_RESPONSE);
    ZAV_PhysicBodySetZeroCollision(body, true);
    EXPECT_FALSE(body->isKinematicObject());
    EXPECT_TRUE(body->hasContactResponse());
    EXPECT_EQ(body->getCollisionFlags(), ZAV_PHYSIC_NO_CAMERA_COLLISION);

    ZAV_PhysicBodySetZeroFriction(nullptr, false);
    ZAV_PhysicBodySetZeroCollision(nullptr, false);
}

TEST_F(PhysicContactTest, ABodyWithoutCollisionStaysWhereItIsUntilSwitchedBack) {
    auto ground = Ground();
    auto rigid = Box(1, At(0, 3, 0));
    // A sleeping body would not start to fall when collision comes back.
    rigid->m_body->setActivationState(DISABLE_DEACTIVATION);
    ZAV_PhysicBodySetZeroCollision(rigid->m_body, false);
    physics.Step(30);
    EXPECT_NEAR(ZAV_PhysicBodyGetMatrix(rigid->m_body).m_posit.m_y, 3, 1e-5f);
    ZAV_PhysicBodySetZeroCollision(rigid->m_body, true);
    physics.Step(120);
    EXPECT_NEAR(ZAV_PhysicBodyGetMatrix(rigid->m_body).m_posit.m_y, 0.5f, 0.05f);
}

// ---- the near callback --------------------------------------------------------------------------

TEST_F(PhysicContactTest, NearCallbackFiltersPairsByTheirUserRecords) {
    struct Case {
        const char* name;
        int groundGroup, groundMask, boxGroup, boxMask;
        bool collide;
    };
    // With both masks zero the pair collides. A nonzero mask that shares no bit with the other
    // side's group blocks it, whichever body carries the mask: 1 & 2 is 0. In the fourth case 1 &
    // 1 and 2 & 2 both match.
    const Case cases[] = {
        {"group 1 and mask 0 on both sides", 1, 0, 1, 0, true},
        {"group 1 against mask 2", 1, 0, 0, 2, false},
        {"mask 2 against group 1", 0, 2, 1, 0, false},
        {"groups and masks that share bits", 1, 2, 2, 1, true},
        {"zero everywhere", 0, 0, 0, 0, true},
    };
    physics.dispatcher.setNearCallback(ZAV_PhysicCustomNearCallback);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A body takes its group and mask from the globals when it is made, so they must hold the
        // ground's values before Ground() and the box's before Box().
        ZAV_PhysicSetGlobalCustomCollisionFilterGroup(c.groundGroup);
        ZAV_PhysicSetGlobalCustomCollisionFilterMask(c.groundMask);
        auto ground = Ground();
        ZAV_PhysicSetGlobalCustomCollisionFilterGroup(c.boxGroup);
        ZAV_PhysicSetGlobalCustomCollisionFilterMask(c.boxMask);
        auto box = Box(1, At(0, 1, 0));
        physics.Step(60);
        // The slab's bottom face is at -2, so a centre below that has passed right through.
        const float y = ZAV_PhysicBodyGetMatrix(box->m_body).m_posit.m_y;
        if (c.collide)
            EXPECT_NEAR(y, 0.5f, 0.05f);
        else
            EXPECT_LT(y, -2);
    }
}

}  // namespace
