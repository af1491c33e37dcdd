// Feeds arbitrary text to the add-on list reader as a list file: the list
// never holds more than its capacity, every entry is a folder copied whole,
// and freeing it leaves nothing.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "flight/dlc.h"
#include "shell/texts.h"
#include "text_mode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> text = AsTextModeReadsIt(data, size);
    DLC_Reset();
    DLC_AirplaneListText(reinterpret_cast<const char*>(text.data()), static_cast<int>(text.size()));
    const HELI_DLC_AIRPLANE_DATA& list = g_heli_dlc.airplane_data;
    if (list.list_max < 0 || list.list_max > AIRPLANE_LIST_MAX)
        abort();
    for (int i = 0; i < list.list_max; ++i)
        if (!list.list[i] || strlen(list.list[i]) == 0 || strlen(list.list[i]) > DLC_LINE_MAX)
            abort();
    DLC_Free();
    if (list.list_max != 0 || g_heli_dlc.airplane1.succ)
        abort();
    return 0;
}
