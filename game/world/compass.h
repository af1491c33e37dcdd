// The world's axes and its one compass. Everything a player reads a direction
// from goes through here: the heading strip, the heading figure, the panel
// compass, the minimap, the hangar map and the mission texts (the data
// generator includes this header for its briefings).
//
// World axes: x runs east, y up, z south. Seen from above, these right-handed
// axes put x to the right and z downwards, so every map picture (the hangar
// map, the minimap) shows world z = 0 on its top edge and has north up
// without a mirror. The camera's heading already counts this way: cam.rotx 0
// looks along -z, 90 along +x.
//
// Bearings are degrees from north, growing clockwise seen from above: east
// 90, south 180, west 270, always in [0, 360).
//
// A body's first Euler angle (ZAV_PhysicBodyGetAngleXYZ) counts the other
// way: 0 when the body's third axis points south (+z), 90 when it points east.
// The helicopter flies along its third axis; the airplane along its first,
// which is the third turned 90 degrees on; the pilot looks along minus his
// third. So the nose's first angle is the body's plus one of these turns.
#pragma once

#include <cmath>

namespace compass {

constexpr float kAirplaneNoseTurn = 90;
constexpr float kPilotViewTurn = 180;

// Degrees brought into [0, 360); NaN stays NaN.
inline float Wrap(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0)
        d += 360;
    return d >= 360 ? 0 : d;
}

// The bearing of a horizontal direction: dx towards east, dz towards south.
inline float BearingOf(float dx, float dz) {
    constexpr float kDegrees = 57.29577951f;
    return Wrap(std::atan2(dx, -dz) * kDegrees);
}

// The bearing a nose points at, from the nose's first angle.
inline float NoseBearing(float noseFirstAngle) { return Wrap(180 - noseFirstAngle); }

// The instruments turn their pictures by the nose's first angle h, whose
// bearing is 180 - h. The heading tape slides by -h/360 of its width, so its
// picture carries bearing d at u = (d - 180)/360: north at the middle. The
// attitude gauge's heading mark turns counter-clockwise by h and the panel's
// rose clockwise by h, so both pictures have north at the bottom.
constexpr float kTapeNorthU = 0.5f;
constexpr float kDialNorthClockwise = 180;

// The eight words a text may use, clockwise from north, 45 degrees apart.
inline const char* const* Words() {
    static const char* const words[8] = {"north", "north east", "east", "south east",
                                         "south", "south west", "west", "north west"};
    return words;
}

// The nearest of the eight words for a bearing.
inline const char* Word(float bearing) {
    const int sector = static_cast<int>(std::floor(Wrap(bearing) / 45.0f + 0.5f)) % 8;
    return Words()[sector];
}

}  // namespace compass
