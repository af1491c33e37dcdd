// Where the buildings of maps 02 to 06 stand: the base round its pad, a town
// of blocks between its roads, the hospital and the fire station, the quays of
// the harbours (cranes and warehouses at the first), the country pads and
// lamps along the town's streets.
#include <cmath>
#include <iterator>

#include "datagen.h"
#include "models_buildings.h"
#include "world_maps.h"

namespace datagen {
namespace maps {

namespace {

// Lamp posts along the roads near the town, every `step` units, beside the
// road where the ground is level enough to stand them.
void Lamps(const MapDesign& d, const HeightField& field, std::vector<Placed>& out, float step) {
    for (const std::vector<Spot>& road : d.roads)
        for (size_t i = 0; i + 1 < road.size(); ++i) {
            const float dx = road[i + 1].x - road[i].x, dz = road[i + 1].z - road[i].z;
            const float length = std::hypot(dx, dz);
            for (float s = step / 2; s < length; s += step) {
                const float x = road[i].x + dx * s / length - dz / length * 12;
                const float z = road[i].z + dz * s / length + dx / length * 12;
                const float h = field.At(x, z);
                const bool level = std::fabs(field.At(x + 40, z) - h) < 3 && std::fabs(field.At(x - 40, z) - h) < 3 &&
                                   std::fabs(field.At(x, z + 40) - h) < 3 && std::fabs(field.At(x, z - 40) - h) < 3;
                if (level && h > 1 && std::hypot(x - d.town.x, z - d.town.z) < d.town.radius * 1.4f)
                    out.push_back({kSlotLampPost, x, z, 0});
            }
        }
}

// Town blocks on a grid round the centre, clear of the roads, the hospital,
// the fire station and the water, on the town's levelled ground.
void Town(const MapDesign& d, const HeightField& field, std::vector<Placed>& out) {
    Random random("map0" + std::to_string(d.number) + " town");
    const float ground = field.At(d.town.x, d.town.z);
    for (float z = d.town.z - d.town.radius; z <= d.town.z + d.town.radius; z += 48)
        for (float x = d.town.x - d.town.radius; x <= d.town.x + d.town.radius; x += 44) {
            const float fromCentre = std::hypot(x - d.town.x, z - d.town.z);
            const int pick = random.Int(0, 9);
            const bool garden = random.Int(0, 4) == 0;
            const float jx = random.Range(-4, 4), jz = random.Range(-4, 4);
            const int turn = random.Int(0, 3);
            if (garden || fromCentre > d.town.radius * 0.9f || RoadDistance(d, x, z) < 22 ||
                std::hypot(x - d.hospital.x, z - d.hospital.z) < 70 ||
                std::hypot(x - d.fireStation.x, z - d.fireStation.z) < 45)
                continue;
            // Only on the levelled ground, never at the water's edge.
            const float h = field.At(x, z);
            if (h < 2 || std::fabs(h - ground) > 4 || field.At(x + 15, z) < 1 || field.At(x - 15, z) < 1 ||
                field.At(x, z + 15) < 1 || field.At(x, z - 15) < 1)
                continue;
            const int slot = fromCentre < 200 ? (pick < 4 ? kSlotApartments : pick < 7 ? kSlotShop : kSlotHouseBrick)
                                              : (pick < 6 ? kSlotHouseSmall : kSlotHouseBrick);
            out.push_back({slot, x + jx, z + jz, float(90 * turn)});
        }
}

}  // namespace

std::vector<Placed> Placements(const MapDesign& d, const HeightField& field) {
    std::vector<Placed> out;
    out.push_back({kSlotTerminal, d.base.x, d.base.z + 80, 0});
    out.push_back({kSlotTower, d.base.x - 150, d.base.z - 80, 0});
    out.push_back({kSlotBaseHangar, d.base.x + 180, d.base.z - 40, 90});
    out.push_back({kSlotHelipad, d.basePad.x, d.basePad.z, 0});
    for (int i = 0; i < 24; ++i)
        out.push_back({kSlotFence, d.base.x - 72 + 6 * i + 3, d.base.z - 250, 0});
    Town(d, field, out);
    out.push_back({kSlotHospital, d.hospital.x, d.hospital.z, 0});
    out.push_back({kSlotFireStation, d.fireStation.x, d.fireStation.z, 0});
    for (size_t i = 0; i < d.ports.size(); ++i) {
        const Port& port = d.ports[i];
        for (float z = port.z0 + 30; z < port.z1; z += 60)
            out.push_back({kSlotQuay, port.quayX - 12, z, 0});
        const float third = (port.z1 - port.z0) / 3;
        if (i == 0) {
            out.push_back({kSlotCrane, port.quayX - 6, port.z0 + third, 0});
            out.push_back({kSlotCrane, port.quayX - 6, port.z1 - third, 0});
        }
        out.push_back({kSlotWarehouse, port.quayX - 60, port.z0 + third, 90});
        if (i == 0)
            out.push_back({kSlotWarehouse, port.quayX - 60, port.z1 - third + 20, 90});
    }
    for (const Place& pad : d.pads)
        out.push_back({kSlotHelipad, pad.x, pad.z, 0});
    Lamps(d, field, out, 100);
    return out;
}

float PlacedHeight(const MapDesign& d, const HeightField& field, const Placed& p) {
    if (p.slot == kSlotQuay || p.slot == kSlotCrane)
        for (const Port& port : d.ports)
            if (std::fabs(p.x - port.quayX) < 20 && p.z >= port.z0 && p.z <= port.z1)
                return std::fmax(field.At(port.quayX - 42, p.z), 0.0f);
    return std::fmax(field.At(p.x, p.z), 0.0f);
}

}  // namespace maps
}  // namespace datagen
