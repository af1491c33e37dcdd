// The eight helicopters, models/vehicles/vehicle00 .. vehicle07: each its own
// design built from one parametric kit (a lofted pod, a tail boom or a rear
// pylon, fins, skids or wheels, rotor heads with blades), its liveries and
// normal maps, the add-on models the vehicle loader names, its definition
// ("vehicle.ini"), its flight tuning ("vehicle_phy.ini") and the flat hangar
// preview "gfx/menu/heli<n>.png" rendered from the model itself.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "mesh.h"
#include "models_vehicles.h"

namespace datagen {
namespace {

constexpr float kPi = 3.14159265358979f;

enum class Gear { skids, wheels };
enum class Rotors { tail, tandem, coaxial };
enum class Pattern { plain, stripe, checks, cheat, band };

struct Paint {
    Vec3 base, second, accent;
    Pattern pattern;
};

struct Design {
    const char* name;      // at most 23 characters
    int engineClass;       // 0 light, 1 medium, 2 heavy
    float length;          // nose to tail, metres
    float width, height;   // of the cabin
    float podShare;        // share of the length taken by the pod
    Gear gear;
    Rotors rotors;
    int blades;
    float rotorRadius;
    float tailRotorRadius;  // tail rotor types
    float mass;             // kg
    float enginePower;      // the flight model's engine power target (1 lifts twice the hull's weight)
    Paint livery, second;
    // Hangar data: knots, kilometres, feet.
    float speed, range, ceiling;
    float bubble;  // 0 a closed cabin, 1 a bubble canopy
};

// The eight designs, in type order; their lengths follow the hangar's preview
// scales (1.0, 0.96, 0.46, 0.26, 0.5, 0.56, 0.58, 0.5), so every preview shows
// about the same size.
const Design kDesigns[8] = {
    {"Kestrel K2 Trainer", 0, 8.6f, 1.45f, 1.5f, 0.42f, Gear::skids, Rotors::tail, 2, 4.1f, 0.62f, 650, 1.3f,
     {{0.95f, 0.78f, 0.1f}, {0.1f, 0.1f, 0.12f}, {0.9f, 0.9f, 0.9f}, Pattern::stripe},
     {{0.93f, 0.93f, 0.93f}, {0.8f, 0.12f, 0.1f}, {0.2f, 0.2f, 0.22f}, Pattern::stripe},
     110, 400, 14000, 1},
    {"Falcon F4 Police", 0, 9.0f, 1.7f, 1.6f, 0.48f, Gear::skids, Rotors::tail, 3, 5.0f, 0.78f, 1450, 1.2f,
     {{0.95f, 0.95f, 0.97f}, {0.08f, 0.2f, 0.62f}, {0.98f, 0.85f, 0.1f}, Pattern::checks},
     {{0.82f, 0.1f, 0.08f}, {0.95f, 0.95f, 0.95f}, {0.1f, 0.1f, 0.1f}, Pattern::stripe},
     135, 620, 16000, 0},
    {"Albatross AS9 Rescue", 2, 19.0f, 2.9f, 2.6f, 0.6f, Gear::wheels, Rotors::tail, 5, 9.4f, 1.6f, 7600, 1.0f,
     {{0.88f, 0.1f, 0.08f}, {0.96f, 0.96f, 0.96f}, {0.1f, 0.1f, 0.12f}, Pattern::band},
     {{0.35f, 0.39f, 0.44f}, {0.9f, 0.9f, 0.9f}, {0.95f, 0.6f, 0.1f}, Pattern::band},
     140, 900, 12000, 0},
    {"Titan T2 Heavy Lift", 2, 33.0f, 3.6f, 3.4f, 0.97f, Gear::wheels, Rotors::tandem, 3, 9.2f, 0, 13500, 0.9f,
     {{0.36f, 0.4f, 0.27f}, {0.2f, 0.22f, 0.16f}, {0.1f, 0.1f, 0.1f}, Pattern::plain},
     {{0.55f, 0.57f, 0.6f}, {0.95f, 0.95f, 0.95f}, {0.9f, 0.5f, 0.1f}, Pattern::stripe},
     155, 740, 18000, 0},
    {"Heron H5 Firefighter", 1, 18.5f, 2.5f, 2.3f, 0.57f, Gear::wheels, Rotors::tail, 4, 7.8f, 1.4f, 4300, 1.05f,
     {{0.85f, 0.1f, 0.06f}, {0.98f, 0.8f, 0.08f}, {0.1f, 0.1f, 0.1f}, Pattern::cheat},
     {{0.96f, 0.96f, 0.96f}, {0.85f, 0.1f, 0.06f}, {0.1f, 0.1f, 0.1f}, Pattern::cheat},
     145, 580, 15000, 0},
    {"Swift S6 Air Ambulance", 1, 16.5f, 2.1f, 1.95f, 0.55f, Gear::skids, Rotors::tail, 4, 6.6f, 1.0f, 3100, 1.1f,
     {{0.96f, 0.96f, 0.94f}, {0.75f, 0.9f, 0.1f}, {0.85f, 0.1f, 0.1f}, Pattern::checks},
     {{0.85f, 0.12f, 0.1f}, {0.96f, 0.96f, 0.96f}, {0.1f, 0.1f, 0.1f}, Pattern::band},
     150, 680, 17000, 0},
    {"Orca K7 Coaxial", 1, 14.0f, 2.4f, 2.3f, 0.68f, Gear::wheels, Rotors::coaxial, 3, 7.4f, 0, 5600, 1.0f,
     {{0.96f, 0.45f, 0.08f}, {0.96f, 0.96f, 0.96f}, {0.1f, 0.1f, 0.12f}, Pattern::band},
     {{0.12f, 0.25f, 0.5f}, {0.96f, 0.96f, 0.96f}, {0.95f, 0.75f, 0.1f}, Pattern::band},
     140, 800, 16500, 0},
    {"Sentinel U8 Utility", 1, 18.0f, 2.4f, 2.0f, 0.52f, Gear::wheels, Rotors::tail, 4, 8.1f, 1.4f, 5000, 1.05f,
     {{0.1f, 0.14f, 0.25f}, {0.95f, 0.78f, 0.12f}, {0.9f, 0.9f, 0.9f}, Pattern::stripe},
     {{0.3f, 0.34f, 0.24f}, {0.15f, 0.16f, 0.12f}, {0.9f, 0.9f, 0.9f}, Pattern::plain},
     160, 590, 19000, 0},
};

// ---- the texture atlas -----------------------------------------------------------
// One livery texture for the whole hull; every part maps into its own rectangle.
const UvRect kPodUv{0, 0, 1, 0.5f};
const UvRect kBoomUv{0, 0.5f, 1, 0.625f};
const UvRect kPaintUv{0, 0.625f, 0.5f, 0.75f};    // fins and panels in the base colour
const UvRect kEngineUv{0.5f, 0.625f, 1, 0.75f};   // engine cowlings
const UvRect kMetalUv{0, 0.75f, 0.25f, 0.875f};   // struts, skids, mast
const UvRect kDarkUv{0.25f, 0.75f, 0.5f, 0.875f}; // tyres, rotor heads
const UvRect kBladeUv{0.5f, 0.75f, 1, 0.875f};    // blades, tip at u 1
const UvRect kGlassUv{0, 0.875f, 0.25f, 1};
const UvRect kLightUv{0.25f, 0.875f, 0.5f, 1};

// Derived sizes of a design, in model space: x left, y up, z forward (the nose),
// origin at the centre of mass between the rotor mast and the cabin's middle.
struct Layout {
    float podFront, podRear;  // z of the nose and of the pod's end
    float tailEnd;            // z of the tail's end
    float cabinBottom, cabinTop;
    float ground;             // y of the ground contact
    float boomY, boomRadius;
    Vec3 rotor1, rotor2;      // hub positions (rotor2: the tail or second rotor)
    float tailRotorX;         // side offset of a tail rotor from its pivot
    float doorZ;
};

Layout LayoutOf(const Design& d) {
    Layout l;
    const float pod = d.length * d.podShare;
    l.podFront = pod * 0.55f;
    l.podRear = l.podFront - pod;
    l.tailEnd = l.podFront - d.length;
    l.cabinBottom = -d.height * 0.5f;
    l.cabinTop = d.height * 0.5f;
    const float gearHeight = d.gear == Gear::skids ? 0.45f + 0.08f * d.height : 0.55f + 0.1f * d.height;
    l.ground = l.cabinBottom - gearHeight;
    l.boomY = l.cabinTop - d.height * 0.28f;
    l.boomRadius = d.height * 0.16f;
    const float mast = 0.25f + 0.12f * d.height;
    l.rotor1 = {0, l.cabinTop + mast + 0.25f * d.height, 0};
    l.tailRotorX = 0;
    l.doorZ = l.podFront * 0.25f;
    switch (d.rotors) {
    case Rotors::tail:
        l.rotor2 = {0, l.boomY + d.tailRotorRadius * 0.7f, l.tailEnd + d.tailRotorRadius * 0.9f};
        l.tailRotorX = 0.12f + d.width * 0.06f;
        break;
    case Rotors::tandem:
        // Front rotor over the cockpit, the rear one on a tall pylon; the discs
        // overlap in plan at different heights, so the blades never meet.
        l.rotor1 = {0, l.cabinTop + 0.9f, l.podFront - d.rotorRadius * 0.95f};
        l.rotor2 = {0, l.cabinTop + 2.7f, l.podRear + d.rotorRadius * 0.95f};
        l.doorZ = l.podFront * 0.45f;
        break;
    case Rotors::coaxial:
        l.rotor2 = l.rotor1;
        l.rotor1.y += 1.3f;
        break;
    }
    return l;
}

// ---- the hull ----------------------------------------------------------------------

void AddPod(Mesh& m, int group, const Design& d, const Layout& l) {
    const float w = d.width * 0.5f, h = d.height * 0.5f;
    const float len = l.podFront - l.podRear;
    auto at = [&](float share) { return l.podRear + len * share; };
    std::vector<Section> s;
    const float rearY = l.boomY;
    if (d.rotors == Rotors::tandem) {
        // A long box-like cargo body with a raised rear pylon, nose rounded.
        s = {{at(0.0f), 0, 0.1f, w * 0.75f, h * 0.85f, h * 0.6f, 3.5f},
             {at(0.06f), 0, 0.05f, w * 0.97f, h * 1.05f, h * 0.95f, 4},
             {at(0.5f), 0, 0, w, h, h, 4.5f},
             {at(0.86f), 0, 0, w, h, h, 4},
             {at(0.94f), 0, -0.05f * h, w * 0.9f, h * 0.8f, h * 0.95f, 3},
             {at(1.0f), 0, -0.25f * h, w * 0.45f, h * 0.4f, h * 0.55f, 2.5f}};
    } else {
        s = {{at(0.0f), 0, rearY, l.boomRadius * 1.3f, l.boomRadius * 1.2f, l.boomRadius * 1.3f, 2.2f},
             {at(0.18f), 0, 0.25f * h, w * 0.72f, h * 0.7f, h * 0.8f, 2.6f},
             {at(0.4f), 0, 0.02f * h, w * 0.97f, h * 0.98f, h, 3.2f},
             {at(0.62f), 0, 0, w, h, h, 3.2f},
             {at(0.8f), 0, -0.04f * h, w * 0.92f, h * (0.86f + 0.1f * d.bubble), h * 0.95f, 2.8f},
             {at(0.93f), 0, -0.2f * h, w * 0.7f, h * (0.55f + 0.3f * d.bubble), h * 0.78f, 2.3f},
             {at(1.0f), 0, -0.36f * h, w * 0.2f, h * 0.2f, h * 0.3f, 2}};
    }
    AddLoft(m, group, s, 24, kPodUv);
}

void AddTail(Mesh& m, int boomGroup, int finGroup, const Design& d, const Layout& l) {
    if (d.rotors == Rotors::tandem) {
        // The rear rotor pylon rising from the cargo body's end.
        const float z0 = l.podRear + 0.4f, z1 = l.rotor2.z + 1.4f;
        std::vector<std::pair<float, float>> pylon = {{l.cabinTop - 0.2f, z0},       {l.cabinTop - 0.2f, z1 + 1.2f},
                                                      {l.rotor2.y - 0.4f, z1},       {l.rotor2.y - 0.2f, l.rotor2.z},
                                                      {l.rotor2.y - 0.5f, z0 + 0.3f}};
        AddExtrusion(m, finGroup, pylon, -d.width * 0.28f, d.width * 0.28f, kPaintUv);
        return;
    }
    // The boom: a tapering tube from inside the pod to the tail.
    const float z0 = l.podRear + 0.3f, z1 = l.tailEnd + 0.2f;
    std::vector<Section> boom = {{z1, 0, l.boomY + 0.05f, l.boomRadius * 0.55f, l.boomRadius * 0.55f,
                                  l.boomRadius * 0.55f, 2},
                                 {z0, 0, l.boomY, l.boomRadius, l.boomRadius, l.boomRadius, 2}};
    if (d.rotors == Rotors::coaxial)  // a short, stout tail
        for (Section& s : boom)
            s.w *= 1.5f, s.h_top *= 1.4f, s.h_bottom *= 1.4f;
    AddLoft(m, boomGroup, boom, 12, kBoomUv);

    const float fin = d.rotors == Rotors::coaxial ? d.height * 0.7f : d.tailRotorRadius * 1.5f + 0.3f;
    const float thick = 0.04f + 0.02f * d.height;
    const float zt = l.tailEnd;
    if (d.rotors == Rotors::coaxial) {
        // Twin end-plate fins on a wide stabiliser.
        const float span = d.width * 1.1f;
        AddBox(m, finGroup, {-span, l.boomY - 0.05f, zt + 0.2f}, {span, l.boomY + 0.08f, zt + 1.4f}, kPaintUv);
        for (float side : {-1.0f, 1.0f}) {
            std::vector<std::pair<float, float>> plate = {{l.boomY - fin * 0.4f, zt + 0.1f},
                                                          {l.boomY - fin * 0.4f, zt + 1.5f},
                                                          {l.boomY + fin * 0.6f, zt + 1.2f},
                                                          {l.boomY + fin * 0.6f, zt + 0.2f}};
            AddExtrusion(m, finGroup, plate, side * span - thick, side * span + thick, kPaintUv);
        }
        return;
    }
    // A swept fin over the boom's end and a horizontal stabiliser.
    std::vector<std::pair<float, float>> outline = {{l.boomY - 0.1f, zt + 0.1f},
                                                    {l.boomY, zt + fin * 0.9f + 0.4f},
                                                    {l.boomY + fin, zt + fin * 0.25f},
                                                    {l.boomY + fin, zt - 0.05f}};
    AddExtrusion(m, finGroup, outline, -thick, thick, kPaintUv);
    std::vector<std::pair<float, float>> ventral = {{l.boomY, zt + 0.2f},
                                                    {l.boomY - fin * 0.35f, zt + 0.05f},
                                                    {l.boomY - fin * 0.3f, zt + 0.4f},
                                                    {l.boomY, zt + fin * 0.6f}};
    AddExtrusion(m, finGroup, ventral, -thick * 0.8f, thick * 0.8f, kPaintUv);
    const float span = d.width * 0.55f + 0.3f;
    const float stabZ = zt + fin * 0.9f + 0.6f;
    AddBox(m, finGroup, {-span, l.boomY - 0.03f, stabZ - 0.35f - 0.05f * d.length}, {span, l.boomY + 0.05f, stabZ},
           kPaintUv);
}

void AddEngine(Mesh& m, int group, const Design& d, const Layout& l) {
    if (d.bubble > 0.5f) {
        // A trainer's open engine deck: a small boxy engine behind the cabin.
        AddBox(m, group, {-d.width * 0.25f, l.boomY - 0.3f, l.podRear + 0.2f},
               {d.width * 0.25f, l.cabinTop - 0.05f, l.podRear + d.length * 0.12f}, kEngineUv);
        return;
    }
    auto cowling = [&](float zFront, float zRear, float x, float w) {
        std::vector<Section> s = {{zRear, x, l.cabinTop + 0.05f, w * 0.55f, d.height * 0.12f, 0.05f, 2.2f},
                                  {zRear + 0.3f * (zFront - zRear), x, l.cabinTop + 0.05f, w, d.height * 0.22f, 0.05f,
                                   3},
                                  {zFront, x, l.cabinTop + 0.02f, w * 0.7f, d.height * 0.14f, 0.02f, 2.5f}};
        AddLoft(m, group, s, 12, kEngineUv);
    };
    if (d.rotors == Rotors::tandem) {
        for (float side : {-1.0f, 1.0f})  // engine pods on both sides of the pylon
            cowling(l.rotor2.z + 2.2f, l.podRear + 1.0f, side * (d.width * 0.42f), d.width * 0.16f);
        return;
    }
    const float front = l.rotor1.z + d.length * 0.1f, rear = l.rotor1.z - d.length * 0.14f;
    if (d.engineClass == 0) {
        cowling(front, rear, 0, d.width * 0.3f);
    } else {
        for (float side : {-1.0f, 1.0f})  // twin engines
            cowling(front, rear, side * d.width * 0.17f, d.width * 0.17f);
    }
}

void AddMast(Mesh& m, int metalGroup, const Design& d, const Layout& l) {
    const float r = 0.07f + 0.03f * d.height;
    AddCylinder(m, metalGroup, {0, l.cabinTop - 0.1f, l.rotor1.z}, {0, l.rotor1.y - 0.15f, l.rotor1.z}, r, r * 0.8f, 10,
                kMetalUv);
    if (d.rotors == Rotors::tandem)
        AddCylinder(m, metalGroup, {0, l.rotor2.y - 1.0f, l.rotor2.z}, {0, l.rotor2.y - 0.15f, l.rotor2.z}, r, r * 0.8f,
                    10, kMetalUv);
}

void AddSkids(Mesh& m, int group, const Design& d, const Layout& l) {
    const float x = d.width * 0.55f + 0.1f, r = 0.04f + 0.015f * d.height;
    const float front = l.podFront * 0.62f, rear = l.podRear * 0.45f + l.podFront * 0.05f;
    for (float side : {-1.0f, 1.0f}) {
        const float sx = side * x;
        AddCylinder(m, group, {sx, l.ground + r, rear}, {sx, l.ground + r, front}, r, r, 8, kMetalUv);
        AddCylinder(m, group, {sx, l.ground + r, front}, {sx, l.ground + r + 0.3f, front + 0.35f}, r, r * 0.9f, 8,
                    kMetalUv);
        for (float z : {front - 0.35f, rear + 0.35f})  // cross tubes, bowed into the cabin's belly
            AddCylinder(m, group, {sx, l.ground + r, z}, {side * d.width * 0.3f, l.cabinBottom + 0.15f, z}, r * 0.9f,
                        r * 0.9f, 8, kMetalUv);
    }
}

void AddWheel(Mesh& m, int tyreGroup, int strutGroup, Vec3 hub, float radius, float strutTop) {
    const float half = radius * 0.45f;
    AddCylinder(m, tyreGroup, {hub.x - half, hub.y, hub.z}, {hub.x + half, hub.y, hub.z}, radius, radius, 12, kDarkUv);
    AddCylinder(m, strutGroup, {hub.x, hub.y, hub.z}, {hub.x * 0.8f, strutTop, hub.z}, radius * 0.22f, radius * 0.18f, 8,
                kMetalUv);
}

bool Named(const Design& d, const std::string& prefix) { return std::string(d.name).rfind(prefix, 0) == 0; }

// The utility type sits on a tail wheel with its main wheels forward.
bool HasTailWheel(const Design& d) { return Named(d, "Sentinel"); }

void AddWheels(Mesh& m, int tyreGroup, int strutGroup, const Design& d, const Layout& l) {
    const float r = 0.22f + 0.06f * d.height;
    const float hubY = l.ground + r;
    const float mainZ = d.rotors == Rotors::tandem ? l.podRear + d.length * 0.2f
                        : HasTailWheel(d)            ? l.podFront * 0.35f
                                                     : l.podRear * 0.2f;
    const float x = d.width * 0.5f + 0.15f;
    if (d.rotors != Rotors::tandem && d.engineClass == 2) {
        // Sponsons carry the main wheels of the big rescue type.
        for (float side : {-1.0f, 1.0f}) {
            std::vector<Section> s = {{mainZ - 1.4f, side * (d.width * 0.5f + 0.3f), l.cabinBottom + 0.3f, 0.2f, 0.1f,
                                       0.1f, 2},
                                      {mainZ - 0.6f, side * (d.width * 0.5f + 0.5f), l.cabinBottom + 0.3f, 0.55f, 0.2f,
                                       0.25f, 3},
                                      {mainZ + 1.3f, side * (d.width * 0.5f + 0.3f), l.cabinBottom + 0.35f, 0.3f, 0.12f,
                                       0.15f, 2.5f}};
            AddLoft(m, strutGroup, s, 12, kPaintUv);
        }
    }
    for (float side : {-1.0f, 1.0f})
        AddWheel(m, tyreGroup, strutGroup, {side * x, hubY, mainZ}, r, l.cabinBottom + 0.1f);
    if (d.rotors == Rotors::tandem) {
        for (float side : {-1.0f, 1.0f})
            AddWheel(m, tyreGroup, strutGroup, {side * x, hubY, l.podFront - d.length * 0.18f}, r,
                     l.cabinBottom + 0.1f);
    } else if (HasTailWheel(d)) {
        // A tail wheel under the boom.
        AddWheel(m, tyreGroup, strutGroup, {0, l.ground + r * 0.7f, l.tailEnd + d.length * 0.12f}, r * 0.7f,
                 l.boomY - l.boomRadius * 0.5f);
    } else {
        AddWheel(m, tyreGroup, strutGroup, {0, hubY, l.podFront - d.length * 0.08f}, r * 0.85f, l.cabinBottom + 0.1f);
    }
}

// The helicopter's working points: doors, hoist, cargo hook, searchlight and
// its lights. Every one is a root joint: the game takes a joint's position
// from its parent, and these hang on the hull itself.
void AddHullJoints(Mesh& m, const Design& d, const Layout& l) {
    const float side = d.width * 0.5f;
    const float reach = 2.0f + 0.2f * d.width;
    char text[32];
    snprintf(text, sizeof(text), "%.1f", reach);
    m.AddJoint("#door0", "", {side + 0.2f, l.ground + 1.0f, l.doorZ}, text);
    m.AddJoint("#door1", "", {-side - 0.2f, l.ground + 1.0f, l.doorZ}, text);
    m.AddJoint("hoist", "", {side + 0.9f, l.cabinTop - 0.1f, l.doorZ}, "#rope");
    m.AddJoint("hook", "", {0, l.cabinBottom - 0.25f, 0}, "#stuff_rope");
    m.AddJoint("searchlight", "", {0, l.cabinBottom - 0.1f, l.podFront * 0.8f}, "#reflector0");
    m.AddJoint("beacon_top", "", {0, l.cabinTop + 0.35f, (l.rotor1.z + l.podRear) * 0.5f}, "#flare_group0_num0");
    m.AddJoint("beacon_belly", "", {0, l.cabinBottom - 0.05f, l.podRear * 0.3f}, "#flare_group0_num1");
    m.AddJoint("nav_left", "", {side + 0.05f, l.cabinBottom + 0.2f, l.podFront * 0.55f}, "#flare_group4_num0");
    m.AddJoint("nav_right", "", {-side - 0.05f, l.cabinBottom + 0.2f, l.podFront * 0.55f}, "#flare_group1_num0");
    m.AddJoint("tail_light", "", {0, l.boomY, l.tailEnd - 0.05f}, "#flare_group5_num0");
}

Mesh BuildHull(const Design& d, const Layout& l) {
    Mesh m;
    const int paint = m.AddMaterial("livery", "material0.png");
    m.materials[paint].specular = 0.45f;
    m.materials[paint].shininess = 40;
    // One group per convex part: the hull's collision shape is one convex hull per group.
    AddPod(m, m.AddGroup("cabin", paint), d, l);
    AddTail(m, m.AddGroup("boom", paint), m.AddGroup("fin", paint), d, l);
    AddEngine(m, m.AddGroup("engine", paint), d, l);
    AddMast(m, m.AddGroup("mast", paint), d, l);
    if (d.gear == Gear::skids) {
        AddSkids(m, m.AddGroup("skids", paint), d, l);
    } else {
        const int tyres = m.AddGroup("wheels", paint);
        AddWheels(m, tyres, tyres, d, l);
    }
    if (Named(d, "Heron")) {
        // The firefighter's belly water tank with its snorkel.
        const int tank = m.AddGroup("tank", paint);
        AddBox(m, tank, {-d.width * 0.36f, l.cabinBottom - 0.35f, l.podRear * 0.35f},
               {d.width * 0.36f, l.cabinBottom + 0.1f, l.podFront * 0.45f}, kEngineUv);
        AddCylinder(m, tank, {0, l.cabinBottom - 0.3f, 0}, {0.1f, l.ground + 0.15f, -0.4f}, 0.1f, 0.1f, 8, kDarkUv);
    }
    // The searchlight under the nose and the hoist housing over the door.
    const Vec3 lamp = {0, l.cabinBottom - 0.05f, l.podFront * 0.8f};
    AddCylinder(m, m.AddGroup("searchlight", paint), lamp + Vec3(0, 0.12f, 0), lamp + Vec3(0, -0.12f, 0.08f), 0.14f,
                0.16f, 10, kLightUv);
    AddBox(m, m.AddGroup("hoist", paint), {d.width * 0.5f - 0.05f, l.cabinTop - 0.25f, l.doorZ - 0.25f},
           {d.width * 0.5f + 0.35f, l.cabinTop + 0.05f, l.doorZ + 0.25f}, kMetalUv);
    AddHullJoints(m, d, l);
    return m;
}

// ---- rotors ------------------------------------------------------------------------

// A rotor head with its blades about the origin, spinning about y (or about x
// for a tail rotor: `tail` turns the disc into the y-z plane, offset by `x`).
Mesh BuildRotor(int blades, float radius, bool tail, float x, bool fast) {
    Mesh m;
    const int material = m.AddMaterial("rotor", "material0.png");
    const int group = m.AddGroup("rotor", material);
    const float chord = std::max(0.12f, radius * 0.065f), thick = chord * 0.12f;
    AddCylinder(m, group, {0, -0.12f, 0}, {0, 0.14f, 0}, radius * 0.07f + 0.05f, radius * 0.05f + 0.04f, 10, kDarkUv);
    // The rotor stands at this turn until the engine first spins it. The pilot
    // starts beside the hull (along x) and the outside cameras behind it
    // (along z), so a pair of blades along either axis showed them its tips
    // alone: two main blades rest across the hull at 45 degrees.
    const float rest = blades == 2 && !tail ? kPi / 4 : 0;
    for (int b = 0; b < blades; ++b) {
        const size_t first = m.vertices.size();
        // A blade along +x: root grip, then the blade with a slight taper.
        AddBox(m, group, {radius * 0.05f, -thick, -chord * 0.35f}, {radius * 0.2f, thick * 1.4f, chord * 0.35f}, kDarkUv);
        const float length = fast ? radius * 0.45f : radius;
        Vec3 corners[8];
        for (int i = 0; i < 8; ++i) {
            const bool out = i & 1;
            const float c = out ? chord * 0.85f : chord;
            corners[i] = {out ? length : radius * 0.18f, i & 2 ? thick : -thick, i & 4 ? c * 0.5f : -c * 0.5f};
        }
        AddHexahedron(m, group, corners, kBladeUv);
        TransformFrom(m, first, rest + 2 * kPi * static_cast<float>(b) / static_cast<float>(blades), 0, {});
    }
    if (tail) {
        // The disc stands upright, spinning about x: swap y into x.
        for (Mesh::Vertex& v : m.vertices)
            v.position = {v.position.y + x, v.position.x, v.position.z};
        for (Mesh::Triangle& t : m.triangles)
            std::swap(t.index[1], t.index[2]);
    }
    return m;
}

// The translucent disc drawn over a rotor at speed.
Mesh BuildRotorDisc(float radius, bool tail, float x) {
    Mesh m;
    const int material = m.AddMaterial("blur", "rotorblur.png");
    // The picture carries its own alpha. No "#mask": a masked material takes
    // its alpha from a separate alpha map, and without one it gets no texture.
    m.materials[material].transparency = 0.99f;
    const int group = m.AddGroup("disc", material, "#cf");
    const int slices = 32;
    const uint16_t centre = m.AddVertex({0, 0, 0}, 0.5f, 0.5f);
    for (int i = 0; i < slices; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / slices;
        m.AddVertex({radius * std::cos(a), 0, radius * std::sin(a)}, 0.5f + 0.5f * std::cos(a),
                    0.5f + 0.5f * std::sin(a));
    }
    for (int i = 0; i < slices; ++i) {
        const uint16_t p = static_cast<uint16_t>(1 + i), q = static_cast<uint16_t>(1 + (i + 1) % slices);
        m.AddTriangle(group, centre, q, p);  // facing up
        m.AddTriangle(group, centre, p, q);  // and down
    }
    if (tail)
        for (Mesh::Vertex& v : m.vertices)
            v.position = {v.position.y + x, v.position.x, v.position.z};
    return m;
}

// ---- cockpit, pilot and rope gear ----------------------------------------------------

// A seated pilot: the seat's cushion over the cabin floor and his eyes over
// the cushion. The dashboard stands no higher than half a metre under his
// eyes, however tall the cabin, so that he looks out over it.
constexpr float kSeatHeight = 0.45f, kEyeOverSeat = 0.75f;
constexpr float kDashboardHeight = kSeatHeight + kEyeOverSeat - 0.5f;

// Interior: group 0 the cabin (floor, seats, dashboard), group 1 the instrument screen.
Mesh BuildCockpit(const Design& d, const Layout& l) {
    Mesh m;
    const int inner = m.AddMaterial("interior", "interior.png");
    const int screen = m.AddMaterial("screen", "interior.png");
    const int cabin = m.AddGroup("interior", inner);
    const int glass = m.AddGroup("screen", screen);
    const float w = d.width * 0.42f, floorY = l.cabinBottom + 0.12f;
    const float front = l.podFront - (l.podFront - l.podRear) * (d.rotors == Rotors::tandem ? 0.06f : 0.14f);
    AddBox(m, cabin, {-w, floorY - 0.05f, l.podRear * 0.3f}, {w, floorY, front}, {0, 0.5f, 0.5f, 1});
    const float dashZ = front - 0.25f, dashY = floorY + std::min(d.height * 0.42f, kDashboardHeight);
    AddBox(m, cabin, {-w, floorY, dashZ - 0.12f}, {w, dashY, dashZ + 0.2f}, {0.5f, 0.5f, 1, 1});
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * w * 0.5f, seatZ = dashZ - 1.0f;
        AddBox(m, cabin, {x - 0.25f, floorY, seatZ - 0.25f}, {x + 0.25f, floorY + kSeatHeight, seatZ + 0.25f},
               {0, 0, 0.5f, 0.5f});
        AddBox(m, cabin, {x - 0.25f, floorY + kSeatHeight, seatZ - 0.3f}, {x + 0.25f, floorY + 1.15f, seatZ - 0.2f},
               {0, 0, 0.5f, 0.5f});
    }
    // The instrument screen, tilted toward the pilots.
    const uint16_t a = m.AddVertex({w * 0.9f, dashY + 0.01f, dashZ - 0.1f}, 0, 1);
    const uint16_t b = m.AddVertex({-w * 0.9f, dashY + 0.01f, dashZ - 0.1f}, 1, 1);
    const uint16_t c = m.AddVertex({-w * 0.9f, dashY + 0.12f, dashZ + 0.12f}, 1, 0);
    const uint16_t e = m.AddVertex({w * 0.9f, dashY + 0.12f, dashZ + 0.12f}, 0, 0);
    m.AddQuad(glass, a, b, c, e);
    return m;
}

// Where the pilot sits (the right-hand seat) and where his eyes are.
Vec3 PilotSeat(const Design& d, const Layout& l) {
    const float w = d.width * 0.42f;
    const float front = l.podFront - (l.podFront - l.podRear) * (d.rotors == Rotors::tandem ? 0.06f : 0.14f);
    return {-w * 0.5f, l.cabinBottom + 0.12f + kSeatHeight, front - 0.25f - 1.0f};
}

Mesh BuildPilot(const Design& d, const Layout& l) {
    Mesh m;
    const int material = m.AddMaterial("pilot", "pilot.png");
    const int group = m.AddGroup("pilot", material);
    const Vec3 seat = PilotSeat(d, l);
    const UvRect suit{0, 0, 0.5f, 1}, helmet{0.5f, 0, 1, 0.5f}, skin{0.5f, 0.5f, 1, 1};
    AddEllipsoid(m, group, seat + Vec3(0, 0.35f, 0), {0.2f, 0.32f, 0.14f}, 10, 6, suit);           // torso
    AddEllipsoid(m, group, seat + Vec3(0, 0.78f, 0.02f), {0.12f, 0.14f, 0.13f}, 10, 6, helmet);     // helmet
    AddBox(m, group, seat + Vec3(-0.08f, 0.7f, 0.1f), seat + Vec3(0.08f, 0.78f, 0.15f), skin);      // visor
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 hip = seat + Vec3(side * 0.1f, 0.05f, 0.05f);
        AddCylinder(m, group, hip, hip + Vec3(0, 0.02f, 0.45f), 0.08f, 0.07f, 8, suit);              // thigh
        AddCylinder(m, group, hip + Vec3(0, 0.02f, 0.45f), hip + Vec3(0, -0.4f, 0.55f), 0.065f, 0.06f, 8, suit);
        const Vec3 shoulder = seat + Vec3(side * 0.22f, 0.55f, 0);
        AddCylinder(m, group, shoulder, shoulder + Vec3(side * 0.03f, -0.28f, 0.15f), 0.06f, 0.05f, 8, suit);
        AddCylinder(m, group, shoulder + Vec3(side * 0.03f, -0.28f, 0.15f), seat + Vec3(side * 0.1f, 0.2f, 0.45f),
                    0.05f, 0.045f, 8, suit);
    }
    return m;
}

// The hoist arm and winch over the door, shown while the rescue rope hangs.
Mesh BuildRopeGear(const Design& d, const Layout& l, const Vec3& hoist) {
    Mesh m;
    const int material = m.AddMaterial("gear", "material0.png");
    const int group = m.AddGroup("hoist", material);
    const float side = d.width * 0.5f;
    AddCylinder(m, group, {side, l.cabinTop - 0.1f, l.doorZ}, hoist + Vec3(0, 0.05f, 0), 0.05f, 0.05f, 8, kMetalUv);
    AddCylinder(m, group, hoist + Vec3(-0.1f, 0, 0), hoist + Vec3(0.1f, 0, 0), 0.12f, 0.12f, 10, kDarkUv);
    return m;
}

// ---- textures --------------------------------------------------------------------

float Clamp01(float x) { return std::min(1.0f, std::max(0.0f, x)); }

Vec3 Mix(Vec3 a, Vec3 b, float t) { return a * (1 - t) + b * t; }

// The pod's paint at (u along the pod, 0 rear .. 1 nose; v round it): the
// livery's pattern, windows and doors; `height` is the side height (-1 belly
// .. 1 roof) the loft's v stands for.
Vec3 PodColour(const Design& d, const Paint& p, float u, float v, float& relief) {
    const float height = -std::cos(2 * kPi * v);
    const bool leftSide = v < 0.5f;
    Vec3 c = p.base;
    switch (p.pattern) {
    case Pattern::plain:
        break;
    case Pattern::stripe:
        if (std::fabs(height + 0.15f) < 0.12f)
            c = p.second;
        if (std::fabs(height + 0.33f) < 0.03f)
            c = p.accent;
        break;
    case Pattern::checks: {
        // Two rows of squares along the lower side.
        if (height < 0.05f && height > -0.6f) {
            const int col = static_cast<int>(u * 18), row = height > -0.27f ? 1 : 0;
            if ((col + row) % 2 == 0)
                c = p.second;
        }
        if (std::fabs(height - 0.12f) < 0.04f)
            c = p.accent;
        break;
    }
    case Pattern::cheat:
        if (height < -0.1f)
            c = p.second;
        if (std::fabs(height + 0.1f) < 0.05f)
            c = p.accent;
        break;
    case Pattern::band:
        if (u > 0.25f && u < 0.42f)
            c = p.second;
        if (height < -0.55f)
            c = p.second;
        break;
    }
    relief = 0;
    const Vec3 glass{0.12f, 0.18f, 0.24f};
    // Windscreen and cockpit windows toward the nose, cabin windows along the side.
    const float nose = d.rotors == Rotors::tandem ? 0.9f : 0.78f - 0.2f * d.bubble;
    if (u > nose && u < 0.985f && height > -0.1f - 0.5f * d.bubble)
        c = Mix(glass, Vec3(0.5f, 0.6f, 0.7f), Clamp01((height - 0.2f) * 0.6f));
    const float sideDist = std::fabs(height);
    if (d.bubble < 0.5f && sideDist < 0.45f && height > -0.05f) {
        const float span = d.rotors == Rotors::tandem ? 0.8f : 0.45f;
        const int windows = d.rotors == Rotors::tandem ? 9 : 3;
        const float start = nose - span;
        const float cell = span / static_cast<float>(windows);
        const float local = (u - start) / cell;
        if (u > start && u < nose - 0.02f && local - std::floor(local) > 0.18f)
            c = glass;
    }
    // Door outline on the left side (the side of door 0 and the hoist).
    const float doorU = 0.5f;
    if (leftSide && std::fabs(u - doorU) < 0.09f && height < 0.35f && height > -0.7f &&
        (std::fabs(std::fabs(u - doorU) - 0.09f) < 0.004f || std::fabs(height + 0.7f) < 0.01f))
        relief = -1;
    // Panel lines round the pod.
    if (std::fabs(u * 12 - std::round(u * 12)) < 0.02f)
        relief = -0.6f;
    return c;
}

struct Livery {
    Image colour;
    std::vector<float> height;  // relief for the normal map
};

Livery PaintLivery(const Design& d, const Paint& p, int size) {
    Livery out{Image(size, size, 3), std::vector<float>(size_t(size) * size, 0.5f)};
    auto put = [&](int x, int y, Vec3 c, float relief) {
        uint8_t* px = out.colour.at(x, y);
        px[0] = static_cast<uint8_t>(255 * Clamp01(c.x));
        px[1] = static_cast<uint8_t>(255 * Clamp01(c.y));
        px[2] = static_cast<uint8_t>(255 * Clamp01(c.z));
        out.height[size_t(y) * size + x] = 0.5f + 0.5f * relief;
    };
    auto in = [](const UvRect& r, float u, float v, float& s, float& t) {
        if (u < r.u0 || u >= r.u1 || v < r.v0 || v >= r.v1)
            return false;
        s = (u - r.u0) / (r.u1 - r.u0);
        t = (v - r.v0) / (r.v1 - r.v0);
        return true;
    };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            float s, t, relief = 0;
            Vec3 c(0.5f, 0.5f, 0.5f);
            if (in(kPodUv, u, v, s, t)) {
                c = PodColour(d, p, s, t, relief);
            } else if (in(kBoomUv, u, v, s, t)) {
                const float height = -std::cos(2 * kPi * t);
                c = p.pattern == Pattern::band && s < 0.3f ? p.second : p.base;
                if (p.pattern == Pattern::stripe && std::fabs(height + 0.15f) < 0.15f)
                    c = p.second;
                if (std::fabs(s * 6 - std::round(s * 6)) < 0.02f)
                    relief = -0.6f;
            } else if (in(kPaintUv, u, v, s, t)) {
                c = t < 0.2f ? p.second : p.base;
                if (std::fabs(s * 8 - std::round(s * 8)) < 0.02f)
                    relief = -0.4f;
            } else if (in(kEngineUv, u, v, s, t)) {
                c = Mix(p.base, Vec3(0.55f, 0.56f, 0.58f), 0.35f);
                if (s < 0.15f)
                    c = Vec3(0.12f, 0.12f, 0.12f);  // exhaust
                if (std::fabs(s * 5 - std::round(s * 5)) < 0.03f || std::fabs(t - 0.5f) < 0.02f)
                    relief = -0.7f;
                if (std::fabs(t * 10 - std::round(t * 10)) < 0.15f && s > 0.6f && s < 0.9f)
                    relief = -1;  // intake louvres
            } else if (in(kMetalUv, u, v, s, t)) {
                c = Vec3(0.55f, 0.57f, 0.6f) * (0.9f + 0.1f * t);
            } else if (in(kDarkUv, u, v, s, t)) {
                c = Vec3(0.08f, 0.08f, 0.09f);
                relief = std::fabs(s * 10 - std::round(s * 10)) < 0.2f ? -0.5f : 0;
            } else if (in(kBladeUv, u, v, s, t)) {
                c = s > 0.94f ? Vec3(0.95f, 0.85f, 0.1f) : Vec3(0.16f, 0.16f, 0.17f);
            } else if (in(kGlassUv, u, v, s, t)) {
                c = Vec3(0.15f, 0.2f, 0.26f);
            } else if (in(kLightUv, u, v, s, t)) {
                c = Vec3(0.95f, 0.95f, 0.9f);
            }
            put(x, y, c, relief);
        }
    return out;
}

// Interior atlas: floor and seats (left column), dashboard (right), instrument glass.
Image PaintInterior(int size, Vec3 tint, std::vector<float>& height) {
    Image image(size, size, 3);
    height.assign(size_t(size) * size, 0.5f);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            Vec3 c;
            float h = 0.5f;
            if (u < 0.5f && v < 0.5f) {  // seat fabric with quilting
                c = tint * 0.6f + Vec3(0.08f, 0.08f, 0.08f);
                h = std::fabs(std::fmod(v * 16, 1.0f) - 0.5f) < 0.06f ? 0.2f : 0.6f;
            } else if (u < 0.5f) {  // floor plates
                c = Vec3(0.22f, 0.23f, 0.24f);
                h = (static_cast<int>(u * 40) + static_cast<int>(v * 40)) % 2 ? 0.55f : 0.45f;
            } else if (v < 0.5f) {  // instrument glass: dark with a glow
                c = Vec3(0.05f, 0.09f, 0.1f);
            } else {  // dashboard with round gauges
                c = Vec3(0.16f, 0.17f, 0.18f);
                const float gx = std::fmod(u * 8, 1.0f) - 0.5f, gy = std::fmod(v * 8, 1.0f) - 0.5f;
                if (gx * gx + gy * gy < 0.12f)
                    c = Vec3(0.04f, 0.05f, 0.05f), h = 0.3f;
            }
            uint8_t* px = image.at(x, y);
            px[0] = static_cast<uint8_t>(255 * Clamp01(c.x));
            px[1] = static_cast<uint8_t>(255 * Clamp01(c.y));
            px[2] = static_cast<uint8_t>(255 * Clamp01(c.z));
            height[size_t(y) * size + x] = h;
        }
    return image;
}

Image PaintPilot(int size, Vec3 suit) {
    Image image(size, size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            Vec3 c = suit;
            if (u >= 0.5f)
                c = v < 0.5f ? Vec3(0.92f, 0.92f, 0.9f) : Vec3(0.1f, 0.12f, 0.15f);  // helmet, visor
            else if (std::fabs(v - 0.45f) < 0.03f)
                c = Vec3(0.9f, 0.9f, 0.2f);  // reflective band
            uint8_t* px = image.at(x, y);
            px[0] = static_cast<uint8_t>(255 * c.x);
            px[1] = static_cast<uint8_t>(255 * c.y);
            px[2] = static_cast<uint8_t>(255 * c.z);
        }
    return image;
}

// The seated pilot's normal map, shared by every helicopter's pilot: the
// relief of PaintPilot's layout (creased suit cloth with the reflective band
// raised, the smooth helmet with the visor set into it).
Image PaintPilotNormals(int size) {
    const std::vector<float> cloth = TileableNoise(size, size, 8, 4, HashName("gfx/pilot_NRM.dds"));
    std::vector<float> height(size_t(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            const size_t i = size_t(y) * size + x;
            if (u >= 0.5f)
                height[i] = v < 0.5f ? 0.6f : 0.4f;  // helmet shell, visor sunk into it
            else
                height[i] = 0.3f * cloth[i] + (std::fabs(v - 0.45f) < 0.03f ? 0.4f : 0);
        }
    return NormalMapFromHeight(height, size, size, 4);
}

// The spinning blades as a blur: a faint dark veil with soft bands, a little
// denser where the tips pass, that thins to nothing just inside the disc's
// edge. Every texel is the veil's dark grey, the clear ones too, so that
// filtering never brings a pale fringe to the rim: a light rim showed as a
// pale ring round the disc, and from the cockpit, seen edge on, as a white
// band across the sky.
Image PaintRotorBlur(int size) {
    Image image(size, size, 4);
    const auto ramp = [](float from, float to, float x) { return Clamp01((x - from) / (to - from)); };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (x + 0.5f) / size - 0.5f, dy = (y + 0.5f) / size - 0.5f;
            const float r = 2 * std::sqrt(dx * dx + dy * dy);
            const float tips = 0.06f * ramp(0.78f, 0.9f, r);
            const float veil = 0.16f + 0.036f * std::sin(r * 40) + tips;
            const float a = veil * ramp(0.06f, 0.1f, r) * (1 - ramp(0.93f, 0.99f, r));
            uint8_t* px = image.at(x, y);
            px[0] = 36;
            px[1] = 38;
            px[2] = 42;
            px[3] = static_cast<uint8_t>(255 * Clamp01(a));
        }
    return image;
}

// ---- text files --------------------------------------------------------------------

// "%g" within the value width of vehicle.ini (8 characters).
std::string Value(float v) {
    char text[32];
    snprintf(text, sizeof(text), "%.6g", static_cast<double>(v));
    std::string s = text;
    for (int digits = 5; s.size() > 8 && digits > 0; --digits) {
        snprintf(text, sizeof(text), "%.*g", digits, static_cast<double>(v));
        s = text;
    }
    return s;
}

std::string VehicleIni(const Design& d, const Layout& l) {
    const Vec3 seat = PilotSeat(d, l);
    const bool secondHorizontal = d.rotors != Rotors::tail;
    const float maxTorque = d.enginePower * d.mass / 2.2f;  // engine power target = maxtorque / mass * 2.2
    const float metresToFeet = 3.2808f;
    const float overall = std::max(d.length, d.rotors == Rotors::tandem ? l.rotor1.z - l.rotor2.z + 2 * d.rotorRadius
                                                                           : d.length);
    const struct {
        const char* label;
        float value;
    } rows[26] = {
        {"category", 0},
        {"maxspeed", d.speed * 25},
        {"maxtorque", maxTorque},
        {"mass", d.mass},
        {"rotor1y", l.rotor1.y},
        {"rotor1z", l.rotor1.z},
        {"rotor2y", l.rotor2.y},
        {"rotor2z", l.rotor2.z},
        {"rotor2v", secondHorizontal ? 1.0f : 0.0f},
        {"addedmesh", 4},
        {"camera", 6 + d.length * 0.9f},
        {"sizexf", l.podFront * 0.6f},
        {"sizexb", -l.podRear * 0.6f},
        {"sizez", d.width * 0.6f},
        {"rot2dir", d.rotors != Rotors::tail ? 1.0f : 0.0f},
        {"type", static_cast<float>(d.engineClass)},
        // The cockpit camera moves the eye along the hull's rows: "right" is
        // the model's z (the nose), "front" its x (the side), as for the
        // rotor offsets above.
        {"headright", seat.z},
        {"headfront", seat.x},
        {"headup", seat.y + kEyeOverSeat},
        {"lifting", 2000 + d.mass * 0.4f},
        {"height", (l.rotor1.y + 0.3f - l.ground) * metresToFeet},
        {"length", overall * metresToFeet},
        {"weight", d.mass},
        {"speed", d.speed},
        {"range", d.range},
        {"ceiling", d.ceiling},
    };
    std::string out = std::string(d.name) + "\n";
    for (const auto& row : rows)
        out += std::string(row.label) + "\n" + Value(std::round(row.value * 100) / 100) + "\n";
    return out;
}

// The turning drag, per unit of the inertia it is tuned on: the turn settles in
// about a quarter of a second.
constexpr float kDragPerInertia = 4;

// The controller's turning drag is one figure for every axis, so a hull feels
// it as many times harder about its roll axis as its pitch inertia exceeds its
// roll inertia. The drag is taken from the hull's turn at the frame's start and
// a frame can move the world 0.1 s: past a drag of about this many times the
// roll inertia a second, each long frame swings the roll back wider than it
// was, until the hull is over (measured: the Swift S6 at 39 settles at two
// frames a second, the tandem at 60 rolls over after lift-off, at 40 it holds).
constexpr float kMostRollDragRate = 40;

// The inertia the turning is tuned on: the pitch inertia, so every type answers
// the controls alike, but never so much that the roll drag exceeds the above.
// The turning force follows it down, so the turn rates the controls give stay.
float TurningInertia(const Design& d, const Mesh& hull) {
    Vec3 lo, hi;
    hull.Bounds(lo, hi);
    const Vec3 size = hi - lo + Vec3(0.08f, 0.08f, 0.08f);
    // Bullet's compound inertia, from the shape's box; the hull's length lies along z.
    const float pitch = d.mass / 12 * (size.y * size.y + size.z * size.z);
    // The hinged rotors (100 kg discs, boxes to Bullet) roll with the hull.
    const int rotors = d.rotors == Rotors::tail ? 1 : 2;
    const float disc = 2 * d.rotorRadius + 0.08f;
    const float roll = d.mass / 12 * (size.x * size.x + size.y * size.y) + rotors * 100.0f / 12 * disc * disc;
    return std::min(pitch, kMostRollDragRate * roll / kDragPerInertia);
}

// The flight tuning: lift, drive and drag scale with the mass, turning and
// its damping with the hull's inertia.
std::string VehiclePhyIni(const Design& d, const Mesh& hull) {
    const float inertia = TurningInertia(d, hull);
    char text[1024];
    snprintf(text, sizeof(text),
             "; %s\n"
             "; Lift: the collective gives (power x collective + 50) x 0.21 x linear_fforce through each\n"
             "; frame, so a linear_fforce of 0.953 x mass hovers at collective 0.\n"
             "#linear_speed 1\n"
             "#linear_fforce %.1f\n"
             "#linear_fdrag %.1f\n"
             "#linear_speed_up 5\n"
             "#linear_speed_front 7\n"
             "#linear_speed_right 7\n"
             "#angular_speed 1\n"
             "#angular_fforce %.1f\n"
             "#angular_fdrag %.1f\n"
             "#angular_speed_up 2.4\n"
             "#angular_speed_front 1\n"
             "#angular_speed_right 2.4\n"
             "#linear_stabilise_speed_up 0\n"
             "#linear_stabilise_speed_front 0\n"
             "#linear_stabilise_speed_right 0\n"
             "#angular_stabilise_speed_up 50\n"
             "#angular_stabilise_speed_front 0\n"
             "#angular_stabilise_speed_right 50\n",
             d.name, 0.953 * d.mass, 2.5 * d.mass, static_cast<double>(inertia),
             static_cast<double>(kDragPerInertia * inertia));
    return text;
}

// ---- writing one helicopter --------------------------------------------------------

struct HeliFiles {
    Mesh hull, rotor1, rotor2;
    Image livery;
};

std::string Folder(int n) {
    char folder[64];
    snprintf(folder, sizeof(folder), "models/vehicles/vehicle%02d/", n);
    return folder;
}

// The game paints the odd types with their "material1" skin on every map, and
// the even ones with it only on maps 2, 4 and 6: an odd type's own livery (the
// one its name and its hangar picture show) goes into "material1".
bool OwnLiveryIsSkinOne(int n) { return n % 2 == 1; }

void WriteTextures(const Context& context, const std::string& folder, const Design& d, int n, HeliFiles& files) {
    const int size = context.small ? 128 : 1024;
    Livery main = PaintLivery(d, d.livery, size);
    Livery second = PaintLivery(d, d.second, size);
    const Image normal = NormalMapFromHeight(main.height, size, size, 2.0f);
    const Image& skin0 = OwnLiveryIsSkinOne(n) ? second.colour : main.colour;
    const Image& skin1 = OwnLiveryIsSkinOne(n) ? main.colour : second.colour;
    WritePng(context, folder + "material0.png", skin0);
    WritePng(context, folder + "material1.png", skin1);
    WriteDds(context, folder + "material1.dds", skin1);
    WritePng(context, folder + "material_NRM.png", normal);
    WritePng(context, folder + "material0low.png", HalfSize(HalfSize(skin0)));
    WritePng(context, folder + "material1low.png", HalfSize(HalfSize(skin1)));
    WritePng(context, folder + "lowmaterial_NRM.png", HalfSize(HalfSize(normal)));

    std::vector<float> relief;
    const Vec3 tint = n % 2 ? Vec3(0.2f, 0.25f, 0.35f) : Vec3(0.35f, 0.3f, 0.25f);
    const Image interior = PaintInterior(size / 2, tint, relief);
    const Image interiorNormal = NormalMapFromHeight(relief, size / 2, size / 2, 1.5f);
    WritePng(context, folder + "interior.png", interior);
    WritePng(context, folder + "interior2.png", interior);
    WritePng(context, folder + "interior_NRM.png", interiorNormal);
    WritePng(context, folder + "interiorlow.png", HalfSize(HalfSize(interior)));
    WritePng(context, folder + "interiorlow_NRM.png", HalfSize(HalfSize(interiorNormal)));
    WritePng(context, folder + "pilot.png", PaintPilot(std::max(32, size / 8), d.livery.second * 0.6f));
    WritePng(context, folder + "rotorblur.png", PaintRotorBlur(std::max(64, size / 4)));
    files.livery = std::move(main.colour);
}

void WriteModels(const Context& context, const std::string& folder, const Design& d, const Layout& l,
                 HeliFiles& files) {
    files.hull = BuildHull(d, l);
    const bool tail = d.rotors == Rotors::tail;
    files.rotor1 = BuildRotor(d.blades, d.rotorRadius, false, 0, false);
    files.rotor2 = tail ? BuildRotor(d.blades == 2 ? 2 : 4, d.tailRotorRadius, true, l.tailRotorX, false)
                        : BuildRotor(d.blades, d.rotorRadius, false, 0, false);
    const float secondRadius = tail ? d.tailRotorRadius : d.rotorRadius;
    SaveMs3d(context, folder + "vehicle.ms3d", files.hull);
    SaveMs3d(context, folder + "vehicle_add1.ms3d", files.rotor1);
    SaveMs3d(context, folder + "vehicle_add2.ms3d", files.rotor2);
    SaveMs3d(context, folder + "vehicle_add3.ms3d", BuildCockpit(d, l));
    SaveMs3d(context, folder + "vehicle_add4.ms3d", BuildPilot(d, l));
    SaveMs3d(context, folder + "vehicle_add5.ms3d", BuildRotor(d.blades, d.rotorRadius, false, 0, true));
    SaveMs3d(context, folder + "vehicle_add6.ms3d", BuildRotorDisc(d.rotorRadius, false, 0));
    SaveMs3d(context, folder + "vehicle_add7.ms3d",
             BuildRotor(tail ? (d.blades == 2 ? 2 : 4) : d.blades, secondRadius, tail, l.tailRotorX, true));
    SaveMs3d(context, folder + "vehicle_add8.ms3d", BuildRotorDisc(secondRadius, tail, l.tailRotorX));
    const Vec3 hoist = files.hull.JointPosition(files.hull.FindJoint("hoist"));
    SaveMs3d(context, folder + "vehicle_add9.ms3d", BuildRopeGear(d, l, hoist));
}

// The flat hangar preview: the helicopter three-quarter from the front left,
// scaled as the hangar's 3D preview scales it.
void WritePreview(const Context& context, int n, const Design& d, const Layout& l, const HeliFiles& files) {
    static const float kPreviewScale[8] = {1.0f, 0.96f, 0.46f, 0.26f, 0.5f, 0.56f, 0.58f, 0.5f};
    const int w = context.small ? 128 : 512, h = w / 2;
    const float s = kPreviewScale[n];
    const float yaw = 0.9f;
    std::vector<RenderItem> items;
    items.push_back({&files.hull, &files.livery, {}, yaw, s});
    auto turned = [&](Vec3 p) {
        return Vec3(p.x * std::cos(yaw) + p.z * std::sin(yaw), p.y, -p.x * std::sin(yaw) + p.z * std::cos(yaw)) * s;
    };
    items.push_back({&files.rotor1, &files.livery, turned(l.rotor1), yaw + 0.3f, s});
    items.push_back({&files.rotor2, &files.livery, turned(l.rotor2), yaw + (d.rotors == Rotors::tail ? 0 : 0.9f), s});
    Camera camera;
    camera.eye = {0, 2.4f, 7.2f};
    camera.target = {0, 0.1f, 0};
    camera.fovY = 0.87f;
    WritePng(context, "gfx/menu/heli" + std::to_string(n) + ".png",
             RenderScene(items, camera, w, h, {0.5f, 0.9f, 0.6f}, context.small ? 1 : 3));
}

void WriteHelicopter(const Context& context, int n) {
    const Design& d = kDesigns[n];
    const Layout l = LayoutOf(d);
    const std::string folder = Folder(n);
    HeliFiles files;
    WriteTextures(context, folder, d, n, files);
    WriteModels(context, folder, d, l, files);
    WriteFile(OutputPath(context, folder + "vehicle.ini"), VehicleIni(d, l));
    WriteFile(OutputPath(context, folder + "vehicle_phy.ini"), VehiclePhyIni(d, files.hull));
    WritePreview(context, n, d, l, files);
}

void WriteVehicles(const Context& context) {
    // One job more than the helicopters: the pilots' shared normal map.
    ParallelFor(kVehicleTypes + 1, [&](int n) {
        if (n < kVehicleTypes)
            WriteHelicopter(context, n);
        else
            WriteDds(context, "gfx/pilot_NRM.dds", PaintPilotNormals(context.small ? 32 : 256));
    });
}

}  // namespace

const char* VehicleName(int n) { return n >= 0 && n < kVehicleTypes ? kDesigns[n].name : nullptr; }

LiveryBases VehicleLiveryBases(int n) {
    const Design& d = kDesigns[std::clamp(n, 0, kVehicleTypes - 1)];
    return {{d.livery.base.x, d.livery.base.y, d.livery.base.z}, {d.second.base.x, d.second.base.y, d.second.base.z}};
}

}  // namespace datagen

DATAGEN_STAGE(vehicles, datagen::WriteVehicles);
