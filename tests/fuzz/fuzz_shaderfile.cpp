// The packed shader file reader over arbitrary bytes, compressed or not (the
// gzip reader passes plain data through). A file may be refused, but whatever
// is accepted must be whole.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gl/zav_gl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = "/tmp/koravel-fuzz-" + std::to_string(getpid()) + ".pak";
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    const bool written = fwrite(data, 1, size, f) == size;
    if (fclose(f) != 0 || !written) {
        unlink(path.c_str());
        return 0;
    }
    ZAV_PackedShader packed;
    if (ZAV_ReadShaderFile(path.c_str(), packed)) {
        if (packed.stages < 1 || packed.stages > 3)
            abort();
        for (int i = 0; i < packed.stages; ++i)
            if (packed.source[i].size() >= ZAV_PACKED_SHADER_MAX_LENGTH)
                abort();
    }
    unlink(path.c_str());
    return 0;
}
