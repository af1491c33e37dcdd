// The people: 22 rigged persons on the shared skeleton (rescuers, townsfolk in
// several clothes, hurt and winter variants), each a low-poly body of lofted
// limbs with its own painted texture.
#include <algorithm>
#include <cmath>
#include <string>

#include "datagen.h"
#include "image.h"
#include "people_rig.h"
#include "pictures_draw.h"

namespace datagen {

// Builds the rigged persons and writes each as a model with a texture beside it. An actor slot is
// the thread through the code: it picks the file name and an outfit, and that outfit drives both
// the mesh builder and the painters. Mesh and paint meet only in the shared UV rectangles, so a
// part's shape and its picture must keep using the same one. The tables of joints, names and
// animations are ordered, and code refers to their rows by index. Painting is layered, later
// strokes covering earlier ones, with the grain last over the finished picture.
const HumanJointRest kHumanJoints[kHumanJointCount] = {
    {"pelvis", "", 0, 0.95f, 0},
    {"spine", "pelvis", 0, 0.15f, 0},
    {"chest", "spine", 0, 0.25f, 0},
    {"neck", "chest", 0, 0.18f, 0},
    {"head", "neck", 0, 0.1f, 0},
    {"upperarm_l", "chest", 0.19f, 0.12f, 0},
    {"forearm_l", "upperarm_l", 0, -0.3f, 0},
    {"hand_l", "forearm_l", 0, -0.26f, 0},
    {"upperarm_r", "chest", -0.19f, 0.12f, 0},
    {"forearm_r", "upperarm_r", 0, -0.3f, 0},
    {"hand_r", "forearm_r", 0, -0.26f, 0},
    {"thigh_l", "pelvis", 0.1f, -0.05f, 0},
    {"shin_l", "thigh_l", 0, -0.43f, 0},
    {"foot_l", "shin_l", 0, -0.41f, 0},
    {"thigh_r", "pelvis", -0.1f, -0.05f, 0},
    {"shin_r", "thigh_r", 0, -0.43f, 0},
    {"foot_r", "shin_r", 0, -0.41f, 0},
};

// The position in this list is the slot number, so it must stay in step with the cases of
// OutfitOf: slot 14 is woman1_blood in both. The people come first, at 0 to 21, and the remaining
// entries have no outfit here.
const char* const kActorNames[kActorSources] = {
    "lifeguard",    "fireman",       "policeman",  "doctor",     "woman1",      "woman2",      "woman3",
    "man1",         "man2",          "man3",       "mechanic",   "lifeguard2",  "fireman2",    "policeman2",
    "woman1_blood", "woman1_winter", "man1_blood", "man2_blood", "man1_winter", "man2_winter", "transport",
    "transport_e",  "dcar",          "veh1",       "veh2",       "veh3",        "veh4",
};

// The position here is the number AnimationPath takes, so inserting a name in the middle shifts
// the numbers of those after it.
const char* const kAnimationNames[kAnimations] = {
    "idle",        "help",           "walk",           "run",          "rope",           "cure",
    "swim",        "work",           "down",           "down_up",      "help2",          "help_flare",
    "idle2",       "phone_crouch",   "phone_talk",     "rescue2",      "walk2",          "walk_to_heli",
    "walk_b",      "walk_b_to_heli", "run2",           "run_to_heli",  "idle_heli",      "signal_start",
    "signal_stop", "signal_done",    "transport_down", "transport_up", "transport_wait", "transport_walk",
};

// The slot indexes the table unchecked, so it must lie in 0 to kActorSources - 1.
std::string ActorModelPath(int slot) {
    return std::string("models/actors/") + kActorNames[slot] + ".ms3d";
}
std::string AnimationPath(int animation) {
    return std::string("models/actors/animations/") + kAnimationNames[animation] + ".ms3d";
}

// Joints go in by table order, parents before their children, with positions relative to the
// parent: the left forearm sits at 0.95 + 0.15 + 0.25 + 0.12 - 0.3 = 1.17. BuildPerson finds a
// forearm and hand, or a shin and foot, as the next two indices after the upper arm or thigh, so a
// limb's rows must stay consecutive.
void AddHumanSkeleton(RigMesh& mesh) {
    for (const HumanJointRest& rest : kHumanJoints) {
        RigJoint joint;
        joint.name = rest.name;
        joint.parent = rest.parent;
        joint.position = {rest.x, rest.y, rest.z};
        mesh.AddJoint(joint);
    }
}

namespace {

// A short cut exists only as paint on the head, while a ponytail also adds a loft to the mesh.
// Bald skips the scalp paint, but the hair colour still tints the brows.
enum class Hair { shortCut, ponytail, bald };
enum class Headwear { none, helmet, cap, beanie };
// Patterns go on the torso and sleeves only; trousers, skirts and coat tails are filled plain.
enum class Pattern { plain, plaid, stripes };

// What one person wears; colours are linear 0..1 RGB.
struct Outfit {
    bool female = false;
    Colour skin{0.87f, 0.68f, 0.55f};
    Colour hair{0.25f, 0.16f, 0.09f};
    Hair hairStyle = Hair::shortCut;
    Headwear headwear = Headwear::none;
    Colour hat{0.9f, 0.9f, 0.9f};
    Colour top{0.3f, 0.4f, 0.7f};
    Pattern pattern = Pattern::plain;
    Colour patternColour{0.1f, 0.1f, 0.1f};
    bool vest = false;  // a hi-vis vest over the top
    Colour vestColour{0.85f, 0.95f, 0.1f};
    bool reflective = false;  // silver bands round body, arms and legs
    const char* backText = "";
    Colour bottom{0.2f, 0.25f, 0.4f};
    bool skirt = false;
    bool shorts = false;
    bool coat = false;  // a long coat in the top's colour down to the knees
    bool gloves = false;
    Colour shoes{0.12f, 0.1f, 0.09f};
    bool blood = false;
    bool shortSleeves = false;
};

// Maps 0..255 to 0..1 without clamping, so 255, 70, 10 becomes 1, 0.275, 0.039.
Colour Rgb(int r, int g, int b) {
    return {r / 255.0f, g / 255.0f, b / 255.0f};
}

// The people the missions send the helicopter for (the hurt and the winter
// variants; hurt ones also swim) wear a signal orange jacket with silver
// bands: it stands out from snow, sea and forest alike, where the blues,
// greens and browns of the townsfolk's clothes drown.
Outfit WaitingForRescue(Outfit o) {
    o.top = Rgb(255, 70, 10);
    o.reflective = true;
    // Man2 brings a dark plaid shirt with him, which would otherwise be drawn across the orange.
    o.pattern = Pattern::plain;
    // Long sleeves carry the jacket colour down the forearms, which short sleeves would leave as
    // skin.
    o.shortSleeves = false;
    return o;
}

// The 22 people, by actor source slot.
Outfit OutfitOf(int slot) {
    const Colour hiVisYellow = Rgb(222, 240, 30), hiVisOrange = Rgb(250, 110, 20);
    const Colour navy = Rgb(30, 38, 70), denim = Rgb(52, 72, 112), khaki = Rgb(150, 130, 90);
    Outfit o;
    switch (slot) {
    case 0:  // lifeguard: the hoist rescuer in an orange suit and white helmet
        o.top = o.bottom = hiVisOrange;
        o.reflective = true, o.headwear = Headwear::helmet, o.hat = Rgb(235, 235, 230), o.gloves = true;
        o.backText = "RESCUE";
        break;
    case 1:  // fireman
        o.top = o.bottom = Rgb(50, 48, 40);
        o.reflective = true, o.headwear = Headwear::helmet, o.hat = Rgb(200, 30, 25), o.gloves = true;
        o.backText = "FIRE";
        break;
    case 2:  // policeman
        o.top = o.bottom = navy;
        o.vest = true, o.vestColour = hiVisYellow, o.reflective = true, o.headwear = Headwear::cap, o.hat = navy;
        o.backText = "POLICE";
        break;
    case 3:  // doctor
        o.top = Rgb(240, 242, 245), o.bottom = Rgb(70, 140, 120), o.coat = true, o.hair = Rgb(90, 90, 90);
        break;
    case 4:  // woman1
        o.female = true, o.hairStyle = Hair::ponytail, o.hair = Rgb(120, 70, 30);
        o.top = Rgb(190, 40, 50), o.bottom = denim, o.shoes = Rgb(200, 200, 200);
        break;
    case 5:  // woman2
        o.female = true, o.hairStyle = Hair::ponytail, o.hair = Rgb(30, 22, 18), o.skin = Rgb(180, 130, 95);
        o.top = Rgb(60, 140, 80), o.bottom = Rgb(40, 40, 50), o.skirt = true, o.shortSleeves = true;
        break;
    case 6:  // woman3
        o.female = true, o.hairStyle = Hair::ponytail, o.hair = Rgb(220, 190, 120);
        o.top = Rgb(120, 70, 150), o.bottom = Rgb(110, 110, 115);
        break;
    case 7:  // man1
        o.top = Rgb(70, 120, 190), o.bottom = denim;
        break;
    case 8:  // man2
        o.top = Rgb(170, 40, 35), o.pattern = Pattern::plaid, o.patternColour = Rgb(30, 30, 30);
        o.bottom = Rgb(110, 80, 50), o.skin = Rgb(150, 100, 70), o.hair = Rgb(20, 15, 12);
        break;
    case 9:  // man3
        o.top = Rgb(120, 122, 128), o.bottom = Rgb(30, 30, 32), o.hairStyle = Hair::bald;
        o.pattern = Pattern::stripes, o.patternColour = Rgb(90, 92, 98);
        break;
    case 10:  // mechanic: blue overall under a hi-vis vest, cap
        o.top = o.bottom = Rgb(40, 70, 140);
        o.vest = true, o.vestColour = hiVisYellow, o.reflective = true, o.headwear = Headwear::cap,
        o.hat = Rgb(40, 70, 140);
        o.gloves = true;
        break;
    case 11:  // lifeguard2: beach lifeguard, red top and yellow shorts
        o.top = Rgb(210, 30, 30), o.bottom = Rgb(245, 200, 30), o.shortSleeves = true, o.shorts = true,
        o.backText = "RESCUE";
        o.skin = Rgb(200, 150, 110);
        break;
    case 12:  // fireman2: sand coloured suit, yellow helmet
        o.top = o.bottom = khaki;
        o.reflective = true, o.headwear = Headwear::helmet, o.hat = Rgb(240, 200, 20), o.gloves = true;
        o.backText = "FIRE";
        break;
    case 13:  // policeman2: hi-vis jacket
        o.top = hiVisYellow, o.bottom = navy, o.reflective = true, o.headwear = Headwear::cap, o.hat = navy;
        o.backText = "POLICE";
        break;
    case 14:  // woman1_blood
        // The hurt and winter cases start from the outfit of the same person unhurt, so face, hair
        // and trousers follow any change made there. The recursion is one level deep, because
        // slots 4, 7 and 8 set their fields directly.
        o = WaitingForRescue(OutfitOf(4));
        o.blood = true;
        break;
    case 15:  // woman1_winter
        o = WaitingForRescue(OutfitOf(4));
        // The coat tails take the top's colour, so the signal orange set just before also reaches
        // down over the thighs.
        o.coat = true, o.headwear = Headwear::beanie, o.hat = Rgb(200, 60, 60), o.gloves = true;
        break;
    case 16:  // man1_blood
        o = WaitingForRescue(OutfitOf(7));
        o.blood = true;
        break;
    case 17:  // man2_blood
        o = WaitingForRescue(OutfitOf(8));
        o.blood = true;
        break;
    case 18:  // man1_winter
        o = WaitingForRescue(OutfitOf(7));
        o.coat = true, o.headwear = Headwear::beanie, o.hat = Rgb(60, 60, 70), o.gloves = true;
        break;
    case 19:  // man2_winter
        o = WaitingForRescue(OutfitOf(8));
        o.coat = true, o.headwear = Headwear::beanie, o.hat = Rgb(30, 80, 50), o.gloves = true;
        break;
    case 20:  // transport: paramedic in green with hi-vis bands
        o.top = o.bottom = Rgb(40, 110, 60), o.reflective = true, o.gloves = true, o.backText = "AMBULANCE";
        break;
    default:  // 21, transport_e: paramedic in red
        o.top = o.bottom = Rgb(180, 35, 35), o.reflective = true, o.gloves = true, o.backText = "AMBULANCE";
        o.female = true, o.hairStyle = Hair::ponytail;
        break;
    }
    return o;
}

// Where each body part lies in the person's texture.
const UvRect kHeadUv{0, 0, 0.5f, 0.25f};
// The rectangles do not overlap, so one part can be painted without touching another. Left and
// right limbs share theirs, so whatever is painted on an arm or leg shows on both sides.
const UvRect kNeckUv{0.5f, 0, 0.625f, 0.25f};
const UvRect kTorsoUv{0, 0.25f, 0.5f, 0.625f};
const UvRect kUpperArmUv{0.5f, 0.25f, 0.75f, 0.45f};
const UvRect kForearmUv{0.75f, 0.25f, 1, 0.45f};
const UvRect kHandUv{0.5f, 0.45f, 0.625f, 0.55f};
const UvRect kHairUv{0.625f, 0.45f, 0.75f, 0.55f};
const UvRect kThighUv{0, 0.625f, 0.25f, 0.85f};
const UvRect kShinUv{0.25f, 0.625f, 0.5f, 0.85f};
const UvRect kFootUv{0.5f, 0.625f, 0.625f, 0.75f};
// Serves a skirt or the lower part of a coat, whichever the outfit has.
const UvRect kSkirtUv{0.5f, 0.75f, 0.75f, 1};
const UvRect kHatUv{0.75f, 0.75f, 1, 1};

// Used for each loft of the body, so one step round is 36 degrees; raising it adds triangles to
// every lofted part.
constexpr int kSides = 10;

// A vertical loft of rings (height, radius across, radius front to back)
// round the point (x, z), bound to one joint, texture v from the top down.
struct Ring {
    float y, across, depth;
};
// Rings must run from the lowest to the highest and span some height, because the first and last
// give the range that v is divided by. On the head, from 1.56 to 1.885, the ring at 1.75 gets v =
// 0.135 / 0.325 = 0.415, just above the eyes painted at 0.45.
void VerticalLoft(RigMesh& mesh, int group, int joint, float x, float z, std::vector<Ring> rings, const UvRect& uv,
                  uint8_t smooth, bool capBottom = true, bool capTop = true) {
    const float top = rings.back().y, bottom = rings.front().y;
    std::vector<LoftRing> loft;
    for (const Ring& r : rings)
        loft.push_back({{x, r.y, z}, r.across, r.depth, joint, (top - r.y) / (top - bottom)});
    mesh.AddLoft(group, loft, {0, 1, 0}, kSides, uv, capBottom, capTop, smooth);
}

RigMesh BuildPerson(const Outfit& o, const std::string& texture) {
    RigMesh mesh;
    AddHumanSkeleton(mesh);
    RigMaterial material;
    material.name = "person";
    material.texture = texture;
    const int group = mesh.AddGroup("body", mesh.AddMaterial(material));
    // A woman gets narrower shoulders and wider hips; the limbs and head are the same for both.
    const float shoulder = o.female ? 0.165f : 0.19f, hip = o.female ? 0.175f : 0.16f;
    const float chest = o.female ? 0.125f : 0.12f;

    VerticalLoft(mesh, group, kHead, 0, 0.01f,
                 {{1.56f, 0.05f, 0.05f},
                  {1.6f, 0.08f, 0.09f},
                  {1.67f, 0.092f, 0.105f},
                  {1.75f, 0.095f, 0.108f},
                  {1.82f, 0.085f, 0.098f},
                  {1.865f, 0.058f, 0.066f},
                  {1.885f, 0.02f, 0.02f}},
                 kHeadUv, 1);
    // Both ends stay open because they are hidden: the lower one at 1.46 is inside the torso,
    // which reaches 1.5, and the upper one at 1.6 is inside the head, which starts at 1.56.
    VerticalLoft(mesh, group, kNeck, 0, 0, {{1.46f, 0.05f, 0.05f}, {1.6f, 0.048f, 0.05f}}, kNeckUv, 2, false, false);
    // The torso: hips on the pelvis, waist on the spine, the rest on the chest.
    std::vector<LoftRing> torso = {{{0, 0.86f, 0}, hip * 0.9f, 0.1f, kPelvis, 1},
                                   {{0, 0.95f, 0}, hip, 0.11f, kPelvis, 0.85f},
                                   {{0, 1.06f, 0}, hip * 0.9f, 0.1f, kSpine, 0.68f},
                                   {{0, 1.18f, 0}, shoulder * 0.82f, 0.105f, kSpine, 0.5f},
                                   {{0, 1.32f, 0.005f}, shoulder * 0.9f, chest, kChest, 0.28f},
                                   {{0, 1.43f, 0}, shoulder, 0.105f, kChest, 0.1f},
                                   {{0, 1.5f, 0}, shoulder * 0.55f, 0.07f, kChest, 0}};
    // VerticalLoft binds to a single joint, so the torso is lofted directly: its rings follow
    // three joints and the body can bend at the waist. Their v values are set by hand, and the hip
    // ring's 0.85 is where PaintTorso begins the trousers.
    mesh.AddLoft(group, torso, {0, 1, 0}, kSides, kTorsoUv, true, true, 3);
    for (int side = 0; side < 2; ++side) {
        const float sign = side == 0 ? 1.0f : -1.0f;
        // Side 0 is the left, at positive x. The additions rely on the joint order of the skeleton
        // table.
        const int upper = side == 0 ? kUpperArmL : kUpperArmR, fore = upper + 1, hand = upper + 2;
        const int thigh = side == 0 ? kThighL : kThighR, shin = thigh + 1, foot = thigh + 2;
        const float ax = sign * 0.2f;
        VerticalLoft(mesh, group, upper, ax, 0,
                     {{1.17f, 0.045f, 0.048f}, {1.35f, 0.055f, 0.058f}, {1.45f, 0.056f, 0.058f}, {1.49f, 0.03f, 0.03f}},
                     kUpperArmUv, 4);
        VerticalLoft(mesh, group, fore, ax, 0,
                     {{0.92f, 0.033f, 0.038f}, {1.05f, 0.04f, 0.045f}, {1.18f, 0.045f, 0.048f}}, kForearmUv, 5);
        VerticalLoft(mesh, group, hand, ax, 0.005f,
                     {{0.76f, 0.012f, 0.02f}, {0.8f, 0.02f, 0.042f}, {0.87f, 0.022f, 0.045f}, {0.93f, 0.03f, 0.035f}},
                     kHandUv, 6);
        const float lx = sign * 0.1f;
        VerticalLoft(mesh, group, thigh, lx, 0, {{0.47f, 0.056f, 0.06f}, {0.7f, 0.07f, 0.078f}, {0.92f, 0.085f, 0.09f}},
                     kThighUv, 7);
        VerticalLoft(mesh, group, shin, lx, 0, {{0.07f, 0.042f, 0.045f}, {0.3f, 0.05f, 0.058f}, {0.48f, 0.056f, 0.06f}},
                     kShinUv, 8);
        mesh.AddBox(group, {lx - 0.048f, 0, -0.06f}, {lx + 0.048f, 0.09f, 0.16f}, foot, kFootUv);
    }
    // The tube hangs from the pelvis alone, so it does not follow the thighs; it flares towards
    // the hem, where it is 0.1 wider than the hips. It is open at both ends for the legs and body.
    // A coat wins over a skirt and hangs lower, to 0.55, short of the knee joint at 0.47.
    if (o.skirt || o.coat) {
        const float low = o.coat ? 0.55f : 0.62f;
        VerticalLoft(mesh, group, kPelvis, 0, 0,
                     {{low, hip + 0.1f, 0.19f}, {0.8f, hip + 0.05f, 0.15f}, {0.97f, hip + 0.01f, 0.12f}}, kSkirtUv, 9,
                     false, false);
    }
    if (o.hairStyle == Hair::ponytail)
        VerticalLoft(mesh, group, kHead, 0, -0.12f,
                     {{1.45f, 0.02f, 0.02f}, {1.58f, 0.035f, 0.035f}, {1.74f, 0.03f, 0.03f}}, kHairUv, 10);
    // Each hat is a shell slightly larger than the skull, since equal radii would let the head
    // poke through: the helmet is 0.112 across at 1.74, where the head is about 0.095.
    switch (o.headwear) {
    case Headwear::helmet:
        VerticalLoft(mesh, group, kHead, 0, 0.005f,
                     {{1.74f, 0.112f, 0.128f}, {1.82f, 0.108f, 0.124f}, {1.88f, 0.085f, 0.1f}, {1.915f, 0.04f, 0.045f}},
                     kHatUv, 11);
        break;
    case Headwear::cap:
        VerticalLoft(mesh, group, kHead, 0, 0.005f,
                     {{1.79f, 0.1f, 0.112f}, {1.86f, 0.09f, 0.1f}, {1.9f, 0.05f, 0.055f}}, kHatUv, 11);
        // The peak begins inside the cap's shell, whose front is at 0.117, and sticks out to 0.19.
        mesh.AddBox(group, {-0.08f, 1.79f, 0.08f}, {0.08f, 1.805f, 0.19f}, kHead, kHatUv);
        break;
    case Headwear::beanie:
        VerticalLoft(mesh, group, kHead, 0, 0.005f,
                     {{1.76f, 0.102f, 0.115f}, {1.84f, 0.095f, 0.108f}, {1.9f, 0.06f, 0.065f}, {1.93f, 0.02f, 0.02f}},
                     kHatUv, 11);
        break;
    case Headwear::none: break;
    }
    return mesh;
}

// ---- the texture ---------------------------------------------------------------

void Fill(Canvas& c, const TexelArea& a, Colour colour) {
    FillRect(c, a.x0, a.y0, a.x1, a.y1, colour);
}
// A band across the whole area from t0 to t1 (0 top, 1 bottom).
void Band(Canvas& c, const TexelArea& a, float t0, float t1, Colour colour) {
    FillRect(c, a.x0, a.Y(t0), a.x1, a.Y(t1), colour);
}

// Skin goes down first, then hair, then the features, so a fringe cannot hide the eyes.
void PaintHead(Canvas& c, const Outfit& o, int size) {
    const TexelArea a = TexelsOf(kHeadUv, size);
    Fill(c, a, o.skin);
    // Round the loft, u 0 is the right side, 0.25 the face, 0.5 the left, 0.75 the back.
    const float w = a.x1 - a.x0, h = a.y1 - a.y0;
    const float face = a.X(0.25f);
    if (o.hairStyle != Hair::bald) {
        Band(c, a, 0, 0.3f, o.hair);
        // The hair runs from u 0.4 round the back to the seam at 1, and the next fill carries on
        // from 0 to 0.1. That leaves the face bare for 0.15 on either side of its centre at 0.25.
        FillRect(c, a.X(0.4f), a.y0, a.X(1.0f), a.Y(o.female ? 0.75f : 0.55f), o.hair);
        FillRect(c, a.x0, a.y0, a.X(0.1f), a.Y(0.55f), o.hair);
    }
    const Colour eye{0.95f, 0.95f, 0.95f}, iris = Rgb(60, 80, 110);
    for (float side : {-1.0f, 1.0f}) {
        // With a 256 texture the head area is 128 wide, so the eyes lie 7.7 texels either side of
        // the face's centre.
        const float ex = face + side * w * 0.06f, ey = a.Y(0.45f);
        FillRect(c, ex - w * 0.03f, ey - h * 0.04f, ex + w * 0.03f, ey + h * 0.04f, eye, h * 0.03f);
        FillCircle(c, ex, ey, h * 0.035f, iris);
        FillRect(c, ex - w * 0.035f, ey - h * 0.11f, ex + w * 0.035f, ey - h * 0.075f, Shade(o.hair, 0.8f));
    }
    FillRect(c, face - w * 0.012f, a.Y(0.5f), face + w * 0.012f, a.Y(0.62f), Shade(o.skin, 0.85f));
    FillRect(c, face - w * 0.045f, a.Y(0.7f), face + w * 0.045f, a.Y(0.74f), Rgb(160, 70, 70), h * 0.02f);
    for (float side : {0.0f, 0.5f})  // ears
        FillCircle(c, a.X(side) + (side == 0 ? w * 0.02f : 0), a.Y(0.5f), h * 0.06f, Shade(o.skin, 0.9f));
    // The three spots step down and across the brow, at v 0.2, 0.3 and 0.4, and are painted last
    // so they lie over hair and brows.
    if (o.blood)
        for (int i = 0; i < 3; ++i)
            FillCircle(c, face + w * (0.05f - 0.04f * i), a.Y(0.2f + 0.1f * i), h * 0.05f, Rgb(130, 10, 10));
}

// The caller passes patterned as false for bare skin, so a plaid shirt with short sleeves does not
// print its checks on the forearms. Line spacing is a fraction of the area, so checks are larger
// on the torso than on the arms.
void PaintCloth(Canvas& c, const TexelArea& a, const Outfit& o, Colour colour, bool patterned) {
    Fill(c, a, colour);
    if (!patterned)
        return;
    const float w = a.x1 - a.x0, h = a.y1 - a.y0;
    if (o.pattern == Pattern::plaid)
        for (int i = 0; i < 8; ++i) {
            FillRect(c, a.X(i / 8.0f), a.y0, a.X(i / 8.0f) + w * 0.03f, a.y1,
                     Colour{o.patternColour.r, o.patternColour.g, o.patternColour.b, 0.6f});
            FillRect(c, a.x0, a.Y(i / 8.0f), a.x1, a.Y(i / 8.0f) + h * 0.03f,
                     Colour{o.patternColour.r, o.patternColour.g, o.patternColour.b, 0.6f});
        }
    else if (o.pattern == Pattern::stripes)
        for (int i = 0; i < 10; i += 2)
            FillRect(c, a.x0, a.Y(i / 10.0f), a.x1, a.Y((i + 1) / 10.0f), o.patternColour);
}

// The order is the layering: trousers and belt over the shirt, then the vest, then the silver
// bands across the vest, then lettering and blood.
void PaintTorso(Canvas& c, const Outfit& o, int size) {
    const TexelArea a = TexelsOf(kTorsoUv, size);
    PaintCloth(c, a, o, o.top, true);
    const float w = a.x1 - a.x0, h = a.y1 - a.y0;
    Band(c, a, 0.85f, 1, o.bottom);                                                        // trousers' waist
    FillPolygon(c, {a.X(0.21f), a.y0, a.X(0.29f), a.y0, a.X(0.25f), a.Y(0.07f)}, o.skin);  // neckline
    FillRect(c, a.x0, a.Y(0.8f), a.x1, a.Y(0.84f), Shade(o.bottom, 0.5f));                 // belt
    if (o.vest) {
        // The two halves of the vest stop at u 0.22 and 0.28, leaving an open front through which
        // the top shows.
        FillRect(c, a.x0, a.Y(0.08f), a.X(0.22f), a.Y(0.8f), o.vestColour);
        FillRect(c, a.X(0.28f), a.Y(0.08f), a.x1, a.Y(0.8f), o.vestColour);
    }
    if (o.reflective)
        for (float t : {0.5f, 0.66f})
            Band(c, a, t, t + 0.05f, Rgb(200, 205, 210));
    if (o.coat)  // buttons down the front
        for (int i = 0; i < 4; ++i)
            FillCircle(c, a.X(0.25f), a.Y(0.25f + 0.15f * i), h * 0.02f, Shade(o.top, 0.5f));
    if (o.backText[0]) {
        const float textHeight = h * 0.12f;
        // The width is measured at full height, then the text is shrunk to fit and never enlarged.
        // On a 256 texture the limit is 128 * 0.24 = 30.7 texels, so lettering 60 wide is scaled
        // by 0.51. The floor of 1 keeps the division from meeting a zero width.
        const float width = TextWidth(o.backText, textHeight);
        // The flat of the back is about a quarter of the way round the torso.
        const float scale = std::min(1.0f, w * 0.24f / std::max(width, 1.0f));
        // Centred on u 0.75, the middle of the back. The floor of 1 matters in small builds, where
        // the text is at most 2.88 high and 0.18 of that would be about half a texel.
        Text(c, o.backText, a.X(0.75f), a.Y(0.3f), textHeight * scale, std::max(1.0f, textHeight * scale * 0.18f),
             Rgb(245, 245, 245));
    }
    if (o.blood)
        for (int i = 0; i < 4; ++i)
            FillCircle(c, a.X(0.15f + 0.12f * i), a.Y(0.35f + 0.1f * (i % 2)), h * (0.05f + 0.02f * i), Rgb(120, 8, 8));
}

// Also paints the neck, ponytail, skirt and hat areas, whether or not BuildPerson made those
// parts; an area with no mesh simply goes unseen.
void PaintLimbs(Canvas& c, const Outfit& o, int size) {
    const TexelArea upper = TexelsOf(kUpperArmUv, size), fore = TexelsOf(kForearmUv, size),
                    hand = TexelsOf(kHandUv, size);
    PaintCloth(c, upper, o, o.top, true);
    // Short sleeves end at 0.45 of the upper arm, and the forearm below is then filled with skin
    // and gets no cuff.
    if (o.shortSleeves)
        Band(c, upper, 0.45f, 1, o.skin);
    PaintCloth(c, fore, o, o.shortSleeves ? o.skin : o.top, !o.shortSleeves);
    if (!o.shortSleeves)
        Band(c, fore, 0.88f, 1, Shade(o.top, 0.8f));  // cuff
    Fill(c, hand, o.gloves ? Rgb(40, 38, 36) : o.skin);
    if (o.reflective) {
        Band(c, upper, 0.3f, 0.42f, Rgb(200, 205, 210));
        Band(c, fore, 0.5f, 0.62f, Rgb(200, 205, 210));
    }
    const TexelArea thigh = TexelsOf(kThighUv, size), shin = TexelsOf(kShinUv, size), foot = TexelsOf(kFootUv, size);
    const bool bareLegs = o.skirt || o.shorts;
    Fill(c, thigh, o.bottom);
    Fill(c, shin, bareLegs ? o.skin : o.bottom);
    // A skirt covers bare legs, so its thighs are repainted as skin. Shorts keep the thigh in the
    // cloth's colour and bare only the shin, as on the beach lifeguard.
    if (o.skirt)
        Fill(c, thigh, o.skin);
    Band(c, thigh, 0, 0.04f, Shade(o.bottom, 0.85f));
    if (o.reflective)
        Band(c, shin, 0.55f, 0.68f, Rgb(200, 205, 210));
    // Seams down the sides of the trousers.
    if (!bareLegs)
        for (float s : {0.0f, 0.5f})
            FillRect(c, thigh.X(s), thigh.y0, thigh.X(s) + (thigh.x1 - thigh.x0) * 0.02f, thigh.y1,
                     Shade(o.bottom, 0.7f));
    Fill(c, foot, o.shoes);
    Band(c, foot, 0.8f, 1, Shade(o.shoes, 0.5f));
    if (o.blood) {
        FillCircle(c, thigh.X(0.3f), thigh.Y(0.6f), (thigh.y1 - thigh.y0) * 0.12f, Rgb(120, 8, 8));
        FillCircle(c, fore.X(0.7f), fore.Y(0.4f), (fore.y1 - fore.y0) * 0.1f, Rgb(120, 8, 8));
    }
    Fill(c, TexelsOf(kNeckUv, size), o.skin);
    Fill(c, TexelsOf(kHairUv, size), o.hair);
    const TexelArea skirt = TexelsOf(kSkirtUv, size);
    // Makes the same choice as BuildPerson, coat before skirt, so that colour and shape agree.
    Fill(c, skirt, o.coat ? o.top : o.bottom);
    Band(c, skirt, 0.9f, 1, Shade(o.coat ? o.top : o.bottom, 0.75f));
    const TexelArea hat = TexelsOf(kHatUv, size);
    Fill(c, hat, o.hat);
    Band(c, hat, 0.8f, 1, Shade(o.hat, 0.7f));
    if (o.headwear == Headwear::beanie)
        for (int i = 0; i < 6; ++i)
            FillRect(c, hat.X(i / 6.0f), hat.y0, hat.X(i / 6.0f) + (hat.x1 - hat.x0) * 0.04f, hat.y1,
                     Shade(o.hat, 0.8f));
}

// Cloth and skin are never flat: a light fractal grain over the whole texture.
void AddGrain(Canvas& c, uint32_t seed) {
    const std::vector<float> noise = TileableNoise(c.w, c.h, 16, 3, seed);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            float* p = c.at(x, y);
            // A noise value of 0.5 leaves the texel as it is and 1 brightens it by a tenth. One
            // factor serves the three channels, which keeps the hue until a channel is cut off at
            // 1.
            const float k = 0.9f + 0.2f * noise[size_t(y) * c.w + x];
            for (int i = 0; i < 3; ++i)
                p[i] = std::min(1.0f, p[i] * k);
            p[3] = 1;
        }
}

// The model names its texture without a folder, so both files must be written to the same one
// under the same name. The painters fill separate areas and could run in any order, but the grain
// must come after them, or their fills would cover it. Its seed comes from the name, so a person's
// grain does not depend on the order in which people are made.
void WritePerson(const Context& context, int slot) {
    const Outfit outfit = OutfitOf(slot);
    const std::string name = kActorNames[slot];
    BuildPerson(outfit, name + ".png").Save(OutputPath(context, ActorModelPath(slot)));
    const int size = context.small ? 64 : 256;
    Canvas canvas(size, size);
    PaintTorso(canvas, outfit, size);
    PaintLimbs(canvas, outfit, size);
    PaintHead(canvas, outfit, size);
    AddGrain(canvas, HashName(name));
    WritePng(context, "models/actors/" + name + ".png", canvas.ToImage(3));
}

void WritePeople(const Context& context) {
    // Each call builds its own mesh and canvas, only reads the shared tables and writes files
    // named after its slot, so the calls need no lock between them. Actor names must stay unique
    // for that to hold.
    ParallelFor(kPeopleSources, [&](int slot) { WritePerson(context, slot); });
}

}  // namespace

DATAGEN_STAGE(people, WritePeople);

}  // namespace datagen
