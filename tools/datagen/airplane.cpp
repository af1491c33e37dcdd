// The add-on airplane: a small high-wing trainer flown on map 6 in place of
// the helicopter. Writes the add-on list "data/dlc1.txt" and the airplane's
// folder: the body model (front along +x, up +y, right +z) with its boarding
// doors and a root joint for every part, the part models each about its own
// hinge, "plane.ini" and the controller's tuning "plane_phy.ini".
#include <cstdio>
#include <string>

#include "datagen.h"
#include "image.h"
#include "mesh.h"

namespace datagen {

namespace {

const std::string kFolder = "models/airplanes/airplane01/";

// The wheels stand 1.1 below the body's origin; with their radius the ground
// lies 1.5 below it, 0.8 under the fuselage's belly.
constexpr float kWheelRadius = 0.4f;
constexpr float kWheelY = -1.1f;
constexpr float kBelly = -0.7f;

const UvRect kPaint = {0, 0, 0.5f, 1};
const UvRect kTrim = {0.5f, 0, 1, 1};

// The fuselage, wings and fixed tail; the parts hang at root joints. One
// group per convex part, for the body's compound collision: a single hull
// round the high wing and the gear legs would be a tent over the cabin
// door that a pilot on foot could never get under.
Mesh BuildBody() {
    Mesh m;
    const int paint = m.AddMaterial("livery", "material0.png");
    const int fuselage = m.AddGroup("fuselage", paint);
    AddBox(m, fuselage, {-1.5f, kBelly, -0.6f}, {3.6f, 0.7f, 0.6f}, kPaint);     // cabin and engine
    AddBox(m, fuselage, {-4.8f, -0.3f, -0.3f}, {-1.5f, 0.5f, 0.3f}, kPaint);     // tail boom
    const int wing = m.AddGroup("wing", paint);
    AddBox(m, wing, {-0.5f, 0.7f, -5.0f}, {0.9f, 0.85f, 5.0f}, kTrim);
    const int tail = m.AddGroup("tail", paint);
    AddBox(m, tail, {-4.6f, 0.0f, -1.8f}, {-4.0f, 0.1f, 1.8f}, kTrim);       // tailplane
    AddBox(m, tail, {-4.6f, 0.5f, -0.05f}, {-4.0f, 1.6f, 0.05f}, kTrim);     // fin
    // The gear legs down to the wheels' hubs, each a part of its own.
    AddBox(m, m.AddGroup("nose leg", paint), {2.9f, kWheelY, -0.05f}, {3.1f, kBelly, 0.05f}, kTrim);
    AddBox(m, m.AddGroup("left leg", paint), {-0.4f, kWheelY, 1.25f}, {-0.2f, kBelly, 1.35f}, kTrim);
    AddBox(m, m.AddGroup("right leg", paint), {-0.4f, kWheelY, -1.35f}, {-0.2f, kBelly, -1.25f}, kTrim);

    m.AddJoint("#door0", "", {1.0f, -0.3f, 0.8f}, "2.5");
    m.AddJoint("#door1", "", {1.0f, -0.3f, -0.8f});
    m.AddJoint("propeller", "", {3.7f, 0, 0});
    m.AddJoint("wheel_nose", "", {3.0f, kWheelY, 0});
    m.AddJoint("wheel_left", "", {-0.3f, kWheelY, -1.5f});
    m.AddJoint("wheel_right", "", {-0.3f, kWheelY, 1.5f});
    m.AddJoint("elevator", "", {-4.6f, 0.05f, 0});
    m.AddJoint("rudder", "", {-4.6f, 0.5f, 0});
    m.AddJoint("aileron_left", "", {-0.5f, 0.77f, -3.0f});
    m.AddJoint("aileron_right", "", {-0.5f, 0.77f, 3.0f});
    return m;
}

// Two blades across the nose, turning about the x axis.
Mesh BuildPropeller() {
    Mesh m;
    const int group = m.AddGroup("blades", m.AddMaterial("propeller", "material0.png"));
    AddBox(m, group, {0, -1.1f, -0.08f}, {0.06f, 1.1f, 0.08f}, kTrim);
    AddBox(m, group, {-0.1f, -0.12f, -0.12f}, {0.15f, 0.12f, 0.12f}, kPaint);
    return m;
}

// A wheel about its hub, rolling about the z axis.
Mesh BuildWheel() {
    Mesh m;
    const int group = m.AddGroup("tyre", m.AddMaterial("tyre", "material0.png"));
    AddCylinder(m, group, {0, 0, -0.1f}, {0, 0, 0.1f}, kWheelRadius, kWheelRadius, 12, kTrim);
    return m;
}

// A flat control surface behind its hinge line (the origin), `span` along
// z, or up along y for the rudder.
Mesh BuildSurface(float chord, float span, bool upright) {
    Mesh m;
    const int group = m.AddGroup("surface", m.AddMaterial("surface", "material0.png"));
    if (upright)
        AddBox(m, group, {-chord, 0, -0.04f}, {0, span, 0.04f}, kTrim);
    else
        AddBox(m, group, {-chord, -0.04f, -span / 2}, {0, 0.04f, span / 2}, kTrim);
    return m;
}

// White body, red trim, side by side in the atlas.
Image PaintLivery() {
    Image image(64, 64, 3);
    for (int y = 0; y < image.h; ++y)
        for (int x = 0; x < image.w; ++x) {
            uint8_t* p = image.at(x, y);
            const bool trim = x >= image.w / 2;
            p[0] = trim ? 200 : 235;
            p[1] = trim ? 40 : 235;
            p[2] = trim ? 35 : 230;
        }
    return image;
}

// Part lines: index, model, joint, pivot axis, deflection, control, gain, and
// the hinge's parent and mass for the wheels.
struct PartLine {
    const char* model;
    const char* joint;
    int pivot;
    float deflection;
    int control;
    float gain;
    float mass;  // 0: no body, carried rigidly
};

const PartLine kParts[] = {
    {"propeller.ms3d", "propeller", 2, 0, 1, 6, 0},
    {"wheel.ms3d", "wheel_nose", 2, 0, 0, 1, 20},
    {"wheel.ms3d", "wheel_left", 2, 0, 0, 1, 20},
    {"wheel.ms3d", "wheel_right", 2, 0, 0, 1, 20},
    {"elevator.ms3d", "elevator", 0, 25, 3, 1, 0},
    {"rudder.ms3d", "rudder", 1, 25, 2, 1, 0},
    {"aileron.ms3d", "aileron_left", 0, 20, 2, 1, 0},
    {"aileron.ms3d", "aileron_right", 0, 20, 2, -1, 0},
};

// The levelling assist pulls the bank command toward level by
// autohover_speed_angular_up a frame, and the turn keys, let go, ease that
// command back toward zero by rudder_angular_up a frame: the assist must be
// the stronger, or a bank once taken is never levelled.
// The pitch command stays where the keys left it until the assist eases it
// back, by autohover_speed_angular_right a frame; all that while the nose
// keeps pitching, at angular_right_multiplier radians a second at full
// command. At half the keys' pace and 0.6 a pull held a second and a half
// tops out near thirty degrees and levels out; at a tenth of their pace and
// full gain it went over the top.
std::string PlaneIni() {
    std::string ini =
        "#name \"Koravel Trainer\"\n"
        "#speed_max 1\n"
        "#maximum_height_beg 1200\n"
        "#maximum_height_end 1600\n"
        "#air_resistance 0.002\n"
        "#manual_brake 0.03\n"
        "#contact_brake 0.001\n"
        "#rudder_angular_up 0.04\n"
        "#rudder_angular_right 0.04\n"
        "#engine_accelerate 0.01\n"
        "#autohover_speed_angular_up 0.06\n"
        "#autohover_speed_angular_right 0.02\n"
        "#angular_front_multiplier 0.5\n"
        "#angular_right_multiplier 0.6\n"
        "#angular_up_multiplier 0.5\n"
        "#linear_front_multiplier 0.01\n"
        "#fuel_max 100\n"
        "#fuel_consumption 0.01\n"
        "#chemical_max 0\n"
        "#mass 1000\n"
        "#collision COMPOUND\n"
        "#model " + kFolder + "plane.ms3d\n";
    ini += "#max_part " + std::to_string(sizeof kParts / sizeof kParts[0]) + "\n";
    char line[256];
    int i = 0;
    for (const PartLine& part : kParts) {
        snprintf(line, sizeof line, "#part_model %d %s%s %s\n", i, kFolder.c_str(), part.model, part.joint);
        ini += line;
        snprintf(line, sizeof line, "#part_pivot %d %d %g %g\n", i, part.pivot, part.deflection, -part.deflection);
        ini += line;
        snprintf(line, sizeof line, "#part_control %d %d %g\n", i, part.control, part.gain);
        ini += line;
        if (part.mass > 0) {
            snprintf(line, sizeof line, "#part_joint %d -1 %g\n", i, part.mass);
            ini += line;
        }
        ++i;
    }
    return ini;
}

// The controller: drag along every axis carries the airplane, the thrust along
// its nose and the turns follow its commands. With the engine on nothing but
// the vertical drag holds the airplane up when its nose is level: it sinks at
// weight over half the drag (the world applies a frame's forces at half
// strength), a quarter of a unit a second at sixty frames and one at five
// frames a second. Twice this drag overshoots the speed it damps within one of
// the world's longest frames (a tenth of a second): at a few frames a second
// it threw the airplane off its wheels. The thrust is raised with the drag:
// top speed is linear_speed_right times linear_fforce over linear_fdrag, 45
// units a second.
std::string PlanePhyIni() {
    return "; Koravel Trainer, mass 1000\n"
           "#linear_speed 1\n"
           "#linear_fforce 60000\n"
           "#linear_fdrag 40000\n"
           "#linear_speed_up 0\n"
           "#linear_speed_front 0\n"
           "#linear_speed_right 30\n"
           "#angular_speed 1\n"
           "#angular_fforce 20000\n"
           "#angular_fdrag 20000\n"
           "#angular_speed_up 1\n"
           "#angular_speed_front 1\n"
           "#angular_speed_right 1\n"
           "#linear_stabilise_speed_up 0\n"
           "#linear_stabilise_speed_front 0\n"
           "#linear_stabilise_speed_right 0\n"
           "#angular_stabilise_speed_up 0\n"
           "#angular_stabilise_speed_front 0\n"
           "#angular_stabilise_speed_right 0\n";
}

void WriteAirplane(const Context& context) {
    WriteFile(OutputPath(context, "data/dlc1.txt"), "#plane " + kFolder + "\n");
    SaveMs3d(context, kFolder + "plane.ms3d", BuildBody());
    SaveMs3d(context, kFolder + "propeller.ms3d", BuildPropeller());
    SaveMs3d(context, kFolder + "wheel.ms3d", BuildWheel());
    SaveMs3d(context, kFolder + "elevator.ms3d", BuildSurface(0.5f, 3.6f, false));
    SaveMs3d(context, kFolder + "rudder.ms3d", BuildSurface(0.5f, 1.1f, true));
    SaveMs3d(context, kFolder + "aileron.ms3d", BuildSurface(0.4f, 4.0f, false));
    WritePng(context, kFolder + "material0.png", PaintLivery());
    WriteFile(OutputPath(context, kFolder + "plane.ini"), PlaneIni());
    WriteFile(OutputPath(context, kFolder + "plane_phy.ini"), PlanePhyIni());
}

}  // namespace

}  // namespace datagen

DATAGEN_STAGE(airplane, datagen::WriteAirplane);
