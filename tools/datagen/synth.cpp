/*
 * Builds and shapes audio as plain sample buffers: noise, filters, oscillators, envelopes, reverb
 * and echo, then operations on finished signals. The noise sources, the state-variable filter, the
 * reverb and the echo carry state from one sample to the next, so each stream needs its own
 * instance and must be fed in order. The oscillators and the envelope are pure functions of phase
 * or time, which the caller advances. The whole-signal functions mostly edit in place; a looping
 * sound effect is rotated to a quiet starting point and then levelled as the last step before
 * writing.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace datagen::synth {

// The extra last entry repeats the start of the cycle, so a reader interpolating between entries i
// and i + 1 needs no wrap at the end.
float gSineTable[kSineTableSize + 1];

namespace {

// The constructor fills the table during static initialization. A static initializer in another
// source file may run earlier and would then still read zeros.
struct SineTableFiller {
    SineTableFiller() {
        for (int i = 0; i <= kSineTableSize; ++i)
            gSineTable[i] = static_cast<float>(std::sin(kTwoPi * i / kSineTableSize));
    }
} fillSineTable;

}  // namespace

// Rounds to the nearest frame: 0.4 s at 44100 Hz is 17640. Zero or negative lengths give 0 instead
// of wrapping to a huge size_t.
size_t Frames(double seconds, int rate) { return seconds <= 0 ? 0 : static_cast<size_t>(std::lround(seconds * rate)); }

// Equal temperament around note 69 = 440 Hz; 81 gives 880 Hz. Fractional notes are valid and give
// detuned pitches.
double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Amplitude decibels, not power: -20 dB is a gain of 0.1.
float DbToGain(float db) { return std::pow(10.0f, db / 20.0f); }

// ---- noise ---------------------------------------------------------------------

float PinkNoise::Next() {
    const float white = white_.Next();
    // Leaky filters with staggered decay rates each cover a different band; their sum approximates
    // pink noise's fall of 3 dB per octave.
    b_[0] = 0.99886f * b_[0] + white * 0.0555179f;
    b_[1] = 0.99332f * b_[1] + white * 0.0750759f;
    b_[2] = 0.96900f * b_[2] + white * 0.1538520f;
    b_[3] = 0.86650f * b_[3] + white * 0.3104856f;
    b_[4] = 0.55000f * b_[4] + white * 0.5329522f;
    b_[5] = -0.7616f * b_[5] - white * 0.0168980f;
    const float pink = b_[0] + b_[1] + b_[2] + b_[3] + b_[4] + b_[5] + b_[6] + white * 0.5362f;
    // Stored after the sum, so this term contributes the previous call's white sample. Moving it
    // up would change the spectrum.
    b_[6] = white * 0.115926f;
    return pink * 0.11f;  // about the range of white noise
}

float BrownNoise::Next() {
    // The 0.998 leak pulls the running sum back towards zero; a pure sum of noise would wander off
    // without bound.
    level_ = 0.998f * level_ + 0.06f * white_.Next();
    return level_ * 1.5f;
}

Signal NoiseTable(size_t frames, NoiseColour colour, uint32_t seed) {
    Signal table(frames);
    WhiteNoise white(seed);
    PinkNoise pink(seed);
    BrownNoise brown(seed);
    // The coloured generators start from rest: run them in first.
    for (int i = 0; i < 4096; ++i) {
        // After 4096 steps about 1% of pink's slowest resting state remains (0.99886^4096), and
        // far less of brown's.
        pink.Next();
        brown.Next();
    }
    for (float& s : table)
        s = colour == NoiseColour::White ? white.Next() : colour == NoiseColour::Pink ? pink.Next() : brown.Next();
    return table;
}

// ---- filters ---------------------------------------------------------------------

namespace {

// Dividing by a0 up front scales the leading feedback coefficient to 1, so it need not be stored.
Biquad Normalized(double b0, double b1, double b2, double a0, double a1, double a2) {
    Biquad f;
    f.b0 = b0 / a0;
    f.b1 = b1 / a0;
    f.b2 = b2 / a0;
    f.a1 = a1 / a0;
    f.a2 = a2 / a0;
    return f;
}

// The cookbook's common terms: w0 and alpha, with the frequency kept below Nyquist.
struct Terms {
    double cosw, alpha, sinw;
};
// The clamp turns 30000 Hz at a 44100 Hz rate into 21609 Hz. At Nyquist itself sin(w0) and so
// alpha would vanish, leaving the filter without damping. q must be positive, as alpha divides by
// it.
Terms TermsOf(double hz, double q, int rate) {
    const double w0 = kTwoPi * std::clamp(hz, 1.0, 0.49 * rate) / rate;
    return {std::cos(w0), std::sin(w0) / (2.0 * q), std::sin(w0)};
}

}  // namespace

Biquad Biquad::LowPass(double hz, double q, int rate) {
    const Terms t = TermsOf(hz, q, rate);
    return Normalized((1 - t.cosw) / 2, 1 - t.cosw, (1 - t.cosw) / 2, 1 + t.alpha, -2 * t.cosw, 1 - t.alpha);
}

Biquad Biquad::HighPass(double hz, double q, int rate) {
    const Terms t = TermsOf(hz, q, rate);
    return Normalized((1 + t.cosw) / 2, -(1 + t.cosw), (1 + t.cosw) / 2, 1 + t.alpha, -2 * t.cosw, 1 - t.alpha);
}

// The gain at the centre frequency is 1 whatever q is; a higher q only narrows the band.
Biquad Biquad::BandPass(double hz, double q, int rate) {
    const Terms t = TermsOf(hz, q, rate);
    return Normalized(t.alpha, 0, -t.alpha, 1 + t.alpha, -2 * t.cosw, 1 - t.alpha);
}

// Here a is the square root of the shelf's gain, hence the 40: +6 dB gives a of about 1.41 and a
// gain of about 2 at the bottom. At 0 dB numerator and denominator match and the signal passes
// unchanged.
Biquad Biquad::LowShelf(double hz, double gainDb, int rate) {
    const Terms t = TermsOf(hz, kButterworthQ, rate);
    const double a = std::pow(10.0, gainDb / 40.0);
    const double s = 2 * std::sqrt(a) * t.alpha;
    return Normalized(a * ((a + 1) - (a - 1) * t.cosw + s), 2 * a * ((a - 1) - (a + 1) * t.cosw),
                      a * ((a + 1) - (a - 1) * t.cosw - s), (a + 1) + (a - 1) * t.cosw + s,
                      -2 * ((a - 1) + (a + 1) * t.cosw), (a + 1) + (a - 1) * t.cosw - s);
}

Biquad Biquad::HighShelf(double hz, double gainDb, int rate) {
    const Terms t = TermsOf(hz, kButterworthQ, rate);
    const double a = std::pow(10.0, gainDb / 40.0);
    const double s = 2 * std::sqrt(a) * t.alpha;
    return Normalized(a * ((a + 1) + (a - 1) * t.cosw + s), -2 * a * ((a - 1) + (a + 1) * t.cosw),
                      a * ((a + 1) + (a - 1) * t.cosw - s), (a + 1) - (a - 1) * t.cosw + s,
                      2 * ((a - 1) - (a + 1) * t.cosw), (a + 1) - (a - 1) * t.cosw - s);
}

// The tangent makes the cutoff land exactly on hz despite the digital frequency warping; the clamp
// keeps it away from half the rate, where it blows up. The integrator state is left alone, so the
// cutoff can be swept while a signal runs.
void Svf::Set(double hz, double q, int rate) {
    const double g = std::tan(kPi * std::clamp(hz, 1.0, 0.48 * rate) / rate);
    k_ = 1.0 / q;
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

// One step yields low, band and high together, in that order, and low + k_ * band + high equals
// the input.
Svf::Out Svf::Process(float x) {
    const double v3 = x - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    return {static_cast<float>(v2), static_cast<float>(v1), static_cast<float>(x - k_ * v1 - v2)};
}

void OnePole::SetCutoff(double hz, int rate) { a_ = 1.0 - std::exp(-kTwoPi * hz / rate); }

// ---- oscillators ---------------------------------------------------------------------

namespace {

// The residual that rounds off a step at phase 0 (PolyBLEP).
double Blep(double t, double dt) {
    // Nonzero only within one sample (dt) either side of the wrap, running from +1 just before it
    // to -1 just after. dt must be below 0.5 or the two sides overlap.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

// At the wrap the raw saw jumps from 1 to -1; subtracting the residual brings both sides to 0,
// which softens the aliasing.
float Saw(double phase, double dt) { return static_cast<float>(2.0 * phase - 1.0 - Blep(phase, dt)); }

float Square(double phase, double dt, double width) {
    double value = phase < width ? 1.0 : -1.0;
    value += Blep(phase, dt);
    // Shifts the falling edge to phase 0 so the same residual fits it: width 0.25 and phase 0.1
    // give 0.85.
    double shifted = phase - width;
    if (shifted < 0)
        shifted += 1.0;
    value -= Blep(shifted, dt);
    return static_cast<float>(value);
}

// ---- envelopes ---------------------------------------------------------------------

float Adsr(double t, double attack, double decay, float sustain, double release, double hold) {
    auto held = [&](double at) -> double {
        if (at < 0)
            return 0.0;
        if (at < attack)
            return at / attack;
        if (at < attack + decay)
            return 1.0 - (1.0 - sustain) * (at - attack) / decay;
        return sustain;
    };
    // hold is the moment of release counted from the note's start, not a stage after the decay.
    // With attack 0.1 and hold 0.05 the release begins from 0.5. Zero-length stages are skipped
    // before their divisions.
    if (t < hold)
        return static_cast<float>(held(t));
    if (t >= hold + release)
        return 0.0f;
    // The release falls along a curve from wherever the note was let go.
    const double r = 1.0 - (t - hold) / release;
    return static_cast<float>(held(hold) * r * r);
}

// Draws random knots and joins them by a smooth curve that wraps, so the end runs into the start.
// The spline can overshoot low and high slightly; a single knot gives a constant.
Signal LoopingCurve(size_t frames, int points, float low, float high, Random& random) {
    std::vector<float> knots(std::max(points, 1));
    for (float& k : knots)
        k = random.Range(low, high);
    Signal curve(frames);
    const int n = static_cast<int>(knots.size());
    for (size_t i = 0; i < frames; ++i) {
        // With 4 knots and 1000 frames, frame 875 gives x = 3.5: halfway between knots 3 and 0,
        // with 2 and 1 as outer neighbours.
        const double x = static_cast<double>(i) * n / frames;
        const int k = static_cast<int>(x);
        const double f = x - k;
        const float p0 = knots[(k + n - 1) % n], p1 = knots[k % n], p2 = knots[(k + 1) % n], p3 = knots[(k + 2) % n];
        // Catmull-Rom through the knots.
        const double value = p1 + 0.5 * f * (p2 - p0 + f * (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3 +
                                                            f * (3.0 * (p1 - p2) + p3 - p0)));
        curve[i] = static_cast<float>(value);
    }
    return curve;
}

// ---- effects ---------------------------------------------------------------------

namespace {

// Freeverb's tunings at 44.1 kHz; the right side's lines are 23 samples longer.
const int kCombTuning[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
const int kAllpassTuning[] = {556, 441, 341, 225};
const int kStereoSpread = 23;

}  // namespace

// A roomSize of 0 to 1 maps to a feedback of 0.7 to 0.98; it must stay below 1 or the tail never
// dies. Delays scale with the rate, and the added 1 keeps every buffer non-empty.
Reverb::Reverb(int rate, float roomSize, float damping)
    : feedback_(0.7f + 0.28f * roomSize), damping_(0.4f * damping) {
    const double scale = rate / 44100.0;
    for (int side = 0; side < 2; ++side) {
        for (int tuning : kCombTuning)
            combs_[side].push_back(Line{Signal(static_cast<size_t>((tuning + side * kStereoSpread) * scale) + 1)});
        for (int tuning : kAllpassTuning)
            allpasses_[side].push_back(Line{Signal(static_cast<size_t>((tuning + side * kStereoSpread) * scale) + 1)});
    }
}

// Reads the oldest sample before overwriting it, so the delay is the full buffer length. The
// low-pass inside the loop makes high frequencies die away faster than low ones.
float Reverb::Comb(Line& line, float x) {
    const float out = line.buffer[line.at];
    line.store = out * (1.0f - damping_) + line.store * damping_;
    line.buffer[line.at] = x + line.store * feedback_;
    if (++line.at == line.buffer.size())
        line.at = 0;
    return out;
}

float Reverb::Allpass(Line& line, float x) {
    const float delayed = line.buffer[line.at];
    line.buffer[line.at] = x + delayed * 0.5f;
    if (++line.at == line.buffer.size())
        line.at = 0;
    return delayed - x;
}

// Both sides get the same mono sum; the stereo width comes only from their different line lengths.
// Combs run in parallel, allpasses in series. The output is reverb alone, so the caller mixes in
// the dry sound.
void Reverb::Process(float inL, float inR, float& outL, float& outR) {
    const float input = (inL + inR) * 0.015f;  // Freeverb's fixed input gain
    float out[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
        for (Line& comb : combs_[side])
            out[side] += Comb(comb, input);
        for (Line& allpass : allpasses_[side])
            out[side] = Allpass(allpass, out[side]);
    }
    outL = out[0];
    outR = out[1];
}

Echo::Echo(size_t frames, float feedback, double toneHz, int rate) : line_(std::max<size_t>(frames, 1)), feedback_(feedback) {
    tone_.SetCutoff(toneHz, rate);
}

// Returns only the delayed sound. The first echo comes back unfiltered; each later one has passed
// the tone filter and the feedback once more.
float Echo::Process(float x) {
    const float delayed = line_[at_];
    line_[at_] = x + tone_.LowPass(delayed) * feedback_;
    if (++at_ == line_.size())
        at_ = 0;
    return delayed;
}

// ---- whole signals ---------------------------------------------------------------------

float Peak(const Signal& signal) {
    float peak = 0;
    for (float s : signal)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

float Rms(const Signal& signal) {
    if (signal.empty())
        return 0;
    double sum = 0;
    for (float s : signal)
        sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / signal.size()));
}

void Scale(Signal& signal, float gain) {
    for (float& s : signal)
        s *= gain;
}

void NormalizePeak(Signal& signal, float peakDb) {
    const float peak = Peak(signal);
    if (peak > 0)
        Scale(signal, DbToGain(peakDb) / peak);
}

// Grows the target when the source reaches past its end and never shortens it. The two must be
// different signals, since growing one would also change the other's size.
void MixInto(Signal& into, const Signal& from, size_t offset, float gain) {
    if (into.size() < offset + from.size())
        into.resize(offset + from.size(), 0.0f);
    for (size_t i = 0; i < from.size(); ++i)
        into[offset + i] += from[i] * gain;
}

// The outermost samples become exactly 0. A signal shorter than a fade gets only the start of that
// ramp, and overlapping fades multiply.
void FadeEdges(Signal& signal, size_t fadeIn, size_t fadeOut) {
    const size_t n = signal.size();
    for (size_t i = 0; i < std::min(fadeIn, n); ++i)
        signal[i] *= static_cast<float>(i) / fadeIn;
    for (size_t i = 0; i < std::min(fadeOut, n); ++i)
        signal[n - 1 - i] *= static_cast<float>(i) / fadeOut;
}

// Adds what rings past the loop's end onto its start, as if the loop had already been playing:
// with 4 loop frames, samples 4 and 8 both land on 0. Shorter signals are padded with silence.
void FoldTail(Signal& signal, size_t loopFrames) {
    if (loopFrames == 0) {
        signal.clear();
        return;
    }
    for (size_t i = loopFrames; i < signal.size(); ++i)
        signal[i % loopFrames] += signal[i];
    signal.resize(loopFrames, 0.0f);
}

// Rotates the loop so its seam falls where a click is least audible. The cyclic order of samples
// stays the same.
void StartAtCalmPoint(Signal& loop, int rate) {
    const size_t n = loop.size();
    const size_t window = std::min(n, std::max<size_t>(Frames(0.005, rate), 1));
    if (n < 2)
        return;
    // A running sum of squares around the loop finds the quietest window.
    double energy = 0;
    for (size_t i = 0; i < window; ++i)
        energy += static_cast<double>(loop[i]) * loop[i];
    double best = energy;
    size_t quietest = 0;
    for (size_t start = 1; start < n; ++start) {
        // The window wraps too: with 100 samples and a window of 5, start 98 drops sample 97 and
        // takes in sample 2.
        const float leaving = loop[start - 1], entering = loop[(start + window - 1) % n];
        energy += static_cast<double>(entering) * entering - static_cast<double>(leaving) * leaving;
        if (energy < best) {
            best = energy;
            quietest = start;
        }
    }
    // Inside it, the smallest step from one sample to the next.
    size_t cut = quietest;
    float smallest = 2.0f;
    for (size_t k = 0; k < window; ++k) {
        const size_t i = (quietest + k) % n;
        // The small level term favours samples near zero: a step of 0.01 at level 0.5 costs 0.06,
        // a step of 0.02 landing on 0 only 0.02.
        const float step = std::fabs(loop[i] - loop[(i + n - 1) % n]) + 0.1f * std::fabs(loop[i]);
        if (step < smallest) {
            smallest = step;
            cut = i;
        }
    }
    std::rotate(loop.begin(), loop.begin() + static_cast<std::ptrdiff_t>(cut), loop.end());
}

// The slope is 1 on both sides of the knee, so there is no kink. With knee 0.5 an input of 1 comes
// out near 0.88.
float SoftClip(float x, float knee) {
    const float a = std::fabs(x);
    if (a <= knee)
        return x;
    // Above the knee the curve bends smoothly towards 1.
    const float over = (a - knee) / (1.0f - knee);
    const float bent = knee + (1.0f - knee) * std::tanh(over);
    return x < 0 ? -bent : bent;
}

// Takes the loudest of windows overlapping by three quarters, so silence around a short burst
// doesn't dilute its loudness.
float ShortTermRms(const Signal& signal, size_t window) {
    if (signal.size() <= window || window == 0)
        return Rms(signal);
    const size_t hop = std::max<size_t>(window / 4, 1);
    double best = 0;
    for (size_t start = 0; start + window <= signal.size(); start += hop) {
        double sum = 0;
        for (size_t i = start; i < start + window; ++i)
            sum += static_cast<double>(signal[i]) * signal[i];
        best = std::max(best, sum / window);
    }
    return static_cast<float>(std::sqrt(best));
}

void Level(Signal& signal, int rate, float rmsDb, float peakDb) {
    const float rms = ShortTermRms(signal, Frames(0.4, rate));
    const float peak = Peak(signal);
    if (rms <= 0 || peak <= 0)
        return;
    Scale(signal, std::min(DbToGain(rmsDb) / rms, DbToGain(peakDb) / peak));
}

}  // namespace datagen::synth
