// Line splitting of the definition files, from memory and from disk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"
#include "core/zav_lines.h"

using koravel_test::TempDir;
using koravel_test::WriteBytes;

namespace {

// Gathers what the line reader hands out, so a test can compare it as one list. The handler
// captures this, so the Collected object has to stay alive and in place until the read returns.
// Each line is copied with its given length, and the check before that requires the terminating
// zero to sit exactly at that length.
struct Collected {
    std::vector<std::string> lines;
    ZAV_LineHandler handler() {
        return [this](char* line, int length) {
            EXPECT_EQ(static_cast<size_t>(length), std::string(line).size());
            lines.emplace_back(line, length);
        };
    }
};

// Passes the length separately from the string, so a test can stop short of the text or give a
// negative length. Success is expected in either case.
std::vector<std::string> FromMemory(const std::string& text, int length) {
    Collected c;
    EXPECT_TRUE(ZAV_ReadDefinitionLines(text.data(), length, c.handler()));
    return c.lines;
}

std::vector<std::string> FromMemory(const std::string& text) {
    return FromMemory(text, static_cast<int>(text.size()));
}

using Lines = std::vector<std::string>;

// Every separator starts a further line, even at the end of the text: n separators give n + 1
// lines, so "\n\nx" with two gives "", "" and "x".
TEST(DefinitionLines, MemoryBlockSplitsAtLineFeedsAndFF) {
    EXPECT_EQ(FromMemory("a\nbc"), (Lines{"a", "bc"}));
    EXPECT_EQ(FromMemory("a\n"), (Lines{"a", ""}));
    EXPECT_EQ(FromMemory("\n\nx"), (Lines{"", "", "x"}));
    // The literal is split because a hex escape takes every hex digit that follows: "\xffb" would
    // be read as one escape.
    EXPECT_EQ(FromMemory("a\xff" "b"), (Lines{"a", "b"}));
    // A carriage return stays part of the line; the tokenizer and the number
    // readers cope with it.
    EXPECT_EQ(FromMemory("a\r\nb\r\n"), (Lines{"a\r", "b\r", ""}));
    EXPECT_EQ(FromMemory(""), (Lines{""}));
}

TEST(DefinitionLines, MemoryBlockEndsAtItsLength) {
    // The bytes after the block never reach a line, line feed or not.
    EXPECT_EQ(FromMemory("abc\ndef\n", 5), (Lines{"abc", "d"}));
    // Zero and negative lengths act like empty text: one empty line and no failure.
    EXPECT_EQ(FromMemory("abc", 0), (Lines{""}));
    EXPECT_EQ(FromMemory("abc", -3), (Lines{""}));
}

// The limit itself is still accepted. One character more drops the line entirely instead of
// cutting it, and reading goes on with the next line.
TEST(DefinitionLines, OverLongLineIsSkippedWhole) {
    const std::string longest(ZAV_MAX_DEFINITION_LINE, 'x');
    EXPECT_EQ(FromMemory(longest + "\nok"), (Lines{longest, "ok"}));

    testing::internal::CaptureStderr();
    EXPECT_EQ(FromMemory(longest + "y\nok"), (Lines{"ok"}));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("skipped"), std::string::npos);
}

TEST(DefinitionLines, NullTextIsRefused) {
    Collected c;
    EXPECT_FALSE(ZAV_ReadDefinitionLines(nullptr, 10, c.handler()));
    EXPECT_TRUE(c.lines.empty());
}

TEST(DefinitionLines, FileReadsCrLfAsLf) {
    TempDir dir;
    WriteBytes(dir.file("a_phy.ini"), "one\r\ntwo\xffthree");
    Collected c;
    EXPECT_TRUE(ZAV_ReadDefinitionLines(dir.file("a_phy.ini").c_str(), c.handler()));
    EXPECT_EQ(c.lines, (Lines{"one", "two", "three"}));
}

TEST(DefinitionLines, MissingFileIsReportedOnce) {
    TempDir dir;
    Collected c;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ZAV_ReadDefinitionLines(dir.file("none_phy.ini").c_str(), c.handler()));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("none_phy.ini"), std::string::npos);
    // The first line feed is also the last character, so the warning is exactly one line.
    EXPECT_EQ(err.find('\n'), err.size() - 1);
    EXPECT_TRUE(c.lines.empty());
}

TEST(DefinitionLines, FolderIsAReadFailure) {
    TempDir dir;
    Collected c;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ZAV_ReadDefinitionLines(dir.path().c_str(), c.handler()));
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
}

}  // namespace
