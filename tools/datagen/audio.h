// Sounds in memory and their files: WAV as 16-bit PCM, Ogg Vorbis through
// libvorbisenc with a stream serial fixed by the file's path (so the bytes are
// the same every run).
#pragma once

#include <string>
#include <vector>

#include "datagen.h"

namespace datagen {

struct Sound {
    Sound() = default;
    Sound(int rate, int channels, size_t frames) : rate(rate), channels(channels), samples(frames * channels, 0.0f) {}
    size_t frames() const { return channels ? samples.size() / channels : 0; }

    int rate = 44100;
    int channels = 1;
    std::vector<float> samples;  // interleaved, -1..1
};

// 16-bit PCM WAV; samples are clamped to -1..1.
std::string EncodeWav(const Sound& sound);

// Ogg Vorbis at the given quality (-0.1..1); `serialName` fixes the stream serial.
std::string EncodeOgg(const Sound& sound, const std::string& serialName, float quality = 0.4f);

// Writes `relative` under the tree's root, WAV or Ogg by its ending; an Ogg
// stream's serial is the hash of `relative`.
void WriteSound(const Context& context, const std::string& relative, const Sound& sound, float oggQuality = 0.4f);

}  // namespace datagen
