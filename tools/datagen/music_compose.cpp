/*
 * Turns a style's text patterns and chord symbols into a finished score, without making any sound.
 * Arrange runs an Arranger once: it walks the style's sections, parses each progression into timed
 * chords, and from those fills the parts of a Band with chords, arpeggio, bass, drums and a theme.
 * Voicers choose the chord pitches and remember their last choice, and one random source serves
 * every player, so sections and chords must be handled in playing order. Notes are gathered on a
 * straight grid, and swing is applied at the end.
 */
#include "music_compose.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>

namespace datagen::music {

namespace {

// Semitones above the tonic. The rows are picked by casting the key's mode to int, so their order
// must match that enum, and ParseChord reads row 0 directly for borrowed chords.
const int kModeSteps[][7] = {
    {0, 2, 4, 5, 7, 9, 11},  // major
    {0, 2, 3, 5, 7, 8, 10},  // natural minor
};
const int* Steps(const Key& key) { return kModeSteps[static_cast<int>(key.mode)]; }

// Division that rounds down for negative `a` too, where plain `/` would round toward zero: -1 over
// 7 gives -1, not 0. Notes under the tonic thus fall in octave -1 with a positive remainder. `b`
// must be positive.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The scale index of the scale note nearest to `pitch` (ties go down): 7 a octave.
int ScaleIndex(const Key& key, int pitch) {
    const int relative = pitch - key.tonic;
    const int octave = FloorDiv(relative, 12);
    const int within = relative - 12 * octave;
    int best = 0;
    // The eighth candidate, 12, is the tonic an octave up. Since only a strictly smaller distance
    // wins, a pitch one semitone above a major tonic, equally far from 0 and 2, stays on 0.
    for (int d = 1; d < 8; ++d) {
        const int step = d < 7 ? Steps(key)[d] : 12;
        if (std::abs(step - within) < std::abs((best < 7 ? Steps(key)[best] : 12) - within))
            best = d;
    }
    return octave * 7 + best;
}

// Turns a scale index back into a pitch. In major, index -1 is octave -1 and step 6, so tonic - 12
// + 11: the note a semitone under the tonic.
int PitchOfIndex(const Key& key, int index) {
    const int octave = FloorDiv(index, 7);
    return key.tonic + 12 * octave + Steps(key)[index - 7 * octave];
}

// The second modulo is needed because `%` keeps the sign of a negative pitch: -1 becomes 11.
int PitchClass(int pitch) { return ((pitch % 12) + 12) % 12; }

// The pitch with class `pc` nearest to `near`.
int Nearest(int pc, int near) {
    // `up` lies 0 to 11 semitones above `near`. Anything more than 6 up is closer an octave lower,
    // so the result is between near - 5 and near + 6, with a tritone going up. Class 11 near 48
    // gives 59, then 47.
    const int up = near + ((PitchClass(pc) - PitchClass(near) + 12) % 12);
    return up - near > 6 ? up - 12 : up;
}

}  // namespace

// A pitch outside the scale is first snapped to its nearest scale note, so even zero steps can
// change it.
int ScaleStep(const Key& key, int pitch, int steps) { return PitchOfIndex(key, ScaleIndex(key, pitch) + steps); }

// Reads an optional 'b', a degree from 1 to 7, then suffixes in any order: s2 or s4 replaces the
// third, 7 and 9 add tones. A 9 does not bring a 7 with it. The tones come out as root, middle
// note, fifth, then the additions, and Voicer, the bass and the theme rely on that order.
Chord ParseChord(const Key& key, const std::string& symbol) {
    size_t at = 0;
    const bool flat = !symbol.empty() && symbol[0] == 'b';
    if (flat)
        ++at;
    if (at >= symbol.size() || symbol[at] < '1' || symbol[at] > '7')
        throw std::invalid_argument("chord symbol without a degree: " + symbol);
    // The first digit is the degree, so "b7" is a plain triad on the lowered seventh degree and
    // "b77" adds a seventh to it.
    const int degree = symbol[at++] - '1';
    bool seventh = false, ninth = false;
    int third = 2;  // scale steps above the root to the chord's middle note
    while (at < symbol.size()) {
        if (symbol.compare(at, 2, "s2") == 0 || symbol.compare(at, 2, "s4") == 0) {
            third = symbol[at + 1] == '2' ? 1 : 3;
            at += 2;
        } else if (symbol[at] == '7') {
            seventh = true;
            ++at;
        } else if (symbol[at] == '9') {
            ninth = true;
            ++at;
        } else {
            throw std::invalid_argument("chord symbol with an unknown suffix: " + symbol);
        }
    }
    Chord chord;
    // Borrowed chords are built from fixed semitones, whatever the key's mode. For "b7" the root
    // is tonic + 11 - 1 and the tones lie 0, 4 and 7 above it.
    if (flat) {
        // A borrowed major chord a semitone under the major scale's degree.
        chord.root = key.tonic + kModeSteps[0][degree] - 1;
        const int thirdUp = third == 2 ? 4 : third == 1 ? 2 : 5;
        chord.tones = {chord.root, chord.root + thirdUp, chord.root + 7};
        if (seventh)
            chord.tones.push_back(chord.root + 10);
        if (ninth)
            chord.tones.push_back(chord.root + 14);
        return chord;
    }
    chord.root = PitchOfIndex(key, degree);
    // Stacking scale steps lets the key decide the chord's quality: in major, "2" gives tonic + 2,
    // + 5 and + 9, a minor triad.
    chord.tones = {chord.root, ScaleStep(key, chord.root, third), ScaleStep(key, chord.root, 4)};
    if (seventh)
        chord.tones.push_back(ScaleStep(key, chord.root, 6));
    if (ninth)
        chord.tones.push_back(ScaleStep(key, chord.root, 8));
    return chord;
}

// Whitespace separates bars of four beats, and commas split a bar evenly: "1,5 4" from beat 0
// gives chords at 0 and 2 lasting two beats, and one at 4 lasting four. An empty symbol between
// commas makes ParseChord throw, and an empty text gives no spans.
std::vector<ChordSpan> ParseProgression(const Key& key, const std::string& text, double startBeat) {
    std::vector<ChordSpan> spans;
    std::istringstream bars(text);
    double beat = startBeat;
    for (std::string bar; bars >> bar;) {
        std::vector<std::string> symbols;
        std::stringstream split(bar);
        for (std::string symbol; std::getline(split, symbol, ',');)
            symbols.push_back(symbol);
        const double each = 4.0 / symbols.size();
        for (const std::string& symbol : symbols) {
            spans.push_back({beat, each, ParseChord(key, symbol)});
            // Thirds of a bar do not add up exactly in floating point, which is why later
            // comparisons with a chord's end allow 1e-9.
            beat += each;
        }
    }
    return spans;
}

std::vector<int> Voicer::Voice(const Chord& chord) {
    // The chord's pitch classes, root first; doubled (root, then fifth) or
    // thinned (fifth first) to the voicing's size.
    std::vector<int> classes;
    for (int tone : chord.tones)
        if (std::find(classes.begin(), classes.end(), PitchClass(tone)) == classes.end())
            classes.push_back(PitchClass(tone));
    // Index 2 is the fifth as long as the chord has it; after that the next added tone moves into
    // its place. Five tones cut to four keep root, third, seventh and ninth. The root and middle
    // note are never dropped.
    while (static_cast<int>(classes.size()) > count_ && classes.size() > 2)
        classes.erase(classes.begin() + 2);  // the fifth goes first
    // A triad filled to four voices gets a second root; a fifth voice would be another fifth.
    for (size_t k = 0; static_cast<int>(classes.size()) < count_; ++k)
        classes.push_back(classes[k % 3 == 0 ? 0 : std::min<size_t>(2, classes.size() - 1)]);

    const double centre = 0.5 * (low_ + high_);
    std::vector<int> best;
    double bestCost = 1e9;
    const int n = static_cast<int>(classes.size());
    // Tries each class as the lowest voice. The twelve possible bases hold each class exactly
    // once, and every further voice takes the first matching pitch above the one before, so the
    // voices rise strictly.
    for (int inversion = 0; inversion < n; ++inversion) {
        for (int base = low_; base < low_ + 12; ++base) {
            if (PitchClass(base) != classes[inversion])
                continue;
            std::vector<int> voicing{base};
            for (int k = 1; k < n; ++k) {
                int next = voicing.back() + 1;
                while (PitchClass(next) != classes[(inversion + k) % n])
                    ++next;
                voicing.push_back(next);
            }
            if (voicing.back() > high_)
                continue;
            double mean = 0;
            for (int p : voicing)
                mean += p;
            mean /= n;
            // Being near the middle of the range counts for less than moving little: a mean four
            // semitones off centre costs 2, as much as two voices moving a semitone each. The
            // first call has no earlier voicing to compare with, so the centre alone decides.
            double cost = 0.5 * std::fabs(mean - centre);
            if (last_.size() == voicing.size())
                for (int k = 0; k < n; ++k)
                    cost += std::abs(voicing[k] - last_[k]);
            if (cost < bestCost) {
                bestCost = cost;
                best = voicing;
            }
        }
    }
    // Nearest puts each tone between low_ + 1 and low_ + 12, in class order, so a doubled class
    // gives the same pitch twice.
    if (best.empty())  // too narrow a range: stack the tones from the bottom
        for (int k = 0; k < n; ++k)
            best.push_back(Nearest(classes[k], low_ + 6));
    // The next call measures its movement from this voicing, so chords must be voiced in the order
    // they are played.
    last_ = best;
    return best;
}

// ---- arranging ---------------------------------------------------------------------

namespace {

// A drum pattern as text, one line for each role, with the drum number that the line plays. The
// kick has no number because PlayDrums passes it. An empty accent means the kit has none.
struct Kit {
    const char* name;
    const char* kick;
    const char* snare;
    int snareDrum;
    const char* hat;
    int hatDrum;
    const char* accent;  // played at the fullest level
    int accentDrum;
};

// One bar of sixteenths each: 'X' accented, 'x' played, 'o' a ghost note.
const Kit kKits[] = {
    {"pop", "X.......X.x.....", "....X.......X...", drum::kSnare, "x.o.x.o.x.o.x.o.", drum::kClosedHat,
     "..............o.", drum::kOpenHat},
    {"drive", "X...X...X...X...", "....X.......X...", drum::kSnare, "xoxoxoxoxoxoxoxo", drum::kClosedHat,
     "..x...x...x...x.", drum::kOpenHat},
    {"halftime", "X.........x.....", "........X.......", drum::kSnare, "x.o.x.o.x.o.x.o.", drum::kClosedHat,
     "..............x.", drum::kOpenHat},
    {"shuffle", "X.....x.X.......", "....X.......X...", drum::kSnare, "x.x.x.x.x.x.x.x.", drum::kRide,
     "......o.......o.", drum::kClosedHat},
    {"epic", "X..x..X.X..x....", "....X.......X...", drum::kSnare, "x...x...x...x...", drum::kRide,
     "........x.x.x...", drum::kMidTom},
    {"funk", "X..x..x...X..x..", "....X.......X...", drum::kClap, "xoxoxoxoxoxoxoxo", drum::kClosedHat,
     "......x.......x.", drum::kOpenHat},
    {"calm", "X.......x.......", "....x.......x...", drum::kRim, "xoxoxoxoxoxoxoxo", drum::kShaker, "", 0},
};

const Kit& FindKit(const std::string& name) {
    for (const Kit& kit : kKits)
        if (name == kit.name)
            return kit;
    throw std::invalid_argument("no drum kit " + name);
}

// Any other character, such as '.', gives 0, which PlayLine takes as a rest.
float HitVelocity(char c) { return c == 'X' ? 1.0f : c == 'x' ? 0.75f : c == 'o' ? 0.45f : 0.0f; }

// Onsets of a pattern: (step, length in steps) for each 'x' (or 'X').
struct Onset {
    int step, length;
};
// Dashes after a note hold it: "x---x-x-" gives (0,4), (4,2) and (6,2). Dashes before the first
// note are silent. A step has no fixed duration here: the theme counts eighths, the chord rhythm
// sixteenths.
std::vector<Onset> Onsets(const std::string& pattern) {
    std::vector<Onset> onsets;
    for (int i = 0; i < static_cast<int>(pattern.size()); ++i) {
        if (pattern[i] != 'x' && pattern[i] != 'X')
            continue;
        int length = 1;
        while (i + length < static_cast<int>(pattern.size()) && pattern[i + length] == '-')
            ++length;
        onsets.push_back({i, length});
    }
    return onsets;
}

// Finds the first span that ends after `beat`. The small tolerance gives a beat on a boundary to
// the following chord despite rounding, and a beat past the end gets the last chord. The spans
// must be in time order and not empty.
const ChordSpan& ChordAt(const std::vector<ChordSpan>& spans, double beat) {
    for (const ChordSpan& span : spans)
        if (beat < span.beat + span.beats - 1e-9)
            return span;
    return spans.back();
}

// The theme: rhythm cells of eighths per bar, repeated and varied in
// four-bar phrases (a b a c ... a b a F), pitches walking the scale between
// chord tones, the final cadence landing on the key note.
class ThemeWriter {
public:
    ThemeWriter(const Style& style, Random& random) : style_(style), random_(random) {}

    std::vector<Note> Write(const std::vector<ChordSpan>& spans, int bars) {
        // The random draws index these lists directly, so their bounds must follow any change in
        // the number of cells. The cells must also differ from each other, or the redraw of `b`
        // might not end.
        static const char* const kCalm[] = {"x---x-x-", "x-x-x---", "x---x---", "x-x-x-x-", "--x-x-x-", "x---xx--"};
        static const char* const kBusy[] = {"x-xxx-x-", "xx-x-xx-", "x-x-xxx-", "-xx-x-x-", "x--x--x-", "xxx-x---"};
        static const char* const kHalfCadence[] = {"x-x-x---", "x---x---", "xx-x----"};
        const char* const* cells = style_.busyMelody ? kBusy : kCalm;
        const std::string a = cells[random_.Int(0, 5)];
        std::string b = cells[random_.Int(0, 5)];
        while (b == a)
            b = cells[random_.Int(0, 5)];
        const std::string c = kHalfCadence[random_.Int(0, 2)];
        const std::string final = style_.busyMelody ? "x-x-x---" : "x-------";

        std::vector<Note> notes;
        // Starts a third of the way up the range: for 60 to 84 the target is 68, moved to the
        // nearest tone of the first chord.
        int previous = ChordToneNear(spans.front().chord, (style_.leadLow * 2 + style_.leadHigh) / 3, false);
        for (int bar = 0; bar < bars; ++bar) {
            const int inPhrase = bar % 4;
            const bool last = bar == bars - 1;
            // Eight bars give a b a c a b a F. The final cell needs the last bar to be the fourth
            // of a phrase, so a theme whose length is not a multiple of four ends without it.
            const char cell = inPhrase == 0 || inPhrase == 2 ? 'a' : inPhrase == 1 ? 'b' : last ? 'F' : 'c';
            const std::string& rhythm = cell == 'a' ? a : cell == 'b' ? b : cell == 'c' ? c : final;
            const int direction = inPhrase < 2 ? 1 : -1;  // each phrase rises, then falls
            WriteBar(spans, bar, cell, rhythm, direction, previous, notes);
        }
        return notes;
    }

private:
    bool InRange(int pitch) const { return pitch >= style_.leadLow && pitch <= style_.leadHigh; }

    // `steps` along the scale, turning back at the edges of the range.
    int StepWithin(int pitch, int steps) const {
        // In a very narrow range the turned step can fall outside as well, which is why WriteBar
        // checks the pitch again.
        const int moved = ScaleStep(style_.key, pitch, steps);
        return InRange(moved) ? moved : ScaleStep(style_.key, pitch, -steps);
    }

    // The chord tone nearest `target` inside the range (only the root and
    // third for a cadence).
    int ChordToneNear(const Chord& chord, int target, bool rootOrThird) const {
        // With no chord tone in the range, the target itself comes back. Equal distances keep the
        // earlier chord tone, then the lower pitch.
        int best = target, bestDistance = 1000;
        // The root and middle note are the first two tones, so the flag needs a chord with at
        // least two. The one-tone chord made for the final cadence therefore passes false.
        const size_t count = rootOrThird ? 2 : chord.tones.size();
        for (size_t k = 0; k < count; ++k)
            for (int pitch = style_.leadLow; pitch <= style_.leadHigh; ++pitch)
                if (PitchClass(pitch) == PitchClass(chord.tones[k]) && std::abs(pitch - target) < bestDistance) {
                    bestDistance = std::abs(pitch - target);
                    best = pitch;
                }
        return best;
    }

    void WriteBar(const std::vector<ChordSpan>& spans, int bar, char cell, const std::string& rhythm, int direction,
                  int& previous, std::vector<Note>& notes) {
        const std::vector<Onset> onsets = Onsets(rhythm);
        // Kept by cell letter: the moves in scale steps between neighbouring notes, without the
        // move into the first. A bar of four notes stores three moves, and motif[k - 1] leads into
        // note k. The first bar of a cell fills it; later ones replay it.
        std::vector<int>& motif = motifs_[cell];
        const bool remembered = !motif.empty() && cell != 'F';
        // Near the top of the range the line comes down, near the bottom it rises.
        if (previous > style_.leadHigh - 4)
            direction = -1;
        if (previous < style_.leadLow + 4)
            direction = 1;
        std::vector<int> intervals;
        int lastMove = 0;
        for (size_t k = 0; k < onsets.size(); ++k) {
            const double beat = bar * 4 + onsets[k].step * 0.5;
            const Chord& chord = ChordAt(spans, beat).chord;
            // Steps are eighths, so multiples of 4 are the bar's first and third beats. Notes of
            // three eighths or more count as strong wherever they fall.
            const bool strong = onsets[k].step % 4 == 0 || onsets[k].length >= 3;
            const bool closing = k + 1 == onsets.size() && (cell == 'F' || cell == 'c');
            int pitch;
            if (closing && cell == 'F') {
                // The final cadence lands on the key note.
                pitch = ChordToneNear(Chord{style_.key.tonic, {style_.key.tonic}}, previous, false);
            } else if (closing) {
                pitch = ChordToneNear(chord, previous, true);
            } else if (k == 0) {
                // Each bar starts on a chord tone a step on from where the last one left off.
                pitch = ChordToneNear(chord, StepWithin(previous, direction), false);
            } else if (remembered && k - 1 < motif.size()) {
                // A repeated cell keeps its shape, moved to the new chord.
                pitch = StepWithin(previous, motif[k - 1]);
            } else if (strong) {
                pitch = ChordToneNear(chord, StepWithin(previous, 2 * direction), false);
            } else if (std::abs(lastMove) >= 3) {
                // After a leap the line steps back.
                pitch = StepWithin(previous, lastMove > 0 ? -1 : 1);
            } else {
                pitch = StepWithin(previous, (random_.Uniform() < 0.8f ? 1 : 2) * direction);
            }
            if (!InRange(pitch))
                pitch = ChordToneNear(chord, previous, false);
            // Measured in scale steps rather than semitones, so a replayed move stays in the key
            // from any starting note.
            lastMove = ScaleIndex(style_.key, pitch) - ScaleIndex(style_.key, previous);
            if (k > 0)
                intervals.push_back(lastMove);
            const float velocity = (strong ? 0.8f : 0.68f) + random_.Range(-0.05f, 0.05f);
            // A note sounds for 92% of its written length, leaving a small gap before the next:
            // four eighths last 1.84 beats.
            notes.push_back({beat, onsets[k].length * 0.5 * 0.92, static_cast<double>(pitch), velocity});
            previous = pitch;
        }
        if (!remembered && cell != 'F')
            motif = intervals;
    }

    const Style& style_;
    Random& random_;
    std::map<char, std::vector<int>> motifs_;
};

// The band's parts and where each sits in the mix.
struct Band {
    // Pan, gain and sends belong to a whole part, so the drums take three: kick and snare in the
    // middle, hats to the right, and toms, crash and swell to the left.
    Part chords, counter, arp, bass, lead, drums, hats, kit;
};

Part MakePart(Instrument instrument, float gain, float pan, float width, float reverb, float echo, float brightness) {
    Part part;
    part.instrument = instrument;
    part.gain = gain;
    part.pan = pan;
    part.width = width;
    part.reverb = reverb;
    part.echo = echo;
    part.brightness = brightness;
    return part;
}

Band MakeBand(const Style& style) {
    // Gives each instrument its usual place in the mix. Pads, strings and basses ignore `pan` and
    // stay centred; the lines after this adjust single parts for their role.
    auto mixOf = [](Instrument instrument, float pan) {
        switch (instrument) {
        case Instrument::Pad: return MakePart(instrument, 0.3f, 0, 0.6f, 0.35f, 0.0f, 0.45f);
        case Instrument::Strings: return MakePart(instrument, 0.3f, 0, 0.7f, 0.35f, 0.0f, 0.5f);
        case Instrument::ElectricPiano: return MakePart(instrument, 0.4f, pan, 0, 0.25f, 0.1f, 0.45f);
        case Instrument::Pluck: return MakePart(instrument, 0.9f, pan, 0, 0.22f, 0.22f, 0.55f);
        case Instrument::Bell: return MakePart(instrument, 0.35f, pan, 0, 0.35f, 0.3f, 0.4f);
        case Instrument::Mallet: return MakePart(instrument, 0.4f, pan, 0, 0.25f, 0.15f, 0.5f);
        case Instrument::Bass: return MakePart(instrument, 0.5f, 0, 0, 0.03f, 0.0f, 0.45f);
        case Instrument::RoundBass: return MakePart(instrument, 0.5f, 0, 0, 0.04f, 0.0f, 0.4f);
        case Instrument::Lead: return MakePart(instrument, 0.6f, pan, 0, 0.3f, 0.22f, 0.5f);
        case Instrument::Flute: return MakePart(instrument, 0.75f, pan, 0, 0.35f, 0.2f, 0.5f);
        case Instrument::Brass: return MakePart(instrument, 0.65f, pan, 0.35f, 0.3f, 0.05f, 0.55f);
        case Instrument::Drums: return MakePart(instrument, 0.6f, pan, 0, 0.1f, 0.0f, 0.5f);
        }
        return MakePart(instrument, 0.5f, pan, 0, 0.2f, 0, 0.5f);
    };
    Band band;
    band.chords = mixOf(style.chords, -0.15f);
    band.counter = mixOf(Instrument::Strings, 0);
    band.counter.gain = 0.22f;
    band.arp = mixOf(style.arp, 0.3f);
    band.bass = mixOf(style.bass, 0);
    band.lead = mixOf(style.lead, 0.05f);
    band.drums = mixOf(Instrument::Drums, 0);
    band.drums.reverb = 0.12f;
    band.hats = mixOf(Instrument::Drums, 0.25f);
    band.hats.gain = 1.0f;
    band.hats.reverb = 0.06f;
    band.kit = mixOf(Instrument::Drums, -0.15f);
    band.kit.gain = 0.55f;
    band.kit.reverb = 0.22f;
    return band;
}

class Arranger {
public:
    // Keeps a reference to the style, which must outlive the arranger.
    Arranger(const Style& style) : style_(style), random_(style.path), band_(MakeBand(style)) {}

    Score Write() {
        double beat = 0;
        const size_t n = style_.sections.size();
        for (size_t s = 0; s < n; ++s) {
            const Section& section = style_.sections[s];
            // The neighbours wrap around because the score is a loop: a fill in the last section
            // earns a crash at the very start.
            const Section& before = style_.sections[(s + n - 1) % n];
            const Section& after = style_.sections[(s + 1) % n];
            const std::vector<ChordSpan> spans = ParseProgression(style_.key, section.progression, beat);
            // The progression alone sets the section's length, so it must hold at least one chord.
            const double length = spans.back().beat + spans.back().beats - beat;
            for (const ChordSpan& span : spans)
                PlayChord(span, section, spans);
            for (double bar = beat; bar < beat + length - 1e-9; bar += 4)
                PlayDrums(bar, section, bar + 4 >= beat + length - 1e-9);
            if (section.level >= 2 && before.fill)
                Hit(band_.kit, beat, 2.0, drum::kCrash, 0.9f);
            if (section.fill && after.level >= 2)
                Hit(band_.kit, beat + length - 2, 2.0, drum::kSwell, 0.8f);
            if (section.melody)
                PlayTheme(section, spans, beat);
            beat += length;
        }
        Score score;
        score.path = style_.path;
        score.bpm = style_.bpm;
        score.beats = beat;
        score.loop = true;
        score.hall = style_.hall;
        score.echoBeats = style_.echoBeats;
        score.loudnessDb = style_.loudnessDb;
        score.key = style_.key.tonic;
        // Empty parts are left out. Render derives each part's random seed from its position in
        // this list, so adding, dropping or reordering parts changes the playing of those behind.
        for (Part* part : {&band_.chords, &band_.counter, &band_.arp, &band_.bass, &band_.lead, &band_.drums,
                           &band_.hats, &band_.kit})
            if (!part->notes.empty()) {
                // Swing moves the notes in place, so Write may run only once on an arranger.
                Swing(*part);
                score.parts.push_back(*part);
            }
        return score;
    }

private:
    void PlayChord(const ChordSpan& span, const Section& section, const std::vector<ChordSpan>& spans) {
        const std::vector<int> voicing = chordVoicer_.Voice(span.chord);
        const float level = 0.55f + 0.1f * section.level;
        // The chords: held, or in the style's rhythm once the band is playing.
        if (style_.chordRhythm.empty() || section.level == 0) {
            for (int pitch : voicing)
                band_.chords.notes.push_back({span.beat, span.beats - 0.05, static_cast<double>(pitch), level});
        } else {
            // The rhythm starts afresh at each chord, not at the bar line. A chord of two beats
            // plays the first eight sixteenths and skips the rest, and a note that would run past
            // the chord is shortened.
            for (double bar = span.beat; bar < span.beat + span.beats - 1e-9; bar += 4)
                for (const Onset& onset : Onsets(style_.chordRhythm)) {
                    const double at = bar + onset.step * 0.25;
                    if (at >= span.beat + span.beats - 1e-9)
                        continue;
                    const double beats = std::min(onset.length * 0.25 * 0.9, span.beat + span.beats - at);
                    for (int pitch : voicing)
                        band_.chords.notes.push_back({at, beats, static_cast<double>(pitch),
                                                      level * (onset.step == 0 ? 1.0f : 0.85f)});
                }
        }
        // This voicer hears only the chords of the fullest sections, so its voices move on from
        // the last chord it played there.
        if (style_.counter && section.level >= 3)
            for (int pitch : counterVoicer_.Voice(span.chord))
                band_.counter.notes.push_back({span.beat, span.beats - 0.05, static_cast<double>(pitch), 0.6f});
        PlayArpeggio(span, voicing, section);
        PlayBass(span, section, spans);
    }

    void PlayArpeggio(const ChordSpan& span, const std::vector<int>& voicing, const Section& section) {
        if (style_.arpOrder.empty())
            return;
        // Space-separated positions in the voicing, with at least one required. Positions beyond
        // its size climb by octaves: with four voices, 5 is the second voice an octave up.
        std::vector<int> order;
        std::istringstream digits(style_.arpOrder);
        for (int d; digits >> d;)
            order.push_back(d);
        const int n = static_cast<int>(voicing.size());
        // Rounded because the division may land just under a whole number, which a plain cast
        // would cut by one.
        const int steps = static_cast<int>(std::lround(span.beats / style_.arpStep));
        for (int k = 0; k < steps; ++k) {
            const int index = order[(arpCount_ + k) % order.size()];
            const int pitch = voicing[index % n] + 12 * (index / n) + style_.arpOctave;
            const double at = span.beat + k * style_.arpStep;
            const bool onBeat = std::fabs(at - std::round(at)) < 1e-9;
            const float velocity = (0.45f + 0.08f * section.level) * (onBeat ? 1.0f : 0.8f) + random_.Range(-0.04f, 0.04f);
            band_.arp.notes.push_back({at, style_.arpStep * 0.9, static_cast<double>(pitch), velocity});
        }
        // Carried over to the next chord, so a figure whose length does not fit the chord goes on
        // instead of starting again.
        arpCount_ += steps;
    }

    int BassPitch(const Chord& chord) const {
        // The root in the octave from two octaves under the key note.
        int pitch = Nearest(chord.root, style_.key.tonic - 24);
        if (pitch < style_.key.tonic - 29)
            pitch += 12;
        return pitch;
    }

    void PlayBass(const ChordSpan& span, const Section& section, const std::vector<ChordSpan>& spans) {
        const int root = BassPitch(span.chord);
        if (section.level == 0 || style_.bassPattern.empty()) {
            band_.bass.notes.push_back({span.beat, span.beats - 0.1, static_cast<double>(root), 0.6f});
            return;
        }
        // The last chord of a section finds no successor here and gets itself back, so an approach
        // note there leads to its own root.
        const ChordSpan& next = ChordAt(spans, span.beat + span.beats);
        const int nextRoot = BassPitch(next.chord);
        // Takes the chord's middle tone, so a suspended chord gives its second or fourth here.
        const int third = root + (span.chord.tones[1] - span.chord.root);
        for (double bar = span.beat; bar < span.beat + span.beats - 1e-9; bar += 4) {
            const std::string& pattern = style_.bassPattern;
            // One bar of sixteenths: '.' rests, '-' holds the note before, '5', 'O', '3' and 'A'
            // choose the fifth, octave, middle tone and approach note, and any other character
            // plays the root. The approach is a scale step under the next root, or above it when
            // the line descends: in C major, 36 to 41 passes through 40, and 36 to 31 through 33.
            for (int step = 0; step < static_cast<int>(pattern.size()); ++step) {
                const char c = pattern[step];
                const double at = bar + step * 0.25;
                if (c == '-' || c == '.' || at >= span.beat + span.beats - 1e-9)
                    continue;
                int length = 1;
                while (step + length < static_cast<int>(pattern.size()) && pattern[step + length] == '-')
                    ++length;
                int pitch = root;
                if (c == '5')
                    pitch = root + 7;
                else if (c == 'O')
                    pitch = root + 12;
                else if (c == '3')
                    pitch = third;
                else if (c == 'A')
                    pitch = ScaleStep(style_.key, nextRoot, nextRoot >= root ? -1 : 1);
                const float velocity = (step % 4 == 0 ? 0.85f : 0.7f) + random_.Range(-0.04f, 0.04f);
                band_.bass.notes.push_back({at, length * 0.25 * 0.85, static_cast<double>(pitch), velocity});
            }
        }
    }

    void Hit(Part& part, double beat, double beats, int drumNumber, float velocity) {
        part.notes.push_back({beat, beats, static_cast<double>(drumNumber), velocity});
    }

    void PlayLine(Part& part, double bar, const char* pattern, int drumNumber, float scale, int upTo) {
        for (int step = 0; pattern[step] && step < upTo; ++step) {
            const float v = HitVelocity(pattern[step]);
            // Rests take no random number, so adding a hit to a pattern shifts the variation of
            // everything drawn later.
            if (v > 0)
                Hit(part, bar + step * 0.25, 0.25, drumNumber, v * scale * random_.Range(0.92f, 1.0f));
        }
    }

    void PlayDrums(double bar, const Section& section, bool lastBar) {
        if (style_.kit.empty() || section.level == 0)
            return;
        const Kit& kit = FindKit(style_.kit);
        const bool fill = lastBar && section.fill && section.level >= 2;
        // A fill clears the last four sixteenths of snare, hats and accents for the toms. The kick
        // keeps going through it.
        const int upTo = fill ? 12 : 16;
        if (section.level == 1) {
            // Light: time on the hats and a kick on the one.
            PlayLine(band_.hats, bar, kit.hat, kit.hatDrum, 0.8f, upTo);
            Hit(band_.drums, bar, 0.25, drum::kKick, 0.8f);
            return;
        }
        PlayLine(band_.drums, bar, kit.kick, drum::kKick, 1.0f, 16);
        PlayLine(band_.drums, bar, kit.snare, kit.snareDrum, 1.0f, upTo);
        PlayLine(band_.hats, bar, kit.hat, kit.hatDrum, 1.0f, upTo);
        // Accents on the mid tom go to the part that holds the other toms, so they share its place
        // and reverb; the rest sit with the hats.
        if (section.level >= 3 && kit.accent[0])
            PlayLine(kit.accentDrum == drum::kMidTom ? band_.kit : band_.hats, bar, kit.accent, kit.accentDrum, 0.9f,
                     upTo);
        if (fill) {
            // The last beat rolls into the next section: toms down, then the snare building.
            Hit(band_.kit, bar + 3.0, 0.25, drum::kHighTom, 0.75f);
            Hit(band_.kit, bar + 3.25, 0.25, drum::kMidTom, 0.8f);
            Hit(band_.kit, bar + 3.5, 0.25, drum::kLowTom, 0.85f);
            Hit(band_.drums, bar + 3.5, 0.25, kit.snareDrum, 0.7f);
            Hit(band_.drums, bar + 3.75, 0.25, kit.snareDrum, 0.95f);
        }
    }

    void PlayTheme(const Section& section, const std::vector<ChordSpan>& spans, double start) {
        // One theme for each progression: a section that comes back brings its tune back.
        auto found = themes_.find(section.progression);
        if (found == themes_.end()) {
            // Themes are stored as if they began at beat 0, so that one copy can be shifted to
            // every section that uses it. The spans must be moved back first to match.
            std::vector<ChordSpan> fromZero = spans;
            for (ChordSpan& span : fromZero)
                span.beat -= start;
            ThemeWriter writer(style_, random_);
            const int bars = static_cast<int>(std::lround((spans.back().beat + spans.back().beats - start) / 4));
            found = themes_.emplace(section.progression, writer.Write(fromZero, bars)).first;
        }
        for (Note note : found->second) {
            note.beat += start;
            band_.lead.notes.push_back(note);
        }
    }

    void Swing(Part& part) const {
        if (style_.swing <= 0)
            return;
        for (Note& note : part.notes) {
            const double within = note.beat - std::floor(note.beat);
            // Only notes exactly halfway through a beat are delayed; sixteenths at .25 and .75
            // stay put. A swing of 0.3 moves 2.5 to 2.65, and the note keeps its length.
            if (std::fabs(within - 0.5) < 1e-6)
                note.beat += style_.swing * 0.5;
        }
    }

    const Style& style_;
    // Shared by the bass, arpeggio, drums and ThemeWriter, so an extra draw in one changes what
    // the others get afterwards.
    Random random_;
    Band band_;
    // These initializers read style_, so it must stay declared above them.
    Voicer chordVoicer_{style_.chordLow, style_.chordHigh, 4};
    Voicer counterVoicer_{55, 72, 3};
    int arpCount_ = 0;
    std::map<std::string, std::vector<Note>> themes_;
};

}  // namespace

Score Arrange(const Style& style) { return Arranger(style).Write(); }

}  // namespace datagen::music
