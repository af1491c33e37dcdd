// Feeds arbitrary text to the reader of a map's "loading.txt": it must end at
// the end of the text, keep within the caption table and leave every caption
// terminated.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "shell/loading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LoadLoadingTextFromBytes(reinterpret_cast<const char*>(data), size);
    if (ileloadtext < 1 || ileloadtext > LOADING_TEXT_MAX)
        abort();
    for (int i = 0; i < ileloadtext; ++i)
        if (memchr(loadtext[i].name, 0, sizeof(loadtext[i].name)) == nullptr)
            abort();
    return 0;
}
