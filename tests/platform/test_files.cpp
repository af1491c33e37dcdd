// Text mode, back-slashes and letter case: files behave as the game's data expects.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sys_files.h"
#include "test_support.h"
#include "gl/zav_gl.h"

using koravel_test::ReadBytes;
using koravel_test::TempDir;
using koravel_test::WriteBytes;

namespace {

std::string ReadAll(FILE* f) {
    std::string out;
    char buffer[7];  // small, so line ends straddle reads
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), f)) > 0)
        out.append(buffer, got);
    return out;
}

TEST(TextMode, ReadingTurnsCrLfIntoLf) {
    TempDir dir;
    const std::string path = dir.file("t.txt");
    const std::string raw = "one\r\ntwo\rthree\n\r\n\r\r\nend\r";
    WriteBytes(path, raw);
    FILE* f = Sys_OpenFile(path.c_str(), "rt");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ReadAll(f), "one\ntwo\rthree\n\n\r\nend\r");
    fclose(f);

    f = Sys_OpenFile(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ReadAll(f), raw);
    fclose(f);
}

TEST(TextMode, LinesReadWithoutTheirCarriageReturns) {
    TempDir dir;
    const std::string path = dir.file("lines.txt");
    WriteBytes(path, "first\r\nsecond\r\n");
    FILE* f = Sys_OpenFile(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char line[32];
    ASSERT_NE(fgets(line, sizeof(line), f), nullptr);
    EXPECT_STREQ(line, "first\n");
    ASSERT_NE(fgets(line, sizeof(line), f), nullptr);
    EXPECT_STREQ(line, "second\n");
    EXPECT_EQ(fgets(line, sizeof(line), f), nullptr);
    fclose(f);
}

TEST(TextMode, WritingTurnsLfIntoCrLf) {
    TempDir dir;
    const std::string path = dir.file("w.txt");
    FILE* f = Sys_OpenFile(path.c_str(), "wt");
    ASSERT_NE(f, nullptr);
    fputs("a\nb\n", f);
    fprintf(f, "%d\n", 42);
    fclose(f);
    EXPECT_EQ(ReadBytes(path), "a\r\nb\r\n42\r\n");

    f = Sys_OpenFile(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("a\nb\n", f);
    fclose(f);
    EXPECT_EQ(ReadBytes(path), "a\nb\n");
}

TEST(TextMode, SeekingCountsRawBytes) {
    TempDir dir;
    const std::string path = dir.file("s.txt");
    WriteBytes(path, "ab\r\ncd\r\n");
    FILE* f = Sys_OpenFile(path.c_str(), "rt");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fseek(f, 0, SEEK_END), 0);
    EXPECT_EQ(ftell(f), 8);
    rewind(f);
    EXPECT_EQ(ReadAll(f), "ab\ncd\n");
    fclose(f);
}

TEST(Paths, BackSlashesAndLetterCaseFindTheFile) {
    TempDir dir;
    ASSERT_EQ(system(("mkdir -p '" + dir.path() + "/Models/Boat'").c_str()), 0);
    WriteBytes(dir.file("Models/Boat/Hull.MS3D"), "hull");
    const std::string asWritten = dir.path() + "\\models\\BOAT\\hull.ms3d";
    EXPECT_EQ(Sys_ResolvePath(asWritten.c_str()), dir.file("Models/Boat/Hull.MS3D"));
    FILE* f = Sys_OpenFile(asWritten.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    EXPECT_TRUE(Sys_StatPath(asWritten.c_str()).exists);

    // A new file goes into the folder that exists, under the name given.
    const std::string fresh = dir.path() + "/MODELS/boat/New.txt";
    EXPECT_EQ(Sys_ResolvePath(fresh.c_str()), dir.file("Models/Boat/New.txt"));
    // An exact match wins even when another spelling exists.
    WriteBytes(dir.file("Models/Boat/hull.ms3d"), "other");
    EXPECT_EQ(Sys_ResolvePath(dir.file("Models/Boat/hull.ms3d").c_str()), dir.file("Models/Boat/hull.ms3d"));
    EXPECT_EQ(Sys_ResolvePath("relative\\name.txt"), "relative/name.txt");
}

TEST(TextFileRead, WholeFilesAndFailures) {
    TempDir dir;
    std::string crlf;
    for (int i = 0; i < 10; ++i)
        crlf += "line " + std::to_string(i) + "\r\n";
    WriteBytes(dir.file("ten.txt"), crlf);
    char* text = ZAV_TextFileRead(dir.file("ten.txt").c_str(), "rt");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text).size(), crlf.size() - 10);
    EXPECT_EQ(std::string(text).find('\r'), std::string::npos);
    free(text);

    text = ZAV_TextFileRead(dir.file("ten.txt").c_str(), "rb");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), crlf);
    free(text);

    WriteBytes(dir.file("empty.txt"), "");
    EXPECT_EQ(ZAV_TextFileRead(dir.file("empty.txt").c_str(), "rt"), nullptr);
    EXPECT_EQ(ZAV_TextFileRead(dir.file("missing.txt").c_str(), "rt"), nullptr);
    EXPECT_EQ(ZAV_TextFileRead(nullptr, "rt"), nullptr);
}

TEST(ReadWholeFile, BytesTextModeAndRefusals) {
    TempDir dir;
    WriteBytes(dir.file("two.txt"), "a\r\nb\r\n");
    WriteBytes(dir.file("empty.bin"), "");
    Sys_MakeDirectory(dir.file("folder").c_str());
    struct Case {
        const char* name;
        const char* mode;
        int64_t limit;
        Sys_ReadResult expected;
        std::string bytes;
    };
    const Case cases[] = {
        {"two.txt", "rb", 1 << 20, Sys_ReadResult::Ok, "a\r\nb\r\n"},
        {"two.txt", "rt", 1 << 20, Sys_ReadResult::Ok, "a\nb\n"},
        {"two.txt", "rb", 5, Sys_ReadResult::TooLarge, ""},
        {"empty.bin", "rb", 1 << 20, Sys_ReadResult::Ok, ""},
        {"missing.bin", "rb", 1 << 20, Sys_ReadResult::NotFound, ""},
        {"folder", "rb", 1 << 20, Sys_ReadResult::NotAFile, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.mode);
        std::vector<unsigned char> bytes = {1, 2, 3};
        EXPECT_EQ(Sys_ReadWholeFile(dir.file(c.name).c_str(), bytes, c.mode, c.limit), c.expected);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes);
    }
    EXPECT_STREQ(Sys_ReadResultText(Sys_ReadResult::TooLarge), "too large");
}

// ---- replacing writes -------------------------------------------------------------

// What the writer does to the disk, seen through fsync: every synced file's
// path, and a failure to hand out once.
std::vector<std::string> g_synced;
int g_fail_next_sync = 0;

std::string PathOfDescriptor(int fd) {
    char link[64], target[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

// Everything a save writes at once in this file.
const char kOld[] = "old contents";
const char kNew[] = "the new contents";

Sys_WriteResult WriteNew(const std::string& path) { return Sys_WriteFileReplacing(path.c_str(), kNew, sizeof kNew - 1); }

TEST(ReplacingWrite, ReplacesTheFileAndLeavesNoTemporary) {
    TempDir dir;
    WriteBytes(dir.file("a.bin"), kOld);
    const Sys_WriteResult result = WriteNew(dir.file("a.bin"));
    EXPECT_TRUE(result.ok());
    EXPECT_STREQ(result.reason(), "");
    EXPECT_EQ(ReadBytes(dir.file("a.bin")), kNew);
    EXPECT_FALSE(koravel_test::FileExists(dir.file("a.bin.tmp")));
}

// Each failure keeps the old file whole, leaves no temporary and says why in
// the system's words. Root ignores permission bits, so these are failures no
// user gets round.
TEST(ReplacingWrite, AFailureSaysWhyAndKeepsTheOldFile) {
    TempDir dir;
    WriteBytes(dir.file("a.bin"), kOld);
    WriteBytes(dir.file("plain"), "a file, not a folder");

    Sys_WriteResult result = WriteNew(dir.file("plain/a.bin"));
    EXPECT_EQ(result.error, ENOTDIR);
    EXPECT_STREQ(result.reason(), "Not a directory");

    ASSERT_EQ(mkdir(dir.file("a.bin.tmp").c_str(), 0755), 0);
    result = WriteNew(dir.file("a.bin"));
    EXPECT_EQ(result.error, EISDIR) << result.reason();
    EXPECT_EQ(ReadBytes(dir.file("a.bin")), kOld);
    ASSERT_EQ(rmdir(dir.file("a.bin.tmp").c_str()), 0);

    // A writer of its own that fails without a system error still fails.
    result = Sys_WriteReplacing(dir.file("a.bin").c_str(), [](const char*) {
        errno = 0;
        return false;
    });
    EXPECT_FALSE(result.ok());
    EXPECT_NE(std::string(result.reason()), "");
    EXPECT_EQ(ReadBytes(dir.file("a.bin")), kOld);
    EXPECT_FALSE(koravel_test::FileExists(dir.file("a.bin.tmp")));
}

// A disk that takes no more bytes, in binary and in text mode: the file size
// limit stands in for a full disk (root is bound by it too).
TEST(ReplacingWrite, ADiskThatTakesNoMoreBytesIsSaid) {
    TempDir dir;
    WriteBytes(dir.file("a.bin"), kOld);
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = signal(SIGXFSZ, SIG_IGN);
    rlimit tight = saved;
    tight.rlim_cur = 4;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    const Sys_WriteResult binary = WriteNew(dir.file("a.bin"));
    const Sys_WriteResult text = Sys_WriteReplacing(dir.file("a.bin").c_str(), [](const char* temporary) {
        FILE* f = Sys_OpenFile(temporary, "w");
        if (!f)
            return false;
        const bool written = fputs("many more bytes than four\n", f) >= 0;
        return fclose(f) == 0 && written;
    });
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    EXPECT_EQ(binary.error, EFBIG) << binary.reason();
    EXPECT_EQ(text.error, EFBIG) << text.reason();
    EXPECT_EQ(ReadBytes(dir.file("a.bin")), kOld);
    EXPECT_FALSE(koravel_test::FileExists(dir.file("a.bin.tmp")));
}

// An interrupted save leaves "<name>.tmp"; the next save of that file starts
// afresh, even when the leftover is a link that would write into another file.
TEST(ReplacingWrite, ALeftoverTemporaryIsRemovedByTheNextSave) {
    TempDir dir;
    WriteBytes(dir.file("a.bin"), kOld);
    WriteBytes(dir.file("a.bin.tmp"), "half a save that was cut off by a power failure, longer than the new one");
    ASSERT_TRUE(WriteNew(dir.file("a.bin")).ok());
    EXPECT_EQ(ReadBytes(dir.file("a.bin")), kNew);
    EXPECT_FALSE(koravel_test::FileExists(dir.file("a.bin.tmp")));

    WriteBytes(dir.file("elsewhere"), "not ours");
    ASSERT_EQ(symlink(dir.file("elsewhere").c_str(), dir.file("a.bin.tmp").c_str()), 0);
    ASSERT_TRUE(WriteNew(dir.file("a.bin")).ok());
    EXPECT_EQ(ReadBytes(dir.file("elsewhere")), "not ours");
    struct stat st;
    ASSERT_EQ(lstat(dir.file("a.bin").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "the save is a file of its own, not a link";
    EXPECT_EQ(ReadBytes(dir.file("a.bin")), kNew);
}

// The temporary reaches the disk before it replaces the file, and the folder
// after, so a power cut leaves the old file or the new one.
TEST(ReplacingWrite, TheTemporaryIsSyncedBeforeTheRenameAndTheFolderAfter) {
    TempDir dir;
    WriteBytes(dir.file("a.bin"), kOld);
    g_synced.clear();
    ASSERT_TRUE(WriteNew(dir.file("a.bin")).ok());
    char real[4096];  // what /proc names the folder
    ASSERT_NE(realpath(dir.path().c_str(), real), nullptr);
    EXPECT_EQ(g_synced, (std::vector<std::string>{std::string(real) + "/a.bin.tmp", real}));

    // A sync that fails is a failed save: the old file stays.
    g_fail_next_sync = EIO;
    const Sys_WriteResult result = Sys_WriteFileReplacing(dir.file("a.bin").c_str(), "x", 1);
    EXPECT_EQ(result.error, EIO);
    EXPECT_EQ(ReadBytes(dir.file("a.bin")), kNew);
    EXPECT_FALSE(koravel_test::FileExists(dir.file("a.bin.tmp")));
}

}  // namespace

// The C library's fsync, watched: this program's own definition comes before
// the library's, so the writer's calls arrive here.
extern "C" int fsync(int fd) {
    g_synced.push_back(PathOfDescriptor(fd));
    if (g_fail_next_sync != 0) {
        errno = g_fail_next_sync;
        g_fail_next_sync = 0;
        return -1;
    }
    using Fsync = int (*)(int);
    static const Fsync real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    return real ? real(fd) : 0;
}
