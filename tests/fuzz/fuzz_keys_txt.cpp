// Feeds arbitrary bytes to the key-binding reader as "keys.txt" lies on disk.
// What it takes must fit the input slots and read back the same once written.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "shell/profiles.h"
#include "shell/texts.h"
#include "text_mode.h"

namespace {

bool FitsItsSlot(int slot, int32_t code) {
    const int32_t highest[KEYBINDS_SLOTS] = {257, 56, 0x800000};
    return code >= 0 && code <= highest[slot] && (slot != 2 || (code & (code - 1)) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> text = AsTextModeReadsIt(data, size);
    keybinds read;
    memset(&read, 0x5a, sizeof(read));
    const keybinds untouched = read;
    if (!DecodeKeybinds(text.data(), text.size(), read)) {
        if (memcmp(&read, &untouched, sizeof(read)) != 0)
            abort();  // refused, yet something of it arrived
        return 0;
    }
    for (int action = 0; action < KEYBINDS_ACTIONS; ++action)
        for (int slot = 0; slot < KEYBINDS_SLOTS; ++slot)
            if (!FitsItsSlot(slot, read.code[action][slot]))
                abort();
    unsigned char written[KEYBINDS_FILE_SIZE];
    EncodeKeybinds(read, written);
    keybinds again;
    if (!DecodeKeybinds(written, sizeof(written), again) || memcmp(&again, &read, sizeof(read)) != 0 ||
        memcmp(written + g_gamever2_len, text.data() + g_gamever2_len, KEYBINDS_FILE_SIZE - g_gamever2_len) != 0)
        abort();
    return 0;
}
