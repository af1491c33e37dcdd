// The world's sounds: wind, rain, surf and fire as seamless loops, and the
// one-shot explosions, crashes and the rotor striking a tree.
#include <algorithm>
#include <cmath>
#include <string>

#include "sfx.h"

namespace datagen::sfx {

using namespace synth;

namespace {

const int kRate = kSfxRate;

double Seconds(size_t frame) { return static_cast<double>(frame) / kRate; }

// Time from `at` to t around a loop of `length` seconds, in -length/2..length/2.
double Wrapped(double t, double at, double length) {
    double d = std::fmod(t - at, length);
    if (d > length / 2)
        d -= length;
    if (d < -length / 2)
        d += length;
    return d;
}

// Events at random times, on average `perSecond` of them, each made by
// `make(random)` and scaled by a random gain; they wrap around a loop of `frames`.
template <class Make>
Signal Scatter(size_t frames, double perSecond, Random& random, Make&& make) {
    Signal layer(frames);
    const size_t count = static_cast<size_t>(perSecond * Seconds(frames) + 0.5);
    for (size_t k = 0; k < count; ++k) {
        const size_t at = static_cast<size_t>(random.Uniform() * frames) % std::max<size_t>(frames, 1);
        MixInto(layer, make(random), at);
    }
    FoldTail(layer, frames);
    return layer;
}

// Gains whose loud events are rare, as in rain or fire: mostly soft, now and then loud.
float RareLoud(Random& random, float power) { return std::pow(random.Uniform(), power); }

}  // namespace

Signal NoiseBurst(double seconds, double hz, double q, double attack, double decay, uint32_t seed) {
    const size_t frames = Frames(seconds, kRate);
    Signal out(frames);
    WhiteNoise noise(seed);
    Biquad band = Biquad::BandPass(hz, q, kRate);
    for (size_t i = 0; i < frames; ++i) {
        const double t = Seconds(i);
        const float rise = attack > 0 ? static_cast<float>(std::min(1.0, t / attack)) : 1.0f;
        out[i] = band.Process(noise.Next()) * rise * Decay(t - attack, decay);
    }
    return out;
}

Signal StruckModes(const std::vector<Mode>& modes, double seconds, int rate) {
    const size_t frames = Frames(seconds, rate);
    Signal out(frames);
    for (const Mode& mode : modes) {
        if (mode.hz >= 0.45 * rate)
            continue;
        const double step = kTwoPi * mode.hz / rate;
        const double fall = std::exp(-1.0 / (mode.decay * rate));
        double level = mode.gain;
        for (size_t i = 0; i < frames; ++i) {
            out[i] += static_cast<float>(level * std::sin(step * static_cast<double>(i)));
            level *= fall;
        }
    }
    // Whatever still rings at the end fades rather than stops.
    FadeEdges(out, 0, std::min(frames / 4, Frames(0.02, rate)));
    return out;
}

// ---- loops ---------------------------------------------------------------------

Signal Wind(bool small) {
    const size_t frames = Frames(small ? 1.0 : 24.0, kRate);
    const int curvePoints = small ? 3 : 12;
    Random random("wind");
    const Signal pink = NoiseTable(frames, NoiseColour::Pink, random.Next());
    const Signal white = NoiseTable(frames, NoiseColour::White, random.Next());
    const Signal brown = NoiseTable(frames, NoiseColour::Brown, random.Next());
    // Gusts: the strength, where the body of the wind sits, and its howl.
    const Signal gust = LoopingCurve(frames, curvePoints, 0.25f, 1.0f, random);
    const Signal centre = LoopingCurve(frames, curvePoints, 260.0f, 720.0f, random);
    const Signal howlHz = LoopingCurve(frames, curvePoints + 3, 520.0f, 980.0f, random);
    const Signal howlLevel = LoopingCurve(frames, curvePoints + 5, 0.0f, 0.5f, random);
    const Signal flutter = LoopingCurve(frames, curvePoints * 12, 0.4f, 1.0f, random);
    Svf body, howl;
    Biquad rustleHigh = Biquad::HighPass(2400, kButterworthQ, kRate);
    Biquad rumble = Biquad::LowPass(110, kButterworthQ, kRate);
    return RenderLoop(frames, Frames(1.0, kRate), [&](size_t i) {
        body.Set(centre[i], 0.7, kRate);
        howl.Set(howlHz[i], 9.0, kRate);
        const float g = gust[i];
        const float bodyPart = body.Process(pink[i]).band * g;
        const float howlPart = howl.Process(white[i]).band * howlLevel[i] * g * g;
        // Leaves and grass stirring, only when the gusts are up.
        const float rustle = rustleHigh.Process(white[i]) * flutter[i] * g * g * g * 0.12f;
        const float low = rumble.Process(brown[i]) * (0.4f + 0.6f * g);
        return 1.2f * bodyPart + 1.1f * howlPart + rustle + 0.35f * low;
    });
}

Signal Rain(bool small) {
    const size_t frames = Frames(small ? 1.0 : 8.0, kRate);
    Random random("rain");
    // Countless small drops: ticks of noise at random pitches...
    const Signal ticks = Scatter(frames, small ? 600 : 900, random, [](Random& r) {
        return NoiseBurst(0.004, r.Range(2500, 9000), 1.2, 0.0001, r.Range(0.0006f, 0.0016f), r.Next());
    });
    // ... a few of them landing in water with a small rising "plink" ...
    const Signal plinks = Scatter(frames, 28, random, [](Random& r) {
        const size_t n = Frames(0.03, kRate);
        Signal drop(n);
        const double hz = r.Range(1400, 3800);
        const float gain = 0.25f * RareLoud(r, 2.0f);
        double phase = 0;
        for (size_t i = 0; i < n; ++i) {
            const double t = Seconds(i);
            phase += hz * (1.0 + 2.5 * t) / kRate;  // a bubble's resonance rises as it closes
            drop[i] = gain * Sine(phase) * static_cast<float>(std::min(1.0, t / 0.0008)) * Decay(t, 0.006);
        }
        return drop;
    });
    // ... over a steady hiss and the patter on leaves and ground.
    const Signal white = NoiseTable(frames, NoiseColour::White, random.Next());
    const Signal pink = NoiseTable(frames, NoiseColour::Pink, random.Next());
    const Signal swell = LoopingCurve(frames, small ? 2 : 6, 0.85f, 1.0f, random);
    Biquad hissLow = Biquad::HighPass(900, kButterworthQ, kRate);
    Biquad hissHigh = Biquad::LowPass(8500, kButterworthQ, kRate);
    Biquad patter = Biquad::BandPass(450, 0.7, kRate);
    Biquad tickShelf = Biquad::HighShelf(6000, -4, kRate);
    return RenderLoop(frames, Frames(0.2, kRate), [&](size_t i) {
        const float hiss = hissHigh.Process(hissLow.Process(white[i])) * 0.22f;
        const float ground = patter.Process(pink[i]) * 0.35f;
        return (hiss + ground) * swell[i] + tickShelf.Process(ticks[i]) * 0.9f + plinks[i];
    });
}

Signal Waves(bool small) {
    // Two waves of different size break in each loop, each followed by its wash.
    const double seconds = small ? 1.5 : 13.0;
    const size_t frames = Frames(seconds, kRate);
    Random random("waves");
    const Signal brown = NoiseTable(frames, NoiseColour::Brown, random.Next());
    const Signal pink = NoiseTable(frames, NoiseColour::Pink, random.Next());
    const Signal white = NoiseTable(frames, NoiseColour::White, random.Next());
    struct Breaker {
        double at;  // seconds into the loop
        float size;
    };
    const Breaker breakers[] = {{0.31 * seconds, 1.0f}, {0.79 * seconds, 0.7f}};
    const double scale = seconds / 13.0;
    Svf surf;
    Biquad rumble = Biquad::LowPass(220, kButterworthQ, kRate);
    Biquad foamLow = Biquad::HighPass(1800, kButterworthQ, kRate);
    const Signal shimmer = LoopingCurve(frames, small ? 6 : 60, 0.6f, 1.0f, random);
    return RenderLoop(frames, Frames(1.0, kRate), [&](size_t i) {
        const double t = Seconds(i);
        float crash = 0, wash = 0, swell = 0;
        for (const Breaker& b : breakers) {
            const double d = Wrapped(t, b.at, seconds) / scale;
            // The swell rises for two seconds, breaks, then washes up the shore for four.
            swell += b.size * static_cast<float>(d < 0 ? std::exp(-d * d / 1.8) : std::exp(-d / 0.6));
            crash += b.size * static_cast<float>(d < 0 ? std::exp(-d * d / 0.3) : std::exp(-d / 0.9));
            wash += b.size * static_cast<float>(d < 0 ? 0.0 : (1.0 - std::exp(-d / 0.4)) * std::exp(-d / 1.8));
        }
        // The breaking water opens the surf's filter; as the wash runs out it darkens again.
        surf.Set(300 + 2600 * std::min(1.0f, crash) + 900 * std::min(1.0f, wash), 0.6, kRate);
        const float water = surf.Process(pink[i]).low * (0.25f + 0.9f * crash + 0.5f * wash);
        const float foam = foamLow.Process(white[i]) * (0.22f * crash + 0.35f * wash) * shimmer[i];
        const float low = rumble.Process(brown[i]) * (0.6f + 0.8f * swell);
        return water + foam + 0.45f * low;
    });
}

Signal Fire(bool small) {
    const size_t frames = Frames(small ? 1.0 : 7.0, kRate);
    Random random("fire");
    // Crackles come in small clusters, as wood splits and gas escapes.
    const Signal crackles = Scatter(frames, 42, random, [](Random& r) {
        Signal cluster;
        const int count = r.Int(1, 4);
        double at = 0;
        for (int k = 0; k < count; ++k) {
            const Signal c = NoiseBurst(0.012, r.Range(1500, 6000), 0.9, 0.0001, r.Range(0.0007f, 0.0025f), r.Next());
            MixInto(cluster, c, Frames(at, kRate), RareLoud(r, 2.5f));
            at += r.Range(0.004f, 0.03f);
        }
        return cluster;
    });
    // Now and then a sharper pop with some body to it.
    const Signal pops = Scatter(frames, 2.5, random, [](Random& r) {
        Signal pop = NoiseBurst(0.05, r.Range(700, 1600), 1.5, 0.0002, 0.008, r.Next());
        Scale(pop, r.Range(1.2f, 2.2f));
        return pop;
    });
    const Signal brown = NoiseTable(frames, NoiseColour::Brown, random.Next());
    const Signal white = NoiseTable(frames, NoiseColour::White, random.Next());
    const Signal breath = LoopingCurve(frames, small ? 4 : 20, 0.45f, 1.0f, random);
    Biquad roar = Biquad::LowPass(380, 0.9, kRate);
    Biquad hiss = Biquad::HighPass(3000, kButterworthQ, kRate);
    return RenderLoop(frames, Frames(0.5, kRate), [&](size_t i) {
        const float flames = roar.Process(brown[i]) * breath[i] * 1.3f;
        const float gas = hiss.Process(white[i]) * 0.04f * breath[i];
        return flames + gas + 1.1f * crackles[i] + pops[i];
    });
}

// ---- one-shots ---------------------------------------------------------------------

namespace {

// The parts of a blast, strengths in `shape`.
struct BlastShape {
    double seconds;
    float crack;      // the first sharp edge
    float body;       // the bright roar that darkens as it spreads
    double bodyDecay;
    float thump;      // the low push of air
    double thumpHz;
    float rumble;     // the long low tail
    double rumbleDecay;
    float debris;     // falling pieces
};

Signal Blast(const BlastShape& shape, Random& random) {
    const size_t frames = Frames(shape.seconds, kRate);
    Signal out(frames);
    WhiteNoise white(random.Next());
    PinkNoise pink(random.Next());
    BrownNoise brown(random.Next());
    Svf body;
    Biquad rumbleLow = Biquad::LowPass(160, kButterworthQ, kRate);
    double thumpPhase = 0;
    for (size_t i = 0; i < frames; ++i) {
        const double t = Seconds(i);
        const float crack = white.Next() * Decay(t, 0.004) * static_cast<float>(std::min(1.0, t / 0.0004));
        body.Set(220 + 4200 * std::exp(-t / 0.35), 0.7, kRate);
        const float roar = body.Process(pink.Next()).low * static_cast<float>(std::min(1.0, t / 0.003)) *
                           Decay(t, shape.bodyDecay);
        thumpPhase += shape.thumpHz * (0.5 + 0.5 * std::exp(-t / 0.08)) * 2.0 / kRate;
        const float thump = Sine(thumpPhase) * Decay(t, 0.22) * static_cast<float>(std::min(1.0, t / 0.004));
        const float rumble = rumbleLow.Process(brown.Next()) * static_cast<float>(std::min(1.0, t / 0.05)) *
                             Decay(t, shape.rumbleDecay);
        out[i] = shape.crack * crack + shape.body * roar + shape.thump * thump + shape.rumble * rumble * 3.0f;
    }
    // Debris rattles down over the first seconds, thinning out.
    const int pieces = static_cast<int>(shape.debris * 60);
    for (int k = 0; k < pieces; ++k) {
        const double at = 0.15 + shape.seconds * 0.6 * std::pow(random.Uniform(), 1.8);
        const float gain = shape.debris * 0.5f * RareLoud(random, 2.0f) * Decay(at, 0.9);
        MixInto(out, NoiseBurst(0.02, random.Range(1200, 5000), 1.5, 0.0002, 0.003, random.Next()), Frames(at, kRate),
                gain);
    }
    out.resize(frames);
    // Driven a little into a soft limit: the dense top of a loud blast.
    NormalizePeak(out, 0.0f);
    for (float& s : out)
        s = SoftClip(s * 1.4f, 0.6f);
    return out;
}

}  // namespace

Signal Explosion(int variant) {
    Random random("explosion " + std::to_string(variant));
    Signal out;
    switch (variant) {
    case 1:  // a large, deep blast
        out = Blast({3.6, 0.9f, 1.6f, 0.6, 0.6f, 46, 1.0f, 1.2, 1.0f}, random);
        break;
    case 2: {  // a sharper, closer one with a metallic ring from what burst
        out = Blast({2.4, 1.3f, 1.6f, 0.35, 0.5f, 62, 0.6f, 0.7, 0.7f}, random);
        const Signal ring = StruckModes({{410, 0.5, 0.12f}, {637, 0.4, 0.09f}, {1083, 0.3, 0.06f}, {1712, 0.2, 0.04f}},
                                        1.2, kRate);
        MixInto(out, ring, 0);
        break;
    }
    default: {  // a rolling one: two blasts, the sound thrown back by hills
        out = Blast({4.2, 0.7f, 1.4f, 0.6, 0.6f, 40, 1.1f, 1.6, 0.8f}, random);
        Random second("explosion 3 second");
        Signal echo = Blast({3.0, 0.4f, 1.0f, 0.45, 0.4f, 52, 0.7f, 1.2, 0.3f}, second);
        MixInto(out, echo, Frames(0.38, kRate), 0.6f);
        Signal reflection = out;
        Biquad far = Biquad::LowPass(600, kButterworthQ, kRate);
        far.Run(reflection);
        MixInto(out, reflection, Frames(0.52, kRate), 0.35f);
        MixInto(out, reflection, Frames(1.1, kRate), 0.18f);
        out.resize(Frames(4.2, kRate));
        break;
    }
    }
    FadeEdges(out, 0, Frames(0.3, kRate));
    return out;
}

namespace {

// Bent sheet metal and a hull's frame: inharmonic partials around `base`.
std::vector<Mode> MetalModes(double base, double decayScale, Random& random) {
    static const double kRatios[] = {1.0, 1.59, 2.14, 2.30, 2.65, 3.16, 3.50, 4.15, 4.91, 5.36, 6.8, 8.2};
    std::vector<Mode> modes;
    for (double ratio : kRatios)
        modes.push_back({base * ratio * random.Range(0.97f, 1.03f), decayScale * random.Range(0.15f, 0.9f) / std::sqrt(ratio),
                         random.Range(0.3f, 1.0f) / static_cast<float>(ratio)});
    return modes;
}

// A metal scrape: grinding noise in a high band, shuddering.
Signal Scrape(double seconds, Random& random) {
    const size_t frames = Frames(seconds, kRate);
    Signal out(frames);
    WhiteNoise noise(random.Next());
    Biquad band = Biquad::BandPass(random.Range(1800, 3200), 2.0, kRate);
    Biquad band2 = Biquad::BandPass(random.Range(3500, 5500), 3.0, kRate);
    const Signal judder = LoopingCurve(frames, static_cast<int>(seconds * 45), 0.1f, 1.0f, random);
    for (size_t i = 0; i < frames; ++i) {
        const float n = noise.Next();
        const double t = Seconds(i);
        const float env = static_cast<float>(std::min(1.0, t / 0.02) * std::min(1.0, (seconds - t) / (0.4 * seconds)));
        out[i] = (band.Process(n) + 0.6f * band2.Process(n)) * judder[i] * env;
    }
    return out;
}

// The heavy thud of the hull meeting the ground.
Signal Impact(float size, Random& random) {
    const size_t frames = Frames(0.6, kRate);
    Signal out(frames);
    BrownNoise brown(random.Next());
    Biquad low = Biquad::LowPass(300, kButterworthQ, kRate);
    double phase = 0;
    for (size_t i = 0; i < frames; ++i) {
        const double t = Seconds(i);
        phase += (38 + 50 * std::exp(-t / 0.04)) / kRate;
        out[i] = size * (Sine(phase) * Decay(t, 0.12) + low.Process(brown.Next()) * 2.5f * Decay(t, 0.09)) *
                 static_cast<float>(std::min(1.0, t / 0.001));
    }
    return out;
}

}  // namespace

Signal Crash(int variant) {
    Random random("crash " + std::to_string(variant));
    const double seconds = variant == 1 ? 2.2 : variant == 2 ? 2.6 : 2.4;
    Signal out(Frames(seconds, kRate));
    // The first hit: the thud, the hull ringing, a burst of breaking noise.
    MixInto(out, Impact(1.0f, random), 0);
    Signal hull = StruckModes(MetalModes(random.Range(150, 230), 1.0, random), 1.6, kRate);
    MixInto(out, hull, 0, 0.6f);
    MixInto(out, NoiseBurst(0.4, 2400, 0.5, 0.001, 0.06, random.Next()), 0, 1.2f);
    // Then the wreck bounces and slides.
    const int bounces = variant == 2 ? 3 : 2;
    double at = 0.0;
    for (int k = 0; k < bounces; ++k) {
        at += random.Range(0.18f, 0.4f);
        const float size = 0.7f / (k + 1);
        MixInto(out, Impact(size, random), Frames(at, kRate));
        MixInto(out, StruckModes(MetalModes(random.Range(250, 600), 0.5, random), 0.9, kRate), Frames(at, kRate),
                0.35f * size);
    }
    MixInto(out, Scrape(variant == 1 ? 1.3 : 0.9, random), Frames(0.12, kRate), 0.35f);
    if (variant == 2) {
        // Glass breaking: bright short pings falling over each other.
        for (int k = 0; k < 40; ++k) {
            const double when = 0.03 + 0.5 * std::pow(random.Uniform(), 1.5);
            const Signal ping = StruckModes({{random.Range(2800, 7500), random.Range(0.02f, 0.08f), 0.15f},
                                             {random.Range(5000, 11000), random.Range(0.01f, 0.04f), 0.08f}},
                                            0.15, kRate);
            MixInto(out, ping, Frames(when, kRate), RareLoud(random, 1.5f));
        }
    }
    if (variant == 3) {
        // The rotor blades striking the ground as they slow: whacks further and further apart.
        double whack = 0.05;
        for (int k = 0; k < 7; ++k) {
            MixInto(out, NoiseBurst(0.08, 900, 0.8, 0.0005, 0.02, random.Next()), Frames(whack, kRate),
                    1.4f / (1 + 0.4f * k));
            MixInto(out, Impact(0.4f / (1 + 0.5f * k), random), Frames(whack, kRate));
            whack += 0.07 + 0.035 * k;
        }
    }
    // Small pieces rattling down.
    for (int k = 0; k < 30; ++k) {
        const double when = 0.1 + (seconds - 0.5) * std::pow(random.Uniform(), 1.6);
        MixInto(out, StruckModes(MetalModes(random.Range(900, 2500), 0.06, random), 0.08, kRate), Frames(when, kRate),
                0.25f * RareLoud(random, 2.0f));
    }
    out.resize(Frames(seconds, kRate));
    NormalizePeak(out, 0.0f);
    for (float& s : out)
        s = SoftClip(s * 1.3f, 0.6f);
    FadeEdges(out, 0, Frames(0.25, kRate));
    return out;
}

Signal TreeHit() {
    Random random("tree hit");
    const double seconds = 0.9;
    Signal out(Frames(seconds, kRate));
    // Branches snapping against the blades: sharp cracks with a woody knock.
    double at = 0;
    for (int k = 0; k < 4; ++k) {
        const float size = 1.0f / (1 + 0.45f * k);
        const double wood = random.Range(220, 320);
        const Signal knock = StruckModes(
            {{wood, 0.05, 0.5f}, {wood * 2.71, 0.03, 0.3f}, {wood * 5.12, 0.015, 0.2f}}, 0.2, kRate);
        MixInto(out, knock, Frames(at, kRate), size);
        MixInto(out, NoiseBurst(0.05, random.Range(1600, 2800), 1.0, 0.0002, 0.006, random.Next()), Frames(at, kRate),
                1.6f * size);
        at += random.Range(0.045f, 0.11f);
    }
    // Leaves and twigs thrashed about.
    const size_t frames = out.size();
    WhiteNoise noise(random.Next());
    Biquad high = Biquad::HighPass(2200, kButterworthQ, kRate);
    const Signal flutter = LoopingCurve(frames, 40, 0.2f, 1.0f, random);
    for (size_t i = 0; i < frames; ++i) {
        const double t = Seconds(i);
        const float env = static_cast<float>(std::min(1.0, t / 0.02)) * Decay(t, 0.22);
        out[i] += high.Process(noise.Next()) * env * flutter[i] * 0.5f;
    }
    FadeEdges(out, 0, Frames(0.15, kRate));
    return out;
}

}  // namespace datagen::sfx
