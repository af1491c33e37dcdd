// The game's per-user folder in a temporary folder, for the game's tests:
// "<temporary>/Koravel" with the ten slot folders, in force (szPathfolder)
// for the object's lifetime.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "shell/profiles.h"
#include "shell/texts.h"
#include "test_support.h"

namespace koravel_test {

class ScopedUserFolder {
public:
    ScopedUserFolder() : old_(szPathfolder) {
        mkdir(dir_.file("Koravel").c_str(), 0755);
        for (int slot = 0; slot < MAX_PROFILES; ++slot)
            mkdir(slotFile(slot, "").c_str(), 0755);
        szPathfolder = dir_.path();
    }
    ~ScopedUserFolder() { szPathfolder = old_; }
    ScopedUserFolder(const ScopedUserFolder&) = delete;
    ScopedUserFolder& operator=(const ScopedUserFolder&) = delete;

    const std::string& root() const { return dir_.path(); }
    // "<root>/Koravel/<name>"
    std::string file(const std::string& name) const { return dir_.file("Koravel/" + name); }
    // "<root>/Koravel/<slot>/<name>"
    std::string slotFile(int slot, const std::string& name) const {
        return file(std::to_string(slot) + "/" + name);
    }

private:
    TempDir dir_;
    std::string old_;
};

// A text's lines without their line ends (LF or CR LF); no empty last line.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// The lines of the per-user folder's log.
inline std::vector<std::string> LogLines(const ScopedUserFolder& folder) {
    return Lines(ReadBytes(folder.file("debug.txt")));
}

}  // namespace koravel_test
