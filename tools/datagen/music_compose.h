// The composer's tools: keys and chords from lead-sheet symbols, smooth
// voicings, and a track arranged from a style (its instruments and patterns)
// and a list of sections, each a chord progression at some intensity.
#pragma once

#include <string>
#include <vector>

#include "music.h"

namespace datagen::music {

enum class Mode { Major, Minor };  // minor: the natural minor

struct Key {
    int tonic;  // MIDI number of the key note, e.g. 62 for D
    Mode mode;
};

// The pitch `steps` scale degrees away from `pitch` (moved onto the scale first).
int ScaleStep(const Key& key, int pitch, int steps);

// A chord: its root and its tones as MIDI numbers in one octave above the root.
struct Chord {
    int root;
    std::vector<int> tones;
};

// A chord written as a scale degree "1".."7" of the key, with a leading "b"
// for a major chord on the lowered degree ("b7", "b6"), and suffixes "7"
// (the key's seventh), "9" (an added ninth), "s2" or "s4" (suspended).
// Throws std::invalid_argument on anything else.
Chord ParseChord(const Key& key, const std::string& symbol);

struct ChordSpan {
    double beat, beats;
    Chord chord;
};
// A progression, one symbol a bar ("1 5 6 4"); "4,5" splits a bar in halves.
std::vector<ChordSpan> ParseProgression(const Key& key, const std::string& text, double startBeat);

// Chooses each chord's voicing close to the previous one, so chords move by
// small steps instead of jumping: `count` notes between low and high.
class Voicer {
public:
    Voicer(int low, int high, int count) : low_(low), high_(high), count_(count) {}
    std::vector<int> Voice(const Chord& chord);

private:
    int low_, high_, count_;
    std::vector<int> last_;
};

// ---- arranging ---------------------------------------------------------------------

// A stretch of the track: its chords (one symbol a bar), how full the band
// plays (0 quiet .. 3 everything), whether the theme is played over it, and
// whether the drums fill its last bar.
struct Section {
    std::string progression;
    int level;
    bool melody;
    bool fill;
};

// What a track is made of. Patterns are one bar of sixteenths:
//   chord rhythm: 'x' a chord, '-' held, '.' silent ("" holds each chord);
//   bass: 'R' root, '5' fifth, 'O' octave, '3' third, 'A' a step leading to
//         the next root, '-' held, '.' silent;
//   arpeggio: the voicing's notes by number (0 lowest), one every `arpStep` beats.
struct Style {
    std::string path;
    Key key;
    double bpm;
    float swing = 0;  // delays the off-beat eighths: 0 straight, 0.33 a triplet shuffle
    Instrument chords = Instrument::Pad;
    std::string chordRhythm;
    int chordLow = 52, chordHigh = 76;
    Instrument arp = Instrument::Pluck;
    std::string arpOrder;  // empty: no arpeggio
    double arpStep = 0.5;
    int arpOctave = 12;    // played this far above the chord voicing
    Instrument bass = Instrument::Bass;
    std::string bassPattern;
    std::string kit;       // a drum pattern name (music_compose.cpp)
    Instrument lead = Instrument::Lead;
    int leadLow = 67, leadHigh = 84;
    bool busyMelody = false;
    bool counter = false;  // sustained strings under the theme at full level
    float hall = 0.8f;
    double echoBeats = 0.75;
    float loudnessDb = -16;
    std::vector<Section> sections;
};

// Writes the score of a looping track from its style.
Score Arrange(const Style& style);

}  // namespace datagen::music
