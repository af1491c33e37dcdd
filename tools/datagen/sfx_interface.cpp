// The menus' clicks and the cockpit's tones: short, clean, and soft enough
// to hear a hundred times.
#include <algorithm>
#include <cmath>

#include "sfx.h"

namespace datagen::sfx {

using namespace synth;

namespace {

const int kRate = kSfxRate;

double Seconds(size_t frame) { return static_cast<double>(frame) / kRate; }

// A mallet on a small bar: a fundamental with a faint, quickly fading overtone.
Signal Mallet(double hz, double seconds, double decay) {
    return StruckModes({{hz, decay, 1.0f}, {hz * 3.93, decay * 0.25, 0.25f}, {hz * 9.6, decay * 0.08, 0.08f}},
                       seconds, kRate);
}

// A tone that starts and stops cleanly: `shape(phase)` at `hz`, with fades of `edge` seconds.
template <class Shape>
Signal Tone(double hz, double seconds, double edge, Shape&& shape) {
    Signal out(Frames(seconds, kRate));
    Phase phase;
    for (float& s : out)
        s = shape(phase.Advance(hz, kRate));
    FadeEdges(out, Frames(edge, kRate), Frames(edge, kRate));
    return out;
}

}  // namespace

Signal MenuOption() {
    // A light tick with a hint of pitch.
    Signal out = Mallet(2100, 0.08, 0.012);
    MixInto(out, NoiseBurst(0.01, 4000, 0.7, 0.0001, 0.0008, 7), 0, 0.4f);
    FadeEdges(out, 0, Frames(0.01, kRate));
    return out;
}

Signal MenuRotate() {
    // An airy sweep, as a page swings round.
    const size_t frames = Frames(0.42, kRate);
    Signal out(frames);
    WhiteNoise noise(11);
    Svf band;
    for (size_t i = 0; i < frames; ++i) {
        const double t = Seconds(i) / 0.42;
        band.Set(500 * std::pow(7.0, std::sin(kPi * std::min(1.0, t * 1.15))), 1.6, kRate);
        const double env = std::sin(kPi * t);
        out[i] = band.Process(noise.Next()).band * static_cast<float>(env * env);
    }
    // A soft knock where it settles.
    MixInto(out, Mallet(420, 0.12, 0.03), Frames(0.3, kRate), 0.25f);
    out.resize(frames);
    FadeEdges(out, Frames(0.005, kRate), Frames(0.02, kRate));
    return out;
}

Signal MenuHit() {
    // A firm click with a bright blip falling a fourth: chosen.
    const size_t frames = Frames(0.22, kRate);
    Signal out(frames);
    double phase = 0;
    for (size_t i = 0; i < frames; ++i) {
        const double t = Seconds(i);
        phase += (1050 + 350 * std::exp(-t / 0.015)) / kRate;
        out[i] = (Sine(phase) + 0.25f * Sine(2 * phase)) * Decay(t, 0.045) *
                 static_cast<float>(std::min(1.0, t / 0.0008));
    }
    MixInto(out, Mallet(190, 0.1, 0.025), 0, 0.6f);
    MixInto(out, NoiseBurst(0.01, 3000, 0.7, 0.0001, 0.001, 5), 0, 0.5f);
    out.resize(frames);
    FadeEdges(out, 0, Frames(0.02, kRate));
    return out;
}

Signal Info() {
    // Two bell notes rising a fourth: A5 then D6.
    const double seconds = 1.1;
    Signal out(Frames(seconds, kRate));
    MixInto(out, Mallet(MidiToHz(81), seconds, 0.35), 0, 0.8f);
    MixInto(out, Mallet(MidiToHz(86), seconds - 0.13, 0.45), Frames(0.13, kRate));
    out.resize(Frames(seconds, kRate));
    FadeEdges(out, 0, Frames(0.2, kRate));
    return out;
}

Signal WarnPullUp() {
    // "Whoop, whoop": two urgent rising sweeps.
    const double sweep = 0.38, gap = 0.1;
    const size_t frames = Frames(2 * sweep + gap, kRate);
    Signal out(frames);
    Biquad soften = Biquad::LowPass(3500, kButterworthQ, kRate);
    for (int k = 0; k < 2; ++k) {
        const size_t start = Frames(k * (sweep + gap), kRate);
        const size_t length = Frames(sweep, kRate);
        double phase = 0;
        for (size_t i = 0; i < length && start + i < frames; ++i) {
            const double t = Seconds(i) / sweep;
            const double hz = 480 * std::pow(2.6, t);
            phase += hz / kRate;
            phase -= std::floor(phase);
            const double env = std::min(1.0, t / 0.05) * std::min(1.0, (1.0 - t) / 0.08);
            out[start + i] = (0.7f * Square(phase, hz / kRate, 0.5) + 0.5f * Sine(phase)) * static_cast<float>(env);
        }
    }
    soften.Run(out);
    return out;
}

Signal WarnAngle() {
    // A two-tone chime, high and low twice: too much bank.
    const double note = 0.17, gap = 0.05;
    const double tones[] = {1180, 880, 1180, 880};
    Signal out;
    for (int k = 0; k < 4; ++k) {
        const Signal beep = Tone(tones[k], note, 0.01, [](double phase) {
            return Sine(phase) + 0.2f * Sine(3 * phase);  // a soft, clear edge
        });
        MixInto(out, beep, Frames(k * (note + gap), kRate));
    }
    return out;
}

}  // namespace datagen::sfx
