// The profile screen at 800 x 600, played through the harness: creating,
// choosing and deleting profiles, typed names, the ways out, and the menu
// framebuffer it draws into.
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/zav.h"
#include "core/zav_keyboard.h"
#include "flight/airplane_definition.h"
#include "game_harness.h"
#include "gl/zav_gl.h"
#include "image/zav_image.h"
#include "menus/hangar.h"
#include "menus/menus.h"
#include "screen_test.h"
#include "shell/font.h"
#include "shell/loading.h"
#include "shell/profiles.h"
#include "shell/render.h"
#include "shell/shell.h"
#include "shell/texts.h"
#include "shell/textures.h"
#include "sys_input.h"
#include "test_support.h"
#include "user_folder.h"
#include "world/world.h"

using koravel_test::FileExists;
using koravel_test::GameHarness;
using koravel_test::kLeftMouseButton;
using koravel_test::kRightMouseButton;
using koravel_test::ReadBytes;
using koravel_test::WriteBytes;

namespace {

const int kWidth = 800, kHeight = 600;
const int kFrameLimit = 40;
const int kQuitRow = 13;

int RowOfSlot(int slot) { return slot + 2; }

// Window x in each column of a row at 800 x 600: the name bar ends at 483,
// the delete icon at 522, and rows are pointed at between 41 and 558.
enum class Column { Name, Icon, Confirm };
int ColumnX(Column column) { return column == Column::Name ? 300 : column == Column::Icon ? 500 : 540; }

// The middle of row `row` at window x, from the corners of its hit
// quadrilateral at 800 x 600: left edge from 45 + 31 row to 77 + 31 row at
// x 41, right edge from 125 + 26.5 row / 1.2 to 147 + 26.5 row / 1.2 at x 558.
int RowY(int row, int x) {
    const float left = 41, right = 558;
    const MenuQuad quad = {{{left, 45.0f + 31 * row},
                            {right, 125 + 26.5f * row / 1.2f},
                            {right, 147 + 26.5f * row / 1.2f},
                            {left, 77.0f + 31 * row}}};
    return koravel_test::QuadMiddleY(quad, x);
}

class ProfilesScreen : public koravel_test::ScreenTest {
protected:
    static void SetUpTestSuite() { OpenScreenWindow(kWidth, kHeight); }

    void SetUp() override {
        // A chosen profile loads its helicopter type, which the game cannot
        // run without: the screen runs beside the generated data.
        ASSERT_NE(getcwd(testFolder_, sizeof(testFolder_)), nullptr);
        ASSERT_EQ(chdir(KORAVEL_RUNTIME_DIR), 0);
        StartScreen(kWidth, kHeight);
        CullAsStartUp();
        ASSERT_TRUE(ZAV_InitTextureManager());
        CreateMenuTarget(kWidth, kHeight);
        // The first run's empty slots.
        for (int slot = 0; slot < MAX_PROFILES; ++slot)
            WriteBytes(folder.slotFile(slot, "profile.txt"), "");
        menux = logox = namex = 0;  // the panel at rest
        but_ent = but_esc = false;
        musicmenu = false;
        activeprofile = 0;
        ReleaseEverything();
        // Last: every buffer swap from here on is a frame of the script.
        harness = std::make_unique<GameHarness>();
    }

    void TearDown() override {
        EndScreen();
        FreeMenuTarget();
        ZAV_RemoveTexture(loadingTexture);
        loadingTexture = 0;
        ZAV_FreeTextureManager();
        ReleaseEverything();
        ASSERT_EQ(chdir(testFolder_), 0);
    }

    char testFolder_[4096] = {};

    static void ReleaseEverything() {
        ReleaseInput({ZAVK_ENTER, ZAVK_ESCAPE, ZAVK_TAB, ZAVK_BACKSPACE}, {kLeftMouseButton, kRightMouseButton});
    }

    void Point(int frame, int row, Column column) {
        harness->MouseMove(frame, ColumnX(column), RowY(row, ColumnX(column)));
    }
    void Click(int frame, int row, Column column, int button = kLeftMouseButton) {
        ScreenTest::Click(frame, ColumnX(column), RowY(row, ColumnX(column)), button);
    }
    int Run() {
        harness->PrefillTimeScale();
        harness->SetFrameLimit(kFrameLimit);
        harness->DeliverDueEvents();
        return ShowProfiles();
    }

    void GiveSlotAProfile(int slot, const char* name, int missionsDone) {
        WriteBytes(folder.slotFile(slot, "profile.txt"), std::string(name) + "\n");
        stats = statistics{};
        stats.missions_done = missionsDone;
        stats.maxlevel = 1;
        stats.maxmission = 1;
        ASSERT_EQ(SaveStats(slot), 1);
        ASSERT_EQ(SaveProfileKeybinds(slot), 1);
    }

    koravel_test::ScopedUserFolder folder;
};

TEST_F(ProfilesScreen, TypedNameBecomesAProfileThatEnterChooses) {
    Click(1, RowOfSlot(0), Column::Name);
    harness->Text(5, "Pilot");
    harness->KeyTap(7, ZAVK_ENTER);   // creates the profile
    harness->KeyTap(10, ZAVK_ENTER);  // chooses it

    EXPECT_EQ(Run(), PROFILES_CHOSEN);
    EXPECT_LT(harness->frames(), kFrameLimit);
    EXPECT_FALSE(done);
    EXPECT_EQ(activeprofile, 0);
    EXPECT_STREQ(profile[0].name, "Pilot");
    EXPECT_EQ(ReadBytes(folder.slotFile(0, "profile.txt")), "Pilot\r\n") << "written in text mode";
    EXPECT_EQ(ReadBytes(folder.slotFile(0, "stats.txt")).size(), static_cast<size_t>(STATS_FILE_SIZE));
    EXPECT_TRUE(FileExists(folder.slotFile(0, "keys.txt")));
    EXPECT_TRUE(LoadProfileKeybinds(0)) << "the new profile keeps the bindings in force";
    EXPECT_EQ(stats.maxlevel, 1);
    EXPECT_EQ(stats.maxmission, 1);
    EXPECT_EQ(numheli, 0);
}

TEST_F(ProfilesScreen, LetterFromAnInputMethodIsTypedInItsPlace) {
    Click(1, RowOfSlot(0), Column::Name);
    harness->Type(5, "Zo");
    harness->Text(5, "\xC3\xAB");  // a letter from an input method, no key of its own
    harness->Type(5, "\r");

    EXPECT_EQ(Run(), PROFILES_QUIT);
    EXPECT_EQ(ReadBytes(folder.slotFile(0, "profile.txt")), "Zo\xEB\r\n") << "Windows-1252 bytes";
}

// A slow frame gathers a whole name and its Enter: the Enter commits what was
// typed before it and ends name entry, and what came after it is not typed.
class NameCommittedWithinOneFrame : public ProfilesScreen, public testing::WithParamInterface<const char*> {};

TEST_P(NameCommittedWithinOneFrame, CreatesTheProfile) {
    Click(1, RowOfSlot(0), Column::Name);
    harness->Type(5, GetParam());

    EXPECT_EQ(Run(), PROFILES_QUIT) << "the frame limit ends the screen";
    EXPECT_STREQ(profile[0].name, "Carol");
    EXPECT_EQ(ReadBytes(folder.slotFile(0, "profile.txt")), "Carol\r\n");
    EXPECT_EQ(ReadBytes(folder.slotFile(0, "stats.txt")).size(), static_cast<size_t>(STATS_FILE_SIZE));
}

INSTANTIATE_TEST_SUITE_P(Bursts, NameCommittedWithinOneFrame,
                         testing::Values("Carol\r", "Carol\r\x1b", "Carol\rXY\r"));

TEST_F(ProfilesScreen, ClickOnAProfileChoosesAndLoadsIt) {
    GiveSlotAProfile(6, "Anna", 17);
    stats = statistics{};
    Click(1, RowOfSlot(6), Column::Name);

    EXPECT_EQ(Run(), PROFILES_CHOSEN);
    EXPECT_EQ(activeprofile, 6);
    EXPECT_EQ(stats.missions_done, 17);
    EXPECT_EQ(koravel_test::Lines(ReadBytes(folder.slotFile(6, "profile.txt"))).at(0), "Anna");
}

// What typing gives, one step a frame after name entry began on slot 0;
// the step after the last commits with Enter. A step is the keystrokes typed
// within one frame ('\b' Backspace, '\t' Tab, '\r' Enter, '\x1b' Esc).
struct TypingCase {
    const char* title;
    std::vector<std::string> steps;
    const char* profileFile;  // "profile.txt" afterwards
};

const TypingCase kTypingCases[] = {
    {"twelve characters keep the first ten",
     {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"},
     "ABCDEFGHIJ\r\n"},
    {"twelve characters in one frame keep the first ten", {"LKJIHGFEDCBA"}, "LKJIHGFEDC\r\n"},
    {"ten characters are kept whole", {"0123456789"}, "0123456789\r\n"},
    {"a letter typed twice in one frame counts twice", {"Anna"}, "Anna\r\n"},
    {"Backspace on an empty name does nothing", {"\b", "\b", "ab"}, "ab\r\n"},
    {"Backspace takes the last character", {"ab", "\b", "c"}, "ac\r\n"},
    {"Backspace in a burst takes the character before it", {"Caz\brol"}, "Carol\r\n"},
    {"Backspaces in a burst act one by one", {"Bx\b\bCaro\bol"}, "Carol\r\n"},
    {"Tab is never typed", {"a", "\t", "b"}, "ab\r\n"},
    {"Enter on an empty name does nothing", {"\r", "x"}, "x\r\n"},
    {"Esc ends name entry and leaves the slot free", {"abc", "\x1b"}, ""},
    {"what follows Esc in a burst is not typed", {"abc\x1b" "def"}, ""},
};

void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.title; }

class TypedName : public ProfilesScreen, public testing::WithParamInterface<TypingCase> {};

TEST_P(TypedName, MakesTheProfileName) {
    const TypingCase& c = GetParam();
    Click(1, RowOfSlot(0), Column::Name);
    int frame = 5;
    for (const std::string& step : c.steps) {
        harness->Type(frame, step);
        frame += 2;
    }
    harness->KeyTap(frame, ZAVK_ENTER);

    EXPECT_EQ(Run(), PROFILES_QUIT) << "the frame limit ends the screen";
    EXPECT_EQ(ReadBytes(folder.slotFile(0, "profile.txt")), c.profileFile);
}

std::string TypingCaseName(const testing::TestParamInfo<TypingCase>& info) {
    std::string name;
    for (const char* p = info.param.title; *p; ++p)
        name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, TypedName, testing::ValuesIn(kTypingCases), TypingCaseName);

// A profile's delete icon asks first; the answer is a click on one of the
// two buttons, or Esc.
enum class Answer { Confirm, Cancel, Escape };

class DeleteIcon : public ProfilesScreen, public testing::WithParamInterface<Answer> {};

TEST_P(DeleteIcon, DeletesOnlyWhenConfirmed) {
    GiveSlotAProfile(3, "Anna", 5);
    const int row = RowOfSlot(3);
    Click(1, row, Column::Icon);
    switch (GetParam()) {
    case Answer::Confirm: Click(5, row, Column::Confirm); break;
    case Answer::Cancel: Click(5, row, Column::Icon); break;
    case Answer::Escape: harness->KeyTap(6, ZAVK_ESCAPE); break;
    }
    // Had the answering click also chosen the row, this would name a new profile.
    harness->Text(10, "q");
    harness->KeyTap(12, ZAVK_ENTER);

    EXPECT_EQ(Run(), PROFILES_QUIT);
    const bool deleted = GetParam() == Answer::Confirm;
    EXPECT_EQ(ReadBytes(folder.slotFile(3, "profile.txt")), deleted ? "" : "Anna\n");
    EXPECT_EQ(FileExists(folder.slotFile(3, "stats.txt")), !deleted);
    EXPECT_EQ(FileExists(folder.slotFile(3, "keys.txt")), !deleted);
    EXPECT_EQ(std::string(profile[3].name), deleted ? PROFILE_EMPTY_NAME : "Anna\n");
}

std::string AnswerName(const testing::TestParamInfo<Answer>& info) {
    const char* const names[] = {"Confirm", "CancelButton", "Esc"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Answers, DeleteIcon, testing::Values(Answer::Confirm, Answer::Cancel, Answer::Escape),
                         AnswerName);

// A free slot shows only its name bar: a click on its empty icon column, or
// beside the row past the icons, where nothing is drawn while browsing,
// does not start naming it.
class ClickOffAFreeSlotsBar : public ProfilesScreen, public testing::WithParamInterface<Column> {};

TEST_P(ClickOffAFreeSlotsBar, DoesNothing) {
    Click(1, RowOfSlot(4), GetParam());
    harness->Text(5, "z");
    harness->KeyTap(7, ZAVK_ENTER);

    EXPECT_EQ(Run(), PROFILES_QUIT);
    EXPECT_EQ(ReadBytes(folder.slotFile(4, "profile.txt")), "") << "no name entry began";
    EXPECT_EQ(activeprofile, 0);
}

INSTANTIATE_TEST_SUITE_P(Columns, ClickOffAFreeSlotsBar, testing::Values(Column::Icon, Column::Confirm),
                         [](const testing::TestParamInfo<Column>& info) {
                             return std::string(info.param == Column::Icon ? "IconColumn" : "BesideTheRow");
                         });

// The right button only looks: the progress in force, the map's data and the
// files stay as they were, whatever way the screen is left.
TEST_F(ProfilesScreen, RightButtonLooksWithoutLoading) {
    GiveSlotAProfile(5, "Ben", 23);
    GiveSlotAProfile(2, "Ada", 4);
    // Ben sits on map 2; Ada, the active profile, on map 1.
    WriteBytes(folder.slotFile(5, "stats.txt"),
               ReadBytes(folder.slotFile(5, "stats.txt")).replace(36, 4, std::string("\x02\0\0\0", 4)));
    const std::string adaFile = ReadBytes(folder.slotFile(2, "stats.txt"));
    const std::string benFile = ReadBytes(folder.slotFile(5, "stats.txt"));
    activeprofile = 2;
    LoadStats(2);
    const std::string mapBefore = mapname;
    const unsigned int heliBefore = remlastheli;
    Click(1, RowOfSlot(5), Column::Name, kRightMouseButton);

    EXPECT_EQ(Run(), PROFILES_QUIT);
    EXPECT_EQ(stats.missions_done, 4) << "Ada's progress stays in force";
    EXPECT_EQ(level, 1);
    EXPECT_EQ(mapname, mapBefore) << "no other map's data";
    EXPECT_EQ(remlastheli, heliBefore);
    EXPECT_EQ(activeprofile, 2);
    ASSERT_EQ(SaveStats(activeprofile), 1) << "as the menu saves when the screen is left";
    EXPECT_EQ(ReadBytes(folder.slotFile(2, "stats.txt")), adaFile);
    EXPECT_EQ(ReadBytes(folder.slotFile(5, "stats.txt")), benFile);
}

// A free slot may still hold a player's statistics and bindings (an
// interrupted first save leaves them beside an empty name): a new profile
// there keeps them beside as .bak before it writes its own.
TEST_F(ProfilesScreen, ANewProfileKeepsWhatAFreeSlotStillHeld) {
    GiveSlotAProfile(4, "Old", 31);
    const std::string oldStats = ReadBytes(folder.slotFile(4, "stats.txt"));
    const std::string oldKeys = ReadBytes(folder.slotFile(4, "keys.txt"));
    WriteBytes(folder.slotFile(4, "profile.txt"), "");
    Click(1, RowOfSlot(4), Column::Name);
    harness->Text(5, "New");
    harness->KeyTap(7, ZAVK_ENTER);

    EXPECT_EQ(Run(), PROFILES_QUIT);
    EXPECT_EQ(ReadBytes(folder.slotFile(4, "stats.txt.bak")), oldStats);
    EXPECT_EQ(ReadBytes(folder.slotFile(4, "keys.txt.bak")), oldKeys);
    EXPECT_EQ(koravel_test::Lines(ReadBytes(folder.slotFile(4, "profile.txt"))).at(0), "New");
    EXPECT_NE(ReadBytes(folder.slotFile(4, "stats.txt")), oldStats) << "the new profile's own";
}

// Every way out but a chosen profile ends the screen as its quit row does.
enum class Exit { QuitRowClick, QuitRowEnter, WindowClose, WindowCloseThenClick, FrameLimit };

class WayOut : public ProfilesScreen, public testing::WithParamInterface<Exit> {};

TEST_P(WayOut, ReturnsTenWithDoneSet) {
    GiveSlotAProfile(7, "Cleo", 99);
    activeprofile = 7;
    stats = statistics{};
    stats.missions_done = 42;
    int lastFrame = kFrameLimit;
    switch (GetParam()) {
    case Exit::QuitRowClick:
        Click(1, kQuitRow, Column::Name);
        lastFrame = 2;
        break;
    case Exit::QuitRowEnter:
        Point(1, kQuitRow, Column::Name);
        harness->KeyTap(3, ZAVK_ENTER);
        lastFrame = 3;
        break;
    case Exit::WindowClose:
        Sys_InjectWindowEventForTesting(Sys_TestWindowEvent::Close);
        lastFrame = 0;
        break;
    case Exit::WindowCloseThenClick:
        // Only the pump's last message stays readable: the click's.
        Sys_InjectWindowEventForTesting(Sys_TestWindowEvent::Close);
        Sys_InjectMouseButtonForTesting(kLeftMouseButton, true);
        lastFrame = 0;
        break;
    case Exit::FrameLimit: break;
    }

    EXPECT_EQ(Run(), PROFILES_QUIT);
    EXPECT_TRUE(done);
    EXPECT_EQ(harness->frames(), lastFrame);
    EXPECT_FALSE(musicmenu) << "the menu music stops";
    EXPECT_EQ(activeprofile, 7) << "no profile is loaded";
    EXPECT_EQ(stats.missions_done, 42);
}

std::string ExitName(const testing::TestParamInfo<Exit>& info) {
    const char* const names[] = {"QuitRowClick", "QuitRowEnter", "WindowClose", "WindowCloseThenClick",
                                 "FrameLimit"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Exits, WayOut,
                         testing::Values(Exit::QuitRowClick, Exit::QuitRowEnter, Exit::WindowClose,
                                         Exit::WindowCloseThenClick, Exit::FrameLimit),
                         ExitName);

// The hit quadrilaterals are where the tilted panel shows the bars: with
// nothing textured, the bar under the mouse is the only green on the screen.
TEST_F(ProfilesScreen, HoveredBarIsDrawnUnderTheMouse) {
    for (int row : {RowOfSlot(0), RowOfSlot(5), RowOfSlot(9), kQuitRow}) {
        SCOPED_TRACE(row);
        harness.reset();
        harness = std::make_unique<GameHarness>();
        const int x = ColumnX(Column::Name) - 40, y = RowY(row, x);
        harness->MouseMove(0, x, y);
        harness->PrefillTimeScale();
        harness->SetFrameLimit(3);
        harness->DeliverDueEvents();
        ASSERT_EQ(ShowProfiles(), PROFILES_QUIT);
        // Mesa's software driver under Xvfb swaps by copying, so the back
        // buffer still holds the last frame (its front buffer reads back
        // black). The cursor covers the pixels right of and below the mouse.
        const auto under = koravel_test::ReadPixel(x - 4, kHeight - 1 - y);
        const auto above = koravel_test::ReadPixel(x - 4, kHeight - 1 - (y - 40));
        EXPECT_LT(under[0], 60);
        EXPECT_GT(under[1], 200);
        EXPECT_LT(under[2], 60);
        EXPECT_GT(above[0], 200) << "the row above is not green";
    }
}

TEST_F(ProfilesScreen, MenuFramebufferIsCompleteAndLoggedOnce) {
    GLint bound = 0;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, mFBO);
    EXPECT_EQ(glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT));
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    EXPECT_EQ(Run(), PROFILES_QUIT);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    EXPECT_EQ(bound, 0) << "the screen leaves the window's framebuffer bound";

    std::vector<std::string> lines;
    for (const std::string& line : koravel_test::LogLines(folder))
        if (line.find("menu framebuffer") != std::string::npos)
            lines.push_back(line);
    EXPECT_EQ(lines, std::vector<std::string>{"menu framebuffer complete"});
}

TEST_F(ProfilesScreen, MenuFramebufferOnATextureWithoutPixelsIsLoggedIncomplete) {
    const unsigned int old = mFBO;
    KillMenuFBO();
    EXPECT_FALSE(glIsFramebufferEXT(old));
    EXPECT_EQ(mFBO, 0u);
    // A texture name whose picture was never made cannot be drawn into.
    glDeleteTextures(1, &texturemenu);
    glGenTextures(1, &texturemenu);
    glBindTexture(GL_TEXTURE_2D, texturemenu);
    InitMenuFBO();

    const auto lines = koravel_test::LogLines(folder);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "menu framebuffer complete");
    EXPECT_EQ(lines[1].rfind("menu framebuffer incomplete, status ", 0), 0u) << lines[1];
}

// The whole screen on the generated data beside the test program: textures,
// fonts and texts as start-up loads them.
class ProfilesScreenOnGeneratedData : public ProfilesScreen {
protected:
    void SetUp() override {
        char program[4096] = {};
        ASSERT_GT(readlink("/proc/self/exe", program, sizeof(program) - 1), 0);
        const std::string programFolder = std::string(program).substr(0, std::string(program).rfind('/'));
        if (!FileExists(programFolder + "/gfx/menu/profilebackground.png") ||
            !FileExists(programFolder + "/data/menu.gam"))
            GTEST_SKIP() << "no generated data beside " << program;
        ASSERT_NE(getcwd(oldFolder, sizeof(oldFolder)), nullptr);
        ASSERT_EQ(chdir(programFolder.c_str()), 0);
        ProfilesScreen::SetUp();
        LoadLocal();
        // The pictures keep their alpha inverted, as the game reads them.
        ZAV_SetInverseAlpha(true);
        for (const auto& [slot, file] : kTextures)
            gTexture[slot] = ZAV_LoadTexture(file);
        ZAV_Disable(ZAV_MIPMAP);
        ZAV_SetFilter(GL_LINEAR);
        const int size = static_cast<int>(kWidth * 48 * 0.001);
        font_menu = LoadFont("gfx/fonts/font_menu.png", size);
        font_script = LoadFont("gfx/fonts/font_script.png", size);
        font_mini = LoadFont("gfx/fonts/font_mini.png", size);
        ZAV_Enable(ZAV_MIPMAP);
        ZAV_SetFilter(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
    }
    void TearDown() override {
        if (!oldFolder[0])
            return;
        KillFonts();
        font_menu = font_script = font_mini = 0;
        for (const auto& [slot, file] : kTextures) {
            ZAV_RemoveTexture(gTexture[slot]);
            gTexture[slot] = 0;
        }
        ZAV_SetInverseAlpha(false);
        ProfilesScreen::TearDown();
        ASSERT_EQ(chdir(oldFolder), 0);
    }

    static constexpr std::pair<int, const char*> kTextures[] = {
        {2, "gfx/menu/cursor.png"},  {4, "gfx/logo/loadingtab.png"},          {6, "gfx/menu/button.png"},
        {7, "gfx/menu/button2.png"}, {8, "gfx/menu/logo.png"},                {9, "gfx/menu/button3.png"},
        {90, "gfx/menu/profilebackground.png"}, {125, "gfx/stripes.png"}};
    char oldFolder[4096] = "";
};

TEST_F(ProfilesScreenOnGeneratedData, CreatesDeletesAndChooses) {
    Click(1, RowOfSlot(0), Column::Name);
    harness->Text(5, "Pilot");
    harness->KeyTap(7, ZAVK_ENTER);
    Click(10, RowOfSlot(1), Column::Name);
    harness->Type(14, "Anna\r");
    Click(20, RowOfSlot(0), Column::Icon);
    Click(24, RowOfSlot(0), Column::Confirm);
    Point(30, RowOfSlot(1), Column::Name);
    harness->KeyTap(32, ZAVK_ENTER);

    EXPECT_EQ(Run(), PROFILES_CHOSEN);
    EXPECT_EQ(activeprofile, 1);
    EXPECT_EQ(ReadBytes(folder.slotFile(0, "profile.txt")), "");
    EXPECT_FALSE(FileExists(folder.slotFile(0, "stats.txt")));
    EXPECT_EQ(koravel_test::Lines(ReadBytes(folder.slotFile(1, "profile.txt"))).at(0), "Anna");
    EXPECT_EQ(ReadBytes(folder.slotFile(1, "stats.txt")).size(), static_cast<size_t>(STATS_FILE_SIZE));
}

// The looked-at profile's statistics stand where the hint goes, above the
// panel: that band differs from the same frames without the look.
TEST_F(ProfilesScreenOnGeneratedData, TheLookShowsTheProfilesStatistics) {
    GiveSlotAProfile(3, "Ben", 23);
    auto band = [&](bool look) {
        harness.reset();
        harness = std::make_unique<GameHarness>();
        menustripes = 0;
        if (look)
            Click(1, RowOfSlot(3), Column::Name, kRightMouseButton);
        else
            Point(1, RowOfSlot(3), Column::Name);
        harness->PrefillTimeScale();
        harness->SetFrameLimit(8);
        harness->DeliverDueEvents();
        EXPECT_EQ(ShowProfiles(), PROFILES_QUIT);
        done = false;
        const int top = kHeight, bottom = static_cast<int>(0.88f * kHeight), width = kWidth / 2;
        std::vector<uint8_t> pixels(static_cast<size_t>(width * (top - bottom) * 4));
        glReadPixels(0, bottom, width, top - bottom, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    };
    const std::vector<uint8_t> without = band(false), with = band(true);
    size_t differing = 0;
    for (size_t i = 0; i < with.size(); i += 4)
        differing += std::abs(with[i] - without[i]) > 40 ? 1 : 0;
    EXPECT_GT(differing, 500u) << "pixels of the statistics' letters";
}

}  // namespace
