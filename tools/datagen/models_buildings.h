// The world's building and object models (#b_model slots): the slot numbers,
// files and footprints the model lists and the map's placements share.
#pragma once

#include <string>
#include <vector>

#include "world_mesh.h"

namespace datagen {

// Building model slots of the lists (b_model).
enum BuildingSlot {
    kSlotHouseSmall = 1,
    kSlotHouseBrick = 2,
    kSlotApartments = 3,
    kSlotHospital = 4,
    kSlotFireStation = 5,
    kSlotQuay = 6,
    kSlotCrane = 7,
    kSlotWarehouse = 8,
    kSlotTerminal = 9,
    kSlotTower = 10,
    kSlotHelipad = 11,
    kSlotLampPost = 12,
    kSlotFence = 13,
    kSlotBaseHangar = 14,
    kSlotShop = 15,
    // Hookable sling loads, made beside the helicopters.
    kSlotCrate = 40,
    kSlotContainer = 41,
    kSlotWaterTank = 42,
    kSlotFireBucket = 43,
    // The hangar of the menus.
    kSlotHangarShell = 100,
    kSlotHangarInterior = 101,
    kSlotHangarShadow = 102,
};

struct BuildingModel {
    int slot;
    std::string path;  // under the tree's root
    int lods;          // LOD files beside it
};

// Every building and object model this generator writes, with its slot.
const std::vector<BuildingModel>& WorldBuildings();
// The sling loads' slots and files (their models come with the helicopters).
const std::vector<BuildingModel>& SlingLoads();

// A building placed on a map: its model slot, where it stands and its turn
// about the vertical in degrees.
struct Placed {
    int slot;
    float x, z, yaw;
};

// The ground the full model of building slot `slot` covers, in its own axes;
// all zero for a slot this generator does not make.
FloorExtent BuildingFloorExtent(int slot);

// The hospital's roof pad: its height above the building's origin and its offset.
constexpr float kHospitalRoof = 12.2f;
constexpr float kHospitalPadX = 0, kHospitalPadZ = -4;

}  // namespace datagen
