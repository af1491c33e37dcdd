// Feeds arbitrary bytes, as an open file, to the whole-sound Ogg Vorbis decoder
// the game loads its sound effects and voices with. It may refuse the bytes;
// what it accepts must be whole 16-bit samples of one or two channels.
// The corpus: the headers and a first page cut short (the Ogg checksum made
// anew) of a generated voice (mono) and of the generated menu music (stereo),
// plus the headers alone, a setup header cut off and a three-channel header.
#include <AL/al.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "sound/zav_sound_openal.h"

// libvorbisfile 1.3.7 (Debian 12) loses the 8-byte list of stream serial numbers
// it has begun when ov_open refuses a stream whose headers are cut off or broken;
// our decoder never sees that list. Whether we clear what an accepted file holds
// is checked with leak detection on by the sound tests.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisfile.so.3\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > (1u << 16))
        return 0;
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file)
        abort();
    std::vector<char> pcm;
    int format = 0;
    int frequency = 0;
    if (!LoadOGG(pcm, format, frequency, file))  // closes the file
        return 0;
    if (format != AL_FORMAT_MONO16 && format != AL_FORMAT_STEREO16)
        abort();
    const size_t frame = format == AL_FORMAT_MONO16 ? 2 : 4;
    if (frequency <= 0 || pcm.size() % frame != 0)
        abort();
    return 0;
}
