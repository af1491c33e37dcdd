// Feeds arbitrary bytes to the in-memory WAV readers. The bounded reader gets
// the true length; the unbounded one gets a copy whose header states the true
// RIFF size, the only kind of image it is for. Either must stay within the
// bytes and hand back a block it can really read.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "sound/zav_sound_openal.h"

namespace {

void CheckResult(ALvoid* data, ALsizei size, size_t inputSize) {
    if (!data) {
        if (size != 0)
            abort();
        return;
    }
    if (size < 0 || static_cast<size_t>(size) > inputSize)
        abort();
    // The samples and the 31 zero bytes after them are there to read.
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (int i = 0; i < 31; ++i)
        if (bytes[size + i] != 0)
            abort();
    free(data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    if (size > (1u << 20))
        return 0;
    ALenum format;
    ALvoid* data;
    ALsizei length, frequency;
    ALboolean loop;
    SND_alutLoadWAVMemory(input, static_cast<int>(size), &format, &data, &length, &frequency, &loop);
    CheckResult(data, length, size);

    if (size >= 12) {
        std::vector<uint8_t> image(input, input + size);
        const uint32_t riffSize = static_cast<uint32_t>(size - 8);
        for (int i = 0; i < 4; ++i)
            image[4 + i] = static_cast<uint8_t>(riffSize >> (8 * i));
        alutLoadWAVMemory2(image.data(), &format, &data, &length, &frequency, &loop);
        CheckResult(data, length, size);
    }
    return 0;
}
