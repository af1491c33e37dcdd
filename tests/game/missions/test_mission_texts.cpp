// The in-game and tutorial language files, and the mission voices.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "in_folder.h"
#include "missions/missions.h"
#include "shell/profiles.h"
#include "shell/settings.h"
#include "shell/sounds.h"
#include "shell/texts.h"
#include "sound/zav_sound_openal.h"
#include "sound_fixtures.h"
#include "test_support.h"

namespace {

// Handed to the loader as a function that gives the buffer of a row, so the reader need not know
// which column it fills.
char* IngameRow(int i) { return text[i].ingame; }

// Rows 0..count-1 hold a marker first, so untouched rows show.
void MarkRows() {
    // text is global and shared by the tests, so the whole table is marked, not just the row a
    // case looks at.
    for (texts& row : text)
        strcpy(row.ingame, "untouched");
}

int Read(const std::string& file) {
    MarkRows();
    return LoadGameTextRows(file.data(), file.size(), IngameRow);
}

// 1200 of these lines overfill the table: the last row must hold "text 999" and the rest be
// dropped.
std::string Lines(int count) {
    std::string file;
    for (int i = 0; i < count; ++i)
        file += "text " + std::to_string(i) + "\n";
    return file;
}

// The line with the hyphen is stored and counted before reading stops, so Hover, Land, Hook and
// the hyphen give 4 rows. Newlines stay in the row. A line of 500 letters keeps 399 and loses its
// newline; the remainder is skipped, so the next line still lands in row 1.
TEST(GameTexts, OneRowPerLineUpToTheHyphenLine) {
    const struct {
        const char* name;
        std::string file;
        int rows;
        int row;  // a row to look at
        std::string expected;
    } cases[] = {
        {"three texts and the terminator", "Hover\nLand\nHook\n-\nnever\n", 4, 2, "Hook\n"},
        {"the terminator is stored too", "Hover\nLand\nHook\n-\nnever\n", 4, 3, "-\n"},
        {"a hyphen inside a text ends there", "Hover\nNorth-east\nnever\n", 2, 1, "North-east\n"},
        {"no terminator: the end of the file", "Hover\nLand", 2, 1, "Land"},
        {"the row after the end is untouched", "Hover\nLand", 2, 2, "untouched"},
        {"an empty file", "", 0, 0, "untouched"},
        {"a long line is cut in its own row", std::string(500, 'a') + "\nnext\n-\n", 3, 0, std::string(399, 'a')},
        {"and the line after it keeps its row", std::string(500, 'a') + "\nnext\n-\n", 3, 1, "next\n"},
        {"a hyphen past the cut still ends the file", std::string(450, 'a') + "-\nnever\n", 1, 0,
         std::string(399, 'a')},
        {"no terminator in more lines than rows", Lines(1200), MAXTEXTS, MAXTEXTS - 1, "text 999\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Read(c.file), c.rows);
        EXPECT_EQ(std::string(text[c.row].ingame), c.expected);
    }
}

TEST(GameTexts, EachLoaderFillsItsOwnColumnAndAMissingFileChangesNothing) {
    koravel_test::TempDir dir;
    // The loaders open paths relative to the working folder. The temporary one has no data folder
    // yet, so the old texts must survive the first two calls.
    koravel_test::InFolder(dir.path(), [] {
        strcpy(text[0].ingame, "old ingame");
        strcpy(text[0].tutorial, "old tutorial");
        LoadIngameText();
        LoadTutorialText();
        EXPECT_STREQ(text[0].ingame, "old ingame");
        EXPECT_STREQ(text[0].tutorial, "old tutorial");

        mkdir("data", 0755);
        // CR LF here and LF in the tutorial file; a stored row must end in a plain newline either
        // way.
        koravel_test::WriteBytes("data/texts.gam", "Engine on\r\n-\r\n");
        koravel_test::WriteBytes("data/tutorial.gam", "Pull up\n-\n");
        LoadIngameText();
        LoadTutorialText();
        EXPECT_STREQ(text[0].ingame, "Engine on\n");
        EXPECT_STREQ(text[0].tutorial, "Pull up\n");
        EXPECT_STREQ(text[1].tutorial, "-\n");
    });
}

TEST(MissionVoices, Paths) {
    // A fixed 0 stands before the number, with no padding to two digits: mission 2 gives
    // mission02, but 10 gives mission010. On success the part number is not used.
    const struct {
        int map, mission, part;
        bool success;
        const char* path;
    } cases[] = {
        {1, 2, 3, false, "sfx/voices/missions/map01/mission02/3.ogg"},
        {1, 10, 0, false, "sfx/voices/missions/map01/mission010/0.ogg"},
        {6, 1, 12, false, "sfx/voices/missions/map06/mission01/12.ogg"},
        {1, 2, 3, true, "sfx/voices/missions/map01/mission02/success.ogg"},
    };
    const int savedLevel = level, savedNum = g_mission.m_num, savedPart = g_mission.m_part_num;
    for (const auto& c : cases) {
        level = c.map, g_mission.m_num = c.mission, g_mission.m_part_num = c.part;
        EXPECT_EQ(MissionVoicePath(c.success), c.path);
    }
    level = savedLevel, g_mission.m_num = savedNum, g_mission.m_part_num = savedPart;
}

class MissionVoicePlayTest : public koravel_test::SoundTest {};

TEST_F(MissionVoicePlayTest, ANewVoiceReleasesTheOldOne) {
    const int savedLevel = level, savedNum = g_mission.m_num, savedPart = g_mission.m_part_num;
    // A failed ASSERT inside the lambda returns from the lambda alone, so the release and the
    // restoring after it still run.
    koravel_test::InFolder(KORAVEL_RUNTIME_DIR, [] {
        level = 1, g_mission.m_num = 1, g_mission.m_part_num = 1;
        PlayLectorForMissionPart(false);
        const ALuint first = sfx[SFX_LEKTOR].buffers[0];
        ASSERT_NE(first, 0u);
        EXPECT_TRUE(alIsBuffer(first));
        EXPECT_FLOAT_EQ(sfx[SFX_LEKTOR].volume, soundvolume * 0.5f);

        // Four more voices: only the last one's buffer is alive, whatever
        // names OpenAL gave them.
        for (bool success : {true, false, true, false})
            PlayLectorForMissionPart(success);
        const ALuint last = sfx[SFX_LEKTOR].buffers[0];
        EXPECT_NE(last, 0u);
        int alive = 0;
        // OpenAL may reuse names or give new ones, so the search runs from 1, as 0 is no buffer,
        // to a little past the first name.
        for (ALuint name = 1; name <= first + 8; ++name)
            alive += alIsBuffer(name) ? 1 : 0;
        EXPECT_EQ(alive, 1);

        // A part without a voice: the slot ends empty, the game goes on.
        g_mission.m_part_num = 40;
        // The old voice is released even though no new one loads, which leaves name 0 in the slot.
        PlayLectorForMissionPart(false);
        EXPECT_EQ(sfx[SFX_LEKTOR].buffers[0], 0u);
    });
    ZAV_FreeSound(sfx[SFX_LEKTOR]);
    level = savedLevel, g_mission.m_num = savedNum, g_mission.m_part_num = savedPart;
}

}  // namespace
