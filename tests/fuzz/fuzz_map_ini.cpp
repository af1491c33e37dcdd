// Feeds arbitrary text to the reader of a map's "map.ini": it must end at the
// end of the text and leave the map name terminated within its buffer.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "shell/texts.h"
#include "text_mode.h"
#include "world/world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> text = AsTextModeReadsIt(data, size);
    LoadMapIniFromBytes(reinterpret_cast<const char*>(text.data()), text.size());
    if (memchr(mapname, 0, sizeof(mapname)) == nullptr)
        abort();
    return 0;
}
