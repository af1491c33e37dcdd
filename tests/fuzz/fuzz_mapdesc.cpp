// Feeds arbitrary text to the reader of a map's "mapdesc.txt": it must end at
// the end of the text, with every list's count between -1 (a header holding
// '-') and the table's size.
#include <cstdint>
#include <cstdlib>

#include "shell/texts.h"
#include "text_mode.h"
#include "world/world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> text = AsTextModeReadsIt(data, size);
    LoadMapDescFromBytes(reinterpret_cast<const char*>(text.data()), text.size());
    for (int count : {mapdesc.apile, mapdesc.hpile, mapdesc.hsile, mapdesc.ptile})
        if (count < -1 || count > MAPDESC_VALUES)
            abort();
    return 0;
}
