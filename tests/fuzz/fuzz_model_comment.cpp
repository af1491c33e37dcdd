// Feeds arbitrary bytes, as a model comment, to the keyword readers of the
// model lists and of the building physics data.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "flight/building_physics.h"
#include "model/zav_ms3d_model.h"
#include "shell/loading.h"
#include "shell/texts.h"
#include "world/buildings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    float speed = 0.01f;
    ZAV_ParameterGetFloat(text.c_str(), "#anim_speed", speed);
    int smoke = 0;
    ZAV_ParameterGetInt(text.c_str(), "#smoke", smoke);

    ZAV_Ms3d_model model;
    model.m_comment = strdup(text.c_str());
    ZAV_BuildingData building{};
    building.m_collision_type = -1;
    if (!ZAV_CreateCollisionFlag(&building, &model))
        abort();
    if (building.m_collision_type < -1 || building.m_collision_type > 9)
        abort();
    return 0;
}
