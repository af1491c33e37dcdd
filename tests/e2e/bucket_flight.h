// The test pilot's flight plan for a fire mission whose first three parts
// are the bucket's: hook it (part 0), fill it in the water of part 1, empty it
// over the fire of part 2, back to the water while fire is left. The same
// plan flies map 01's short bucket mission and map 02's fire mission.
#pragma once

#include "scenario.h"

namespace koravel_test {

void FireBucketFlight(FlightContext& c);

}  // namespace koravel_test
