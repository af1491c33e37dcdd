// A small synthesizer for the generator's sounds and music: oscillators,
// noise, filters, envelopes, reverb, and the helpers that make loops seamless.
// Signals are mono float vectors (-1..1) at a rate the caller keeps; all
// randomness comes from datagen::Random, so a sound made twice is the same.
//
// Seamless loops: a loop of L frames sounds right when what plays after its
// last frame is its first. Two tools give that:
//   - FoldTail: events rendered past the end (a decay, a reverb tail) are
//     added back onto the start, as they would sound when the loop repeats;
//   - RenderLoop: a per-sample process whose inputs are periodic in L (noise
//     tables, curves made with LoopingCurve) runs first over the loop's last
//     frames, to bring its filters into the state they have at the seam, and
//     then over the whole loop.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "datagen.h"

namespace datagen::synth {

using Signal = std::vector<float>;

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

size_t Frames(double seconds, int rate);
double MidiToHz(double note);
float DbToGain(float db);

// ---- noise ---------------------------------------------------------------------

class WhiteNoise {
public:
    explicit WhiteNoise(uint32_t seed) : random_(seed) {}
    float Next() { return random_.Uniform() * 2.0f - 1.0f; }

private:
    Random random_;
};

// Pink (1/f) noise by Paul Kellet's filter bank: fuller than white, as wind,
// surf and rumble sound.
class PinkNoise {
public:
    explicit PinkNoise(uint32_t seed) : white_(seed) {}
    float Next();

private:
    WhiteNoise white_;
    float b_[7] = {0, 0, 0, 0, 0, 0, 0};
};

// Brown noise: white noise through a leaky integrator; deep rumble.
class BrownNoise {
public:
    explicit BrownNoise(uint32_t seed) : white_(seed) {}
    float Next();

private:
    WhiteNoise white_;
    float level_ = 0.0f;
};

// A table of `frames` noise samples to be read at loop positions, so that a
// noise bed repeats exactly with its loop.
enum class NoiseColour { White, Pink, Brown };
Signal NoiseTable(size_t frames, NoiseColour colour, uint32_t seed);

// ---- filters ---------------------------------------------------------------------

constexpr double kButterworthQ = 0.70710678118654752;

// Second-order sections after Robert Bristow-Johnson's cookbook.
struct Biquad {
    static Biquad LowPass(double hz, double q, int rate);
    static Biquad HighPass(double hz, double q, int rate);
    static Biquad BandPass(double hz, double q, int rate);  // 0 dB at the centre
    static Biquad LowShelf(double hz, double gainDb, int rate);
    static Biquad HighShelf(double hz, double gainDb, int rate);

    float Process(float x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return static_cast<float>(y);
    }
    void Run(Signal& signal) {
        for (float& s : signal)
            s = Process(s);
    }

    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1 = 0, z2 = 0;
};

// State-variable filter in the trapezoidal (zero-delay) form: its cutoff may
// move every sample without zipper noise or blowing up.
class Svf {
public:
    struct Out {
        float low, band, high;
    };
    void Set(double hz, double q, int rate);
    Out Process(float x);

private:
    double a1_ = 0, a2_ = 0, a3_ = 0, k_ = 1;
    double ic1_ = 0, ic2_ = 0;
};

// One-pole smoothing: a gentle 6 dB per octave low-pass.
class OnePole {
public:
    void SetCutoff(double hz, int rate);
    float LowPass(float x) {
        y_ += a_ * (x - y_);
        return static_cast<float>(y_);
    }

private:
    double a_ = 1, y_ = 0;
};

// ---- oscillators ---------------------------------------------------------------------

// Band-limited by PolyBLEP: `phase` 0..1, `dt` the phase step of a sample.
float Saw(double phase, double dt);
float Square(double phase, double dt, double width = 0.5);
// A sine of `phase` turns, read from a table: a band of oscillators calls it
// millions of times, where std::sin would cost more than all the rest.
constexpr int kSineTableSize = 4096;
extern float gSineTable[kSineTableSize + 1];
inline float Sine(double phase) {
    const double x = (phase - std::floor(phase)) * kSineTableSize;
    const int i = static_cast<int>(x);
    const float f = static_cast<float>(x - i);
    return gSineTable[i] + f * (gSineTable[i + 1] - gSineTable[i]);
}

// A running phase 0..1.
struct Phase {
    double value = 0;
    double Advance(double hz, int rate) {
        value += hz / rate;
        value -= static_cast<double>(static_cast<long long>(value));
        return value;
    }
};

// ---- envelopes ---------------------------------------------------------------------

// Attack, decay to a sustain level, held for `hold` seconds from the start,
// then released; t in seconds from the note's start.
float Adsr(double t, double attack, double decay, float sustain, double release, double hold);
// 1 until t = 0, then falling by e every `tau` seconds.
inline float Decay(double t, double tau) { return t <= 0 ? 1.0f : static_cast<float>(std::exp(-t / tau)); }

// A smooth random curve that repeats every `frames`: `points` random values
// between low and high spread around the loop, joined by cubic interpolation.
Signal LoopingCurve(size_t frames, int points, float low, float high, Random& random);

// ---- effects ---------------------------------------------------------------------

// A stereo reverb in the manner of Freeverb: eight damped combs and four
// all-passes per side, the right side's delays a little longer for width.
class Reverb {
public:
    // roomSize 0..1 sets the tail's length, damping 0..1 how fast it darkens.
    Reverb(int rate, float roomSize, float damping);
    // Stereo in, the wet signal out.
    void Process(float inL, float inR, float& outL, float& outR);

private:
    struct Line {
        Signal buffer;
        size_t at = 0;
        float store = 0;  // the comb's damping filter
    };
    float Comb(Line& line, float x);
    static float Allpass(Line& line, float x);

    std::vector<Line> combs_[2];
    std::vector<Line> allpasses_[2];
    float feedback_, damping_;
};

// A feedback delay whose echoes darken as they repeat.
class Echo {
public:
    Echo(size_t frames, float feedback, double toneHz, int rate);
    float Process(float x);

private:
    Signal line_;
    size_t at_ = 0;
    float feedback_;
    OnePole tone_;
};

// ---- whole signals ---------------------------------------------------------------------

float Peak(const Signal& signal);
float Rms(const Signal& signal);
void Scale(Signal& signal, float gain);
// Scales so that the highest peak sits at `peakDb` dBFS (silence stays silence).
void NormalizePeak(Signal& signal, float peakDb);
// Adds `from` x gain into `into` from frame `offset`, growing `into` as needed.
void MixInto(Signal& into, const Signal& from, size_t offset, float gain = 1.0f);
// Short linear fades at both ends, so a one-shot starts and stops without a click.
void FadeEdges(Signal& signal, size_t fadeIn, size_t fadeOut);
// Adds what lies beyond `loopFrames` onto the start (wrapping as often as
// needed) and cuts the signal to `loopFrames`.
void FoldTail(Signal& signal, size_t loopFrames);
// Turns a loop so that it starts at its calmest moment (the quietest few
// milliseconds, at the smallest step there): the seam is as smooth as
// anywhere, and a player that starts or stops it there does not click.
void StartAtCalmPoint(Signal& loop, int rate);
// A soft limiter: unity below `knee`, approaching 1 smoothly above it.
float SoftClip(float x, float knee = 0.8f);

// Runs `sample(position)` over the loop positions L - settle .. L - 1 and then
// 0 .. L - 1, keeping the second run: the process arrives at the seam in the
// state it has there when the loop repeats. `sample` must depend on its
// position only through periodic inputs.
template <class Sample>
Signal RenderLoop(size_t frames, size_t settle, Sample&& sample) {
    Signal out(frames);
    if (frames == 0)
        return out;
    const size_t start = frames - settle % frames;
    for (size_t n = 0; n < settle; ++n)
        sample((start + n) % frames);
    for (size_t i = 0; i < frames; ++i)
        out[i] = sample(i);
    return out;
}

// The loudest short-term level: the highest RMS over windows of `window`
// frames (a tenth of a second apart); the whole signal when it is shorter.
float ShortTermRms(const Signal& signal, size_t window);
// Scales a sound to a loudness: its short-term RMS (400 ms windows) to
// `rmsDb` dBFS, unless that would lift its peak over `peakDb`.
void Level(Signal& signal, int rate, float rmsDb, float peakDb);

}  // namespace datagen::synth
