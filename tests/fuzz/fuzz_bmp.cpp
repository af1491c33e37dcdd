// The BMP reader over arbitrary bytes.
#include "image_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    image_fuzzing::ReadBothWays(data, size, "bmp", ZAV_LoadBMP);
    return 0;
}
