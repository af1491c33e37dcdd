// The "_phy.ini" reader: one "#key value" pair per line.
#include <strings.h>


#include "physics/zav_physiccontrol.h"
#include "core/zav_lines.h"
#include "core/zav_string.h"

namespace {

using Definition = ZAV_PhysicControlDefinition::definition_t;

// Pairs a key's text with a pointer to the float member it sets, so one loop in Prepare serves the
// whole table. A new float setting needs a row below and no new branch.
struct ControlKey {
    const char* key;
    float Definition::*field;
};

// Each key is "#" and the field's name without "m_".
const ControlKey kControlKeys[] = {
    {"#linear_speed", &Definition::m_linear_speed},
    {"#linear_fdrag", &Definition::m_linear_fdrag},
    {"#linear_fforce", &Definition::m_linear_fforce},
    {"#linear_speed_up", &Definition::m_linear_speed_up},
    {"#linear_speed_front", &Definition::m_linear_speed_front},
    {"#linear_speed_right", &Definition::m_linear_speed_right},
    {"#angular_speed_up", &Definition::m_angular_speed_up},
    {"#angular_speed_front", &Definition::m_angular_speed_front},
    {"#angular_speed_right", &Definition::m_angular_speed_right},
    {"#linear_stabilise_speed_up", &Definition::m_linear_stabilise_speed_up},
    {"#linear_stabilise_speed_front", &Definition::m_linear_stabilise_speed_front},
    {"#linear_stabilise_speed_right", &Definition::m_linear_stabilise_speed_right},
    {"#angular_stabilise_speed_up", &Definition::m_angular_stabilise_speed_up},
    {"#angular_stabilise_speed_front", &Definition::m_angular_stabilise_speed_front},
    {"#angular_stabilise_speed_right", &Definition::m_angular_stabilise_speed_right},
    {"#angular_speed", &Definition::m_angular_speed},
    {"#angular_fdrag", &Definition::m_angular_fdrag},
    {"#angular_fforce", &Definition::m_angular_fforce},
};

}  // namespace

// Only fields whose keys appear in the input are written; loading over a filled definition leaves
// the others as they were.
bool ZAV_PhysicControlDefinition::Load(const char* path) {
    return ZAV_ReadDefinitionLines(path, [this](char* line, int length) { Prepare(line, length); });
}

bool ZAV_PhysicControlDefinition::Load(const char* text, int length) {
    return ZAV_ReadDefinitionLines(text, length, [this](char* line, int length) { Prepare(line, length); });
}

void ZAV_PhysicControlDefinition::Prepare(char* line, int length) {
    // A line this short has no room for both a key and a value.
    if (!line || length < 2)
        return;
    // The token array comes from the splitter and goes back through ZAV_FreeArgLine, so nothing
    // may return between the two calls.
    char** tokens = nullptr;
    const int count = ZAV_ExtractArgLine(line, tokens);
    // A key without a value is outside the format and changes nothing.
    if (count >= 2) {
        // Whole tokens are compared, ignoring case: "#linear_speed" cannot catch
        // "#linear_speed_up", and the order of the rows does not matter. An unknown key falls
        // through without effect.
        for (const ControlKey& key : kControlKeys) {
            if (strcasecmp(tokens[0], key.key) == 0) {
                // A key repeated later in the input overwrites the earlier value; tokens after the
                // second are ignored.
                m_data.*key.field = ZAV_LeadingDecimal(tokens[1]);
                break;
            }
        }
    }
    ZAV_FreeArgLine(tokens, count);
}
