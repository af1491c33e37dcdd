// Where the hangar parks the chosen helicopter: a spot and a turn found from
// the helicopter's size, so that the whole of it, rotor blades included,
// stands on the hall's free floor, and its hull keeps clear of the places the
// hangar's two people walk to and of the mechanic at its door.
//
// Hangar units seen from above: x and z as the hangar model lies, the turn in
// degrees as dYawMatrix turns (a point (x, z) of the model goes to
// (x cos a + z sin a, -x sin a + z cos a)).
#pragma once

// An axis-aligned box seen from above, in the helicopter's own axes or the hall's.
struct FloorBox {
    float x0, x1, z0, z1;
};

// A disc a person may be found in: the walker's scatter round a point, with
// the person's own width on top.
struct PersonPlace {
    float x, z, radius;
};

// The hangar walker's round: five stops, each with the radius his target is
// scattered in.
struct WalkerStop {
    float x, z, rad;
};
constexpr int kWalkerStops = 5;
const WalkerStop& HangarWalkerStop(int i);

// The hall's floor and the things standing on it.
const FloorBox& HangarHall();
int HangarObstacleCount();
const FloorBox& HangarObstacle(int i);
// Where a person may stand: the walker's stops with their scatter, each
// widened by a person's own half width.
int HangarPersonPlaceCount();
PersonPlace HangarPersonPlace(int i);
constexpr float kPersonHalfWidth = 0.5f;

struct HangarParking {
    float x, z;  // where the model's origin stands
    float yaw;   // degrees
};

// The spot nearest the office's view of the hall (in front of the office,
// turned 40 degrees) where `whole` (hull, rotors and all) lies on the free
// floor and `hull` keeps clear of the people's places; the spot in front of
// the office when no spot in the hall is clear.
HangarParking ParkHelicopter(const FloorBox& hull, const FloorBox& whole);
// Whether a parked helicopter stands clear as ParkHelicopter asks.
bool ParkedClear(const FloorBox& hull, const FloorBox& whole, const HangarParking& parking);

// The mechanic's spot at the door: the door's point in the helicopter's own
// axes moved straight out from the hull's side, far enough that his arms and
// his bending at work stay outside the fuselage.
void MechanicBesideDoor(const FloorBox& hull, float& doorX, float& doorZ);
constexpr float kMechanicClearance = 0.9f;
