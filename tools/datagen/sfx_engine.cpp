// The helicopter's engine: the main rotor's blade slap over the turbine's
// whine, the transmission and the tail rotor, as the running loop and as the
// start and stop of the engine. Heard inside, the cabin takes the highs away.
#include <algorithm>
#include <cmath>

#include "sfx.h"

namespace datagen::sfx {

using namespace synth;

// Light: a small two-blade rotor slapping quickly over a high turbine.
// Medium: four blades, a smoother beat. Heavy: big slow blades, deep thumps.
const EngineVoice kLightEngine{"light", 13.5, 96, 1900, 72, 7400, 1240};
const EngineVoice kMediumEngine{"medium", 17.5, 80, 1450, 86, 5600, 930};
const EngineVoice kHeavyEngine{"heavy", 10.5, 60, 1000, 52, 3900, 640};

namespace {

const int kRate = kSfxRate;

// A frequency moved to the nearest whole number of cycles in `frames`, so a
// tone repeats exactly with its loop.
double SnapToLoop(double hz, size_t frames) {
    const double cycles = std::max(1.0, std::round(hz * frames / kRate));
    return cycles * kRate / frames;
}

// The phase (0..1) of a tone of `hz` at frame i.
double ToneAt(double hz, size_t i) {
    const double cycles = hz * static_cast<double>(i) / kRate;
    return cycles - std::floor(cycles);
}

double SmoothStep(double from, double to, double t) {
    const double x = std::clamp((t - from) / (to - from), 0.0, 1.0);
    return x * x * (3.0 - 2.0 * x);
}

// The blade's swish between two slaps: the air a blade pushes as it passes,
// rising towards the slap (blade phase 0) and falling after it.
float SwishEnvelope(double bladePhase) {
    const double before = bladePhase - 1.0;  // just before the next slap
    const double bump = std::exp(-before * before / 0.02) + std::exp(-bladePhase * bladePhase / 0.006);
    return static_cast<float>(0.3 + 0.7 * std::min(1.0, bump));
}

// The cabin: a steep low-pass with the low end kept, as through the hull.
class Cabin {
public:
    Cabin()
        : low1_(Biquad::LowPass(950, kButterworthQ, kRate)),
          low2_(Biquad::LowPass(950, kButterworthQ, kRate)),
          body_(Biquad::LowShelf(140, 5.0, kRate)) {}
    float Process(float x) { return body_.Process(low2_.Process(low1_.Process(x))); }

private:
    Biquad low1_, low2_, body_;
};

// Per-sample mix weights of the engine's layers, outside and inside.
struct Weights {
    float slap, swish, exhaust, tail, turbine, whineNoise, gear;
};
const Weights kOutside{1.0f, 0.30f, 0.28f, 0.10f, 0.045f, 0.05f, 0.018f};
const Weights kInside{1.0f, 0.20f, 0.35f, 0.06f, 0.020f, 0.02f, 0.035f};

}  // namespace

Signal BladeSlap(const EngineVoice& engine, float speed, Random& random) {
    const size_t frames = Frames(0.16, kRate);
    Signal slap(frames);
    WhiteNoise noise(random.Next());
    Biquad edge = Biquad::BandPass(engine.crackHz * random.Range(0.9f, 1.1f), 0.9, kRate);
    const double thumpHz = engine.thumpHz * random.Range(0.96f, 1.04f);
    const float edgeGain = 0.55f * speed * speed;
    double phase = 0;
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The thump starts a little sharp and settles: a pressure pulse, not a drum.
        phase += thumpHz * (1.0 + 0.5 * std::exp(-t / 0.012)) / kRate;
        const float rise = static_cast<float>(1.0 - std::exp(-t / 0.0015));
        const float thump = Sine(phase) * rise * Decay(t, 0.022 + 0.02 * (1.0f - speed));
        const float crack = edge.Process(noise.Next()) * Decay(t, 0.006);
        slap[i] = thump + edgeGain * crack * 2.0f;
    }
    return slap;
}

Signal RotorLoop(const EngineVoice& engine, bool inside, bool small) {
    const size_t period = static_cast<size_t>(std::lround(kRate / engine.bladeHz));
    const size_t slaps = std::max<size_t>(2, static_cast<size_t>(std::lround((small ? 0.4 : 3.0) * engine.bladeHz)));
    const size_t frames = slaps * period;
    Random random(std::string("rotor ") + engine.name);

    // The slaps, a little uneven in strength and timing as real blades are.
    Signal slapsLayer(frames);
    for (size_t k = 0; k < slaps; ++k) {
        const Signal slap = BladeSlap(engine, 1.0f, random);
        const size_t jitter = static_cast<size_t>(random.Range(0.0f, 0.008f) * period);
        const size_t at = (k * period + frames - period / 250 + jitter) % frames;  // within 0.4 % either way
        MixInto(slapsLayer, slap, at, random.Range(0.88f, 1.0f));
    }
    FoldTail(slapsLayer, frames);

    const Signal pink = NoiseTable(frames, NoiseColour::Pink, random.Next());
    const Signal white = NoiseTable(frames, NoiseColour::White, random.Next());
    const Signal whiteWhine = NoiseTable(frames, NoiseColour::White, random.Next());
    const double tailHz = SnapToLoop(engine.tailHz, frames);
    const double turbineHz = SnapToLoop(engine.turbineHz, frames);
    const double turbineHz2 = SnapToLoop(engine.turbineHz * 1.5, frames);
    const double gearHz = SnapToLoop(engine.gearHz, frames);
    const double wobbleHz = SnapToLoop(0.7, frames);
    const Weights& w = inside ? kInside : kOutside;

    Svf exhaust;
    exhaust.Set(420, 0.6, kRate);
    OnePole swish;
    swish.SetCutoff(650, kRate);
    Biquad tailBand = Biquad::BandPass(380, 1.0, kRate);
    Biquad whineBand = Biquad::BandPass(engine.turbineHz, 30, kRate);
    Biquad rumble = Biquad::HighPass(28, kButterworthQ, kRate);
    Cabin cabin;
    const double tailDt = tailHz / kRate;
    Signal loop = RenderLoop(frames, Frames(0.5, kRate), [&](size_t i) {
        const double bladePhase = static_cast<double>(i % period) / period;
        const float swishEnv = SwishEnvelope(bladePhase);
        const float air = swish.LowPass(white[i]) * swishEnv * 3.0f;
        const float roar = exhaust.Process(pink[i]).band * (0.85f + 0.15f * swishEnv);
        // The tail rotor buzzes, a little louder each time a main blade passes over it.
        const float tail = tailBand.Process(Saw(ToneAt(tailHz, i), tailDt)) * (0.9f + 0.1f * swishEnv);
        // The turbine's whine wavers slightly with the load.
        const double wobble = 0.0015 * std::sin(kTwoPi * ToneAt(wobbleHz, i));
        const float turbine = Sine(ToneAt(turbineHz, i) + wobble * turbineHz / wobbleHz) +
                              0.35f * Sine(ToneAt(turbineHz2, i));
        const float hiss = whineBand.Process(whiteWhine[i]) * 4.0f;
        const float gear = Sine(ToneAt(gearHz, i)) + 0.4f * Sine(ToneAt(2 * gearHz, i));
        const float mix = w.slap * slapsLayer[i] + w.swish * air + w.exhaust * roar + w.tail * tail +
                          w.turbine * turbine + w.whineNoise * hiss;
        const float shaped = rumble.Process(inside ? cabin.Process(mix) : mix);
        return shaped + w.gear * gear;
    });
    return loop;
}

namespace {

// The turbine spooling between two states over time: `spool(t)` gives the
// turbine's speed 0..1 and `rotor(t)` the rotor's, for a sound of `seconds`.
template <class Spool, class RotorSpeed>
Signal EngineTransition(const EngineVoice& engine, bool inside, double seconds, Spool&& spool, RotorSpeed&& rotor,
                        const std::string& name) {
    const size_t frames = Frames(seconds, kRate);
    Random random(name + engine.name + (inside ? " inside" : ""));
    const Weights& w = inside ? kInside : kOutside;

    // Blade slaps wherever the turning rotor brings a blade round.
    Signal slaps(frames);
    double rotorPhase = 0;
    for (size_t i = 0; i < frames; ++i) {
        const double speed = rotor(static_cast<double>(i) / kRate);
        rotorPhase += engine.bladeHz * speed / kRate;
        if (rotorPhase >= 1.0) {
            rotorPhase -= 1.0;
            const float s = static_cast<float>(speed);
            MixInto(slaps, BladeSlap(engine, s, random), i, std::pow(s, 1.5f));
        }
    }
    slaps.resize(frames);

    WhiteNoise white(random.Next()), whiteWhine(random.Next());
    PinkNoise pink(random.Next());
    Svf exhaust, whineBand;
    exhaust.Set(420, 0.6, kRate);
    OnePole swish;
    swish.SetCutoff(650, kRate);
    Biquad rumble = Biquad::HighPass(28, kButterworthQ, kRate);
    Cabin cabin;
    Phase turbine, turbine2, gear;
    Signal out(frames);
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double s = spool(t), r = rotor(t);
        // The compressor's whine climbs from a low hum to its running pitch.
        const double whineHz = engine.turbineHz * (0.08 + 0.92 * s);
        whineBand.Set(whineHz, 30, kRate);
        const float whine = (Sine(turbine.Advance(whineHz, kRate)) +
                             0.35f * Sine(turbine2.Advance(whineHz * 1.5, kRate))) * static_cast<float>(0.3 + 0.7 * s);
        const float hiss = whineBand.Process(whiteWhine.Next()).band * 4.0f * static_cast<float>(s);
        const float roar = exhaust.Process(pink.Next()).band * static_cast<float>(s * s);
        const float air = swish.LowPass(white.Next()) * 3.0f * static_cast<float>(r * r) * 0.6f;
        const float gearTone = (Sine(gear.Advance(engine.gearHz * r, kRate))) * static_cast<float>(r);
        const float mix = w.slap * slaps[i] + w.swish * air + w.exhaust * roar + w.turbine * 1.4f * whine +
                          w.whineNoise * hiss;
        out[i] = rumble.Process(inside ? cabin.Process(mix) : mix) + w.gear * gearTone;
    }
    return out;
}

// The starter's electric whir and its relay's click.
void AddStarter(Signal& out, double until, bool inside, Random& random) {
    Phase motor;
    OnePole tone;
    tone.SetCutoff(1800, kRate);
    const size_t frames = std::min(out.size(), Frames(until + 1.0, kRate));
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double hz = 70 + 210 * SmoothStep(0.0, 1.6, t);
        const double level = SmoothStep(0.03, 0.25, t) * (1.0 - SmoothStep(until, until + 1.0, t));
        out[i] += tone.LowPass(Square(motor.Advance(hz, kRate), hz / kRate, 0.3)) * 0.05f * static_cast<float>(level);
    }
    const Signal click = NoiseBurst(0.03, 2500, 0.8, 0.0002, 0.004, random.Next());
    MixInto(out, click, Frames(0.02, kRate), inside ? 0.15f : 0.5f);
}

// Light-off: the fuel catching in the combustor, a soft low whoomp.
void AddLightOff(Signal& out, double at, Random& random) {
    const size_t start = Frames(at, kRate);
    BrownNoise noise(random.Next());
    Biquad low = Biquad::LowPass(260, kButterworthQ, kRate);
    const size_t frames = Frames(1.6, kRate);
    Signal whoomp(frames);
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        whoomp[i] = low.Process(noise.Next()) * static_cast<float>(SmoothStep(0, 0.12, t)) * Decay(t - 0.12, 0.45);
    }
    MixInto(out, whoomp, start, 0.6f);
    out.resize(std::max(out.size(), start));
}

}  // namespace

Signal EngineStart(const EngineVoice& engine, bool inside, bool small) {
    // The game's start: the turbine lights and spools up for about 6.7 s, then
    // the rotor takes about as long to come up to speed, where the running
    // loop has taken over.
    const double seconds = small ? 1.0 : 12.0;
    const double k = seconds / 12.0;  // the small version runs the same story faster
    auto spool = [k](double t) {
        t /= k;
        return 0.22 * SmoothStep(0.0, 2.2, t) + 0.40 * SmoothStep(2.2, 6.2, t) + 0.38 * SmoothStep(6.5, 11.0, t);
    };
    auto rotor = [k](double t) { return SmoothStep(6.7 * k, 13.4 * k, t); };
    Signal out = EngineTransition(engine, inside, seconds, spool, rotor, "start");
    Random random(std::string("starter ") + engine.name);
    AddStarter(out, 4.5 * k, inside, random);
    AddLightOff(out, 2.2 * k, random);
    out.resize(Frames(seconds, kRate));
    FadeEdges(out, Frames(0.005, kRate), Frames(1.5 * k, kRate));
    return out;
}

Signal EngineStop(const EngineVoice& engine, bool inside, bool small) {
    // Fuel off: the turbine winds down at once, the rotor coasts for longer.
    const double seconds = small ? 1.0 : 10.0;
    const double k = seconds / 10.0;
    auto spool = [k](double t) { return std::exp(-t / (2.4 * k)); };
    auto rotor = [k](double t) { return std::exp(-t / (5.0 * k)); };
    Signal out = EngineTransition(engine, inside, seconds, spool, rotor, "stop");
    Random random(std::string("fuel cut ") + engine.name);
    MixInto(out, NoiseBurst(0.03, 2000, 0.8, 0.0002, 0.004, random.Next()), 0, inside ? 0.12f : 0.4f);
    out.resize(Frames(seconds, kRate));
    FadeEdges(out, Frames(0.02, kRate), Frames(1.2 * k, kRate));
    return out;
}

}  // namespace datagen::sfx
