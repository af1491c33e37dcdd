// The tokenizer splits every definition file of the game; these cases pin its
// rules byte for byte.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/zav_string.h"

namespace {

// The tokenizer takes a writable char buffer, so it works on a copy. It hands over an allocated
// array of separately allocated strings: each token is freed first, then the array that holds the
// pointers.
std::vector<std::string> Tokens(const std::string& text) {
    std::string copy = text;
    char** tokens = nullptr;
    const int count = ZAV_ExtractArgLine(copy.data(), tokens);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(tokens[i]);
        free(tokens[i]);
    }
    free(tokens);
    return out;
}

struct TokenCase {
    // This becomes part of the test's name, so it must be unique and limited to letters, digits
    // and underscores, as GoogleTest requires.
    const char* name;
    std::string text;
    std::vector<std::string> expected;
};

// Keeps test names short in listings.
void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.name; }

class MainFormTest : public testing::TestWithParam<TokenCase> {};

TEST_P(MainFormTest, SplitsAsTheRulesSay) {
    EXPECT_EQ(Tokens(GetParam().text), GetParam().expected);
}

// A CR LF pair closes a token even when there is nothing in it: in "a \r\n" the blank ends "a" and
// the pair then adds an empty token. Commas, blanks and lone line feeds leave no empty tokens.
// Inside quotes the pair ends the token but not the quoting, so after "one" the text "two three"
// keeps its blank.
INSTANTIATE_TEST_SUITE_P(
    Rules, MainFormTest,
    testing::Values(
        TokenCase{"CrLfLines", "#mass 10\r\n#collision BOX\r\n", {"#mass", "10", "#collision", "BOX"}},
        // A bare line feed no longer costs the last token its final character.
        TokenCase{"BareLineFeedKeepsLastCharacter", "#mass 10\n", {"#mass", "10"}},
        TokenCase{"CommasAndBlanks", "a, b,,c", {"a", "b", "c"}},
        TokenCase{"LeadingAndTrailingBlanks", " lead trail ", {"lead", "trail"}},
        TokenCase{"QuotedTokenKeepsBlanks", "\"x y\",z", {"x y", "z"}},
        TokenCase{"EmptyQuotesGiveNothing", "\"\"", {}},
        TokenCase{"QuoteInsideAWordSplitsIt", "ab\"cd ef\"gh", {"ab", "cd ef", "gh"}},
        TokenCase{"UnclosedQuoteRunsToTheEnd", "\"open quote", {"open quote"}},
        TokenCase{"CrLfInsideQuotesEndsTheToken", "\"one\r\ntwo three\" four", {"one", "two three", "four"}},
        TokenCase{"BlankBeforeCrLfGivesEmptyToken", "a \r\n", {"a", ""}},
        TokenCase{"TwoCrLfPairsGiveTwoEmptyTokens", "\r\n\r\n", {"", ""}},
        TokenCase{"TabIsATokenByte", "a\tb", {"a\tb"}},
        TokenCase{"CrWithoutLineFeedIsKept", "x\r", {"x\r"}},
        TokenCase{"LoneLineFeedsGiveNothing", "\n\n", {}},
        TokenCase{"EmptyText", "", {}}),
    [](const testing::TestParamInfo<TokenCase>& info) { return std::string(info.param.name); });

TEST(Tokenizer, NullTextLeavesTheListUntouched) {
    // A marker address that is compared and never followed; it shows that the pointer was not
    // written to.
    char** tokens = reinterpret_cast<char**>(0x1);
    EXPECT_EQ(ZAV_ExtractArgLine(nullptr, tokens), 0);
    EXPECT_EQ(tokens, reinterpret_cast<char**>(0x1));
}

// The text holds separators only. The count is 0 but the array exists, so a caller must free it
// whatever the count says.
TEST(Tokenizer, EmptyTextStillHandsOverAnArray) {
    char text[] = " , ";
    char** tokens = nullptr;
    EXPECT_EQ(ZAV_ExtractArgLine(text, tokens), 0);
    EXPECT_NE(tokens, nullptr);
    free(tokens);
}

TEST(Tokenizer, OffsetFormRecordsWhereEachTokenStarts) {
    char text[] = "  #mass 10\r\n\"a b\",c\n";
    ZAV_Arg arg;
    ASSERT_EQ(ZAV_ExtractArgLine(text, arg), 4);
    const std::vector<std::string> expected = {"#mass", "10", "a b", "c"};
    // Offsets count bytes in the original text. The quote stands at 12, so the quoted token starts
    // at 13, after it; the comma at 17 puts "c" at 18.
    const std::vector<int> offsets = {2, 8, 13, 18};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(arg.arg_data[i], expected[i]);
        EXPECT_EQ(arg.arg_pos[i], offsets[i]);
    }
    ZAV_FreeArgLine(arg);
    // Both pointers are cleared, so the freed ZAV_Arg holds no stale addresses.
    EXPECT_EQ(arg.arg_data, nullptr);
    EXPECT_EQ(arg.arg_pos, nullptr);
}

TEST(Tokenizer, GlobalFormKeepsLineEnds) {
    char text[] = "a\nb \"c d\"\r";
    // This form keeps its tokens in shared storage until ZAV_FreeArgLine, and it returns one less
    // than their number: three tokens give 2, and empty text gives -1. ZAV_GetArgNum counts from 1
    // and answers "" for a number outside the list. Line feeds and carriage returns are ordinary
    // bytes here, unlike in the form above.
    EXPECT_EQ(ZAV_ExtractArgLine(text), 2);
    EXPECT_STREQ(ZAV_GetArgNum(1), "a\nb");
    EXPECT_STREQ(ZAV_GetArgNum(2), "c d");
    EXPECT_STREQ(ZAV_GetArgNum(3), "\r");
    EXPECT_STREQ(ZAV_GetArgNum(0), "");
    EXPECT_STREQ(ZAV_GetArgNum(4), "");
    ZAV_FreeArgLine();
    EXPECT_STREQ(ZAV_GetArgNum(1), "");

    char empty[] = "";
    EXPECT_EQ(ZAV_ExtractArgLine(empty), -1);
    ZAV_FreeArgLine();
    EXPECT_EQ(ZAV_ExtractArgLine(nullptr), -1);
}

struct PathCase {
    std::string path;
    std::string folder;
    bool hasFolder;
    std::string name;
    // What ZAV_GetNameFromPath returns, kept apart from the name because an empty name occurs with
    // both results.
    bool nameResult;
};

TEST(PathSplitting, FolderAndBareName) {
    // A slash, a back slash or a colon ends the folder part, which keeps that separator. A slash
    // as the very first character does not count as a folder. The extension starts at the last dot
    // after the folder, so "archive.tar.gz" gives "archive.tar" and the dot in "a.b/x" is left
    // alone.
    const std::vector<PathCase> cases = {
        {"models/boat/hull.ms3d", "models/boat/", true, "hull", true},
        {"hull.ms3d", "", false, "hull", true},
        {"/hull.ms3d", "", false, "hull", true},
        {"a.b/x", "a.b/", true, "x", true},
        {"archive.tar.gz", "", false, "archive.tar", true},
        {"a", "", false, "", false},
        {"", "", false, "", true},
        {"models\\tree\\", "models\\tree\\", true, "", true},
        {"c:data.txt", "c:", true, "data", true},
    };
    for (const PathCase& c : cases) {
        std::string path = c.path;
        // Neither result is longer than the path, so its length plus the terminator is enough. The
        // second call overwrites the folder left by the first.
        std::vector<char> out(path.size() + 1);
        EXPECT_EQ(ZAV_GetPathName(path.data(), out.data()), c.hasFolder) << c.path;
        EXPECT_EQ(std::string(out.data()), c.folder) << c.path;
        EXPECT_EQ(ZAV_GetNameFromPath(path.data(), out.data()), c.nameResult) << c.path;
        EXPECT_EQ(std::string(out.data()), c.name) << c.path;
    }
    char out[4];
    EXPECT_FALSE(ZAV_GetPathName(nullptr, out));
    EXPECT_FALSE(ZAV_GetNameFromPath(nullptr, out));
}

// Unlike the two functions above, this one splits at forward slashes alone. A slash in first
// position does not split either, so "/root" comes back whole.
TEST(PathSplitting, ExtractNameIgnoresBackSlashes) {
    char a[] = "models/boat/hull.ms3d";
    EXPECT_STREQ(ZAV_ExtractName(a), "hull.ms3d");
    char b[] = "models\\boat\\hull.ms3d";
    EXPECT_STREQ(ZAV_ExtractName(b), "models\\boat\\hull.ms3d");
    char c[] = "/root";
    EXPECT_STREQ(ZAV_ExtractName(c), "/root");
}

TEST(StringHelpers, FlipAndSort) {
    char odd[] = "abcde";
    ZAV_StrFlip(odd);
    EXPECT_STREQ(odd, "edcba");
    char one[] = "x";
    ZAV_StrFlip(one);
    EXPECT_STREQ(one, "x");

    char w0[] = "pear", w1[] = "Apple", w2[] = "apple", w3[] = "fig";
    char* list[] = {w0, w1, w2, w3};
    // The arguments are the first index and the end, one past the last. "pear" sorts after the
    // others, so its staying at index 0 shows the range was respected.
    ZAV_StrSort(list, 1, 4);  // only the last three
    EXPECT_STREQ(list[0], "pear");
    EXPECT_STREQ(list[1], "Apple");
    EXPECT_STREQ(list[2], "apple");
    EXPECT_STREQ(list[3], "fig");
    ZAV_StrSort(list, 4);
    EXPECT_STREQ(list[0], "Apple");
    EXPECT_STREQ(list[3], "pear");
}

// Numbers too large for an int stop at INT_MAX or INT_MIN, where atoi has no defined result.
// Reading ends at the first byte that does not fit: "-.5e1," is -0.5 times 10, and "1e" drops the
// exponent that has no digits. Unlike atof, "nan" is not accepted and "0x10" is the 0 before the
// x, not 16.
TEST(StringHelpers, LeadingNumbersReadLikeAtoiAndAtofButStayDefined) {
    EXPECT_EQ(ZAV_LeadingInteger(" -42x"), -42);
    EXPECT_EQ(ZAV_LeadingInteger("word"), 0);
    EXPECT_EQ(ZAV_LeadingInteger("99999999999"), INT_MAX);
    EXPECT_EQ(ZAV_LeadingInteger("-99999999999"), INT_MIN);
    EXPECT_EQ(ZAV_LeadingDecimal("\t2.5\r"), 2.5f);
    EXPECT_EQ(ZAV_LeadingDecimal("-.5e1,"), -5.0f);
    EXPECT_EQ(ZAV_LeadingDecimal("1e"), 1.0f);
    EXPECT_EQ(ZAV_LeadingDecimal("nan"), 0.0f);
    EXPECT_EQ(ZAV_LeadingDecimal("0x10"), 0.0f);
    EXPECT_EQ(ZAV_LeadingDecimal("."), 0.0f);
}

// The last argument is the number of decimals: 2.5 with three is 2.500 and is cut to "2.5", and
// 4.00 loses its point as well. Without it the value is rounded to a whole number, so 3.75 gives
// "4".
TEST(StringHelpers, NumberToStringTrimsTrailingZeros) {
    char out[64];
    ZAV_NumberToString(out, 2.5f, 3);
    EXPECT_STREQ(out, "2.5");
    ZAV_NumberToString(out, 4.0f, 2);
    EXPECT_STREQ(out, "4");
    ZAV_NumberToString(out, 3.75f);
    EXPECT_STREQ(out, "4");
}

}  // namespace
