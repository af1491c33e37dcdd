// Feeds arbitrary bytes to the profile-name reader as "profile.txt" lies on
// disk: the name it gives is a free slot's mark or a line of 2 to 11 characters.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "shell/profiles.h"
#include "shell/texts.h"
#include "text_mode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> text = AsTextModeReadsIt(data, size);
    char name[PROFILE_NAME_SIZE];
    memset(name, 'x', sizeof(name));
    ProfileNameFromText(reinterpret_cast<const char*>(text.data()), text.size(), name);
    const size_t length = strnlen(name, PROFILE_NAME_SIZE);
    const char* lineEnd = static_cast<const char*>(memchr(name, '\n', length));
    const bool freeSlot = strcmp(name, PROFILE_EMPTY_NAME) == 0;
    const bool oneLine = length >= 2 && length <= 11 && (!lineEnd || lineEnd == name + length - 1);
    if (!freeSlot && !oneLine)
        abort();
    return 0;
}
