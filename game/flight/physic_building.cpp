// Building physics data: the record of every building model type and the
// physics keywords of a model's comment.
#include <strings.h>

#include "core/zav_string.h"
#include "main.h"
#include "physic.h"

ZAV_BuildingData g_building_data[MAXBUILDMODEL] = {};

int ZAV_GetCollisionType(const char* name) {
    struct NamedType {
        const char* name;
        int type;
    };
    static const NamedType kTypes[] = {
        {"BOX", 0},    {"SPHERE", 1},     {"CYLINDER", 5}, {"TRIANGLE", 6},
        {"CONVEX", 7}, {"CONVEXHULL", 8}, {"COMPOUND", 9},
    };
    if (!name)
        return -1;
    for (const NamedType& t : kTypes)
        if (strcasecmp(name, t.name) == 0)
            return t.type;
    return -1;
}

bool ZAV_CreateCollisionFlag(ZAV_BuildingData* object, ZAV_Ms3d_model* model) {
    if (!object || !model || !model->m_comment)
        return false;
    char** tokens = nullptr;
    const int count = ZAV_ExtractArgLine(model->m_comment, tokens);
    // Every token is looked at as a key, values too, as the comment is written
    // freely; a key in the last token has no value and is passed over.
    for (int i = 0; i + 1 < count; ++i) {
        const char* key = tokens[i];
        const char* value = tokens[i + 1];
        if (strcasecmp(key, "#mass") == 0)
            object->m_mass = ZAV_LeadingDecimal(value);
        else if (strcasecmp(key, "#collision") == 0)
            object->m_collision_type = ZAV_GetCollisionType(value);
        else if (strcasecmp(key, "#strength") == 0)
            object->m_strength = ZAV_LeadingDecimal(value);
    }
    ZAV_FreeArgLine(tokens, count);
    return true;
}
