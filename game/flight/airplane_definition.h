// The add-on airplane's definition file and its set-up on the map.
#pragma once

#include <string>

#include "flight/airplane.h"
#include "math/dMatrix.h"
#include "model/zav_ms3d_model.h"
#include "shell/texts.h"

// ==== airplane definition and set-up (flight/airplane_definition.cpp) =============================

// One "plane.ini" line as a typed command. Numbers a line lacks read 0.
enum class PlaneKeyword {
    Name, SpeedMax, MaximumHeightBeg, MaximumHeightEnd, AirResistance, ManualBrake, ContactBrake,
    RudderAngularUp, RudderAngularRight, EngineAccelerate, AutohoverSpeedAngularUp, AutohoverSpeedAngularRight,
    AngularFrontMultiplier, AngularRightMultiplier, AngularUpMultiplier, LinearFrontMultiplier, Mass, Collision,
    Model, FuelMax, FuelConsumption, ChemicalMax, MaxPart, PartModel, PartRot, PartPivot, PartControl, PartJoint,
};
struct PlaneCommand {
    PlaneKeyword keyword = PlaneKeyword::Name;
    std::string text;    // name, model path or shape name
    std::string joint;   // #part_model: the airplane joint the part hangs at (may be empty)
    int index = 0;       // part index; #max_part: the count (1..PLANE_PART_MAX)
    int whole = 0;       // #part_pivot axis 0..2, #part_control kind, #part_joint parent
    float value[3] = {}; // the float values in line order
};
// False (nothing to do) for a short line, an unknown keyword, a missing text
// token, a pivot axis outside 0..2 or a #max_part below 1; #max_part above
// PLANE_PART_MAX is capped.
bool ZAV_ParsePlaneLine(char* line, int length, PlaneCommand& out);

// Builds the airplane of list entry `index` at the map's start; an index
// outside the list builds nothing.
void AddPhysicPlane(int index);
// Builds an airplane from folder `name` ("<folder>/" prefix) at matrix.
void ZAV_InitPlaneObject(ZAV_PlaneObject* plane_object, const char* name, int collision_type, dMatrix matrix);
// Reads a definition file line by line; false if it does not open.
bool ZAV_LoadPlaneData(const char* name, ZAV_PlaneObject* plane_object);
// Applies one definition line.
void ZAV_AssignPlaneData(char* arg, int q, ZAV_PlaneObject* plane_object);
void ZAV_ResetPlaneObject(ZAV_PlaneObject* plane_object);  // rebuilt and its controls zeroed
void ZAV_FreePlaneObject(ZAV_PlaneObject* plane_object);   // everything it owns released
void ZAV_FirstClearPlaneObject(ZAV_PlaneObject* plane_object);
