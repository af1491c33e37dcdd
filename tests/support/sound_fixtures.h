// Sound fixtures made in the test program: WAV images built chunk by chunk and
// Ogg Vorbis tones encoded with libvorbisenc. Kept short, because OpenAL Soft's
// null device plays in real time.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sound/zav_sound_openal.h"

namespace koravel_test {

// 16-bit samples of a sine tone, channels interleaved (all channels alike).
std::vector<int16_t> ToneSamples(int rate, int channels, double seconds, double hz, double amplitude = 0.5);

// One RIFF chunk: identifier, little-endian size, body, and a pad byte after an odd body.
std::string WavChunk(const std::string& id, const std::string& body);
// The 16-byte body of a "fmt " chunk.
std::string WavFormatBody(int tag, int channels, int rate, int bits);
// "RIFF", the size (by default the true one), "WAVE", then the chunks.
std::string RiffImage(const std::string& chunks, int64_t riffSize = -1);
// A whole PCM WAV file of a 16-bit tone.
std::string WavTone(int rate, int channels, double seconds, double hz);

// A whole Ogg Vorbis file of a tone, or an empty string when encoding fails.
std::string OggTone(int rate, int channels, double seconds, double hz);
// The Ogg file with `holes` damaged pages between its headers and its audio,
// each after a lost page and holding only the middle of a lost packet: the
// decoder reports a hole for each and decodes nothing from them. Empty when
// `ogg` has no header and audio pages.
std::string OggWithHoles(const std::string& ogg, int holes);

// Sound started on OpenAL Soft's null device (set when the environment names
// no driver) with a pool of kPoolSize slots; closed again after each test.
class SoundTest : public testing::Test {
public:
    static constexpr int kPoolSize = 4;

protected:
    void SetUp() override;
    void TearDown() override;
    int initResult_ = 0;
};

// A 22050 Hz 16-bit tone loaded from a WAV image in memory.
ZAV_Sound LoadTone(double seconds, int channels = 1, double hz = 440.0);

// The source of a pool slot.
ALuint SlotSource(int index);
ALint SourceState(ALuint source);
ALint SourceInt(ALuint source, ALenum property);
float SourceFloat(ALuint source, ALenum property);
// Waits up to `ms` milliseconds for the source to reach the state.
bool WaitForState(ALuint source, ALint state, int ms = 3000);

}  // namespace koravel_test
