// The game's music: the menu theme, six flying tracks (each its own key,
// tempo and band), and the success and failure stings.
#include <algorithm>

#include "music_compose.h"

namespace datagen::music {

namespace {

// Calm and open: electric piano and bells over a soft bed, a flute theme.
Style Menu() {
    Style s;
    s.path = "music/menu.ogg";
    s.key = {62, Mode::Major};  // D major
    s.bpm = 80;
    s.chords = Instrument::ElectricPiano;
    s.chordLow = 54;
    s.chordHigh = 74;
    s.arp = Instrument::Bell;
    // Eight notes at the default half-beat step make four beats, one bar.
    s.arpOrder = "0 1 2 3 2 1 3 2";
    s.bass = Instrument::RoundBass;
    // The root held for half the bar, then the fifth.
    s.bassPattern = "R-------5-------";
    s.kit = "calm";
    s.lead = Instrument::Flute;
    s.leadLow = 66;
    s.leadHigh = 83;
    s.counter = true;
    s.hall = 0.88f;
    s.echoBeats = 0.75;
    // Eight bars each. Both end on a suspended fifth degree, which leads back to the first chord
    // when the track loops.
    const std::string a = "1 5 6 37 4 19 2 5s4", b = "47 5 37 6 27 5 19 5s4";
    // Three times eight bars is 96 beats, 72 s at 80 bpm. The theme waits until the second
    // section, and the loop drops from level 3 back to 0.
    s.sections = {{a, 0, false, false}, {a, 2, true, false}, {b, 3, true, false}};
    return s;
}

// Determined: a driving bass and plucked sixteenths, a singing lead.
Style Track1() {
    Style s;
    s.path = "music/1.ogg";
    s.key = {64, Mode::Minor};  // E minor
    s.bpm = 124;
    s.chords = Instrument::Pad;
    s.arp = Instrument::Pluck;
    // Eight quarter-beat notes fill two beats, half a bar.
    s.arpOrder = "0 1 2 3 1 2 3 4";
    s.arpStep = 0.25;
    // Keeps the arpeggio in the chords' own register instead of the default octave above.
    s.arpOctave = 0;
    s.bass = Instrument::Bass;
    // Steady eighths on the root; the fifth comes only on the last one.
    s.bassPattern = "R-R-R-R-R-R-R-5-";
    s.kit = "pop";
    s.lead = Instrument::Lead;
    s.leadLow = 64;
    s.leadHigh = 83;
    s.busyMelody = true;
    s.counter = true;
    s.hall = 0.75f;
    const std::string a = "1 6 3 7 1 6 47 5s4", b = "6 7 1 1 6 7 4 5s4";
    // Forty bars, about 77 s. The second progression returns at level 1 without the theme, so the
    // loop joins two quiet sections.
    s.sections = {{a, 1, false, false}, {a, 2, true, false}, {b, 3, true, true}, {a, 3, true, true},
                  {b, 1, false, false}};
    return s;
}

// Heroic: strings and brass over big drums and toms.
Style Track2() {
    Style s;
    s.path = "music/2.ogg";
    s.key = {58, Mode::Major};  // B flat major
    s.bpm = 104;
    s.chords = Instrument::Strings;
    s.chordLow = 50;
    s.chordHigh = 72;
    s.arp = Instrument::Mallet;
    // Four notes at the default half-beat step, so the figure fits twice into a bar.
    s.arpOrder = "0 2 1 3";
    s.bass = Instrument::Bass;
    s.bassPattern = "R-----R-5-----5-";
    s.kit = "epic";
    s.lead = Instrument::Brass;
    s.leadLow = 62;
    s.leadHigh = 79;
    s.hall = 0.85f;
    // The second ends on a suspended chord and the first on a plain fifth degree; both lead back
    // to a first or sixth degree.
    const std::string a = "1 5 6 4 1 5 4 5", b = "6 4 1 5 6 4 2 5s4";
    // Thirty-two bars, about 74 s; the drum fills come only in the two full sections.
    s.sections = {{a, 1, false, false}, {a, 2, true, false}, {b, 3, true, true}, {a, 3, true, true}};
    return s;
}

// Urgent: a fast ostinato and four-on-the-floor drums.
Style Track3() {
    Style s;
    s.path = "music/3.ogg";
    s.key = {57, Mode::Minor};  // A minor
    s.bpm = 136;
    s.chords = Instrument::Pad;
    s.chordLow = 55;
    s.chordHigh = 76;
    s.arp = Instrument::Pluck;
    // Sixteen quarter-beat notes, a full bar; the last four break the figure that the first twelve
    // repeat.
    s.arpOrder = "0 2 1 3 0 2 1 3 0 2 1 3 1 3 2 4";
    s.arpStep = 0.25;
    s.arpOctave = 0;
    s.bass = Instrument::Bass;
    // Hits on sixteenths 0, 3 and 6 of each half bar, a 3-3-2 grouping that pulls against even
    // drums. The dots cut each note short, where dashes would hold it.
    s.bassPattern = "R..R..R.R..R..5.";
    s.kit = "drive";
    s.lead = Instrument::Lead;
    s.leadLow = 64;
    s.leadHigh = 84;
    s.busyMelody = true;
    s.counter = true;
    s.hall = 0.7f;
    s.echoBeats = 0.5;
    const std::string a = "1 6 7 1 1 6 4 5s4", b = "4 5 6 7 4 5 3 5s4";
    // Forty bars, about 71 s. The last section keeps level 2 but drops the theme, so the pace
    // holds into the loop.
    s.sections = {{a, 1, false, false}, {a, 2, true, false}, {b, 3, true, true}, {a, 3, true, false},
                  {b, 2, false, false}};
    return s;
}

// Cruising: a relaxed shuffle, electric piano and guitar, a walking bass.
Style Track4() {
    Style s;
    s.path = "music/4.ogg";
    s.key = {65, Mode::Major};  // F major
    s.bpm = 94;
    // Just short of the 0.33 of a full triplet shuffle.
    s.swing = 0.3f;
    s.chords = Instrument::ElectricPiano;
    // Chords on the first and third beats, each preceded or followed by a push on an off-beat
    // eighth (sixteenths 6 and 14).
    s.chordRhythm = "x-----x-x-----x-";
    s.chordLow = 53;
    s.chordHigh = 72;
    s.arp = Instrument::Pluck;
    // Six half-beat notes last three beats, one less than a bar.
    s.arpOrder = "0 2 1 3 2 1";
    s.arpOctave = 12;
    s.bass = Instrument::RoundBass;
    // A note on each beat: root, third, fifth, then a step leading to the next bar's root.
    s.bassPattern = "R---3---5---A---";
    s.kit = "shuffle";
    s.lead = Instrument::Flute;
    s.leadLow = 65;
    s.leadHigh = 84;
    s.hall = 0.7f;
    s.echoBeats = 1.0;
    // Sevenths on nearly every chord give the relaxed colour; only the closing suspension has
    // none.
    const std::string a = "17 67 27 57 37 67 27 57", b = "47 37 27 17 47 37 27 5s4";
    s.sections = {{a, 1, false, false}, {a, 2, true, false}, {b, 2, true, true}, {a, 3, true, false}};
    return s;
}

// Serious: slow bells and strings over a half-time beat.
Style Track5() {
    Style s;
    s.path = "music/5.ogg";
    s.key = {61, Mode::Minor};  // C sharp minor
    s.bpm = 90;
    s.chords = Instrument::Pad;
    s.chordLow = 52;
    s.chordHigh = 73;
    s.arp = Instrument::Bell;
    s.arpOrder = "0 1 2 1";
    // One note a beat, so the four of the order fill a bar.
    s.arpStep = 1.0;
    s.bass = Instrument::RoundBass;
    s.bassPattern = "R-------R---5---";
    s.kit = "halftime";
    s.lead = Instrument::Flute;
    s.leadLow = 61;
    s.leadHigh = 80;
    s.counter = true;
    s.hall = 0.9f;
    s.echoBeats = 1.5;
    // The second progression resolves its suspension in its own last bar, while the other two
    // leave it open. The coda is only four bars long.
    const std::string a = "19 6 4 1 19 6 4 5s4", b = "6 7 1 4 6 7 5s4 5", coda = "19 6 4 5s4";
    // 8 + 8 + 8 + 4 = 28 bars, about 75 s at 90 bpm.
    s.sections = {{a, 0, false, false}, {a, 2, true, false}, {b, 3, true, true}, {coda, 1, false, false}};
    return s;
}

// Sunny: funky bass, claps and bright marimba.
Style Track6() {
    Style s;
    s.path = "music/6.ogg";
    s.key = {67, Mode::Major};  // G major
    s.bpm = 116;
    s.chords = Instrument::ElectricPiano;
    // Each chord falls on the off-beat eighth, the third sixteenth of every beat, and leaves the
    // beat itself to bass and drums.
    s.chordRhythm = "..x-..x-..x-..x-";
    s.chordLow = 55;
    s.chordHigh = 74;
    s.arp = Instrument::Mallet;
    s.arpOrder = "0 1 2 3 2 1";
    s.bass = Instrument::Bass;
    // The octave on sixteenth 13 and the fifth right after it lead into the next bar.
    s.bassPattern = "R..R..5.R..R.O5.";
    s.kit = "funk";
    s.lead = Instrument::Lead;
    s.leadLow = 67;
    s.leadHigh = 86;
    s.busyMelody = true;
    s.hall = 0.7f;
    // `turn` is a four-bar link that brings the loop back to the start.
    const std::string a = "1 3 4 5 1 3 4 5", b = "6 3 4 1 6 3 2 5s4", turn = "4 5 4 5s4";
    // Thirty-six bars, about 74 s.
    s.sections = {{a, 1, false, false}, {a, 2, true, false}, {b, 2, true, true}, {a, 3, true, true},
                  {turn, 1, false, false}};
    return s;
}

// Adds one note for each pitch with the same start, length and velocity, so several pitches make a
// chord. For a drum part the pitches are drum numbers and sound together.
void Add(Part& part, double beat, double beats, std::initializer_list<int> pitches, float velocity) {
    for (int pitch : pitches)
        part.notes.push_back({beat, beats, static_cast<double>(pitch), velocity});
}

// Shared settings for the stings' parts. The brightness is a starting value that a caller may
// change afterwards, as Failed does for its strings; fields not set here keep Part's defaults.
Part StingPart(Instrument instrument, float gain, float pan, float width, float reverb) {
    Part part;
    part.instrument = instrument;
    part.gain = gain;
    part.pan = pan;
    part.width = width;
    part.reverb = reverb;
    part.brightness = 0.6f;
    return part;
}

// A bright fanfare in C major: a run up into a held chord with bells.
Score Success() {
    Score score;
    score.path = "music/success.ogg";
    score.bpm = 120;
    score.key = 60;
    // Eight beats at 120 bpm are 4 s, before the tail.
    score.beats = 8;
    score.tailSeconds = 1.6;
    score.hall = 0.85f;
    Part brass = StingPart(Instrument::Brass, 0.55f, 0, 0.4f, 0.3f);
    // Three rising sixteenths, G, A and B, run into the C chord at 0.75. Lengths of 0.22 leave a
    // small gap, so repeated attacks stay distinct.
    Add(brass, 0.0, 0.22, {67}, 0.7f);
    Add(brass, 0.25, 0.22, {69}, 0.75f);
    Add(brass, 0.5, 0.22, {71}, 0.8f);
    Add(brass, 0.75, 1.1, {60, 64, 67, 72}, 0.9f);
    Add(brass, 2.0, 0.9, {60, 65, 69, 72}, 0.8f);
    // The dominant, G major, is struck twice with its top note leaping from D to G, before the
    // final C chord.
    Add(brass, 3.0, 0.45, {62, 67, 71, 74}, 0.85f);
    Add(brass, 3.5, 0.45, {62, 67, 71, 79}, 0.9f);
    Add(brass, 4.0, 3.5, {60, 64, 67, 72, 76}, 1.0f);
    Part strings = StingPart(Instrument::Strings, 0.4f, 0, 0.7f, 0.35f);
    Add(strings, 0.75, 1.2, {48, 55, 64}, 0.7f);
    Add(strings, 2.0, 1.0, {53, 57, 65}, 0.7f);
    Add(strings, 3.0, 1.0, {55, 59, 67}, 0.75f);
    Add(strings, 4.0, 3.8, {48, 55, 64, 72}, 0.85f);
    Part bass = StingPart(Instrument::Bass, 0.6f, 0, 0, 0.05f);
    Add(bass, 0.75, 1.1, {36}, 0.9f);
    Add(bass, 2.0, 0.9, {41}, 0.85f);
    Add(bass, 3.0, 0.9, {43}, 0.85f);
    Add(bass, 4.0, 3.0, {36}, 0.95f);
    Part bells = StingPart(Instrument::Bell, 0.3f, 0.3f, 0, 0.4f);
    // The tones of C major climbing through two octaves; the loop below counts its six entries.
    const int sparkle[] = {72, 76, 79, 84, 88, 91};
    for (int k = 0; k < 6; ++k)
        Add(bells, 4.0 + 0.25 * k, 0.25, {sparkle[k]}, 0.7f);
    Part drums = StingPart(Instrument::Drums, 0.8f, 0, 0, 0.15f);
    Add(drums, 0.75, 0.5, {drum::kKick, drum::kCrash}, 0.8f);
    // A roll of eight thirty-seconds from beat 3 to 3.875, rising from 0.35 to 0.84 and landing on
    // the kick and crash at beat 4.
    for (int k = 0; k < 8; ++k)
        Add(drums, 3.0 + 0.125 * k, 0.125, {drum::kSnare}, 0.35f + 0.07f * k);
    Add(drums, 4.0, 1.0, {drum::kKick, drum::kCrash}, 1.0f);
    score.parts = {brass, strings, bass, bells, drums};
    return score;
}

// A falling line in B minor over a slow cadence, ending low and dark.
Score Failed() {
    Score score;
    score.path = "music/failed.ogg";
    score.bpm = 70;
    score.key = 59;
    // Seven beats at 70 bpm are 6 s, before the tail.
    score.beats = 7;
    score.tailSeconds = 1.8;
    score.hall = 0.9f;
    Part strings = StingPart(Instrument::Strings, 0.45f, 0, 0.7f, 0.4f);
    // Darker than the 0.6 that StingPart sets.
    strings.brightness = 0.35f;
    Add(strings, 0, 0.95, {59, 62, 66}, 0.6f);
    Add(strings, 1, 0.95, {59, 62, 67}, 0.6f);
    Add(strings, 2, 0.95, {55, 59, 64}, 0.55f);
    // F sharp major, whose A sharp (58) lies outside the natural minor and pulls up to the final
    // B. The flute plays the same note an octave higher at beat 3.5.
    Add(strings, 3, 0.95, {54, 58, 61}, 0.6f);
    Add(strings, 4, 3.0, {47, 54, 59, 62}, 0.55f);
    Part flute = StingPart(Instrument::Flute, 0.5f, 0.05f, 0, 0.4f);
    Add(flute, 0.0, 0.95, {74}, 0.75f);
    Add(flute, 1.0, 0.95, {71}, 0.7f);
    Add(flute, 2.0, 0.45, {67}, 0.65f);
    Add(flute, 2.5, 0.45, {64}, 0.6f);
    Add(flute, 3.0, 0.45, {66}, 0.65f);
    Add(flute, 3.5, 0.45, {70}, 0.7f);
    Add(flute, 4.0, 2.6, {71}, 0.65f);
    Part bass = StingPart(Instrument::RoundBass, 0.75f, 0, 0, 0.05f);
    Add(bass, 0, 0.9, {47}, 0.8f);
    Add(bass, 1, 0.9, {43}, 0.8f);
    Add(bass, 2, 0.9, {40}, 0.8f);
    Add(bass, 3, 0.9, {42}, 0.8f);
    // The lowest note of the piece, an octave under the bass's opening B.
    Add(bass, 4, 3.0, {35}, 0.9f);
    Part drums = StingPart(Instrument::Drums, 0.7f, 0, 0, 0.3f);
    for (int k = 0; k < 6; ++k)  // a soft roll on the low drum into the last chord
        Add(drums, 3.25 + 0.125 * k, 0.125, {drum::kLowTom}, 0.3f + 0.06f * k);
    // The stroke that the roll leads to, on the same beat as the last chord; the roll itself grows
    // from 0.3 to 0.6.
    Add(drums, 4.0, 1.0, {drum::kLowTom}, 0.9f);
    score.parts = {strings, flute, bass, drums};
    return score;
}

}  // namespace

// Returns the menu first, then the six tracks in order, then the two stings.
std::vector<Score> ComposeAll() {
    std::vector<Score> scores;
    for (const Style& style : {Menu(), Track1(), Track2(), Track3(), Track4(), Track5(), Track6()})
        scores.push_back(Arrange(style));
    // The stings are already finished scores, written note by note, so they do not pass through
    // Arrange.
    scores.push_back(Success());
    scores.push_back(Failed());
    return scores;
}

// Works on a copy, so the caller's score keeps its full length.
Score Shortened(const Score& score, int bars) {
    Score shorter = score;
    // Bars are taken as four beats. A score already shorter keeps its length: the 8-beat fanfare
    // asked for four bars stays at 8.
    const double beats = std::min(score.beats, 4.0 * bars);
    shorter.beats = beats;
    shorter.tailSeconds = std::min(score.tailSeconds, 0.5);
    for (Part& part : shorter.parts) {
        std::vector<Note> kept;
        // Only the start decides: a note beginning before the cut is kept at its full length and
        // may reach past it, while one starting exactly on the cut is dropped.
        for (const Note& note : part.notes)
            if (note.beat < beats)
                kept.push_back(note);
        part.notes = kept;
    }
    return shorter;
}

}  // namespace datagen::music
