// The 30 animations of the people, keyframed on the shared skeleton: each file
// is the skeleton alone with rotation keys on every joint and position keys
// that raise or lower the pelvis. Poses are authored in degrees with the
// directions named (forward swing, knee bend, lean), so the tables read as
// body language rather than as axis signs.
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "datagen.h"
#include "people_rig.h"

namespace datagen {
namespace {

constexpr float kDegree = 3.14159265f / 180.0f;

// One pose: per joint a rotation in degrees about x, y, z, and the pelvis'
// offset from its rest position in metres.
struct Pose {
    Vec3 rot[kHumanJointCount];
    Vec3 root;

    // A limb that hangs down swings forward about x with a negative angle; a
    // part that points up (spine, head) leans forward with a positive one.
    Pose& Leg(int side, float hipForward, float kneeBend, float footUp = 0) {
        const int thigh = side == 0 ? kThighL : kThighR;
        rot[thigh].x = -hipForward;
        rot[thigh + 1].x = kneeBend;
        rot[thigh + 2].x = -footUp;
        return *this;
    }
    // Shoulder forward swing, sideways raise (away from the body) and elbow bend.
    Pose& Arm(int side, float forward, float outward, float elbow, float twist = 0) {
        const int upper = side == 0 ? kUpperArmL : kUpperArmR;
        const float sign = side == 0 ? 1.0f : -1.0f;
        rot[upper] = {-forward, sign * twist, sign * outward};
        rot[upper + 1].x = -elbow;
        return *this;
    }
    Pose& Lean(float spine, float chest = 0, float head = 0) {
        rot[kSpine].x = spine;
        rot[kChest].x = chest;
        rot[kHead].x = head;
        return *this;
    }
    Pose& Turn(float chestYaw, float headYaw) {
        rot[kChest].y = chestYaw;
        rot[kHead].y = headYaw;
        return *this;
    }
    Pose& Root(float dy, float dz = 0) {
        root.y = dy;
        root.z = dz;
        return *this;
    }
};

// A rest stance: arms a little away from the body, elbows soft.
Pose Stand() {
    Pose p{};
    p.Arm(0, 2, 6, 6).Arm(1, 2, 6, 6);
    return p;
}

struct Animation {
    int frames;
    std::vector<std::pair<float, Pose>> keys;  // frame, pose
};

// A looping animation sampled from a pose function of the phase 0..1 (the
// function must give the same pose at 0 and 1), `keys` keys over `frames`.
Animation Cycle(int frames, int keys, const std::function<Pose(float)>& at) {
    Animation a{frames, {}};
    for (int i = 0; i < keys; ++i) {
        const float phase = static_cast<float>(i) / static_cast<float>(keys - 1);
        a.keys.push_back({1 + phase * static_cast<float>(frames - 1), at(phase)});
    }
    return a;
}

// A one-shot animation through the given poses, evenly spaced.
Animation Sequence(int frames, const std::vector<Pose>& poses) {
    Animation a{frames, {}};
    for (size_t i = 0; i < poses.size(); ++i)
        a.keys.push_back(
            {1 + static_cast<float>(i) * static_cast<float>(frames - 1) / static_cast<float>(poses.size() - 1),
             poses[i]});
    return a;
}

float Wave(float phase, float cycles = 1, float offset = 0) {
    return std::sin(2 * 3.14159265f * (phase * cycles + offset));
}

// A walk of the given stride (hip swing, degrees), lift of the knee, arm
// swing, lean and crouch (pelvis drop, metres); `limp` stiffens the right leg.
Pose Walk(float phase, float stride, float knee, float arms, float lean, float crouch, float limp = 0) {
    Pose p = Stand();
    const float s = Wave(phase);
    const float c = Wave(phase, 1, 0.25f);
    // The leg swinging forward bends its knee on the way; the standing leg stays straight.
    const float kneeL = knee * std::max(0.0f, c) + crouch * 60;
    const float kneeR = (knee * std::max(0.0f, -c)) * (1 - limp) + crouch * 60;
    p.Leg(0, stride * s + crouch * 30, kneeL, 0).Leg(1, -stride * s * (1 - 0.5f * limp) + crouch * 30, kneeR, 0);
    p.Arm(0, -arms * s, 6, 15 + arms * 0.4f).Arm(1, arms * s * (1 - limp), 6, 15 + arms * 0.4f);
    p.Lean(lean * 0.6f, lean * 0.4f, -lean * 0.3f);
    p.rot[kPelvis].y = 4 * s;
    p.Root(-0.02f * std::fabs(c) - crouch * 0.22f - 0.02f * limp * std::max(0.0f, s));
    return p;
}

// Ducking under the rotor: bent forward, one hand on the head.
Pose Duck(Pose p) {
    p.Lean(25, 10, -20);
    p.Arm(1, 150, 20, 120);
    return p;
}

Animation Idle() {
    return Cycle(60, 5, [](float t) {
        Pose p = Stand();
        p.Lean(1 + Wave(t), 1 + Wave(t) * 1.5f, 0);
        p.Arm(0, 2 + Wave(t), 6, 6).Arm(1, 2 - Wave(t), 6, 6);
        p.Root(-0.005f * (1 + Wave(t)));
        return p;
    });
}

Animation Idle2() {  // weight on one leg, looking round, hands on the hips
    return Cycle(80, 9, [](float t) {
        Pose p = Stand();
        p.Leg(0, 3, 8).Leg(1, 0, 0);
        p.rot[kPelvis].z = 3;
        p.Arm(0, 10, 35, 100, -40).Arm(1, 10, 35, 100, -40);
        p.Turn(6 * Wave(t), 35 * Wave(t));
        p.Root(-0.01f);
        return p;
    });
}

// Both arms over the head, waving to and fro.
Animation Help() {
    return Cycle(24, 7, [](float t) {
        Pose p = Stand();
        const float w = Wave(t);
        p.Arm(0, 20, 150 + 20 * w, 20).Arm(1, 20, 150 - 20 * w, 20);
        p.Lean(-4, -4, -12);
        p.Root(0.02f * std::fabs(w));
        return p;
    });
}

// One arm waving high, the other cupped at the mouth.
Animation Help2() {
    return Cycle(20, 7, [](float t) {
        Pose p = Stand();
        p.Arm(0, 10, 140 + 25 * Wave(t), 25).Arm(1, 100, -10, 140);
        p.Lean(-3, -2, -10);
        return p;
    });
}

// A burning flare held high in the right hand, swung side to side.
Animation HelpFlare() {
    return Cycle(30, 7, [](float t) {
        Pose p = Stand();
        p.Arm(1, 30, 150 + 15 * Wave(t), 10).Arm(0, 5, 10, 20);
        p.Lean(-3, -3, -15);
        p.Turn(5 * Wave(t), 0);
        return p;
    });
}

// Hanging on the rope: hands above the head round the line, legs loose,
// climbing hand over hand while the body sways.
Animation Rope() {
    return Cycle(40, 9, [](float t) {
        Pose p{};
        const float climb = Wave(t);
        p.Arm(0, 165 + 8 * climb, 12, 20 + 15 * std::max(0.0f, climb), 0);
        p.Arm(1, 165 - 8 * climb, 12, 20 + 15 * std::max(0.0f, -climb), 0);
        p.Leg(0, 15 + 10 * climb, 25 + 10 * climb).Leg(1, 10 - 10 * climb, 30 - 10 * climb);
        p.Lean(-5 + 3 * Wave(t, 1, 0.25f), 0, -15);
        p.rot[kPelvis].z = 4 * Wave(t, 1, 0.25f);
        return p;
    });
}

// Lying hurt on the back, one arm over the belly, a knee drawn up, moaning.
Pose Lying(float t) {
    Pose p{};
    p.rot[kPelvis].x = -90;
    p.Root(-0.82f, -0.1f);
    p.Arm(0, 70 + 5 * Wave(t), -10, 90).Arm(1, -5, 35, 10);
    p.Leg(0, 40 + 5 * Wave(t), 70 + 10 * Wave(t)).Leg(1, 3, 5);
    p.Lean(0, 0, 5 + 8 * Wave(t, 1, 0.3f));
    p.rot[kHead].y = 20;
    return p;
}
Animation Cure() {
    return Cycle(90, 5, Lying);
}

// Treading water: low in the water, the left arm sculling, the right one
// waving high over the head for help, legs kicking.
Animation Swim() {
    return Cycle(30, 9, [](float t) {
        Pose p{};
        p.Root(-1.25f);
        p.Arm(0, 40, 60 + 20 * Wave(t), 60, 30 * Wave(t)).Arm(1, 20, 150 + 25 * Wave(t), 20);
        p.Leg(0, 25 + 25 * Wave(t), 50).Leg(1, 25 - 25 * Wave(t), 50);
        p.Lean(10, 0, -30);
        return p;
    });
}

// Busy: bent over something, hands working at it.
Animation Work() {
    return Cycle(36, 9, [](float t) {
        Pose p = Stand();
        p.Lean(35, 15, -10);
        p.Leg(0, 20, 30).Leg(1, 20, 30);
        p.Root(-0.06f);
        p.Arm(0, 70 + 15 * Wave(t, 2), 10, 60 + 20 * Wave(t, 2)).Arm(1, 60 - 10 * Wave(t, 2), 10, 80);
        return p;
    });
}

Pose Kneel() {
    Pose p = Stand();
    p.Leg(0, 90, 90).Leg(1, 0, 120, -30);
    p.Root(-0.45f);
    p.Lean(15, 5, 0);
    p.Arm(0, 40, 10, 30).Arm(1, 40, 10, 30);
    return p;
}
Pose SittingDown() {
    Pose p{};
    p.rot[kPelvis].x = -35;
    p.Root(-0.75f, -0.2f);
    p.Leg(0, 60, 60).Leg(1, 60, 60);
    p.Arm(0, -30, 20, 10).Arm(1, -30, 20, 10);
    p.Lean(20, 10, 0);
    return p;
}
Animation Down() {
    return Sequence(40, {Stand(), Kneel(), SittingDown(), Lying(0)});
}
Animation DownUp() {
    return Sequence(40, {Lying(0), SittingDown(), Kneel(), Stand()});
}

// Sitting on the ground, knees up, arms round them, rocking a little.
Animation Rescue2() {
    return Cycle(60, 5, [](float t) {
        Pose p{};
        p.rot[kPelvis].x = -20 + 4 * Wave(t);
        p.Root(-0.78f, -0.1f);
        p.Leg(0, 100, 130).Leg(1, 100, 130);
        p.Arm(0, 60, 10, 80).Arm(1, 60, 10, 80);
        p.Lean(20, 10, -10);
        return p;
    });
}

Pose Phone(Pose p) {
    p.Arm(1, 25, 35, 150, 40);  // the phone at the right ear
    p.rot[kHead].z = -8;
    return p;
}
Animation PhoneTalk() {
    return Cycle(60, 7, [](float t) {
        Pose p = Phone(Stand());
        p.Arm(0, 30 + 15 * Wave(t, 2), 10 + 5 * Wave(t), 60);
        p.Turn(5 * Wave(t), 10 * Wave(t));
        return p;
    });
}
Animation PhoneCrouch() {
    return Cycle(60, 5, [](float t) {
        Pose p = Phone(Stand());
        p.Leg(0, 110, 140).Leg(1, 80, 150, -20);
        p.Root(-0.55f);
        p.Lean(25, 10, -15);
        p.Arm(0, 50, 10, 60 + 5 * Wave(t));
        return p;
    });
}

// Crouching under a spinning rotor, both hands on the head.
Animation StayHeli() {
    return Cycle(30, 5, [](float t) {
        Pose p = Stand();
        p.Leg(0, 100, 130).Leg(1, 100, 130);
        p.Root(-0.5f + 0.01f * Wave(t));
        p.Lean(35, 15, 10);
        p.Arm(0, 150, 25, 120).Arm(1, 150, 25, 120);
        return p;
    });
}

// Marshalling signals: "come on" with both arms, "stop" crossed overhead,
// "done" both fists pumped in the air (a cheer).
Animation SignalStart() {
    return Cycle(24, 7, [](float t) {
        Pose p = Stand();
        p.Arm(0, 60 + 40 * Wave(t), 60, 80 + 30 * Wave(t)).Arm(1, 60 + 40 * Wave(t), 60, 80 + 30 * Wave(t));
        return p;
    });
}
Animation SignalStop() {
    return Cycle(30, 7, [](float t) {
        Pose p = Stand();
        p.Arm(0, 10, 160 + 15 * Wave(t), 10).Arm(1, 10, 160 - 15 * Wave(t), 10);
        p.Lean(0, -3, -10);
        return p;
    });
}
Animation SignalDone() {
    return Cycle(20, 7, [](float t) {
        Pose p = Stand();
        const float pump = std::max(0.0f, Wave(t));
        p.Arm(0, 20, 140 + 30 * pump, 60 - 50 * pump).Arm(1, 20, 140 + 30 * pump, 60 - 50 * pump);
        p.Leg(0, 10 * pump, 20 * pump).Leg(1, 10 * pump, 20 * pump);
        p.Root(0.05f * pump);
        p.Lean(0, -5, -15);
        return p;
    });
}

// Carrying a stretcher or a load in both hands before the body.
Pose Carry(Pose p) {
    p.Arm(0, 30, 8, 70).Arm(1, 30, 8, 70);
    return p;
}
Pose Squat() {
    Pose p = Stand();
    p.Leg(0, 100, 120).Leg(1, 100, 120);
    p.Root(-0.5f);
    p.Lean(30, 10, -15);
    p.Arm(0, 60, 8, 10).Arm(1, 60, 8, 10);
    return p;
}
Animation TransportDown() {
    return Sequence(30, {Carry(Stand()), Squat()});
}
Animation TransportUp() {
    return Sequence(30, {Squat(), Carry(Stand())});
}
Animation TransportWait() {
    return Cycle(60, 5, [](float t) {
        Pose p = Carry(Stand());
        p.Lean(-2 + Wave(t), 0, 0);
        return p;
    });
}
Animation TransportWalk() {
    return Cycle(32, 9, [](float t) { return Carry(Walk(t, 18, 35, 0, 2, 0)); });
}

Animation Build(int id) {
    switch (id) {
    case 0: return Idle();
    case 1: return Help();
    case 2: return Cycle(32, 9, [](float t) { return Walk(t, 24, 45, 22, 3, 0); });
    case 3:
        return Cycle(20, 9, [](float t) {
            Pose p = Walk(t, 40, 90, 40, 12, 0);
            p.Arm(0, -40 * Wave(t), 10, 90).Arm(1, 40 * Wave(t), 10, 90);
            return p;
        });
    case 4: return Rope();
    case 5: return Cure();
    case 6: return Swim();
    case 7: return Work();
    case 8: return Down();
    case 9: return DownUp();
    case 10: return Help2();
    case 11: return HelpFlare();
    case 12: return Idle2();
    case 13: return PhoneCrouch();
    case 14: return PhoneTalk();
    case 15: return Rescue2();
    case 16:
        return Cycle(36, 9, [](float t) {  // a stroll, hands in the pockets
            Pose p = Walk(t, 20, 35, 0, 1, 0);
            p.Arm(0, -10, 20, 30, -20).Arm(1, -10, 20, 30, -20);
            return p;
        });
    case 17: return Cycle(32, 9, [](float t) { return Duck(Walk(t, 22, 50, 15, 0, 0.25f)); });
    case 18:
        return Cycle(40, 9, [](float t) {
            Pose p = Walk(t, 20, 40, 10, 6, 0, 1);
            p.Arm(1, 40, 25, 100);  // holding the hurt side
            return p;
        });
    case 19:
        return Cycle(40, 9, [](float t) {
            Pose p = Duck(Walk(t, 18, 40, 10, 0, 0.25f, 1));
            p.Arm(0, 40, 25, 100);
            return p;
        });
    case 20:
        return Cycle(24, 9, [](float t) {  // a jog
            Pose p = Walk(t, 32, 70, 30, 7, 0);
            p.Arm(0, -30 * Wave(t), 10, 80).Arm(1, 30 * Wave(t), 10, 80);
            return p;
        });
    case 21: return Cycle(20, 9, [](float t) { return Duck(Walk(t, 36, 80, 35, 0, 0.28f)); });
    case 22: return StayHeli();
    case 23: return SignalStart();
    case 24: return SignalStop();
    case 25: return SignalDone();
    case 26: return TransportDown();
    case 27: return TransportUp();
    case 28: return TransportWait();
    default: return TransportWalk();
    }
}

RigMesh AnimationModel(const Animation& animation) {
    RigMesh mesh;
    AddHumanSkeleton(mesh);
    mesh.fps = 24;
    mesh.totalFrames = animation.frames;
    for (const auto& [frame, pose] : animation.keys)
        for (int j = 0; j < kHumanJointCount; ++j) {
            const Vec3 r = pose.rot[j] * kDegree;
            mesh.joints[j].rotationKeys.push_back({frame, {r.x, r.y, r.z}});
            const Vec3 t = j == kPelvis ? pose.root : Vec3{};
            mesh.joints[j].positionKeys.push_back({frame, {t.x, t.y, t.z}});
        }
    return mesh;
}

void WriteAnimations(const Context& context) {
    ParallelFor(kAnimations, [&](int id) { AnimationModel(Build(id)).Save(OutputPath(context, AnimationPath(id))); });
}

}  // namespace

DATAGEN_STAGE(animations, WriteAnimations);

}  // namespace datagen
