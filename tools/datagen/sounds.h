// What the audio stages ("sounds", "voices", "music", "videos") write, for
// their tests and for anyone who needs the list without running them.
#pragma once

#include <string>
#include <vector>

#include "datagen.h"

namespace datagen {

struct AudioFile {
    std::string path;  // relative to the tree's root
    bool loop;         // played looping: its end must run into its start
};

// The sound effects: the boot list's and every helicopter type's engine set.
std::vector<AudioFile> SoundEffectFiles();
// The spoken lines, found from the texts under the assets' "voices" folder.
std::vector<AudioFile> VoiceFiles(const Context& context);
// The music tracks and stings.
std::vector<AudioFile> MusicFiles();
// The intro videos and their soundtracks.
std::vector<std::string> VideoFiles();

}  // namespace datagen
