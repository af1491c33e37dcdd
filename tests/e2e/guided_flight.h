// A flight plan that flies a mission's parts as a person does, by what the
// screen shows and nothing else: the minimap's markers for the way out, then
// the frames and rings the guidance draws round each place and its hint line
// (missions/guidance.h) for the last stretch, the height, the hover and the
// key to press there; and the load it sees hanging under it. It never reads
// the mission's zones: where the screen shows nothing, it hovers where it is
// and the flight stalls, as a person's would.
#pragma once

#include "scenario.h"

namespace koravel_test {

// Flies the current part as the screen leads: out to the minimap's pending
// marker, then by the guidance, to the mission's success.
void GuidedFlight(FlightContext& c);

// What the minimap shows as still to reach, in world x, z (the markers drawn
// at full strength; a search area's marker). False when it shows nothing.
bool MinimapPendingTarget(float fromX, float fromZ, float& x, float& z);

}  // namespace koravel_test
