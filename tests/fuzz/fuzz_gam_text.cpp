// Feeds arbitrary text to the reader of "texts.gam" and "tutorial.gam": it
// must stop at the end of the text and after the last row, and every row it
// writes must be a string that fits the row.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "missions/missions.h"
#include "shell/texts.h"
#include "text_mode.h"

namespace {

char* IngameRow(int i) {
    if (i < 0 || i >= MAXTEXTS)
        abort();
    return text[i].ingame;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes = AsTextModeReadsIt(data, size);
    const int rows = LoadGameTextRows(reinterpret_cast<const char*>(bytes.data()), bytes.size(), IngameRow);
    if (rows < 0 || rows > MAXTEXTS)
        abort();
    for (int i = 0; i < rows; ++i)
        if (!memchr(text[i].ingame, 0, sizeof text[i].ingame))
            abort();
    return 0;
}
