// The band: each instrument renders one note from its start to the end of
// its release. Levels are set so that a full chord of any of them sits
// around the same loudness; the part's gain does the mixing.
#include <algorithm>
#include <cmath>

#include "music.h"

namespace datagen::music {

using namespace synth;

namespace {

// Turns one scored note into samples. RenderNote is the entry: it converts pitch and beats to
// hertz and seconds, then hands the caller's buffer to one instrument. Each instrument sizes that
// buffer itself, then fills it sample by sample from oscillators or noise, shaped by a filter and
// an envelope. Nothing is kept between notes except the state of the caller's random generator, so
// the order in which notes are rendered affects those that draw from it. Drums take their kind
// from the pitch number and set their own lengths, apart from the swell.
const int kRate = kMusicRate;

// The time is worked out from the frame index rather than summed, so long notes gather no rounding
// drift.
double Seconds(size_t frame) { return static_cast<double>(frame) / kRate; }

// Sizes a note's buffer for `held` seconds plus `release`, at most `limit`.
// Every instrument writes each of its samples, so old contents may stay.
void Prepare(Signal& out, double held, double release, double limit = 12.0) {
    // The limit caps the whole note, release included: 11 s held with a 1.4 s release is cut to 12
    // s.
    out.resize(Frames(std::min(held + release, limit), kRate));
}

// The level of a held note released along a short curve.
float Released(double t, double held, double release) {
    // Full level up to the release, so this is multiplied with a decay that runs on its own.
    if (t < held)
        return 1.0f;
    // Falls from 1 to 0 over the release and is then squared: halfway through, 0.5 gives a level
    // of 0.25. It reaches zero at held + release, which is where Prepare ends the buffer when its
    // limit does not bite.
    const double r = 1.0 - (t - held) / release;
    return r <= 0 ? 0.0f : static_cast<float>(r * r);
}

// A frequency ratio: 0 gives 1, 1200 gives 2 (an octave up), and negative values lower the pitch.
double Cents(double cents) { return std::pow(2.0, cents / 1200.0); }

// Two-sine FM: a modulator at the note's own frequency pushes the carrier's phase, and the push
// shrinks with time, so the note starts bright and mellows towards a plain sine.
void ElectricPiano(double hz, double held, float velocity, float brightness, Signal& out) {
    const double release = 0.3;
    // This limit replaces the 12 s default and lies beyond the 0.3 s release, so long notes are
    // never cut.
    Prepare(out, held, release, held + 4.0);
    // Lower notes ring longer, as tines do.
    const double ring = std::clamp(1.8 * std::pow(261.6 / hz, 0.4), 0.5, 3.0);
    // Harder notes are brighter as well as louder: at brightness 0.5 the index starts at 0.8 for
    // velocity 0 and at 2.4 for velocity 1.
    const double index0 = (0.8 + 1.6 * velocity) * (0.5 + brightness);
    Phase carrier, modulator, tine;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = Seconds(i);
        // The 0.2 that stays keeps a trace of overtones after the bright start has died away.
        const double index = index0 * std::exp(-t / 0.3) + 0.2;
        const double m = Sine(modulator.Advance(hz, kRate));
        // Advanced for its side effect; the new phase is read from carrier.value below, where the
        // modulation is added. Phases count in cycles, hence the division of the index by kTwoPi.
        carrier.Advance(hz, kRate);
        const float body = Sine(carrier.value + index * m / kTwoPi);
        // The tine sounds 14 times above the note and is left out when that would come near half
        // the sample rate, where it would fold back as a false lower tone.
        const float bell = hz * 14 < 0.45 * kRate ? Sine(tine.Advance(hz * 14, kRate)) * Decay(t, 0.04) : 0.0f;
        // The 2 ms ramp starts the note from zero, which avoids a click; the ring and the release
        // then multiply, so a note let go early still fades smoothly.
        const float env = static_cast<float>(std::min(1.0, t / 0.002)) * Decay(t, ring) * Released(t, held, release);
        out[i] = (body + 0.15f * velocity * bell) * env * (0.4f + 0.6f * velocity) * 0.5f;
    }
}

// Detuned saws through a low-pass: the pad (slow, dark) and the strings
// (quicker, brighter, with vibrato) differ in their settings.
struct Ensemble {
    // Borrowed, not copied: it must hold at least `voices` entries, as SawEnsemble indexes it
    // without a check.
    const double* detune;  // cents of each voice
    int voices;
    double attack, release;
    double cutoff;  // Hz at brightness 0.5
    // Zero turns the vibrato off, since the bend then stays at a ratio of 1.
    double vibrato; // depth in cents
};

// Sums several slightly mistuned saws and filters the sum. The two values of `side` give mirrored
// tunings of the same note, so the two renders differ and sound wide when played apart.
void SawEnsemble(const Ensemble& e, double hz, double held, float velocity, float brightness, int side,
                   Random& random, Signal& out) {
    Prepare(out, held, e.release);
    std::vector<Phase> phases(e.voices);
    for (Phase& p : phases)
        p.value = random.Uniform();  // free-running oscillators do not start together
    Svf filter;
    // Brightness 0.5 leaves the cutoff alone, 1 doubles it and 0 halves it; velocity scales it
    // from 0.8 to 1.2.
    const double cutoff = e.cutoff * std::pow(2.0, 2.0 * (brightness - 0.5)) * (0.8 + 0.4 * velocity);
    // Each note draws its own vibrato rate, 4.7 to 5.3 Hz, so the notes of a chord do not waver in
    // lockstep.
    const double vibratoHz = 5.0 + random.Range(-0.3f, 0.3f);
    const double sideShift = side ? 1.0 : -1.0;
    std::vector<double> detuned(e.voices);
    for (int v = 0; v < e.voices; ++v)
        detuned[v] = hz * Cents(e.detune[v] * sideShift);
    // Voices with unrelated phases add in power, not in amplitude, so dividing by the square root
    // of their number keeps three voices and five about equally loud.
    const float level = (0.35f + 0.65f * velocity) * 0.6f / std::sqrt(static_cast<float>(e.voices));
    double bend = 1.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = Seconds(i);
        // The bend changes slowly, so working it out every 16 samples saves a power and a sine on
        // the others. The first sample always sets it.
        if (i % 16 == 0) {
            // The depth is nil for the first 0.25 s and grows to full at 0.65 s, so short notes
            // stay steady.
            const double vibrato = e.vibrato * std::min(1.0, std::max(0.0, t - 0.25) / 0.4) * Sine(vibratoHz * t);
            bend = Cents(vibrato);
        }
        float sum = 0;
        for (int v = 0; v < e.voices; ++v) {
            const double f = detuned[v] * bend;
            sum += Saw(phases[v].Advance(f, kRate), f / kRate);
        }
        if (i % 32 == 0)  // the filter opens a little as the note swells
            filter.Set(cutoff * (0.7 + 0.3 * std::min(1.0, t / (e.attack + 0.2))), 0.8, kRate);
        // The envelope's sustain is 0.85, reached 0.4 s after the attack ends; the release starts
        // at `held`.
        const float env = Adsr(t, e.attack, 0.4, 0.85f, e.release, held);
        out[i] = filter.Process(sum).low * env * level;
    }
}

// Lopsided on purpose of the mirroring in SawEnsemble: -9, 3, 12 becomes 9, -3, -12 on the other
// side, while a symmetric set would give both sides the same pitches. The entry count must match
// the one passed in RenderNote.
const double kPadDetune[] = {-9, 3, 12};
const double kStringDetune[] = {-14, -5, 2, 8, 15};

// A plucked string as a loop: a burst of noise one period long circulates in `line`, and each pass
// averages neighbouring samples and loses a little level, so the high overtones die first and a
// pitched tone remains.
void Pluck(double hz, double held, float velocity, float brightness, Random& random, Signal& out) {
    const double release = 0.12;
    // Low strings ring longer: 3 s at 110 Hz and 1.5 s at 440 Hz.
    const double ring = std::clamp(3.0 * std::pow(110.0 / hz, 0.5), 0.4, 3.0);
    // A long hold is shortened to one and a half times the ring, as the string has died away by
    // then. At most that is 4.5 s plus the release, within the limit of 5.
    Prepare(out, std::min(held, ring * 1.5), release, 5.0);
    // The string's loop: N whole samples, half a sample in the averaging filter,
    // and an all-pass for the rest of the period.
    const double period = kRate / hz;
    // Taking off 0.6 before truncating leaves 0.1 to 1.1 samples for the all-pass, so its
    // coefficient keeps well below 1. A period of 100.2 gives n = 99, fraction 0.7 and c = 0.18.
    // Without the fraction, high notes would be audibly out of tune. At least two samples are
    // needed for the averaging.
    const size_t n = std::max<size_t>(2, static_cast<size_t>(period - 0.6));
    const double fraction = period - n - 0.5;
    const double c = (1.0 - fraction) / (1.0 + fraction);
    // The loss for one trip round the loop, chosen so that `ring` seconds of trips multiply to
    // 0.001, or -60 dB. At 440 Hz and 1.5 s that is 660 trips of about 0.9896 each.
    const double loss = std::pow(0.001, 1.0 / (ring * hz));
    Signal line(n);
    // Plucked with a little of the finger's softness: the excitation is filtered.
    OnePole soft;
    // Brightness and velocity multiply, so a soft note stays dull even in a bright part: 0.6 and
    // 0.5 give 2900 Hz.
    soft.SetCutoff(800 + 7000 * brightness * velocity, kRate);
    for (float& s : line)
        s = soft.LowPass(random.Range(-1.0f, 1.0f));
    // The all-pass remembers its last input and output across samples.
    double apIn = 0, apOut = 0;
    size_t at = 0;
    // The same length as given to Prepare, so the release reaches zero just as the buffer ends.
    const double held2 = std::min(held, ring * 1.5);
    for (size_t i = 0; i < out.size(); ++i) {
        const float current = line[at];
        const float next = line[(at + 1) % n];
        const double averaged = 0.5 * (current + next) * loss;
        // A first-order all-pass: it delays by the leftover fraction of a sample without changing
        // the level.
        const double tuned = c * averaged + apIn - c * apOut;
        apIn = averaged;
        apOut = tuned;
        // Overwrites the sample just read, which comes round again one loop later; `current` and
        // `next` must be read before this.
        line[at] = static_cast<float>(tuned);
        at = (at + 1) % n;
        out[i] = current * Released(Seconds(i), held2, release) * (0.3f + 0.7f * velocity) * 0.7f;
    }
    // The line starts at an arbitrary noise value, so a 1 ms fade-in hides the jump. The end needs
    // none, as Released has already brought it to zero.
    FadeEdges(out, Frames(0.001, kRate), 0);
}

void Bell(double hz, double held, float velocity, float brightness, Signal& out) {
    (void)held;  // a bell rings out whatever the score says
    // A fixed 2.5 s, so the note may sound well past its length in the score.
    Prepare(out, 2.5, 0.0);
    Phase carrier, modulator;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = Seconds(i);
        const double index = (1.0 + 2.0 * brightness) * std::exp(-t / 0.8);
        // A modulator at 3.5 times the note puts overtones at ratios that are not whole, such as
        // 4.5, which is what sounds like metal.
        const double m = Sine(modulator.Advance(hz * 3.5, kRate));
        carrier.Advance(hz, kRate);
        const float env = static_cast<float>(std::min(1.0, t / 0.001)) * Decay(t, 0.9);
        out[i] = Sine(carrier.value + index * m / kTwoPi) * env * (0.3f + 0.7f * velocity) * 0.35f;
    }
    // The length is fixed, so whatever still rings at the end is faded out rather than cut.
    FadeEdges(out, 0, Frames(0.3, kRate));
}

void Mallet(double hz, double held, float velocity, Signal& out) {
    (void)held;
    Prepare(out, 1.2, 0.0);
    Phase base, overtone;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = Seconds(i);
        const float attack = static_cast<float>(std::min(1.0, t / 0.0015));
        // A sine for the bar and a much shorter one almost two octaves above it for the knock of
        // the mallet.
        const float tone = Sine(base.Advance(hz, kRate)) * Decay(t, 0.45) +
                           0.35f * Sine(overtone.Advance(hz * 3.98, kRate)) * Decay(t, 0.06);
        out[i] = tone * attack * (0.3f + 0.7f * velocity) * 0.5f;
    }
    FadeEdges(out, 0, Frames(0.2, kRate));
}

void Bass(double hz, double held, float velocity, float brightness, Signal& out) {
    const double release = 0.07;
    Prepare(out, held, release);
    Phase saw, square, sub;
    Svf filter;
    // The square is 4 cents sharp of the saw, which makes them beat slowly: about once in four
    // seconds at 110 Hz.
    const double squareHz = hz * Cents(4);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = Seconds(i);
        // The filter snaps open at each note and settles: the bass's pluck.
        if (i % 16 == 0)
            filter.Set(140 + (300 + 1600 * brightness) * velocity * (std::exp(-t / 0.09) + 0.25), 1.1, kRate);
        const float raw = 0.6f * Saw(saw.Advance(hz, kRate), hz / kRate) +
                          0.4f * Square(square.Advance(squareHz, kRate), hz / kRate);
        // The sine joins after the filter, so the fundamental keeps its weight when the filter
        // closes.
        const float low = filter.Process(raw).low + 0.6f * Sine(sub.Advance(hz, kRate));
        const float env = Adsr(t, 0.003, 0.25, 0.75f, release, held);
        // Clipped before the envelope and velocity are applied, so the amount of saturation does
        // not change as the note fades.
        out[i] = SoftClip(low * 0.9f, 0.7f) * env * (0.5f + 0.5f * velocity) * 0.6f;
    }
}

void RoundBass(double hz, double held, float velocity, Signal& out) {
    const double release = 0.12;
    Prepare(out, held, release);
    Phase p;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = Seconds(i);
        // One phase drives all three sines. Whole multiples of it stay in step with the
        // fundamental, and remain continuous if the phase wraps at a full cycle.
        const double phase = p.Advance(hz, kRate);
        const float env = Adsr(t, 0.012, 0.5, 0.7f, release, held);
        out[i] = (Sine(phase) + 0.22f * Sine(2 * phase) + 0.05f * Sine(3 * phase)) * env * (0.5f + 0.5f * velocity) * 0.6f;
    }
}

void Lead(double hz, double held, float velocity, float brightness, Random& random, Signal& out) {
    const double release = 0.18;
    Prepare(out, held, release);
    Phase a, b;
    Svf filter;
    const double vibratoHz = 5.3 + random.Range(-0.2f, 0.2f);
    // Applied to the bent frequency below, so the pulse follows the vibrato and stays 6 cents flat
    // of the saw.
    const double detune = Cents(-6);
    double f = hz;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = Seconds(i);
        // Vibrato comes in only on held notes, as a singer's does.
        if (i % 16 == 0)
            f = hz * Cents(18.0 * std::min(1.0, std::max(0.0, t - 0.3) / 0.5) * Sine(vibratoHz * t));
        const float raw = 0.55f * Saw(a.Advance(f, kRate), f / kRate) +
                          0.45f * Square(b.Advance(f * detune, kRate), f / kRate, 0.42);
        // The cutoff follows the pitch, so high notes keep their fundamental. At 440 Hz and
        // brightness 0.5 it starts at 2880 Hz and settles at 2360.
        if (i % 16 == 0)
            filter.Set(hz * 2 + 700 + 2600 * brightness * (0.6 + 0.4 * std::exp(-t / 0.25)), 0.9, kRate);
        const float env = Adsr(t, 0.02, 0.25, 0.8f, release, held);
        out[i] = filter.Process(raw).low * env * (0.45f + 0.55f * velocity) * 0.45f;
    }
}

void Flute(double hz, double held, float velocity, Random& random, Signal& out) {
    const double release = 0.2;
    Prepare(out, held, release);
    Phase p;
    // Seeded from the caller's generator, so each note has its own breath while a repeated run
    // with the same seed gives the same sound.
    WhiteNoise breath(random.Next());
    // Breath noise centred an octave above the note, capped at 0.4 of the sample rate because a
    // band-pass must lie below half of it.
    Biquad breathBand = Biquad::BandPass(std::min(hz * 2.0, 0.4 * kRate), 2.0, kRate);
    const double vibratoHz = 4.8 + random.Range(-0.2f, 0.2f);
    double f = hz;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = Seconds(i);
        if (i % 16 == 0)
            f = hz * Cents(14.0 * std::min(1.0, std::max(0.0, t - 0.2) / 0.5) * Sine(vibratoHz * t));
        const double phase = p.Advance(f, kRate);
        const float tone = Sine(phase) + 0.18f * Sine(2 * phase) + 0.06f * Sine(3 * phase);
        // The noise is strongest as the note speaks, then falls to a faint steady breath of 0.12.
        const float chiff = breathBand.Process(breath.Next()) * (0.12f + 0.6f * Decay(t, 0.04));
        const float env = Adsr(t, 0.06, 0.3, 0.85f, release, held);
        out[i] = (tone + chiff) * env * (0.45f + 0.55f * velocity) * 0.45f;
    }
}

void Brass(double hz, double held, float velocity, float brightness, int side, Signal& out) {
    const double release = 0.22;
    Prepare(out, held, release);
    Phase a, b;
    Svf filter;
    // Swaps the mistuning between the sides: one gets +5 and -3 cents, the other -5 and +3, so
    // `upper` is the lower saw when side is 0.
    const double spread = side ? 5.0 : -5.0;
    const double upper = hz * Cents(spread), lower = hz * Cents(-spread * 0.6);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = Seconds(i);
        if (i % 16 == 0) {
            // The lip's buzz: the tone brightens quickly as the note speaks, then eases.
            const double opening = std::min(1.0, t / 0.06) * (0.7 + 0.3 * std::exp(-t / 0.3));
            // With `opening` at zero the cutoff starts at the note itself, so the attack begins
            // dull; velocity scales how far it opens.
            filter.Set(hz + (600 + 2800 * brightness) * velocity * opening, 0.7, kRate);
        }
        const float raw = Saw(a.Advance(upper, kRate), hz / kRate) + Saw(b.Advance(lower, kRate), hz / kRate);
        const float env = Adsr(t, 0.035, 0.2, 0.85f, release, held);
        out[i] = filter.Process(raw).low * env * (0.4f + 0.6f * velocity) * 0.3f;
    }
}

// ---- the drum kit ---------------------------------------------------------------------

void Kick(float velocity, Random& random, Signal& out) {
    out.resize(Frames(0.45, kRate));
    WhiteNoise click(random.Next());
    Biquad clickBand = Biquad::HighPass(3000, kButterworthQ, kRate);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = Seconds(i);
        // The phase is summed step by step because the frequency changes: it drops from 157 Hz
        // towards 47, passing about 87 after 35 ms. That fall is the thump.
        phase += (47 + 110 * std::exp(-t / 0.035)) / kRate;
        const float body = Sine(phase) * Decay(t, 0.28) * static_cast<float>(std::min(1.0, t / 0.001));
        // The click is added after the clipper, so the loud body does not squash it.
        out[i] = SoftClip(1.2f * body, 0.8f) + 0.25f * clickBand.Process(click.Next()) * Decay(t, 0.003);
    }
    Scale(out, 0.7f * velocity);
    FadeEdges(out, 0, Frames(0.05, kRate));
}

void Snare(float velocity, Random& random, Signal& out) {
    out.resize(Frames(0.4, kRate));
    WhiteNoise noise(random.Next());
    Biquad wires = Biquad::BandPass(4200, 0.6, kRate);
    Biquad air = Biquad::HighPass(1500, kButterworthQ, kRate);
    Phase a, b;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = Seconds(i);
        const float shell = (Sine(a.Advance(185, kRate)) + 0.6f * Sine(b.Advance(330, kRate))) * Decay(t, 0.06);
        // Drawn once and fed to both filters, so they shape the same noise.
        const float n = noise.Next();
        const float snares = (wires.Process(n) + 0.5f * air.Process(n)) * Decay(t, 0.13);
        out[i] = (0.5f * shell + 0.9f * snares) * static_cast<float>(std::min(1.0, t / 0.0008));
    }
    Scale(out, 0.55f * velocity);
    FadeEdges(out, 0, Frames(0.05, kRate));
}

void Clap(float velocity, Random& random, Signal& out) {
    out.resize(Frames(0.35, kRate));
    WhiteNoise noise(random.Next());
    Biquad band = Biquad::BandPass(1300, 1.1, kRate);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = Seconds(i);
        // Several hands a few milliseconds apart, then the room.
        float env = Decay(t - 0.022, 0.11);
        // The bursts overlap from 17 to 18 ms, where the larger value wins, so the newer hand is
        // heard.
        for (double at : {0.0, 0.009, 0.017})
            if (t >= at && t < at + 0.009)
                env = std::max(env, Decay(t - at, 0.003));
        out[i] = band.Process(noise.Next()) * env;
    }
    Scale(out, 0.9f * velocity);
    FadeEdges(out, Frames(0.0005, kRate), Frames(0.05, kRate));
}

// Metal: six square waves at inharmonic ratios, as the classic drum machines
// make cymbals, with noise for the wash.
void Cymbal(double seconds, double decay, double highPass, float velocity, Random& random, Signal& out) {
    static const double kMetal[] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    out.resize(Frames(seconds, kRate));
    WhiteNoise noise(random.Next());
    // Two equal filters in series make the slope twice as steep. Each keeps its own history, so
    // one object cannot serve for both.
    Biquad high1 = Biquad::HighPass(highPass, kButterworthQ, kRate);
    Biquad high2 = Biquad::HighPass(highPass, kButterworthQ, kRate);
    Phase phases[6];
    for (Phase& p : phases)
        p.value = random.Uniform();
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = Seconds(i);
        float metal = 0;
        for (int k = 0; k < 6; ++k)
            metal += Square(phases[k].Advance(kMetal[k] * 2.0, kRate), kMetal[k] * 2.0 / kRate);
        const float raw = 0.12f * metal + noise.Next();
        out[i] = high2.Process(high1.Process(raw)) * Decay(t, decay) * static_cast<float>(std::min(1.0, t / 0.0005));
    }
    Scale(out, 0.35f * velocity);
    // A third of the length at most: the 0.12 s closed hat fades over 0.04 s, the long crash over
    // 0.1 s.
    FadeEdges(out, 0, Frames(std::min(0.1, seconds / 3), kRate));
}

void Shaker(float velocity, Random& random, Signal& out) {
    out.resize(Frames(0.12, kRate));
    WhiteNoise noise(random.Next());
    Biquad band = Biquad::BandPass(6500, 1.2, kRate);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = Seconds(i);
        // A rise of 12 ms, far slower than the other drums', gives the shaker its soft start.
        const float env = static_cast<float>(std::min(1.0, t / 0.012)) * Decay(t - 0.012, 0.03);
        out[i] = band.Process(noise.Next()) * env;
    }
    Scale(out, 0.45f * velocity);
    FadeEdges(out, 0, Frames(0.02, kRate));
}

void Rim(float velocity, Random& random, Signal& out) {
    out.resize(Frames(0.06, kRate));
    WhiteNoise noise(random.Next());
    Biquad band = Biquad::BandPass(1900, 3.0, kRate);
    Phase knock;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = Seconds(i);
        out[i] = (band.Process(noise.Next()) + 0.3f * Sine(knock.Advance(820, kRate))) * Decay(t, 0.01) *
                 static_cast<float>(std::min(1.0, t / 0.0003));
    }
    Scale(out, 1.4f * velocity);
    FadeEdges(out, 0, Frames(0.01, kRate));
}

void Tom(double hz, float velocity, Random& random, Signal& out) {
    out.resize(Frames(0.6, kRate));
    WhiteNoise noise(random.Next());
    Biquad skin = Biquad::LowPass(900, kButterworthQ, kRate);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = Seconds(i);
        // The pitch sinks from 1.15 to 0.8 times `hz`: the low tom, given 98, falls from about 113
        // Hz to 78.
        phase += hz * (0.8 + 0.35 * std::exp(-t / 0.05)) / kRate;
        const float body = Sine(phase) * Decay(t, 0.28);
        out[i] = (body + 0.25f * skin.Process(noise.Next()) * Decay(t, 0.04)) * static_cast<float>(std::min(1.0, t / 0.001));
    }
    Scale(out, 0.6f * velocity);
    FadeEdges(out, 0, Frames(0.08, kRate));
}

// A reversed-cymbal swell rising into the next downbeat over the note's length.
void Swell(double held, float velocity, Random& random, Signal& out) {
    out.resize(Frames(held, kRate));
    WhiteNoise noise(random.Next());
    Svf band;
    for (size_t i = 0; i < out.size(); ++i) {
        // Runs from 0 to just under 1. RenderNote keeps `held` above zero, so the division holds.
        const double x = Seconds(i) / held;
        if (i % 32 == 0)
            band.Set(1500 + 7000 * x, 0.9, kRate);
        // The cube keeps most of the rise for the end: halfway through, the level is only an
        // eighth.
        out[i] = band.Process(noise.Next()).band * static_cast<float>(x * x * x);
    }
    Scale(out, 0.35f * velocity);
    // The swell ends at its loudest, so a 4 ms fade stops it without a click.
    FadeEdges(out, 0, Frames(0.004, kRate));
}

// Here the pitch is a drum's number, not a note. Only the swell uses `held`.
void Drum(int pitch, double held, float velocity, Random& random, Signal& out) {
    switch (pitch) {
    case drum::kKick: return Kick(velocity, random, out);
    case drum::kRim: return Rim(velocity, random, out);
    case drum::kSnare: return Snare(velocity, random, out);
    case drum::kClap: return Clap(velocity, random, out);
    case drum::kClosedHat: return Cymbal(0.12, 0.03, 7000, velocity, random, out);
    case drum::kOpenHat: return Cymbal(0.5, 0.16, 6500, velocity, random, out);
    case drum::kLowTom: return Tom(98, velocity, random, out);
    case drum::kMidTom: return Tom(131, velocity, random, out);
    case drum::kHighTom: return Tom(175, velocity, random, out);
    case drum::kCrash: return Cymbal(2.2, 0.7, 3500, 1.3f * velocity, random, out);
    case drum::kRide: return Cymbal(1.0, 0.35, 5000, 0.7f * velocity, random, out);
    case drum::kSwell: return Swell(held, velocity, random, out);
    case drum::kShaker: return Shaker(velocity, random, out);
    // The buffer may still hold an earlier note, so an unknown number must empty it to be silent.
    default: out.clear();
    }
}

}  // namespace

void RenderNote(Instrument instrument, const Note& note, double secondsPerBeat, float brightness, int side,
                Random& random, Signal& out) {
    const double hz = MidiToHz(note.pitch);
    // At least 20 ms, so a note of no length still sounds and nothing divides by zero.
    const double held = std::max(0.02, note.beats * secondsPerBeat);
    const float v = note.velocity;
    switch (instrument) {
    case Instrument::ElectricPiano: return ElectricPiano(hz, held, v, brightness, out);
    case Instrument::Pad:
        // The values follow Ensemble's field order: detuning, voices, attack, release, cutoff,
        // vibrato. The voice count must match the table.
        return SawEnsemble({kPadDetune, 3, 0.7, 1.4, 1100, 0}, hz, held, v, brightness, side, random, out);
    case Instrument::Strings:
        return SawEnsemble({kStringDetune, 5, 0.22, 0.6, 2600, 9}, hz, held, v, brightness, side, random, out);
    case Instrument::Pluck: return Pluck(hz, held, v, brightness, random, out);
    case Instrument::Bell: return Bell(hz, held, v, brightness, out);
    case Instrument::Mallet: return Mallet(hz, held, v, out);
    case Instrument::Bass: return Bass(hz, held, v, brightness, out);
    case Instrument::RoundBass: return RoundBass(hz, held, v, out);
    case Instrument::Lead: return Lead(hz, held, v, brightness, random, out);
    case Instrument::Flute: return Flute(hz, held, v, random, out);
    case Instrument::Brass: return Brass(hz, held, v, brightness, side, out);
    case Instrument::Drums: return Drum(static_cast<int>(note.pitch), held, v, random, out);
    }
    // Reached only for a value outside the cases above; the note is then empty.
    out.clear();
}

}  // namespace datagen::music
