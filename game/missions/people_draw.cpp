// Drawing the people and the mission's ships. For now the deferred lights'
// normal pass only: nothing to draw until the actors and ships land.
#include "missions.h"

void ActorRenderNormal() {}

void ShipRenderNormal() {}
