// The people of the world share one skeleton, so every animation file drives
// every person: this header holds that skeleton, the names of the 27 actor
// sources (22 people, then 5 vehicles) and of the 30 animations, and the
// files they are written to.
#pragma once

#include <string>

#include "rig_mesh.h"

namespace datagen {

// The human skeleton, parents before children. Positions are offsets from
// the parent in metres; the person stands on y = 0 facing +z, its left at +x.
struct HumanJointRest {
    const char* name;
    const char* parent;  // "" for the root
    float x, y, z;
};
enum HumanJoint {
    kPelvis,
    kSpine,
    kChest,
    kNeck,
    kHead,
    kUpperArmL,
    kForearmL,
    kHandL,
    kUpperArmR,
    kForearmR,
    kHandR,
    kThighL,
    kShinL,
    kFootL,
    kThighR,
    kShinR,
    kFootR,
    kHumanJointCount
};
extern const HumanJointRest kHumanJoints[kHumanJointCount];
// Adds the skeleton's joints (no keys) to a mesh that has none yet.
void AddHumanSkeleton(RigMesh& mesh);

constexpr int kActorSources = 27;
constexpr int kPeopleSources = 22;  // slots 0..21 are people, 22..26 vehicles
constexpr int kAnimations = 30;
// By actor source slot: "lifeguard", ..., "veh4".
extern const char* const kActorNames[kActorSources];
// By animation id: "idle", "help", "walk", ...
extern const char* const kAnimationNames[kAnimations];

// Paths relative to the data root, as the model lists name them.
std::string ActorModelPath(int slot);      // models/actors/<name>.ms3d
std::string AnimationPath(int animation);  // models/actors/animations/<name>.ms3d

}  // namespace datagen
