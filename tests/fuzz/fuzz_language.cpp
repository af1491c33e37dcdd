// Feeds arbitrary text to the language-file reader as "data/menu.gam": it must
// end at the end of the text and keep within the table.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "shell/profiles.h"
#include "shell/texts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const text_section sections[] = {
        {[](int i) { return text[i].script; }, sizeof(texts::script)},
        {[](int i) { return text[i].menu; }, sizeof(texts::menu)},
        {[](int i) { return text[i].stats; }, sizeof(texts::stats)},
        {[](int i) { return text[i].helidata; }, sizeof(texts::helidata)},
    };
    const int rows = LoadTextSections(reinterpret_cast<const char*>(data), size, sections, 4, "menu.gam");
    if (rows < 0 || rows > 4 * MAXTEXTS)
        abort();
    for (const texts& row : text)
        if (memchr(row.script, 0, sizeof(row.script)) == nullptr || memchr(row.menu, 0, sizeof(row.menu)) == nullptr)
            abort();
    return 0;
}
