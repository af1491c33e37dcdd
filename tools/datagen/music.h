// The game's music: scores written by a small composer (music_compose.cpp,
// music_tracks.cpp), played by synthesized instruments (music_instruments.cpp)
// and mixed with reverb, echo and a gentle master chain (music.cpp).
#pragma once

#include <string>
#include <vector>

#include "synth.h"

namespace datagen::music {

using synth::Signal;

constexpr int kMusicRate = 44100;

enum class Instrument {
    ElectricPiano,  // FM tines: soft chords and comping
    Pad,            // warm detuned saws behind everything
    Strings,        // an ensemble with vibrato
    Pluck,          // a plucked string (Karplus-Strong): guitar and harp lines
    Bell,           // glassy FM bell
    Mallet,         // marimba-like bars
    Bass,           // a filtered synth bass
    RoundBass,      // a soft sine bass
    Lead,           // a singing synth lead
    Flute,          // a breathy soft lead
    Brass,          // a brass section's swell
    Drums,          // a kit: the note's pitch picks the drum (General MIDI numbers)
};

// General MIDI drum numbers the kit plays.
namespace drum {
constexpr int kKick = 36, kRim = 37, kSnare = 38, kClap = 39, kClosedHat = 42, kLowTom = 45, kOpenHat = 46,
              kMidTom = 47, kCrash = 49, kHighTom = 50, kRide = 51, kSwell = 55, kShaker = 70;
}

struct Note {
    double beat;    // start, in beats from the score's start
    double beats;   // held for
    double pitch;   // MIDI note number
    float velocity; // 0..1
};

struct Part {
    Instrument instrument;
    std::vector<Note> notes;
    float gain = 1.0f;        // in the mix
    float pan = 0.0f;         // -1 left .. 1 right
    float width = 0.0f;       // wide instruments: how far apart their two sides sit
    float reverb = 0.2f;      // send to the hall
    float echo = 0.0f;        // send to the tempo echo
    float brightness = 0.5f;  // the instrument's tone, 0 dark .. 1 bright
};

struct Score {
    std::string path;       // where it is written, e.g. "music/1.ogg"
    double bpm = 120;
    double beats = 0;       // the length: a loop's whole cycle, or a sting's last beat
    bool loop = false;      // loops repeat without a seam; stings ring out
    double tailSeconds = 0; // a sting's ring-out after its last beat
    float hall = 0.8f;      // the reverb's size 0..1
    double echoBeats = 0.75;  // the echo's time
    float loudnessDb = -16;   // the short-term loudness the master aims at
    int key = 60;             // the tonic's MIDI number (for the record: each track has its own)
    std::vector<Part> parts;

    double SecondsPerBeat() const { return 60.0 / bpm; }
    // How long the written file plays.
    double Seconds() const { return beats * SecondsPerBeat() + (loop ? 0.0 : tailSeconds); }
};

// Every track and sting the game plays, composed (cheap: no sound is made).
std::vector<Score> ComposeAll();

// The score cut to its first `bars` bars of four beats (for small test
// renders): a loop stays a loop of that length.
Score Shortened(const Score& score, int bars);

// One note of an instrument as it sounds from its start, release included,
// into `out` (resized; its old contents are overwritten). `side` (0 or 1)
// varies wide instruments between their left and right voices.
void RenderNote(Instrument instrument, const Note& note, double secondsPerBeat, float brightness, int side,
                Random& random, Signal& out);

// The score played and mixed: interleaved stereo at kMusicRate, levelled.
std::vector<float> Render(const Score& score);

}  // namespace datagen::music
