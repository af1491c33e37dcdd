// The helicopter types' definitions and models.
#pragma once

#include <cstddef>
#include <string>

#include "model/zav_ms3d_model.h"
#include "shell/texts.h"

// ==== vehicle definitions and models (flight/vehicles.cpp) =============================

// One helicopter type with the state of the helicopter flown as that type.
// Fields marked "ini n" come from the n-th value of the type's "vehicle.ini".
struct vehicles {
    float x, y, z;           // where the flown helicopter is; x and z the start after a load with the start position
    int typ;                 // model-slot base of the type's models; the loader sets 0
    int category;            // ini 1: start rule, 0 the map's start point, 1 at (1, 0, 1)
    float rotx, roty, rotz;  // heading, pitch and roll, degrees
    float rotor1rot, rotor2rot;  // spin angles of the main and the second rotor, degrees
    float docroty, docrotz;  // the drawn ground-slope pitch and roll, easing towards rlroty, rlrotz
    float rlroty, rlrotz;    // tilt the terrain under the ground probes imposes
    float rozmy1, rozmz1;    // ini 5, 6: main rotor offset along the hull's up and right axes
    float rozmy2, rozmz2;    // ini 7, 8: the same for the second rotor
    float rozmy3, rozmz3;    // not used
    char name[50];           // the first line of "vehicle.ini", line end included
    float maxspeed;          // ini 2: speed factor of the flight model
    float maxtorque;         // ini 3: torque of the flight model
    bool rot2v;              // ini 9: the second rotor is a horizontal rotor with its own body
    bool rot2dir;            // ini 15: the second rotor is drawn spinning the other way
    int addedmesh;           // ini 10: add-on models, 1 rotors and gear, 2 second rotor, 3 cockpit, 4 pilot
    float camodl;            // ini 11: start distance of the chase camera
    float sizexf, sizexb;    // ini 12, 13: front and back ground-contact distances
    float sizez;             // ini 14: side ground-contact distance
    float mass;              // ini 4: hull mass; a type whose mass is not above 0 is refused
    float gtl;               // terrain height under the helicopter
    bool exist;              // the helicopter is intact
    float distort;           // shake strength of the hull
    int type;                // ini 16: engine class, 0 light, 1 medium, others heavy
    float head_right, head_front, head_up;  // ini 17-19: the pilot's eye for the cockpit camera
    float lifting;           // ini 20: milliseconds of one water-bucket drop
    float d_height, d_length, d_weight, d_speed, d_range, d_ceiling;  // ini 21-26: the hangar's type sheet
};
#define MAX_VEHICLE_RECORDS 8
extern vehicles vehicle[MAX_VEHICLE_RECORDS];  // only record 0 is used

// Models of the type beside m_model[0..4]: the rotors as drawn at speed, their
// translucent discs and the rope gear.
extern ZAV_Ms3d_model g_model_smooth_rotor;           // "vehicle_add5.ms3d"
extern ZAV_Ms3d_model g_model_smooth_rotor_add;       // "vehicle_add6.ms3d"
extern ZAV_Ms3d_model g_model_smooth_back_rotor;      // "vehicle_add7.ms3d"
extern ZAV_Ms3d_model g_model_smooth_back_rotor_add;  // "vehicle_add8.ms3d"
extern ZAV_Ms3d_model g_model_rope_stuff;             // "vehicle_add9.ms3d"
extern unsigned int vehnormal, vehnormalint;  // normal maps of the body and the interior, 0 none
extern bool g_heli_alternative_skin;          // the loaded body wears its alternative skin

// The two sets a helicopter type is loaded with: full size for flight, the
// lighter one for the menus' previews (the hangar and its computer).
enum class VehicleSet { Flight, Menu };
// Whether helicopter `heli` wears its alternative skin on map `map`: every
// type does, except the even ones on maps 1, 3 and 5.
bool HeliAlternativeSkin(int map, int heli);
// The picture on type `num`'s body in `set` on map `map`: its alternative skin
// where the map gives it one and the file is there, else its own. Every loader
// paints the body with it, so the hangar, the computer's preview and the
// flight show one look.
std::string VehicleBodySkin(int num, int map, VehicleSet set);

// The pieces of a "vehicle.ini" read line by line as text mode delivers it (CR
// LF already LF): at most 24 characters of name, 10 of a label, 9 of a value,
// line ends included; a longer line spills into the next read. A value that is
// missing or no number leaves its field as it was. Numbers out of an int's
// range are clamped, never converted unchecked.
void ParseVehicleIni(const char* text, size_t length, vehicles* record);
// Type `num`'s "vehicle.ini" into vehicle record `slot` and its physics
// definition; with `startpos` the record starts at the map's start point. A
// missing file, or one whose mass is not a number above 0, ends the program
// through FatalError.
void LoadVehicleData(int slot, int num, bool startpos);
// Type `num`'s flight models, textures and engine sounds; models already
// loaded are unloaded first when `unload` is set. Record `slot` says how many
// add-ons and which engine class.
void LoadVehicleModel(int num, bool unload, int slot);
// Type `num`'s preview models for the menu and the hangar, the previous ones
// unloaded first when `unload` is set; record `slot` says how many add-ons.
void LoadVehicleModelForMenu(int num, bool unload, int slot);
// The flown helicopter's normals into the current target, with useNormal.
void DrawVehiclesNormal();
