#include "zav_gl.h"

#include <cstdio>
#include <cstdlib>

#include "sys_files.h"

char* ZAV_TextFileRead(const char* path, const char* mode) {
    if (!path)
        return nullptr;
    FILE* f = Sys_OpenFile(path, mode);
    if (!f)
        return nullptr;
    char* text = nullptr;
    if (fseek(f, 0, SEEK_END) == 0) {
        const long length = ftell(f);
        rewind(f);
        if (length > 0) {
            text = static_cast<char*>(malloc(static_cast<size_t>(length) + 1));
            if (text) {
                // In text mode CR LF pairs arrive as LF, so fewer bytes may come.
                const size_t got = fread(text, 1, static_cast<size_t>(length), f);
                text[got] = 0;
            }
        }
    }
    fclose(f);
    return text;
}
