// Drawing the people and the mission's ships in every pass.
#include "missions.h"

void ActorRender(ZAV_Actor* /*actor*/, float /*reflection*/, float /*refraction*/) {}
void ActorRenderNormal(ZAV_Actor* /*actor*/) {}
void RenderActorFlare() {}
void ActorRender(float /*reflection*/, float /*refraction*/) {}
void ActorRenderNormal() {}
void ActorRenderShadow() {}
void ShipRender(float /*mirror*/, float /*shadow*/, float /*refraction*/) {}
void ShipRender(ZAV_Ship* /*ship*/, float /*mirror*/, float /*shadow*/, float /*refraction*/) {}
void ShipRenderNormal() {}
void ShipRenderNormal(ZAV_Ship* /*ship*/) {}
int ShipLodIndex(float /*distance2d*/, int /*lod_count*/) { return -1; }
