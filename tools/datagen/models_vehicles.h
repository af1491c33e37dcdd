// What the vehicle, ship, rope and sling-load stages tell the model lists and
// the tests: the types and the file names they write.
#pragma once

namespace datagen {

// The helicopter types, models/vehicles/vehicle00 .. vehicle07.
constexpr int kVehicleTypes = 8;
// The display name of type n (its "vehicle.ini" first line); null out of range.
const char* VehicleName(int n);
// The base colours of type n's own livery (the one its name and hangar picture
// show) and of its second livery, red, green and blue from 0 to 1.
struct LiveryBases {
    float own[3], second[3];
};
LiveryBases VehicleLiveryBases(int n);

// Ship folders for the "#s_model" slots 0, 1, 2 (each holds ship.ms3d and ship_phy.ini).
constexpr int kShipTypes = 3;
const char* ShipFolder(int slot);
// Where a person waits on the open deck of ship `slot` placed at (x, z) and
// turned `heading` degrees as the game turns it: aft of the deckhouse, clear
// of a mast's boom, with open sky above; y is the deck's height.
struct DeckSpot {
    float x, y, z;
};
DeckSpot ShipDeckSpot(int slot, float x, float z, float heading);

// Hookable sling loads: "models/loads/<name>.ms3d", each with "#mass" in its
// comment, joint 0 the apex and joints 1 to 4 the sling points.
constexpr int kLoadTypes = 4;
const char* LoadModelPath(int n);
float LoadMass(int n);

}  // namespace datagen
