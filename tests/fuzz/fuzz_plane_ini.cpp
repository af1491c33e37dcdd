// Feeds arbitrary text to the "plane.ini" line parser, line by line as the
// definition reader hands lines on: every command it gives must be one the
// builder can apply without further checks of its own on the line's shape.
#include <cstdint>
#include <cstdlib>

#include "core/zav_lines.h"
#include "flight/airplane.h"
#include "flight/airplane_definition.h"
#include "shell/texts.h"
#include "text_mode.h"

namespace {

bool NeedsText(PlaneKeyword keyword) {
    return keyword == PlaneKeyword::Name || keyword == PlaneKeyword::Collision || keyword == PlaneKeyword::Model ||
           keyword == PlaneKeyword::PartModel;
}

bool Sound(const PlaneCommand& c) {
    if (NeedsText(c.keyword) && c.text.empty())
        return false;
    if (c.keyword == PlaneKeyword::PartPivot && (c.whole < 0 || c.whole > 2))
        return false;
    if (c.keyword == PlaneKeyword::MaxPart && (c.index < 1 || c.index > PLANE_PART_MAX))
        return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> text = AsTextModeReadsIt(data, size);
    ZAV_ReadDefinitionLines(reinterpret_cast<const char*>(text.data()), static_cast<int>(text.size()),
                            [](char* line, int length) {
                                PlaneCommand command;
                                if (ZAV_ParsePlaneLine(line, length, command) && !Sound(command))
                                    abort();
                            });
    return 0;
}
