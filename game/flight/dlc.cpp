// The add-on list "data/dlc1.txt": one "#plane <folder>" line per add-on
// airplane. When it gives any, the game offers map 6, flown with the selected
// airplane in place of the helicopter.
#include <strings.h>

#include <cstring>

#include "core/zav.h"
#include "core/zav_lines.h"
#include "core/zav_string.h"
#include "flight/dlc.h"
#include "shell/log.h"
#include "shell/texts.h"

HELI_DLC g_heli_dlc = {};

namespace {

const char* const kListPath = "data/dlc1.txt";

// The start-up flies the ninth airplane when the list holds more than eight.
const int kStartEntry = 8;

bool AddEntry(const char* folder) {
    HELI_DLC_AIRPLANE_DATA& data = g_heli_dlc.airplane_data;
    if (data.list_max >= AIRPLANE_LIST_MAX) {
        AddToLog("dlc1.txt: more airplanes than the list holds, skipped:", data.list_max);
        return false;
    }
    const size_t size = strlen(folder) + 1;
    data.list[data.list_max] = new char[size];
    memcpy(data.list[data.list_max], folder, size);
    ++data.list_max;
    return true;
}

}  // namespace

// Entries an earlier read left are released rather than forgotten.
void DLC_Reset() {
    g_heli_dlc.airplane1.succ = false;
    g_heli_dlc.airplane1.enable = false;
    DLC_AirplaneFreeList();
}

void DLC_CheckFile() {
    DLC_Airplane1(kListPath);
    // The list counts as loaded when it gave an airplane, whatever its last
    // line was (a final line end leaves an empty last line).
    g_heli_dlc.airplane1.succ = g_heli_dlc.airplane_data.list_max > 0;
}

void DLC_SelectStartEntry() {
    if (g_heli_dlc.airplane1.succ && g_heli_dlc.airplane_data.list_max > kStartEntry)
        g_heli_dlc.airplane_data.list_num = kStartEntry;
}

bool DLC_AirplaneGetList(char* arg, int q) {
    if (!arg)
        return false;
    if (q > DLC_LINE_MAX) {
        AddToLog("dlc1.txt: line too long, skipped");
        return false;
    }
    if (q < 2)
        return false;
    const ZAV_LineTokens tokens(arg);
    // A "#plane" without its folder names nothing.
    if (tokens.count() < 2 || strcasecmp(tokens[0], "#plane") != 0)
        return false;
    return AddEntry(tokens[1]);
}

bool DLC_AirplaneListText(const char* text, int length) {
    bool last = false;
    ZAV_ReadDefinitionLines(text, length, [&last](char* line, int q) { last = DLC_AirplaneGetList(line, q); });
    return last;
}

bool DLC_Airplane1(const char* name) {
    bool last = false;
    // A missing list is the normal case: no add-on, nothing logged.
    if (!name || !ZAV_ExistFile(name))
        return false;
    ZAV_ReadDefinitionLines(name, [&last](char* line, int q) { last = DLC_AirplaneGetList(line, q); });
    return last;
}

void DLC_AirplaneFreeList() {
    HELI_DLC_AIRPLANE_DATA& data = g_heli_dlc.airplane_data;
    for (int i = 0; i < data.list_max; ++i) {
        delete[] data.list[i];
        data.list[i] = nullptr;
    }
    data.list_num = 0;
    data.list_max = 0;
}

void DLC_Free() {
    DLC_AirplaneFreeList();
    g_heli_dlc.airplane1.succ = false;
    g_heli_dlc.airplane1.enable = false;
}
