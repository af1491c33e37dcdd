// Walker program files: the writer's exact layout, round trips, CR LF and LF
// files reading alike, the reader's rules (any order, any case, unknown
// keywords, fields a file leaves alone) and damaged files, which leave the
// walker untouched with one log line.
#include <gtest/gtest.h>

#include <dirent.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "missions/walkers.h"
#include "shell/texts.h"
#include "test_support.h"
#include "user_folder.h"

namespace {

using koravel_test::ReadBytes;
using koravel_test::WriteBytes;

// Drives the walker program reader and writer through real files in temporary folders, then
// compares raw bytes or a text dump of the walker. Tests start from a walker set to its defaults;
// where it matters which fields a load touched, FillProgram first gives it values unlike those
// defaults. Describe turns the walker into one string, so that "untouched" and "the same program"
// become string comparisons. The fixture tests write their own inputs or use the checked-in one,
// while the last test needs the generated programs in the runtime folder.
std::unique_ptr<t_actor_walker> NewWalker() {
    auto walker = std::make_unique<t_actor_walker>();
    ActorWalkerInitDefault(walker.get());
    return walker;
}

// Every field a program file can set, all 100 points, as text: two walkers
// with equal descriptions read the same program.
std::string Describe(const t_actor_walker& w) {
    std::ostringstream out;
    // The stream prints reals with its default six significant digits, so two descriptions can
    // match while the reals differ slightly. Byte comparisons of saved files are the stricter
    // check.
    out << w.m_actor_source_index << ' ' << w.m_actor.m_anim_run_index << ' ' << w.m_actor.m_anim_walk_index << ' '
        << w.m_force_y << ' ' << w.m_raycast << ' ' << w.m_collision << ' ' << w.m_target_point_max << '\n';
    // Slots past m_target_point_max are printed too, so a load that disturbs an unused point still
    // shows up.
    for (const t_actor_walker::t_actor_point& p : w.m_target_point) {
        out << p.m_repeat << ' ' << p.m_rad << ' ' << p.m_x << ' ' << p.m_y << ' ' << p.m_z << ' ' << p.m_idle << ' '
            << p.m_reverse << ' ' << p.m_random_next[0] << ' ' << p.m_random_next[1] << ' ' << p.m_anim_data_max;
        for (const t_actor_walker::t_actor_anim_data& e : p.m_anim_data)
            out << " (" << e.m_loop << ' ' << e.m_index << ' ' << e.m_delay << ')';
        out << '\n';
    }
    return out.str();
}

// A program touching every field: three points, with 0, 1 and 10 entries.
void FillProgram(t_actor_walker* w) {
    // The defaults, as the layout test shows, are run 3, walk 2, raycast 0 and collision 1. Each
    // is changed here, so a field lost on the way to the file or back would show.
    w->m_actor_source_index = 23;
    w->m_actor.m_anim_run_index = 21;
    w->m_actor.m_anim_walk_index = 16;
    w->m_force_y = -12.345678f;
    w->m_raycast = true;
    w->m_collision = false;
    w->m_target_point_max = 3;
    for (int q = 0; q < 3; ++q) {
        t_actor_walker::t_actor_point& p = w->m_target_point[q];
        // The reals of the points are exact in binary and fit six decimals, so they survive the
        // text form unchanged. Point 2 gets radius 2.5, x 300.75 and z 6248.125.
        p.m_rad = 0.5f + q;
        p.m_x = 100.25f * (q + 1);
        p.m_y = -3.5f;
        p.m_z = 6250.125f - q;
        p.m_idle = 10 * q;
        p.m_reverse = 100 - q;
        p.m_repeat = q == 1;
        // The links form a ring: point 0 goes on to 1 and back to 2, point 2 goes on to 0 and back
        // to 1.
        p.m_random_next[0] = (q + 1) % 3;
        p.m_random_next[1] = (q + 2) % 3;
    }
    // Point 0's entry count is not set here, so it has no entries only because the walker comes
    // fresh from its defaults.
    w->m_target_point[1].m_anim_data_max = 1;
    w->m_target_point[1].m_anim_data[0] = {true, 14, 8000};
    // The last point fills its entry table to the limit. Indexes run from 29, the highest below
    // the rejected 30, down to 20, and the loop flag alternates starting with true.
    w->m_target_point[2].m_anim_data_max = WALKER_ANIM_DATA_MAX;
    for (int i = 0; i < WALKER_ANIM_DATA_MAX; ++i)
        w->m_target_point[2].m_anim_data[i] = {i % 2 == 0, 29 - i, 1000 * i};
}

class WalkerFileTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return dir_.file(name); }
    koravel_test::TempDir dir_;
};

TEST_F(WalkerFileTest, TheWriterProducesTheLayoutInCrLfLines) {
    auto w = NewWalker();
    // Fields not set here, such as the run and walk animations, are expected in the file with
    // their default values.
    w->m_actor_source_index = 4;
    w->m_force_y = 1.5f;
    w->m_target_point_max = 1;
    t_actor_walker::t_actor_point& p = w->m_target_point[0];
    p.m_rad = 2;
    p.m_idle = 30;
    p.m_reverse = 20;
    p.m_x = 1;
    p.m_y = 2;
    p.m_z = 3;
    p.m_anim_data_max = 1;
    p.m_anim_data[0] = {true, 14, 500};
    p.m_anim_data[1] = {true, 7, 9};  // beyond the count: not written
    ASSERT_TRUE(ActorWalkerSaveProgram(w.get(), Path("p.txt").c_str()));
    // The entry lines come in the order loop, delay, index, while the struct holds loop, index,
    // delay: {true, 14, 500} is written as 1, 500, 14. The blank lines belong to the layout,
    // because the comparison is byte for byte.
    EXPECT_EQ(ReadBytes(Path("p.txt")),
              "#actor_index     4\r\n"
              "#actor_run       3\r\n"
              "#actor_walk      2\r\n"
              "#actor_y         1.500000\r\n"
              "#actor_raycast   0\r\n"
              "#actor_collision 1\r\n"
              "\r\n#point_max 1\r\n"
              "\r\n#rad     0 2.000000\r\n"
              "#idle    0 30\r\n"
              "#repeat  0 0\r\n"
              "#reverse 0 20\r\n"
              "#next    0 0\r\n"
              "#prev    0 0\r\n"
              "#posit   0 1.000000 2.000000 3.000000\r\n\r\n"
              "#point_anim_max 0 1\r\n"
              "\r\n#point_anim_data_loop  0 0 1\r\n"
              "#point_anim_data_delay 0 0 500\r\n"
              "#point_anim_data_index 0 0 14\r\n");
}

TEST_F(WalkerFileTest, WriteReadWriteGivesTheSameValuesAndBytes) {
    auto written = NewWalker();
    FillProgram(written.get());
    ASSERT_TRUE(ActorWalkerSaveProgram(written.get(), Path("a.txt").c_str()));

    auto read = NewWalker();
    ASSERT_TRUE(ActorWalkerLoadProgram(read.get(), Path("a.txt").c_str()));
    ASSERT_TRUE(ActorWalkerSaveProgram(read.get(), Path("b.txt").c_str()));
    // A field the reader dropped would come back as its default and make the second file differ
    // from the first.
    EXPECT_EQ(ReadBytes(Path("a.txt")), ReadBytes(Path("b.txt")));

    // Reals come back to six decimals; everything else exactly.
    EXPECT_NEAR(read->m_force_y, -12.345678f, 1e-6);
    // The last entry of the last point: 29 - 9 = 20.
    EXPECT_EQ(read->m_target_point[2].m_anim_data[9].m_index, 20);
    // Takes the one real that may differ out of the comparison, leaving Describe to check the
    // rest.
    written->m_force_y = read->m_force_y;
    EXPECT_EQ(Describe(*read), Describe(*written));
}

TEST_F(WalkerFileTest, TheCheckedInCrLfProgramRewritesIdenticallyAndItsLfCopyReadsTheSame) {
    const std::string fixture = std::string(KORAVEL_TEST_DATA) + "/walker_program_crlf.txt";
    const std::string bytes = ReadBytes(fixture);
    // With plain LF ends the stripped copy below would equal the fixture, and the test would prove
    // nothing about CR LF.
    ASSERT_NE(bytes.find("\r\n"), std::string::npos) << "the fixture lost its CR LF line ends";

    auto crlf = NewWalker();
    ASSERT_TRUE(ActorWalkerLoadProgram(crlf.get(), fixture.c_str()));
    ASSERT_TRUE(ActorWalkerSaveProgram(crlf.get(), Path("again.txt").c_str()));
    // This holds only while the fixture itself is in the writer's exact layout, so a change to the
    // layout means changing the fixture as well.
    EXPECT_EQ(ReadBytes(Path("again.txt")), bytes);

    std::string lf;
    for (char c : bytes)
        if (c != '\r')
            lf += c;
    WriteBytes(Path("lf.txt"), lf);
    auto fromLf = NewWalker();
    ASSERT_TRUE(ActorWalkerLoadProgram(fromLf.get(), Path("lf.txt").c_str()));
    EXPECT_EQ(Describe(*fromLf), Describe(*crlf));
    // Two walkers that read nothing would also match each other; the count shows that the program
    // really was read.
    EXPECT_EQ(crlf->m_target_point_max, 2);
}

TEST_F(WalkerFileTest, AFileNamingOnlyPositionsKeepsEveryOtherField) {
    const std::string text = "#point_max 3\n#posit 0 1 2 3\n#posit 1 4 5 6\n#POSIT 2 7 8 9";  // no last line feed
    WriteBytes(Path("p.txt"), text);

    // A slot untouched since program start: zero radii, percentages and links.
    auto fresh = NewWalker();
    ASSERT_TRUE(ActorWalkerLoadProgram(fresh.get(), Path("p.txt").c_str()));
    EXPECT_EQ(fresh->m_target_point_max, 3);
    const t_actor_walker::t_actor_point& last = fresh->m_target_point[2];
    EXPECT_EQ(last.m_x, 7);
    EXPECT_EQ(last.m_z, 9);
    EXPECT_EQ(last.m_rad, 0);
    EXPECT_EQ(last.m_idle, 0);
    EXPECT_EQ(last.m_random_next[0], 0);

    // A reused slot keeps what the earlier program left.
    auto reused = NewWalker();
    FillProgram(reused.get());
    ASSERT_TRUE(ActorWalkerLoadProgram(reused.get(), Path("p.txt").c_str()));
    EXPECT_EQ(reused->m_target_point[2].m_x, 7);
    // The 2.5 is FillProgram's 0.5 + 2 for point 2. Loading does not clear the walker first, so
    // whatever a file leaves out carries over from the program before it.
    EXPECT_EQ(reused->m_target_point[2].m_rad, 2.5f);
    EXPECT_EQ(reused->m_target_point[2].m_anim_data_max, WALKER_ANIM_DATA_MAX);
    EXPECT_EQ(reused->m_actor_source_index, 23);
}

TEST_F(WalkerFileTest, TheReaderTakesLinesInAnyOrderAndCaseAndSkipsWhatItDoesNotKnow) {
    WriteBytes(Path("p.txt"),
               "#idle 1 40\r\n"
               "\r\n"
               "x\r\n"
               "#speed 9\r\n"                  // unknown: ignored
               "#Actor_Index 7\r\n"
               "#idle 1 45\r\n"                // a later line wins
               "#reverse 1 abc\r\n"            // not a number: 0
               "#rad 1 2.5junk\r\n"            // the leading number counts
               "#actor_raycast -3\r\n"         // any non-zero is true
               "\"#next\" 1 2\r\n");           // quotes group, and are not part of the token
    auto w = NewWalker();
    // Starts from a non-zero value, so the 0 expected below shows that the line was applied and
    // not skipped.
    w->m_target_point[1].m_reverse = 33;
    // The file has no #point_max line, yet its lines for point 1 are taken.
    ASSERT_TRUE(ActorWalkerLoadProgram(w.get(), Path("p.txt").c_str()));
    EXPECT_EQ(w->m_actor_source_index, 7);
    EXPECT_EQ(w->m_target_point[1].m_idle, 45);
    EXPECT_EQ(w->m_target_point[1].m_reverse, 0);
    EXPECT_EQ(w->m_target_point[1].m_rad, 2.5f);
    EXPECT_EQ(w->m_target_point[1].m_random_next[0], 2);
    EXPECT_TRUE(w->m_raycast);
}

TEST_F(WalkerFileTest, AMissingFileOrFolderFailsWithTheWalkerUntouched) {
    auto w = NewWalker();
    FillProgram(w.get());
    // The snapshot is taken before both failing calls, so one comparison at the end covers the
    // load and the save.
    const std::string before = Describe(*w);
    EXPECT_FALSE(ActorWalkerLoadProgram(w.get(), Path("none.txt").c_str()));
    EXPECT_FALSE(ActorWalkerSaveProgram(w.get(), Path("no/such/folder/p.txt").c_str()));
    EXPECT_EQ(Describe(*w), before);
}

TEST_F(WalkerFileTest, DamagedFilesLeaveTheWalkerUntouchedWithOneLogLine) {
    struct Case {
        const char* what;
        std::string text;
        const char* reason;  // part of the log line
    };
    const std::string good = "#point_max 2\r\n#posit 0 1 1 1\r\n#rad 1 4\r\n";
    // Most cases sit just past a limit: indexes stop at 99 for points and 9 for entries, counts at
    // 100 and 10. The long line is 8 characters plus 292 spaces, and the oversized real is near
    // 2e60, where a float ends near 3.4e38.
    const std::vector<Case> cases = {
        {"point 100", good + "#rad 100 1\r\n", "point 100"},
        {"point -1", good + "#posit -1 1 2 3\r\n", "point -1"},
        {"entry 10", good + "#point_anim_data_delay 0 10 5\r\n", "entry 10"},
        {"#point_max 101", good + "#point_max 101\r\n", "point count 101"},
        {"#point_anim_max 11", good + "#point_anim_max 0 11\r\n", "entry count 11"},
        {"link 150", good + "#next 0 150\r\n", "link 150"},
        {"source 27", good + "#actor_index 27\r\n", "source 27"},
        {"animation 30", good + "#point_anim_data_index 0 0 30\r\n", "animation 30"},
        {"walk animation 30", good + "#actor_walk 30\r\n", "animation 30"},
        {"300 characters", good + "#rad 0 1" + std::string(292, ' ') + "\r\n", "longer than 254"},
        {"too few numbers", good + "#posit 0 1 2\r\n", "#posit needs 4"},
        {"a real beyond a float", good + "#posit 0 1" + std::string(60, '9') + " 2 3\r\n", "beyond range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new user folder for each case keeps the log count below to that case's own lines.
        koravel_test::ScopedUserFolder folder;
        WriteBytes(Path("bad.txt"), c.text);
        auto w = NewWalker();
        FillProgram(w.get());
        const std::string before = Describe(*w);
        EXPECT_FALSE(ActorWalkerLoadProgram(w.get(), Path("bad.txt").c_str()));
        EXPECT_EQ(Describe(*w), before);

        const std::vector<std::string> log = koravel_test::LogLines(folder);
        int lines = 0;
        // Other log output is ignored; only lines about walker programs count.
        for (const std::string& line : log)
            if (line.find("walker program ") != std::string::npos) {
                ++lines;
                // The message must name the file and the line of the fault, here always the
                // fourth.
                EXPECT_NE(line.find(Path("bad.txt") + ":4: "), std::string::npos) << line;
                EXPECT_NE(line.find(c.reason), std::string::npos) << line;
            }
        EXPECT_EQ(lines, 1);
    }
}

TEST_F(WalkerFileTest, ALineOf254CharactersIsStillRead) {
    // "#rad 0 1.25" is 11 characters, and 243 spaces bring it to 254. CR LF does not count towards
    // the limit, whose far side is the 300-character case above.
    WriteBytes(Path("p.txt"), "#rad 0 1.25" + std::string(254 - 11, ' ') + "\r\n");
    auto w = NewWalker();
    ASSERT_TRUE(ActorWalkerLoadProgram(w.get(), Path("p.txt").c_str()));
    EXPECT_EQ(w->m_target_point[0].m_rad, 1.25f);
}

TEST(WalkerFiles, EveryGeneratedProgramRewritesByteIdentical) {
    const std::string folder = std::string(KORAVEL_RUNTIME_DIR) + "/data/program/map01";
    DIR* dir = opendir(folder.c_str());
    ASSERT_NE(dir, nullptr) << folder;
    koravel_test::TempDir out;
    int programs = 0;
    while (dirent* entry = readdir(dir)) {
        // Copied into a string because readdir may reuse its entry on the next call.
        const std::string name = entry->d_name;
        // rfind from position 0 is a "starts with" test; it passes over the . and .. entries and
        // other names.
        if (name.rfind("program", 0) != 0)
            continue;
        SCOPED_TRACE(name);
        ++programs;
        auto w = NewWalker();
        ASSERT_TRUE(ActorWalkerLoadProgram(w.get(), (folder + "/" + name).c_str()));
        ASSERT_TRUE(ActorWalkerSaveProgram(w.get(), out.file(name).c_str()));
        EXPECT_EQ(ReadBytes(out.file(name)), ReadBytes(folder + "/" + name));
    }
    closedir(dir);
    // An empty folder would otherwise pass without checking a single program.
    EXPECT_GT(programs, 0);
}

}  // namespace
