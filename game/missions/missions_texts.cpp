// In-game and tutorial texts from their language files, and the mission
// voices spoken when a part starts and when a mission succeeds.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "missions/missions.h"
#include "shell/profiles.h"
#include "shell/settings.h"
#include "shell/sounds.h"
#include "shell/texts.h"
#include "sound/zav_sound_openal.h"
#include "sys_files.h"

namespace {

constexpr size_t kRowSize = sizeof(texts::ingame);
static_assert(sizeof(texts::ingame) == sizeof(texts::tutorial), "both columns hold rows of one size");

// Reads a language file into one column; a missing file changes nothing.
void LoadTextColumn(const char* path, char* (*row)(int index)) {
    std::vector<unsigned char> bytes;
    if (Sys_ReadWholeFile(path, bytes, "r") != Sys_ReadResult::Ok)
        return;
    LoadGameTextRows(reinterpret_cast<const char*>(bytes.data()), bytes.size(), row);
}

}  // namespace

int LoadGameTextRows(const char* data, size_t size, char* (*row)(int index)) {
    if (!data || !row)
        return 0;
    size_t position = 0;
    int rows = 0;
    while (position < size && rows < MAXTEXTS) {
        const char* line = data + position;
        const void* feed = memchr(line, '\n', size - position);
        const size_t length = feed ? static_cast<const char*>(feed) - line + 1 : size - position;
        position += length;
        // One row per line: a line too long for its row is cut, never carried
        // over into the next row.
        const size_t kept = length < kRowSize - 1 ? length : kRowSize - 1;
        char* out = row(rows++);
        memcpy(out, line, kept);
        out[kept] = 0;
        if (memchr(line, '-', length))
            break;
    }
    return rows;
}

void LoadIngameText() {
    LoadTextColumn("data/texts.gam", [](int i) { return text[i].ingame; });
}

void LoadTutorialText() {
    LoadTextColumn("data/tutorial.gam", [](int i) { return text[i].tutorial; });
}

std::string MissionVoicePath(bool success) {
    // The 0 before each number is part of the name, not a field width: mission
    // 10 is "mission010".
    char path[96];
    if (success)
        snprintf(path, sizeof path, "sfx/voices/missions/map0%d/mission0%d/success.ogg", level, g_mission.m_num);
    else
        snprintf(path, sizeof path, "sfx/voices/missions/map0%d/mission0%d/%d.ogg", level, g_mission.m_num,
                 g_mission.m_part_num);
    return path;
}

void PlayLectorForMissionPart(bool success) {
    ZAV_Sound& voice = sfx[SFX_LEKTOR];
    ZAV_FreeSound(voice);
    voice = ZAV_LoadSound(MissionVoicePath(success).c_str());
    ZAV_SetVolume(voice, soundvolume * 0.5f);
    ZAV_PlaySound(voice);
}
