// Text mode, back-slashes and letter case: files behave as the game's data expects.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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

}  // namespace
