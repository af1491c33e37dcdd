// Feeds arbitrary text to all three tokenizer forms and checks that each token
// list is whole: the count matches, every token is a real string, offsets lie
// inside the text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/zav_string.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    text.push_back(0);
    char* line = text.data();
    const size_t length = strlen(line);

    char** tokens = nullptr;
    const int count = ZAV_ExtractArgLine(line, tokens);
    size_t total = 0;
    for (int i = 0; i < count; ++i) {
        total += strlen(tokens[i]);
        free(tokens[i]);
    }
    free(tokens);
    if (total > length)
        abort();

    ZAV_Arg arg;
    if (ZAV_ExtractArgLine(line, arg) != count)
        abort();
    for (int i = 0; i < arg.arg_max; ++i)
        if (arg.arg_pos[i] < 0 || static_cast<size_t>(arg.arg_pos[i]) >= length)
            abort();
    ZAV_FreeArgLine(arg);

    const int last = ZAV_ExtractArgLine(line);
    for (int n = 1; n <= last + 1; ++n)
        if (!ZAV_GetArgNum(n))
            abort();
    ZAV_FreeArgLine();
    return 0;
}
