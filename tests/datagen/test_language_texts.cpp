// The hand-written language files under assets/data, read the way the game
// reads them: each section is a run of lines taken by a line reader of a fixed
// size (a longer line spills into the next row) and ends with the first line
// that contains a '-', which is stored too. A text that is too long or holds a
// hyphen would shift every later row, so each file must come out with exactly
// the rows the game addresses, one whole line each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

struct Section {
    std::vector<std::string> rows;  // the texts, without the terminating line
    bool terminated = false;        // a line with '-' was found before the end
};

// One row as a line reader of `size` bytes takes it: at most size - 1
// characters, the line feed kept when it fits.
std::string ReadRow(const std::string& bytes, size_t& at, size_t size) {
    const size_t start = at;
    while (at < bytes.size() && at - start < size - 1) {
        if (bytes[at++] == '\n')
            break;
    }
    return bytes.substr(start, at - start);
}

std::vector<Section> ReadSections(const std::string& bytes, const std::vector<size_t>& sizes) {
    std::vector<Section> sections;
    size_t at = 0;
    for (size_t size : sizes) {
        Section section;
        while (at < bytes.size()) {
            const std::string row = ReadRow(bytes, at, size);
            if (row.find('-') != std::string::npos) {
                section.terminated = true;
                break;
            }
            section.rows.push_back(row);
        }
        sections.push_back(section);
    }
    return sections;
}

std::string AssetText(const std::string& name) { return koravel_test::ReadBytes(std::string(KORAVEL_ASSETS) + "/data/" + name); }

TEST(LanguageTextReader, SplitsLongLinesAndEndsSectionsAtHyphens) {
    const std::string longLine(45, 'a');
    const std::vector<Section> sections = ReadSections(longLine + "\nwell known\n-\nstart\nwell-known\nafter\n", {40, 400});
    ASSERT_EQ(sections.size(), 2u);
    ASSERT_EQ(sections[0].rows.size(), 3u);
    EXPECT_EQ(sections[0].rows[0], std::string(39, 'a'));
    EXPECT_EQ(sections[0].rows[1], "aaaaaa\n");
    EXPECT_TRUE(sections[0].terminated);
    ASSERT_EQ(sections[1].rows.size(), 1u);
    EXPECT_TRUE(sections[1].terminated);
    EXPECT_FALSE(ReadSections("no end\n", {400})[0].terminated);
}

struct LanguageFile {
    const char* name;
    std::vector<size_t> lineSizes;  // the line reader's size of each section
    std::vector<size_t> rows;       // the rows the game addresses in each section
};

// menu.gam: value words, menu texts, statistics and helicopter data; keys.gam:
// the names of the 31 player actions; texts.gam: the in-game messages and the
// pilot's hint line;
// tutorial.gam: the free-flight tutorial.
const LanguageFile kFiles[] = {
    {"menu.gam", {40, 400, 100, 100}, {7, 78, 5, 6}},
    {"keys.gam", {100}, {31}},
    {"texts.gam", {400}, {58}},
    {"tutorial.gam", {400}, {22}},
};

TEST(LanguageFiles, HoldOneWholeLineForEveryRowTheGameReads) {
    for (const LanguageFile& file : kFiles) {
        SCOPED_TRACE(file.name);
        const std::string bytes = AssetText(file.name);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes.find('\r'), std::string::npos) << "line ends must be LF";
        const std::vector<Section> sections = ReadSections(bytes, file.lineSizes);
        for (size_t s = 0; s < sections.size(); ++s) {
            SCOPED_TRACE("section " + std::to_string(s));
            EXPECT_TRUE(sections[s].terminated);
            EXPECT_EQ(sections[s].rows.size(), file.rows[s]);
            for (const std::string& row : sections[s].rows) {
                EXPECT_EQ(row.back(), '\n') << "longer than its column: " << row;
                EXPECT_NE(row.find_first_not_of(" \n"), std::string::npos) << "an empty row";
            }
        }
    }
}

TEST(LanguageFiles, EndWithTheirLastSection) {
    for (const LanguageFile& file : kFiles) {
        SCOPED_TRACE(file.name);
        const std::string bytes = AssetText(file.name);
        ASSERT_GE(bytes.size(), 2u);
        EXPECT_EQ(bytes.substr(bytes.rfind('\n', bytes.size() - 2) + 1), "-\n");
    }
}

TEST(LanguageFiles, UseOnlyCharactersTheFontsDraw) {
    for (const LanguageFile& file : kFiles) {
        SCOPED_TRACE(file.name);
        for (const char c : AssetText(file.name)) {
            const auto byte = static_cast<unsigned char>(c);
            EXPECT_TRUE(byte == '\n' || byte >= 0x20) << int(byte);
        }
    }
}

}  // namespace
