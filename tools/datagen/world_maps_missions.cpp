// The missions of maps 02 to 05, "data/eng/map0M/mission1.txt" to
// "mission9.txt": 36 flights that grow harder through the game (longer
// distances, wind and rain or snow, dusk and night, heavier loads, several
// people to hoist, fires that spread faster and need more drops).
//
// Each is built from a few kinds of flight (patrol, hoist from land, from the
// water or from a ship, sling loads carried, delivered or sunk, fires fought
// with the bucket) over the places of its map. Spots out in the country are
// found on the map's own ground: a person stands on dry land, a fill or sink
// zone and a ship lie in open water, every margin a cell or more of the
// height image so the game's reading agrees.
//
// The loads keep to the helicopters the hangar's table allows for the
// mission (at half lever: 420 kg for the Kestrel, 870 the Falcon, 1700 the
// Swift, 2250 the Heron, 2600 the Sentinel, 2800 the Orca, 3800 the
// Albatross, 6000 the Titan): crates (350 kg) where the light ones may fly,
// the bucket (900) and the water tank (1600) where all allowed lift 1700 or
// more, the container (2400) only for the Albatross, the Titan, the Orca and
// the Sentinel.
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "datagen.h"
#include "map_stages.h"
#include "mission_script.h"
#include "models_buildings.h"
#include "models_vehicles.h"
#include "world_maps.h"

namespace datagen {
namespace maps {

namespace {

const int kLifeguard = ActorSlot("lifeguard");
const int kAnimHelp = AnimationId("help"), kAnimSwim = AnimationId("swim"),
          kAnimHelpFlare = AnimationId("help_flare"), kAnimHelp2 = AnimationId("help2");

struct Weather {
    float timeOfDay, rain, clouds, wind;
};
// Each starts at an hour its name and the texts of its missions agree with.
constexpr Weather kClear = {SunAngleAtHour(10.5f), 0, 0.1f, 0.0001f};
constexpr Weather kCloudy = {SunAngleAtHour(13), 0, 0.5f, 0.0003f};
constexpr Weather kShowers = {SunAngleAtHour(15), 0.4f, 0.7f, 0.0005f};
constexpr Weather kDusk = {SunAngleAtHour(20.75f), 0.1f, 0.5f, 0.0004f};
constexpr Weather kNight = {SunAngleAtHour(23.5f), 0.2f, 0.6f, 0.0005f};
constexpr Weather kStorm = {SunAngleAtHour(16), 0.8f, 0.95f, 0.0008f};

// Finds spots on a map's ground: every search walks outwards from a point in
// rings, so the same map always gives the same spot.
class Finder {
public:
    // `bare`: the cells the level keeps trees and grass off (roads, buildings
    // and the reach of their grass), as `BareCells` gives them.
    Finder(const MapDesign& d, const HeightField& field, const std::vector<bool>& bare)
        : d_(d), field_(field), bare_(bare), cell_(kMapSize / field.size) {}

    // Dry, fairly level land: a person can stand there and a zone lies on the
    // ground (quays and jetties stand lower than the country round them).
    Spot Land(Spot near, float above = 8) const {
        return Search(near, [&](float x, float z) {
            float low = 1e9f, high = -1e9f;
            for (float dz = -cell_; dz <= cell_; dz += cell_)
                for (float dx = -cell_; dx <= cell_; dx += cell_) {
                    low = std::min(low, field_.At(x + dx, z + dz));
                    high = std::max(high, field_.At(x + dx, z + dz));
                }
            return low > above && high - low < 25;
        });
    }
    // Open water at least `depth` deep all round.
    Spot Water(Spot near, float depth) const {
        return Search(near, [&](float x, float z) {
            for (float dz = -cell_; dz <= cell_; dz += cell_)
                for (float dx = -cell_; dx <= cell_; dx += cell_)
                    if (field_.At(x + dx, z + dz) > -depth)
                        return false;
            return true;
        });
    }
    // Woods where a fire of `cells` cells takes (see `FireTakes`): wooded and
    // off the bare cells, where the level grows no trees.
    Spot Woods(Spot near, int cells) const {
        const auto treed = [&](float x, float z) { return Wooded(d_, field_, x, z) && !Bare(FireCell(x), FireCell(z)); };
        return Search(near, [&](float x, float z) { return FireTakes(x, z, cells, kFireRow, treed); });
    }
    float Ground(Spot s) const { return field_.At(s.x, s.z); }
    static constexpr int kFireRow = 4;  // cells across a fire's block

private:
    // The nearest spot `good` accepts, in rings a height-image cell apart,
    // 300 units or more inside the map's edge.
    template <typename Good>
    Spot Search(Spot near, Good good) const {
        const auto inside = [&](float x, float z) {
            return x > 300 && z > 300 && x < kMapSize - 300 && z < kMapSize - 300 && good(x, z);
        };
        if (!NearestInRings(near.x, near.z, cell_, kMapSize, inside))
            throw std::runtime_error("no such spot on the map");
        return near;
    }
    bool Bare(int j, int k) const {
        return j < 0 || k < 0 || j >= kTerrainCells || k >= kTerrainCells || bare_[size_t(k) * kTerrainCells + j];
    }
    const MapDesign& d_;
    const HeightField& field_;
    const std::vector<bool>& bare_;
    float cell_;
};

// Where a carried load goes down, and the caption that tells the pilot so.
struct Drop {
    Spot at;
    const char* caption;
};

// One mission being written, with the map's places at hand.
class Flight {
public:
    Flight(const MapDesign& d, const HeightField& field, const std::vector<bool>& bare, int time, int reputation,
           Weather w)
        : d_(d), field_(field), find_(d, field, bare) {
        s_.Line("#mission_time", {float(time)}).Line("#reputation", {float(reputation)});
        s_.Weather(w.timeOfDay, w.rain, w.clouds, w.wind);
    }
    const Finder& Find() const { return find_; }
    const MapDesign& Map() const { return d_; }
    Script& S() { return s_; }

    // Objects and fires are declared before the parts; parts are counted when the script is done.
    void Objects(std::initializer_list<std::pair<int, Spot>> objects) {
        s_.Line("#object_max", {float(objects.size())});
        int slot = 0;
        for (const auto& [model, at] : objects)
            s_.Load(slot++, model, at.x, field_.At(at.x, at.z), at.z);
    }
    void Ship(int model, Spot at, float heading) { s_.Ship(model, at.x, at.z, heading); }
    void Parts(int count) { s_.Line("#part_max", {float(count)}); }

    // The parts, each numbered in order.
    void Reach(Spot at, float radius, const char* text, bool search = false) {
        Begin(kReach, at.x, -1, at.z, radius).Line("#point_time", {3});
        if (search)
            s_.Line("#search_point", {at.x, at.z});
        s_.Text("#text", text);
    }
    void ReachWater(Spot at, const char* text) {
        Begin(kReach, at.x, 0, at.z, 220).Line("#search_point", {at.x, at.z});
        s_.Text("#text", text);
    }
    // People to hoist, one target each (on land at ground height, or in the water).
    void Hoist(const std::vector<Spot>& people, bool inWater, int anim, const char* text, float deck = -1) {
        const float y = deck >= 0 ? deck : inWater ? 0 : -1;
        s_.Line("#set_part", {float(part_)}).Line("#type", {kHoist}).Line("#actor", {1});
        s_.Line("#rope_len", {15}).Line("#actor_hero_index", {float(kLifeguard)}).Line("#target_actor_action", {1});
        if (people.size() > 1)
            s_.Line("#target_once", {1});
        s_.Line("#target_max", {float(people.size())});
        // Those waiting for the hoist wear signal orange, in the water too.
        static const int kVictims[] = {ActorSlot("man1_blood"), ActorSlot("woman1_blood"), ActorSlot("man2_blood")};
        static const int kWinterVictims[] = {ActorSlot("man1_winter"), ActorSlot("woman1_winter"), ActorSlot("man2_winter")};
        for (size_t i = 0; i < people.size(); ++i) {
            const int who = inWater ? kVictims[i % 2] : d_.atmosphere == 1 ? kWinterVictims[i % 3] : kVictims[i % 3];
            s_.Line("#set_target", {float(i)}).Line("#target_point", {people[i].x, y, people[i].z, 12});
            s_.Line("#target_actor_max", {1});
            s_.Line("#target_actor_assign", {0, float(i), float(who), float(anim), people[i].x, y, people[i].z, 1, 1});
            if (deck >= 0)
                s_.Line("#target_actor_stop_move", {0, 1});
            else if (!inWater && i == 0)
                s_.Line("#target_actor_flare_help", {0, 1});
        }
        s_.Text("#text", text);
        hoistPart_ = part_++;
    }
    // Lands on the hospital's roof pad and leaves the hoisted people there.
    void HospitalRoof() {
        const float x = d_.hospital.x + kHospitalPadX, z = d_.hospital.z + kHospitalPadZ;
        const float y = find_.Ground({d_.hospital.x, d_.hospital.z}) + kHospitalRoof + 0.3f;
        Begin(kLand, x, y, z, 12).Line("#target_point_type", {1});
        s_.Line("#target_actor_action", {2}).Line("#actor_out_part_index", {float(hoistPart_)});
        s_.Text("#text", "Land on the hospital|roof pad");
    }
    void Land(Spot at, const char* text) {
        Begin(kLand, at.x, -1, at.z, 20).Line("#target_point_type", {1});
        s_.Text("#text", text);
    }
    void Hook(int object, Spot at, const char* text) {
        Begin(kHook, at.x, -1, at.z, 15).Line("#target_object_index", {float(object)}).Line("#rope_len", {12});
        s_.Text("#text", text);
    }
    void Carry(int object, Spot at, const char* text) {
        Begin(kBringHooked, at.x, -1, at.z, 60).Line("#target_object_index", {float(object)});
        s_.Text("#text", text);
    }
    void Deliver(int object, Spot at, const char* text) {
        Begin(kDeliver, at.x, -1, at.z, 18).Line("#target_object_index", {float(object)}).Line("#remove_rope", {1});
        s_.Line("#point_time", {2});
        s_.Text("#text", text);
    }
    void Fill(int object, Spot at) {
        Begin(kFill, at.x, 0, at.z, 70).Line("#target_object_index", {float(object)});
        s_.Text("#text", "Dip the bucket|into the water");
    }
    // Fire in `cells` cells of the map's 25-unit grid from the spot, on the
    // part written last: the level start lights the first part's fires only.
    void Fire(Spot at, int cells) { s_.Fire(at.x, at.z, cells, Finder::kFireRow); }
    void Extinguish(int object, Spot at, const char* text) {
        Begin(kExtinguish, at.x, -1, at.z, 80).Line("#target_object_index", {float(object)});
        s_.Text("#text", text);
    }
    void Sink(int object, Spot at) {
        Begin(kSink, at.x, 0, at.z, 100).Line("#target_object_index", {float(object)}).Line("#remove_rope", {1});
        s_.Line("#search_point", {at.x, at.z});
        s_.Text("#text", "Drop it into|the deep water");
    }

    std::string Done(const std::string& monitor, const std::string& end) {
        // The briefing belongs to the first part, which the game shows on the monitor.
        const std::string text = s_.Str();
        const size_t first = text.find("#text \"");
        const size_t lineEnd = text.find('\n', first);
        return text.substr(0, lineEnd + 1) + "#text_monitor \"" + monitor + "\"\n" + text.substr(lineEnd + 1) +
               "#mission_text_end \"" + end + "\"\n";
    }

    Spot BasePad() const { return d_.basePad; }
    Spot BesidePad() const { return {d_.basePad.x + kBesidePadX, d_.basePad.z + kBesidePadZ}; }
    // A load carried to a pad goes down beside it, where loads wait beside
    // the base pad: the pad is the landmark the pilot flies to and sees from
    // afar, while the set-down marker is a two-unit square that shows only
    // near it and the minimap's marker spans some ninety units either way.
    Drop BesidePad(Spot pad) const {
        return {find_.Land({pad.x + kBesidePadX, pad.z + kBesidePadZ}), "Set it down|beside the pad"};
    }
    Drop MarkedSpot(Spot near) const { return {find_.Land(near), "Set it down|on the marked spot"}; }
    Spot Quay(size_t port = 0) const {
        return {d_.ports[port].quayX - 50, (d_.ports[port].z0 + d_.ports[port].z1) / 2};
    }
    Spot Pad(size_t n) const { return {d_.pads[n].x, d_.pads[n].z}; }
    Spot Town() const { return {d_.town.x, d_.town.z}; }

private:
    Script& Begin(int type, float x, float y, float z, float radius) {
        return s_.Part(part_++, type, x, y, z, radius);
    }

    const MapDesign& d_;
    const HeightField& field_;
    Finder find_;
    Script s_;
    int part_ = 0;
    int hoistPart_ = 0;
};

// A bucket flight: the bucket from beside the base pad, then `rounds` of
// filling at the water and dropping on the fire, the bucket back and a landing.
// The fire burns in the woods nearest `near`.
std::string FireFight(Flight& f, Spot near, int rounds, int cells, float spread, const char* monitor, const char* end) {
    const Spot fire = f.Find().Woods(near, cells);
    const Spot water = f.Find().Water(fire, 3);
    f.S().Line("#fire_time_step", {spread});
    f.Objects({{kSlotFireBucket, f.BesidePad()}});
    f.Parts(3 + 2 * rounds);
    f.Hook(0, f.BesidePad(), "Hook the fire bucket|beside the pad");
    f.Fire(fire, cells);  // burning from the start
    for (int round = 0; round < rounds; ++round) {
        f.Fill(0, water);
        f.Extinguish(0, fire, round == 0 ? "Drop the water|on the fire" : "Fill again and drop|on the flames");
    }
    f.Deliver(0, f.BesidePad(), "Set the bucket down|beside the pad");
    f.Land(f.BasePad(), "Land and stop the engine");
    return f.Done(monitor, end);
}

// People hoisted from land or water, then flown to the hospital roof.
std::string Rescue(Flight& f, const std::vector<Spot>& people, bool inWater, int anim, const char* text,
                   const char* monitor, const char* end, bool search = false) {
    f.Parts(search ? 3 : 2);
    if (search) {
        if (inWater)
            f.ReachWater(people[0], "Search the water|for the missing");
        else
            f.Reach(people[0], 250, "Search the marked|area from the air", true);
    }
    f.Hoist(people, inWater, anim, text);
    f.HospitalRoof();
    return f.Done(monitor, end);
}

// A sling load from one spot to another, carried through a zone on the way
// when `via` is set, then a landing.
std::string Haul(Flight& f, int model, Spot from, Drop to, Spot land, const char* what, const char* monitor,
                 const char* end, bool carry = false) {
    f.Objects({{model, from}});
    f.Parts(carry ? 4 : 3);
    f.Hook(0, from, (std::string("Hook the ") + what).c_str());
    if (carry)
        f.Carry(0, to.at, "Carry it over|the drop zone");
    f.Deliver(0, to.at, to.caption);
    f.Land(land, "Land and stop the engine");
    return f.Done(monitor, end);
}

std::string Dump(Flight& f, int model, Spot from, Spot deep, const char* monitor, const char* end) {
    f.Objects({{model, from}});
    f.Parts(3);
    f.Hook(0, from, "Hook the old load");
    f.Sink(0, deep);
    f.Land(f.BasePad(), "Return to the base");
    return f.Done(monitor, end);
}

// `find` is the first caption; it calls the vessel what the briefing calls it.
// The casualty waits on the open deck aft, not at the ship's middle, where
// the deckhouse stands; the hoist's zone is centred on him.
std::string ShipRescue(Flight& f, int ship, Spot near, const char* find, const char* monitor, const char* end) {
    const Spot at = f.Find().Water(near, 8);
    const float heading = 40;
    const DeckSpot deck = ShipDeckSpot(ship, at.x, at.z, heading);
    f.Ship(ship, at, heading);
    f.Parts(3);
    f.ReachWater(at, find);
    f.Hoist({{deck.x, deck.z}}, false, kAnimHelp, "Hoist the casualty|from the deck", deck.y);
    f.HospitalRoof();
    return f.Done(monitor, end);
}

std::string Patrol(Flight& f, const std::vector<std::pair<Spot, const char*>>& zones, const char* monitor,
                   const char* end) {
    f.Parts(int(zones.size()) + 1);
    for (const auto& [at, text] : zones)
        f.Reach(at, kMarkedZoneRadius, text);
    f.Land(f.BasePad(), "Land on the base pad|and stop the engine");
    return f.Done(monitor, end);
}

using Missions = std::vector<std::string>;

// ---- 02 Highwater Valley ----------------------------------------------------------

Missions ValleyMissions(const MapDesign& d, const HeightField& field, const std::vector<bool>& bare) {
    auto flight = [&](int time, int reputation, Weather w) { return Flight(d, field, bare, time, reputation, w); };
    const Spot dam = {d.strips[0].a.x + 500, d.strips[0].a.z}, hut = {d.pads[0].x, d.pads[0].z};
    const Spot lake = {d.ports[0].quayX + 400, (d.ports[0].z0 + d.ports[0].z1) / 2};
    Missions m;
    {
        Flight f = flight(1800, 60, kClear);
        m.push_back(Patrol(f, {{dam, "Fly up the valley|to the dam"}, {hut, "Climb to the|mountain hut pad"}},
                           "Get to know the valley. Fly south over the town to the dam, climb to the mountain hut "
                           "pad, then come back to the base.",
                           "Valley patrol complete"));
    }
    {
        Flight f = flight(1500, 80, kClear);
        const Spot hiker = f.Find().Land({hut.x + 500, hut.z - 400});
        m.push_back(Rescue(f, {hiker}, false, kAnimHelpFlare, "Hoist the hiker",
                           "A hiker broke a leg below the mountain hut and fires a flare. Hoist the hiker and fly "
                           "to the hospital roof.",
                           "The hiker is safe"));
    }
    {
        // An hour: the bucket comes from the base, nearly 7 km from the lake,
        // and goes back there; people took up to 38 minutes to their drop.
        Flight f = flight(3600, 110, kCloudy);
        const Spot fire = f.Find().Land({lake.x - 1400, lake.z - 900});
        m.push_back(FireFight(f, fire, 1, 6, kOneBucketFireSpread,
                              "Smoke rises from the woods north west of the lake. Take the bucket from the base, fill it "
                              "in the lake and put the fire out.",
                              "The fire is out"));
    }
    {
        Flight f = flight(1500, 100, {SunAngleAtHour(11.5f), 0, 0.3f, 0.0005f});
        m.push_back(Haul(f, kSlotWaterTank, f.BesidePad(), f.BesidePad(hut), hut, "water tank",
                         "The mountain hut has run dry. Carry the water tank from the base up to the hut and set it "
                         "down beside the pad. Mind the wind on the ridge.",
                         "The hut has water again", true));
    }
    {
        Flight f = flight(1500, 120, kShowers);
        const Spot a = f.Find().Water(lake, 4), b = f.Find().Water({lake.x + 150, lake.z + 500}, 4);
        m.push_back(Rescue(f, {a, b}, true, kAnimSwim, "Hoist both from the lake",
                           "A rowing boat capsized in a squall on the lake. Two people are in the cold water. Hoist "
                           "them both and fly them to the hospital.",
                           "Both are out of the lake", true));
    }
    {
        Flight f = flight(1800, 110, kCloudy);
        m.push_back(Dump(f, kSlotWaterTank, f.Find().Land({d.ports[0].quayX - 120, lake.z}),
                         f.Find().Water({lake.x, lake.z - 700}, 8),
                         "The old diving tank at the boat landing is to rest on the lake bed as a reef. Lift it and "
                         "drop it into the deep water near the dam.",
                         "The reef is in place"));
    }
    {
        Flight f = flight(1800, 150, kDusk);
        const Spot fire = f.Find().Land({dam.x - 900, dam.z + 200});
        m.push_back(FireFight(f, fire, 2, 8, kTwoBucketFireSpread,
                              "At dusk a fire spreads on the slope beside the dam. It will need two drops of water "
                              "from the lake. Be quick before it reaches the trees.",
                              "The dam is safe"));
    }
    {
        Flight f = flight(1800, 140, kNight);
        const Spot climber = f.Find().Land({hut.x + 1500, hut.z + 600});
        m.push_back(Rescue(f, {climber}, false, kAnimHelpFlare, "Hoist the climber",
                           "Night. A climber did not come back from the ridge above the hut. Search the area with "
                           "the searchlight, hoist the climber and fly to the hospital.",
                           "The climber is found", true));
    }
    {
        Flight f = flight(2100, 180, kStorm);
        const Spot fire = f.Find().Land({d.town.x - 700, d.town.z + 500});
        m.push_back(FireFight(f, fire, 3, 12, kThreeBucketFireSpread,
                              "A storm drove a fire down the valley side towards the town. Three drops will be "
                              "needed and the wind spreads it fast.",
                              "The town is saved"));
    }
    return m;
}

// ---- 03 Frostholm -----------------------------------------------------------------

Missions WinterMissions(const MapDesign& d, const HeightField& field, const std::vector<bool>& bare) {
    auto flight = [&](int time, int reputation, Weather w) { return Flight(d, field, bare, time, reputation, w); };
    const Spot ski = {d.pads[0].x, d.pads[0].z}, mast = {d.pads[1].x, d.pads[1].z};
    const Weather snow = {SunAngleAtHour(12), 0.4f, 0.7f, 0.0003f},
                  blizzard = {SunAngleAtHour(14.5f), 0.9f, 0.95f, 0.0008f};
    Missions m;
    {
        Flight f = flight(1500, 100, kClear);
        m.push_back(Haul(f, kSlotWaterTank, f.BesidePad(), f.BesidePad(ski), ski, "fuel tank",
                         "The ski lodge needs fuel for its generator. Carry the tank from the base to the ski pad in "
                         "the mountains.",
                         "The lodge has power", false));
    }
    {
        Flight f = flight(1500, 110, snow);
        m.push_back(Rescue(f, {f.Find().Land({ski.x + 600, ski.z - 500})}, false, kAnimHelpFlare, "Hoist the skier",
                           "A skier fell on the slopes below the ski pad. Snow is falling. Hoist the skier and fly to "
                           "the hospital above the town.",
                           "The skier is safe"));
    }
    {
        Flight f = flight(1500, 100, kCloudy);
        m.push_back(Haul(f, kSlotCrate, f.Find().Land(f.Quay(), 2), f.BesidePad(mast), mast,
                         "crate",
                         "Medicine for the radio station waits at the harbour. Carry the crate to the radio mast pad.",
                         "The station has its medicine"));
    }
    {
        Flight f = flight(1500, 130, snow);
        m.push_back(ShipRescue(f, 1, {f.Quay().x + 1400, f.Quay().z - 800}, "Find the boat",
                               "A fishing boat is stuck in drift ice off the harbour with a sick crewman. Find the boat, "
                               "hoist him from the deck and fly to the hospital.",
                               "The crewman is ashore"));
    }
    {
        Flight f = flight(2100, 140, snow);
        m.push_back(Rescue(f, {f.Find().Land({ski.x - 700, ski.z + 300}), f.Find().Land({ski.x + 300, ski.z + 900})},
                           false, kAnimHelp, "Hoist both skiers",
                           "Two skiers left the piste and are stranded in deep snow. Hoist both of them and fly them to "
                           "the hospital.",
                           "Both skiers are safe"));
    }
    {
        Flight f = flight(1800, 140, kCloudy);
        m.push_back(FireFight(f, f.Find().Land({d.town.x - 1500, d.town.z + 1400}), 1, 6, kOneBucketFireSpread,
                              "A cabin burns at the forest edge south west of the town. Take the bucket, fill it in the "
                              "sea and put the fire out.",
                              "The fire is out"));
    }
    {
        Flight f = flight(1500, 130, kNight);
        m.push_back(Dump(f, kSlotWaterTank, f.Find().Land({f.Quay().x - 60, f.Quay().z + 80}),
                         f.Find().Water({f.Quay().x + 2200, f.Quay().z - 1500}, 15),
                         "At night, take the leaking tank off the harbour quay and drop it far out in the deep "
                         "water before it freezes to the quay.",
                         "The harbour is clear"));
    }
    {
        Flight f = flight(1800, 160, blizzard);
        m.push_back(Haul(f, kSlotWaterTank, f.BesidePad(), f.BesidePad(mast), mast,
                         "heating oil tank",
                         "A blizzard cut the radio station off. Carry the heating oil from the base to the mast pad. "
                         "Fly low and slow in the snow.",
                         "The station is warm", true));
    }
    {
        Flight f = flight(2400, 200, {SunAngleAtHour(20.75f), 0.6f, 0.8f, 0.0005f});
        m.push_back(Rescue(f,
                           {f.Find().Land({ski.x + 900, ski.z - 200}), f.Find().Land({ski.x - 400, ski.z - 900}),
                            f.Find().Land({ski.x + 200, ski.z + 1300})},
                           false, kAnimHelp, "Hoist all three",
                           "An avalanche swept the slopes below the ski pad at dusk. Three people are hurt. Hoist "
                           "all three and fly them to the hospital.",
                           "Everyone is found"));
    }
    return m;
}

// ---- 04 Seven Isles ---------------------------------------------------------------

Missions IslesMissions(const MapDesign& d, const HeightField& field, const std::vector<bool>& bare) {
    auto flight = [&](int time, int reputation, Weather w) { return Flight(d, field, bare, time, reputation, w); };
    Missions m;
    const Spot eastJetty = {d.ports[1].quayX - 60, (d.ports[1].z0 + d.ports[1].z1) / 2};
    const Spot southJetty = {d.ports[2].quayX - 60, (d.ports[2].z0 + d.ports[2].z1) / 2};
    {
        Flight f = flight(3300, 80, kClear);
        m.push_back(Patrol(f,
                           {{eastJetty, "Over the jetty|of the north east isle"}, {southJetty, "Over the south isle jetty"},
                            {f.Pad(0), "Over the north|west isle pad"}},
                           "Fly the ferry routes: over the jetty of the north east isle, the jetty of the south isle and "
                           "the pad on the north west isle, then back to the base.",
                           "The isles patrol is done"));
    }
    {
        Flight f = flight(1200, 100, kClear);
        const Spot swimmer = f.Find().Water({d.town.x + 1200, d.town.z + 1200}, 3);
        m.push_back(Rescue(f, {swimmer}, true, kAnimSwim, "Hoist the swimmer",
                           "A swimmer was swept out from the city beach. Find the swimmer and fly to the city "
                           "hospital.",
                           "The swimmer is safe", true));
    }
    {
        Flight f = flight(2100, 110, kCloudy);
        m.push_back(Haul(f, kSlotCrate, f.Find().Land(f.Quay(), 2), f.MarkedSpot({eastJetty.x - 80, eastJetty.z}),
                         f.BasePad(), "crate",
                         "The ferry is late and the north east isle shop needs its goods. Fly the crate from the port to "
                         "the north east isle jetty.",
                         "The goods are there"));
    }
    {
        Flight f = flight(2100, 150, kCloudy);
        m.push_back(Haul(f, kSlotContainer, f.Find().Land(f.Quay(), 2), f.MarkedSpot({southJetty.x - 80, southJetty.z}),
                         f.BasePad(), "container",
                         "The south isle is building a school. Carry the container from the port to its jetty.",
                         "The container is delivered", true));
    }
    {
        Flight f = flight(1500, 150, {SunAngleAtHour(8.5f), 0.4f, 0.7f, 0.0005f});
        m.push_back(ShipRescue(f, 2, {d.ports[0].quayX + 1500, d.ports[0].z0 + 1800}, "Find the ferry",
                               "A passenger on the morning ferry has a heart attack. Meet the ferry, hoist the "
                               "passenger from the deck and fly to the hospital.",
                               "The passenger made it"));
    }
    {
        Flight f = flight(1800, 160, {SunAngleAtHour(15.5f), 0.5f, 0.8f, 0.0007f});
        const Spot a = f.Find().Water({6250, 11500}, 8), b = f.Find().Water({6500, 11800}, 8);
        m.push_back(Rescue(f, {a, b}, true, kAnimSwim, "Hoist both sailors",
                           "A yacht sank south east of the main island in a gale. Two sailors are in the water. Hoist "
                           "both and fly them to the hospital.",
                           "Both sailors are saved", true));
    }
    {
        Flight f = flight(2100, 150, kCloudy);
        m.push_back(Dump(f, kSlotContainer, f.Find().Land({f.Quay().x - 40, f.Quay().z - 120}),
                         f.Find().Water({11500, 6000}, 18),
                         "A wrecked container blocks the port. Lift it and drop it into the deep channel east of "
                         "the main island.",
                         "The port is open"));
    }
    {
        Flight f = flight(1800, 170, kNight);
        m.push_back(Haul(f, kSlotContainer, f.Find().Land(f.Quay(), 2), f.BesidePad(f.Pad(0)),
                         f.Pad(0), "generator",
                         "The north west isle lost its power at night. Carry the generator container from the "
                         "port to the isle pad and land there.",
                         "The isle has light again"));
    }
    {
        Flight f = flight(2100, 200, kStorm);
        m.push_back(Haul(f, kSlotContainer, f.Find().Land(f.Quay(), 2), f.MarkedSpot({eastJetty.x - 100, eastJetty.z - 60}),
                         {eastJetty.x - 200, eastJetty.z + 60}, "pump container",
                         "A storm flooded the north east isle. Carry the pump container from the port to the jetty "
                         "through the storm and land beside it.",
                         "The pumps are running", true));
    }
    return m;
}

// ---- 05 Greenwood -----------------------------------------------------------------

Missions ForestMissions(const MapDesign& d, const HeightField& field, const std::vector<bool>& bare) {
    auto flight = [&](int time, int reputation, Weather w) { return Flight(d, field, bare, time, reputation, w); };
    Missions m;
    const Spot south = {d.pads[0].x, d.pads[0].z}, southEast = {d.pads[2].x, d.pads[2].z};
    {
        Flight f = flight(1800, 150, kClear);
        m.push_back(FireFight(f, f.Find().Land({d.base.x + 1300, d.base.z + 1500}), 1, 6, kOneBucketFireSpread,
                              "The watch tower reports smoke in the forest south east of the base. Fill the bucket "
                              "in the river and put the fire out.",
                              "The fire is out"));
    }
    {
        Flight f = flight(1200, 140, kCloudy);
        m.push_back(Rescue(f, {f.Find().Land({south.x + 700, south.z - 600})}, false, kAnimHelpFlare,
                           "Hoist the ranger",
                           "A forest ranger was hurt by a falling tree near the south pad. Hoist the ranger and fly "
                           "to the hospital.",
                           "The ranger is safe"));
    }
    {
        Flight f = flight(1500, 130, kCloudy);
        m.push_back(Haul(f, kSlotCrate, f.Find().Land(f.Quay(), 2), f.BesidePad(south), south,
                         "crate",
                         "The south ranger station needs supplies from the river quay. Carry the crate and land on "
                         "the pad.",
                         "The station has its supplies"));
    }
    {
        Flight f = flight(1200, 150, kShowers);
        const Spot canoe = f.Find().Water({f.Quay().x + 150, f.Quay().z + 2500}, 3);
        m.push_back(Rescue(f, {canoe}, true, kAnimSwim, "Hoist the canoeist",
                           "A canoe overturned on the river east of the base. Find the canoeist in the water and "
                           "fly to the hospital.",
                           "The canoeist is safe", true));
    }
    {
        Flight f = flight(1800, 170, kCloudy);
        m.push_back(Rescue(f, {f.Find().Land({southEast.x - 1200, southEast.z - 900})}, false, kAnimHelp2, "Hoist the child",
                           "A child got lost in the deep forest north west of the south east pad. Search the area, hoist the "
                           "child and fly to the hospital.",
                           "The child is home", true));
    }
    {
        Flight f = flight(2100, 190, kDusk);
        m.push_back(Rescue(f,
                           {f.Find().Land({south.x + 1500, south.z - 1800}), f.Find().Land({south.x + 2300, south.z - 1200}),
                            f.Find().Land({south.x + 900, south.z - 2600})},
                           false, kAnimHelp, "Hoist the three hikers",
                           "At dusk, three hikers hurt in a rock fall wait in the forest hills. Hoist all three and "
                           "fly to the hospital.",
                           "All hikers are safe"));
    }
    {
        Flight f = flight(2100, 220, {SunAngleAtHour(13.5f), 0, 0.3f, 0.0007f});
        m.push_back(FireFight(f, f.Find().Land({d.town.x - 1800, d.town.z - 1400}), 2, 10, kTwoBucketFireSpread,
                              "A big fire spreads fast in the dry forest between the base and the town. Two drops "
                              "from the river are needed. Hurry.",
                              "The forest fire is out"));
    }
    {
        Flight f = flight(1800, 180, {SunAngleAtHour(23), 0.6f, 0.8f, 0.0005f});
        m.push_back(Haul(f, kSlotCrate, f.Find().Land(f.Quay(), 2), f.BesidePad(southEast), southEast,
                         "crate",
                         "Night and rain. The south east ranger pad needs radio parts from the quay. Fly the crate there "
                         "by searchlight.",
                         "The radio is fixed"));
    }
    {
        Flight f = flight(2400, 300, {SunAngleAtHour(1), 0, 0.5f, 0.0009f});
        m.push_back(FireFight(f, f.Find().Land({d.town.x - 900, d.town.z + 900}), 3, 14, kThreeBucketFireSpread,
                              "The night wind drives a great fire towards the town. Three drops from the river will "
                              "be needed before it reaches the houses.",
                              "Greenwood is saved"));
    }
    return m;
}

void WriteMissions(const Context& context) {
    Missions (*const kWriters[])(const MapDesign&, const HeightField&, const std::vector<bool>&) = {
        ValleyMissions, WinterMissions, IslesMissions, ForestMissions};
    ParallelFor(4, [&](int i) {
        const int map = kFirstMap + i;
        const MapDesign& design = Design(map);
        const HeightField& field = Heights(map, context.small);
        const std::vector<bool> bare = BareCells(RoadPicture(context, design), Placements(design, field));
        const Missions missions = kWriters[i](design, field, bare);
        for (size_t n = 0; n < missions.size(); ++n)
            WriteFile(OutputPath(context, "data/eng/map0" + std::to_string(map) + "/mission" + std::to_string(n + 1) +
                                              ".txt"),
                      missions[n]);
    });
}

}  // namespace

}  // namespace maps
}  // namespace datagen

DATAGEN_STAGE(map_missions, datagen::maps::WriteMissions);
