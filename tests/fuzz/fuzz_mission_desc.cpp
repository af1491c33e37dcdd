// Feeds arbitrary text to the loading screen's mission-description wrapper:
// at most the table's lines, each terminated and within its row.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shell/loading.h"
#include "shell/texts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    char lines[MISSION_DESC_MAX_LINES][MISSION_DESC_LINE_SIZE];
    const int count = LoadingMissionDescLines(text.c_str(), lines);
    if (count < 1 || count > MISSION_DESC_MAX_LINES)
        abort();
    size_t used = 0;
    for (int i = 0; i < count; ++i) {
        const char* end = static_cast<const char*>(memchr(lines[i], 0, sizeof(lines[i])));
        if (!end || end - lines[i] > 51)
            abort();
        used += static_cast<size_t>(end - lines[i]);
    }
    // Every character kept comes from the text's first 499 (a cut word adds a line feed).
    if (used > MISSION_DESC_MAX_TEXT + static_cast<size_t>(count))
        abort();
    return 0;
}
