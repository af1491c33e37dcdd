// The PNG readers over arbitrary bytes, from a file and from memory.
#include <vector>

#include "image_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    image_fuzzing::ReadBothWays(data, size, "png", ZAV_LoadPNG);
    std::vector<char> copy(data, data + size);
    const ZAV_SurfacePtr s(ZAV_LoadPNGFromData(copy.data(), static_cast<int>(copy.size())));
    image_fuzzing::CheckSurface(s.get());
    return 0;
}
