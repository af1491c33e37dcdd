// Feeds arbitrary bytes, as a model-list file, to the line parser and checks
// that every command it gives names a slot its keyword has.
#include <cstdint>
#include <cstdlib>

#include "core/zav_lines.h"
#include "flight/actor.h"
#include "flight/ships.h"
#include "shell/loading.h"
#include "shell/models.h"

namespace {

// Slots of models and buildings start at 1, so slot 0 is refused for them but accepted for ships,
// actors, animations and helipad lights. Workstation and LOD commands pass with their slot
// unchecked. A keyword without a case here fails.
bool SlotFits(const model_list_command& c) {
    switch (c.keyword) {
    case MODEL_LIST_WORKSTATION:
    case MODEL_LIST_SET_LOD: return true;
    case MODEL_LIST_HELIPAD_LIGHT: return c.slot >= 0 && c.slot < HELIPAD_LIGHT_MAX;
    case MODEL_LIST_SHIP: return c.slot >= 0 && c.slot < MAXSHIPS;
    case MODEL_LIST_MODEL: return c.slot >= 1 && c.slot < MAXMODEL;
    case MODEL_LIST_ACTOR: return c.slot >= 0 && c.slot < ACTOR_SOURCE_MAX;
    case MODEL_LIST_ANIMATION: return c.slot >= 0 && c.slot < ANIM_MAX;
    case MODEL_LIST_BUILDING: return c.slot >= 1 && c.slot < MAXBUILDMODEL;
    default: return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ZAV_ReadDefinitionLines(reinterpret_cast<const char*>(data), static_cast<int>(size), [](char* line, int length) {
        model_list_command command;
        const int result = ZAV_ParseModelListLine(line, length, command);
        // The command's fields are looked at only when the parser reports a command.
        if (result == MODEL_LINE_COMMAND && (!SlotFits(command) || command.path.size() > MODEL_LIST_LINE_MAX))
            abort();
        // A line over the limit may still give a command if its path fits; otherwise the one
        // result allowed is MODEL_LINE_TOO_LONG.
        if (result != MODEL_LINE_COMMAND && length > MODEL_LIST_LINE_MAX && result != MODEL_LINE_TOO_LONG)
            abort();
    });
    return 0;
}
