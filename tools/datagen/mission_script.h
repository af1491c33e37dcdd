// Writing mission scripts: a line builder that keeps to the reader's rules
// (plain decimals, texts in double quotes), the part types, and the people
// and animations by the names the people stage gives their slots.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "people_rig.h"

namespace datagen {

enum PartType { kHoist = 0, kReach = 1, kLand = 2, kHook = 3, kDeliver = 4, kFill = 5, kExtinguish = 6,
                kBringHooked = 9, kSink = 10 };
// A zone to fly to and hold: a sphere round a ground point. A player finds
// it by the minimap, whose marker spans about a hundred units either way at
// 1280 pixels across (more on a narrower window), and holds it low over the
// marker, where the ground may stand well above the point's: the sphere
// reaches that far out at such a height.
constexpr float kMarkedZoneRadius = 150;
// Where a load waits beside a base pad, from the pad's middle: off the 10-unit
// pad and clear of the largest rotor on it, yet near enough that a pilot
// sitting on the pad sees the load and its hook marker at full strength (the
// marker fades from 40 units between the rope's top and the load's apex).
constexpr float kBesidePadX = 25, kBesidePadZ = -12.5f;

// The sun's angle a script writes for a start at `hour` on the clock (0 to
// 24). The angle falls as the day goes on; it is kept within the span the
// hangar's clock keeps it in.
constexpr float SunAngleAtHour(float hour) {
    const float angle = 184.5f - hour * 6.2831f / 24;
    return angle >= 183.5831f ? angle - 6.2831f : angle;
}
// People models and animations the scripts use, by the names the people
// stage gives their slots, so a person's role and model always agree.
inline int ActorSlot(const char* name) {
    for (int slot = 0; slot < kPeopleSources; ++slot)
        if (std::strcmp(kActorNames[slot], name) == 0)
            return slot;
    throw std::logic_error(std::string("no person named ") + name);
}
inline int AnimationId(const char* name) {
    for (int id = 0; id < kAnimations; ++id)
        if (std::strcmp(kAnimationNames[id], name) == 0)
            return id;
    throw std::logic_error(std::string("no animation named ") + name);
}
// A plain decimal, never with an exponent, to a float's precision and
// without trailing zeros.
inline std::string Number(float v) {
    char text[32];
    if (v != 0 && std::fabs(v) < 0.001f) {
        snprintf(text, sizeof text, "%.7f", double(v));
        std::string number = text;
        return number.erase(number.find_last_not_of('0') + 1);
    }
    snprintf(text, sizeof text, "%.7g", double(v));
    return text;
}

// A fire mission sets cells of the game's 25-unit fire grid burning: `cells`
// of them from the cell under (x, z), in rows `wide` across. The game lights a
// cell only where its level grew trees, so a fire written on bare ground never
// burns, and a bucket mission over it cannot be finished.
constexpr float kFireCell = 25;

inline int FireCell(float at) { return int(at / kFireCell); }

// Seconds between the spreading steps of a fire one bucket is meant to put
// out. Each step sets the woods round one burning edge cell alight, two or
// three cells on map 02's hillside. People flying by hand at 4 to 10 frames a
// second dropped their first water 25 to 38 minutes after the start (the
// walk, the hook, the fill, the flights); a fire spreading every 240 s had
// grown from six cells to 25 to 32 by then, over some 200 by 300 units, and
// each trip back to the water gave it two steps more. At 900 s it burns 13
// cells half an hour in, 125 units across: one drop, as the scripted pilot's
// eleven cells seven minutes in were.
constexpr float kOneBucketFireSpread = 900;
// The same for fires fought with two or three buckets. The scripted pilot's
// trip from the fire to the water and back takes some seven minutes; at 30 to
// 70 s a step the fire gained ten steps on each, more than one drop puts out,
// and three of the four such missions ran out of time however often it flew.
// At these it gains a step or two a trip, and each drop wins ground.
constexpr float kTwoBucketFireSpread = 480;
constexpr float kThreeBucketFireSpread = 360;

// Whether such a fire takes and has woods to spread into: `wooded(x, z)` holds
// at the middle of each of its cells and of the ring of cells round them.
template <typename Wooded>
bool FireTakes(float x, float z, int cells, int wide, Wooded wooded) {
    const int cx = FireCell(x), cz = FireCell(z), rows = (cells + wide - 1) / wide;
    for (int j = cz - 1; j <= cz + rows; ++j)
        for (int i = cx - 1; i <= cx + wide; ++i)
            if (!wooded((float(i) + 0.5f) * kFireCell, (float(j) + 0.5f) * kFireCell))
                return false;
    return true;
}

// Moves (x, z) to the first point, in rings outwards `step` apart out to
// `reach`, that `good(x, z)` accepts; false, and (x, z) unchanged, when none.
template <typename Good>
bool NearestInRings(float& x, float& z, float step, float reach, Good good) {
    for (float radius = 0; radius < reach; radius += step) {
        const int around = radius > 0 ? int(6.2831853f * radius / step) : 1;
        for (int k = 0; k < around; ++k) {
            const float a = 6.2831853f * float(k) / float(around);
            const float px = x + radius * std::sin(a), pz = z + radius * std::cos(a);
            if (good(px, pz)) {
                x = px, z = pz;
                return true;
            }
        }
    }
    return false;
}

// Writes one script line by line.
class Script {
public:
    static constexpr size_t kDialogLine = 25;  // characters the objective box keeps on one line

    Script& Line(const std::string& keyword, std::initializer_list<float> values = {}) {
        text_ += keyword;
        for (float v : values)
            text_ += " " + Number(v);
        text_ += "\n";
        return *this;
    }
    Script& Text(const std::string& keyword, const std::string& text) {
        // The objective box breaks a dialog text at '|' only when the whole
        // text is longer than one line of 25 characters; a shorter one shows
        // its '|' as a character.
        if (keyword == "#text" && text.size() <= kDialogLine && text.find('|') != std::string::npos)
            throw std::logic_error("a '|' in a one line dialog text: " + text);
        text_ += keyword + " \"" + text + "\"\n";
        return *this;
    }
    Script& Weather(float timeOfDay, float rain, float clouds, float wind) {
        return Line("#timeofday", {timeOfDay}).Line("#rain", {rain}).Line("#clouds", {clouds}).Line("#wind_speed", {wind});
    }
    // A drifting ship of "#s_model" slot `model` (the mission's ship 0) at (x, z),
    // turned `heading` degrees. Its body is one hull per model group, not one
    // hull round the whole ship: a single hull roofs the open deck aft from the
    // deck's edge up to the deckhouse's top, two units over where people stand
    // and are hoisted.
    Script& Ship(int model, float x, float z, float heading) {
        return Line("#ship_create 0 " + std::to_string(model) + " " + Number(x) + " 0 " + Number(z) + " " +
                    Number(heading) + " 6000 0 0 0 0.2 COMPOUND");
    }
    // Starts part i with its type, whether it is flown, and its one target zone.
    Script& Part(int i, int type, float x, float y, float z, float radius) {
        Line("#set_part", {float(i)}).Line("#type", {float(type)}).Line("#actor", {1});
        return Line("#target_max", {1}).Line("#set_target", {0}).Line("#target_point", {x, y, z, radius});
    }
    Script& Person(int entry, int slot, int type, int anim, float x, float y, float z, int rescue) {
        return Line("#target_actor_assign", {float(entry), float(slot), float(type), float(anim), x, y, z, 1, float(rescue)});
    }
    // Mission object `slot`, a load from the building models, standing over
    // (x, z) where the ground lies at `ground`: the game places an object at
    // exactly the height written (no ground rule as for zones and people), so
    // its foot goes a little over the ground and it settles there.
    Script& Load(int slot, int model, float x, float ground, float z, float pitch = 0) {
        const float kDrop = 0.5f;
        return Line("#object_create " + std::to_string(slot) + " #b_model " + std::to_string(model),
                    {x, ground + kDrop, z, 0, pitch, 0});
    }
    // The current part's fire, as `FireTakes` lays it out.
    Script& Fire(float x, float z, int cells, int wide) {
        Line("#pole_fire_max", {float(cells)});
        for (int i = 0; i < cells; ++i)
            Line("#pole_fire_add", {float(i), float(FireCell(x) + i % wide), float(FireCell(z) + i / wide)});
        return *this;
    }
    const std::string& Str() const { return text_; }

private:
    std::string text_;
};

}  // namespace datagen
