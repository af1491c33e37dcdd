// How contacts combine friction and restitution, the pair filter by the
// engine's user records, and the switches for zero friction and no collision.
#include "physics/zav_physic.h"

namespace {

// Bullet's own limit on a combined friction.
constexpr btScalar kMaxFriction = 10;

// Bullet calls its contact-added callback only for pairs in which an object carries this flag, so
// one bit both marks zero friction and asks for the call.
constexpr int kZeroFrictionFlag = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
constexpr int kNoCollisionFlags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;

// Friction is the product of both bodies' values, held to the range -10 to 10: 0.5 and 0.8 give
// 0.4, while 5 and 4 give 20, cut to 10. Restitution is a product too, but without a limit.
void CombineMaterials(btManifoldPoint& cp, const btCollisionObject* a, const btCollisionObject* b) {
    // One flagged body is enough: the contact loses friction and bounce whatever the other body
    // has.
    if ((a->getCollisionFlags() | b->getCollisionFlags()) & kZeroFrictionFlag) {
        cp.m_combinedFriction = 0;
        cp.m_combinedRestitution = 0;
        return;
    }
    btScalar friction = a->getFriction() * b->getFriction();
    if (friction < -kMaxFriction)
        friction = -kMaxFriction;
    if (friction > kMaxFriction)
        friction = kMaxFriction;
    cp.m_combinedFriction = friction;
    cp.m_combinedRestitution = a->getRestitution() * b->getRestitution();
}

// Sets or clears only the given bits, so no stray bit ever reaches Bullet.
void SwitchFlags(btRigidBody* body, int bits, bool set) {
    const int flags = body->getCollisionFlags();
    body->setCollisionFlags(set ? (flags | bits) : (flags & ~bits));
}

// A zero group or mask means no restriction.
bool RecordsRefuse(int group, int mask) { return group != 0 && mask != 0 && (group & mask) == 0; }

// The user pointer is cast unchecked, so a collision object that reaches the near callback must
// hold a zav_physic_user_data there or null.
const zav_physic_user_data* RecordOf(const btBroadphaseProxy* proxy) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return object ? static_cast<const zav_physic_user_data*>(object->getUserPointer()) : nullptr;
}

}  // namespace

bool ZAV_PhysicCustomZeroMaterialCombinerCallback(btManifoldPoint& cp, const btCollisionObjectWrapper* object0,
                                                  int /*part0*/, int /*index0*/,
                                                  const btCollisionObjectWrapper* object1, int /*part1*/,
                                                  int /*index1*/) {
    // For a child of a compound shape the wrapper still leads to the owning object, whose flags
    // and friction are the ones that count.
    CombineMaterials(cp, object0->getCollisionObject(), object1->getCollisionObject());
    return true;
}

void ZAV_PhysicCustomInternalEdgeContacts(btManifoldPoint& cp, const btCollisionObjectWrapper* object0,
                                          const btCollisionObjectWrapper* object1, int /*part*/, int /*index*/,
                                          int /*adjustFlags*/) {
    CombineMaterials(cp, object0->getCollisionObject(), object1->getCollisionObject());
}

// Runs for each overlapping pair before the narrow phase; returning early means the pair gets no
// new contacts.
void ZAV_PhysicCustomNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                  const btDispatcherInfo& info) {
    const btBroadphaseProxy* proxy0 = pair.m_pProxy0;
    const btBroadphaseProxy* proxy1 = pair.m_pProxy1;
    // Both directions must agree: each proxy's mask has to include the other's group.
    if (!(proxy1->m_collisionFilterMask & proxy0->m_collisionFilterGroup) ||
        !(proxy0->m_collisionFilterMask & proxy1->m_collisionFilterGroup))
        return;
    const zav_physic_user_data* record0 = RecordOf(proxy0);
    const zav_physic_user_data* record1 = RecordOf(proxy1);
    // The records can only narrow Bullet's own filter, and a pair with a record missing skips this
    // test. Group 2 against mask 4 is refused (2 & 4 is 0); against mask 6 it passes.
    if (record0 && record1 &&
        (RecordsRefuse(record0->collisionFilterGroup, record1->collisionFilterMask) ||
         RecordsRefuse(record1->collisionFilterGroup, record0->collisionFilterMask)))
        return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// The argument reads the other way round from the name: false switches friction off, true restores
// it.
void ZAV_PhysicBodySetZeroFriction(btRigidBody* body, bool normal) {
    if (body)
        SwitchFlags(body, kZeroFrictionFlag, !normal);
}

// False makes the body kinematic and without contact response; true clears both bits, whoever set
// them.
void ZAV_PhysicBodySetZeroCollision(btRigidBody* body, bool collide) {
    if (body)
        SwitchFlags(body, kNoCollisionFlags, !collide);
}
