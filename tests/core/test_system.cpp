// Timing, chance, flags, files, the per-user folder and system information.
#include <gtest/gtest.h>
#include <sched.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "sys_clock.h"
#include "sys_info.h"
#include "sys_memory.h"
#include "test_support.h"
#include "core/zav.h"
#include "core/zav_fps.h"

using koravel_test::ReadBytes;
using koravel_test::ScopedEnv;
using koravel_test::TempDir;
using koravel_test::WriteBytes;

namespace {

// A clock that tests move by hand.
int64_t g_fakeNow = 0;
// Time is in nanoseconds and stands still until a test changes g_fakeNow, so the timings below can
// be compared with exact figures.
int64_t FakeClock() { return g_fakeNow; }
// A clock that moves one nanosecond each time it is read.
int64_t CreepingClock() { return ++g_fakeNow; }

// The clock is a process-wide setting. TearDown takes the fake out again; left in place, it would
// stay frozen through ZAV_Delay in the system clock test below.
class FakeClockTest : public testing::Test {
protected:
    void SetUp() override {
        g_fakeNow = 5000000000;
        Sys_SetClockForTesting(FakeClock);
    }
    void TearDown() override { Sys_SetClockForTesting(nullptr); }
};

TEST_F(FakeClockTest, FrameTimerMeasuresFromInitialisation) {
    ASSERT_TRUE(ZAV_InitFPS());
    g_fakeNow += 20000000;  // 20 ms
    // The rate is one over the time since the previous update, or since ZAV_InitFPS for the first:
    // 1 / 0.020 s is 50.
    EXPECT_NEAR(ZAV_UpdateFPS(), 50.0, 1e-9);
    g_fakeNow += 10000000;
    // This counts seconds from initialisation, 20 ms + 10 ms, and does not restart the frame: the
    // update after it still measures 10 ms and gives 100.
    EXPECT_NEAR(ZAV_StartFPS(), 0.030, 1e-12);
    EXPECT_NEAR(ZAV_UpdateFPS(), 100.0, 1e-9);
}

// One nanosecond between readings is the smallest step the clock can show. A timer that rounded it
// down to zero would divide by zero and return infinity.
TEST_F(FakeClockTest, BackToBackUpdatesNeverGiveAnInfiniteRate) {
    Sys_SetClockForTesting(CreepingClock);
    ASSERT_TRUE(ZAV_InitFPS());
    ZAV_UpdateFPS();
    const double rate = ZAV_UpdateFPS();
    EXPECT_TRUE(std::isfinite(rate));
    EXPECT_GT(rate, 0.0);
}

TEST_F(FakeClockTest, MillisecondClocks) {
    // 4294967296 is 2 to the power 32, here in milliseconds; the factor 1000000 turns it into
    // nanoseconds. A 32-bit millisecond count has then gone round exactly once, which leaves 7.
    g_fakeNow = 4294967296LL * 1000000 + 7000000;  // past the 32-bit wrap, plus 7 ms
    EXPECT_EQ(ZAV_GetTime(), 7u);
    ZAV_StartTicks();
    // One nanosecond short of 2 ms: ticks are cut down to whole milliseconds, not rounded.
    g_fakeNow += 1999999;
    EXPECT_EQ(ZAV_GetTicks(), 1);
}

TEST(Clock, SystemClockMovesForward) {
    const uint32_t before = ZAV_GetTime();
    ZAV_Delay(15);
    // Unsigned subtraction gives the right difference even if the counter wraps between the two
    // readings. The limit leaves one millisecond of slack.
    EXPECT_GE(ZAV_GetTime() - before, 14u);
}

TEST(TimeFormatting, HoursMinutesSecondsAndHundredths) {
    unsigned long a, b, c;
    ZAV_GetTimeHMS((3600 + 120 + 3) * 1000UL, a, b, c);
    EXPECT_EQ(std::vector<unsigned long>({a, b, c}), std::vector<unsigned long>({1, 2, 3}));
    // Hours are not folded into days, so 25 hours stay 25.
    ZAV_GetTimeHMS(25 * 3600 * 1000UL, a, b, c);
    EXPECT_EQ(std::vector<unsigned long>({a, b, c}), std::vector<unsigned long>({25, 0, 0}));
    // 61234 ms is 1 minute, 1 second and 234 ms; the last part is in hundredths, cut down to 23.
    ZAV_GetTimeMSM(61234, a, b, c);
    EXPECT_EQ(std::vector<unsigned long>({a, b, c}), std::vector<unsigned long>({1, 1, 23}));
}

TEST(Random, SeededSequenceIsRepeatableAndFifteenBit) {
    // The generator's state is shared by the whole program, so a test that needs a known sequence
    // seeds it first.
    ZAV_Srand(1);
    // The first draws of the classic 15-bit generator after seeding with 1.
    EXPECT_EQ(ZAV_Rand(), 41);
    EXPECT_EQ(ZAV_Rand(), 18467);
    EXPECT_EQ(ZAV_Rand(), 6334);
    ZAV_Srand(1234);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i)
        first.push_back(ZAV_Rand());
    ZAV_Srand(1234);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(ZAV_Rand(), first[i]);
    for (int i = 0; i < 10000; ++i) {
        const int r = ZAV_Rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, ZAV_RAND_MAX);
    }
}

TEST(Random, RangesHold) {
    ZAV_Srand(7);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 5000; ++i) {
        // Equal ends are a valid range and give that one value.
        EXPECT_EQ(ZAV_Rndi(5, 5), 5);
        const int v = ZAV_Rndi(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 3);
        // Both ends belong to the range. The checks above would also pass if an end were never
        // drawn, so the flags record that -3 and 3 each turned up.
        sawLow |= v == -3;
        sawHigh |= v == 3;
        const unsigned u = ZAV_Rndl(10, 12);
        ASSERT_GE(u, 10u);
        ASSERT_LE(u, 12u);
        const float f = ZAV_Rndf(0, 100);
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 100.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
}

// About 1000 of the 2000 draws should reach 50. The standard deviation is near 22, so the limits
// are wide, and the fixed seed gives the same count on each run. A scaling error that cut
// fractions to zero would put nearly all draws on one side.
TEST(Random, FloatsFallOnBothSidesOfTheMiddle) {
    ZAV_Srand(99);
    int above = 0;
    for (int i = 0; i < 2000; ++i)
        above += ZAV_Rndf(0, 100) >= 50 ? 1 : 0;
    EXPECT_GT(above, 800);
    EXPECT_LT(above, 1200);
}

TEST(Flags, AddAndRemoveActOnlyOnAllOrNone) {
    struct Case {
        int value, mask, added, removed;
    };
    // ZAV_AddFlag sets the mask only when none of its bits is set: 4 with mask 3 becomes 7, but 1
    // with mask 3 stays 1. ZAV_RemoveFlag clears whichever mask bits are there, so 1 with mask 3
    // becomes 0.
    for (const Case& c : std::vector<Case>{{1, 3, 1, 0}, {4, 3, 7, 4}, {0, 0, 0, 0}, {6, 2, 6, 4}}) {
        int v = c.value;
        ZAV_AddFlag(v, c.mask);
        EXPECT_EQ(v, c.added) << c.value << " " << c.mask;
        v = c.value;
        ZAV_RemoveFlag(v, c.mask);
        EXPECT_EQ(v, c.removed) << c.value << " " << c.mask;
    }
    EXPECT_TRUE(ZAV_IsFlag(5, 4));
    EXPECT_FALSE(ZAV_IsFlag(5, 2));
}

// Every loader's refusal reads the same, so the log can be searched for one shape.
TEST(LoadFailures, OneLineWithPathAndReason) {
    testing::internal::CaptureStderr();
    ZAV_ReportLoadFailure("gfx/a.png", "truncated");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Unable to load gfx/a.png: truncated\n");
    // Reading the captured text ends the capture, so the second message needs a new one. A null
    // reason drops the colon along with the text.
    testing::internal::CaptureStderr();
    ZAV_ReportLoadFailure("gfx/a.png", nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Unable to load gfx/a.png\n");
}

TEST(Files, ExistenceSizeAndFolders) {
    TempDir dir;
    const std::string file = dir.file("a.bin");
    WriteBytes(file, "12345");
    EXPECT_TRUE(ZAV_ExistFile(file.c_str()));
    EXPECT_FALSE(ZAV_ExistFile(dir.path().c_str()));
    EXPECT_TRUE(ZAV_ExistDirectory(dir.path().c_str()));
    // The two checks are not opposites: ZAV_ExistFile refuses a folder, but ZAV_ExistDirectory
    // also accepts a plain file. A true answer from it does not prove that the path is a folder.
    EXPECT_TRUE(ZAV_ExistDirectory(file.c_str()));
    EXPECT_EQ(ZAV_GetFileSize(file.c_str()), 5);
    // A missing file and an empty one both give 0, so the size alone cannot tell them apart.
    EXPECT_EQ(ZAV_GetFileSize(dir.file("missing").c_str()), 0);
    WriteBytes(dir.file("empty"), "");
    EXPECT_EQ(ZAV_GetFileSize(dir.file("empty").c_str()), 0);

    const std::string sub = dir.file("sub");
    EXPECT_TRUE(ZAV_CreateDirectory(sub.c_str()));
    // False also means that the folder is already there, not just that it could not be made.
    // Missing parents are not created, as the next check shows.
    EXPECT_FALSE(ZAV_CreateDirectory(sub.c_str()));
    EXPECT_FALSE(ZAV_CreateDirectory(dir.file("x/y/z").c_str()));
}

TEST(Files, CopyRenameWriteDelete) {
    TempDir dir;
    const std::string source = dir.file("source.bin");
    std::string bytes;
    // Steps of 7 pass through all 256 byte values, zero and line ends included, so a copy made as
    // text would differ. With blocks of 64 the 1000 bytes take 15 full blocks and a last one of
    // 40.
    for (int i = 0; i < 1000; ++i)
        bytes += static_cast<char>(i * 7);
    WriteBytes(source, bytes);

    ZAV_CopyFile(source.c_str(), dir.file("copy.bin").c_str(), 64);
    EXPECT_EQ(ReadBytes(dir.file("copy.bin")), bytes);
    // A source that cannot be opened must not leave an empty target behind.
    ZAV_CopyFile(dir.file("missing").c_str(), dir.file("none.bin").c_str(), 64);
    EXPECT_FALSE(ZAV_ExistFile(dir.file("none.bin").c_str()));

    EXPECT_TRUE(ZAV_RenameFile(dir.file("copy.bin").c_str(), dir.file("moved.bin").c_str()));
    EXPECT_FALSE(ZAV_ExistFile(dir.file("copy.bin").c_str()));
    EXPECT_FALSE(ZAV_RenameFile(dir.file("copy.bin").c_str(), dir.file("again.bin").c_str()));

    // Five bytes with a zero among them: the length comes from the argument, not from a
    // terminator.
    const char data[] = "a\nb\0c";
    EXPECT_TRUE(ZAV_WriteBinFile(dir.file("w.bin").c_str(), data, 5));
    EXPECT_EQ(ReadBytes(dir.file("w.bin")), std::string(data, 5));
    EXPECT_FALSE(ZAV_WriteBinFile(dir.file("no/such/w.bin").c_str(), data, 5));

    // Nonzero means deleted and 0 means failure, the reverse of what remove() returns.
    EXPECT_NE(ZAV_DeleteFile(dir.file("moved.bin").c_str()), 0);
    EXPECT_EQ(ZAV_DeleteFile(dir.file("moved.bin").c_str()), 0);
}

TEST(UserFolder, FollowsXdgDataHomeAndIsCreated) {
    TempDir dir;
    // Two levels that do not exist yet, so ZAV_GetSystemPath has to create the parent as well,
    // which ZAV_CreateDirectory does not do.
    const std::string base = dir.file("data/home");
    ScopedEnv xdg("XDG_DATA_HOME", base.c_str());
    char path[ZAV_MAX_PATH];
    ASSERT_TRUE(ZAV_GetSystemPath(path));
    EXPECT_EQ(std::string(path), base);
    EXPECT_TRUE(ZAV_ExistDirectory(base.c_str()));
    ASSERT_TRUE(ZAV_GetSystemPath(path, "Koravel", "debug.txt"));
    EXPECT_EQ(std::string(path), base + "/Koravel/debug.txt");
}

TEST(UserFolder, FallsBackToHomeAndRefusesOverlongPaths) {
    TempDir dir;
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", dir.path().c_str());
    char path[ZAV_MAX_PATH];
    ASSERT_TRUE(ZAV_GetSystemPath(path));
    EXPECT_EQ(std::string(path), dir.path() + "/.local/share");
    // The name alone fills ZAV_MAX_PATH characters and leaves no room for the folder or the
    // terminator. The call must fail instead of handing back a shortened path.
    const std::string longName(ZAV_MAX_PATH, 'n');
    EXPECT_FALSE(ZAV_GetSystemPath(path, "Koravel", longName.c_str()));
}

TEST(SystemInfo, ReleaseAndProcessorTexts) {
    // PRETTY_NAME wins although NAME comes first, and the quotes are removed. NAME is the
    // fallback, and a text with neither gives an empty string.
    EXPECT_EQ(Sys_ParseOSReleaseName("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
              "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(Sys_ParseOSReleaseName("NAME=Alpine\n"), "Alpine");
    EXPECT_EQ(Sys_ParseOSReleaseName("ID=x\n"), "");
    EXPECT_EQ(Sys_ParseCpuInfoModelName("processor\t: 0\nmodel name\t: Test CPU @ 3GHz\nflags\t: fpu\n"),
              "Test CPU @ 3GHz");
    EXPECT_EQ(Sys_ParseCpuInfoModelName("processor : 0\nFeatures : neon\n"), "");

    char os[ZAV_OS_NAME_SIZE];
    // The real text depends on the machine, so only its fixed parts are checked, or "Unknown" on
    // failure.
    if (ZAV_GetOSName(os)) {
        EXPECT_NE(strstr(os, " bit, version "), nullptr) << os;
        EXPECT_NE(strstr(os, " [Build "), nullptr) << os;
    } else {
        EXPECT_STREQ(os, "Unknown");
    }
    // Starts empty because a failed call may leave the buffer as it was; the check accepts that as
    // well as "Unknown".
    char cpu[ZAV_PROCESSOR_NAME_SIZE] = "";
    if (!ZAV_GetProcessorName(cpu)) {
        EXPECT_TRUE(cpu[0] == 0 || strcmp(cpu, "Unknown") == 0);
    }
}

// Work spread over threads must follow the cores taskset gives the process,
// not the machine's count.
// The allocator's huge pages are asked for once, after whatever tunables the
// player set, and never against the player's own word on them.
TEST(HugePages, TheTunableIsAddedOnlyWhereNothingSettlesIt) {
    // Unset and empty count as the same. Other tunables are kept and the new one is added after a
    // colon. A hugetlb entry with any of the values tried here, 0 included, settles the matter and
    // gives "". glibc reads its tunables at program start, so a new value takes a restart to work.
    const struct {
        const char* current;
        const char* expected;  // "": no restart
    } cases[] = {
        {nullptr, "glibc.malloc.hugetlb=1"},
        {"", "glibc.malloc.hugetlb=1"},
        {"glibc.malloc.arena_max=2", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
        {"glibc.malloc.hugetlb=1", ""},
        {"glibc.malloc.hugetlb=0", ""},
        {"glibc.malloc.arena_max=2:glibc.malloc.hugetlb=2", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sys_TunablesAskingForHugePages(c.current), c.expected) << (c.current ? c.current : "(unset)");
}

TEST(SystemInfo, UsableCoresFollowTheAffinityMask) {
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(Sys_UsableCores(), CPU_COUNT(&before));
    int first = 0;
    // Core 0 may be outside the mask, so the first permitted one is looked up. The loop ends
    // because a running thread has at least one core.
    while (!CPU_ISSET(first, &before))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    // This is EXPECT and not ASSERT so that a failure still reaches the line that restores the
    // mask; otherwise later tests would run confined to one core.
    EXPECT_EQ(Sys_UsableCores(), 1);
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
}

}  // namespace

namespace {

TEST(BinResources, FoundByNumber) {
    const char* data = nullptr;
    ASSERT_EQ(ZAV_ExtractBinResource(data, 7), 10);
    // The length is given on both sides because the data contains a zero byte: 7 letters and 3
    // more bytes make 10.
    EXPECT_EQ(std::string(data, 10), std::string("KORAVEL\0\1\xff", 10));
    ZAV_DeleteBinResource(data);
    EXPECT_EQ(data, nullptr);

    // For a number that does not exist the result is 0 and the caller's pointer is not written to,
    // so it must not be used unless the size is positive.
    const char* untouched = reinterpret_cast<const char*>(0x1);
    EXPECT_EQ(ZAV_ExtractBinResource(untouched, 8), 0);
    EXPECT_EQ(untouched, reinterpret_cast<const char*>(0x1));

    ZAV_MemResource res;
    ASSERT_TRUE(ZAV_ExtractBinResource(res, 7));
    EXPECT_EQ(res.size, 10);
    // A new resource starts at position 0. Deleting it clears the pointer and the size, so the
    // same object can be passed in again below.
    EXPECT_EQ(res.position, 0);
    ZAV_DeleteBinResource(res);
    EXPECT_EQ(res.data, nullptr);
    EXPECT_EQ(res.size, 0);
    EXPECT_FALSE(ZAV_ExtractBinResource(res, 8));
}

}  // namespace
