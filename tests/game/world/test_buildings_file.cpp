// The "bdgs.ini" codec on byte buffers: the layout, what a damaged file keeps,
// and map 01's generated file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "test_support.h"
#include "world/buildings_file.h"

namespace {

// Builds an entry with an identity matrix, since k % 5 == 0 picks elements 0, 5, 10 and 15, and
// puts x in element 12. Its matrix is finite for a finite x, so a test that wants a bad matrix has
// to break it afterwards.
BuildingFileEntry Entry(int typ, float x) {
    BuildingFileEntry e;
    e.typ = typ;
    for (int k = 0; k < 16; ++k)
        e.matrix[k] = (k % 5 == 0) ? 1.0f : 0.0f;
    e.matrix[12] = x;
    return e;
}

// Overwrites the first four bytes and leaves the entries alone, so the count can disagree with the
// data behind it. The buffer comes in by value, which keeps the caller's bytes intact; it must
// hold at least four bytes.
std::vector<unsigned char> WithCount(std::vector<unsigned char> bytes, int32_t count) {
    memcpy(bytes.data(), &count, 4);
    return bytes;
}

BuildingFileContents Decode(const std::vector<unsigned char>& bytes) {
    return DecodeBuildingFile(bytes.data(), bytes.size());
}

TEST(BuildingFile, EncodesCountTypeAndMatrixLittleEndian) {
    const std::vector<unsigned char> bytes = EncodeBuildingFile({Entry(0x0102, 2.0f)});
    // 4 bytes of count, then 68 for the entry: a 4-byte type and 16 floats of 4 bytes.
    ASSERT_EQ(bytes.size(), 4u + 68u);
    const unsigned char head[8] = {1, 0, 0, 0, 0x02, 0x01, 0, 0};
    EXPECT_EQ(memcmp(bytes.data(), head, 8), 0);
    // Element 12, position x = 2.0f = 0x40000000.
    const unsigned char two[4] = {0, 0, 0, 0x40};
    // The matrix starts at byte 8, after count and type, so element 12 lies at byte 56.
    EXPECT_EQ(memcmp(bytes.data() + 8 + 12 * 4, two, 4), 0);
    EXPECT_EQ(EncodeBuildingFile({}), std::vector<unsigned char>({0, 0, 0, 0}));
}

TEST(BuildingFile, ReadsOnlyWholeEntriesThatTheCountAndTheTableAllow) {
    // Types 1, 2, 3 follow the file order, so the loop at the end can tell that the entries kept
    // are the leading ones.
    const std::vector<unsigned char> three = EncodeBuildingFile({Entry(1, 10), Entry(2, 20), Entry(3, 30)});
    // 208 bytes become 198: after the count, 194 bytes hold two whole entries and 58 bytes of a
    // third.
    std::vector<unsigned char> cut(three.begin(), three.end() - 10);
    std::vector<unsigned char> trailing = three;
    trailing.push_back(0);
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        bool hasCount;
        size_t kept;
        bool agrees;
    } cases[] = {
        {"whole", three, true, 3, true},
        {"empty file", {}, false, 0, false},
        {"count cut short", {3, 0}, false, 0, false},
        {"count only, zero", {0, 0, 0, 0}, true, 0, true},
        {"last entry cut", cut, true, 2, false},
        {"byte after the last entry", trailing, true, 3, false},
        {"count below the entries", WithCount(three, 2), true, 2, false},
        {"count above the entries", WithCount(three, 7), true, 3, false},
        {"negative count", WithCount(three, -1), true, 0, false},
        {"huge count", WithCount(three, 0x7fffffff), true, 3, false},
    };
    // The number kept is the smaller of the count, with a negative one taken as zero, and the
    // whole entries present. The length agrees only if it is exactly 4 + 68 x count: a count of 2
    // asks for 140 bytes, so 208 disagree although both entries are read.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BuildingFileContents contents = Decode(c.bytes);
        EXPECT_EQ(contents.hasCount, c.hasCount);
        EXPECT_EQ(contents.entries.size(), c.kept);
        EXPECT_EQ(contents.lengthAgrees, c.agrees);
        for (size_t i = 0; i < contents.entries.size(); ++i)
            EXPECT_EQ(contents.entries[i].typ, int(i) + 1);
    }
}

TEST(BuildingFile, StopsAtTheTablesCapacity) {
    // Five entries more than the table holds. The length is judged against the file's own count,
    // so it still agrees, and entriesPresent reports the full number while entries stops at the
    // capacity.
    std::vector<BuildingFileEntry> many(kBuildingFileMaxEntries + 5, Entry(4, 100));
    const BuildingFileContents contents = Decode(EncodeBuildingFile(many));
    EXPECT_TRUE(contents.lengthAgrees);
    EXPECT_EQ(contents.entriesPresent, many.size());
    EXPECT_EQ(contents.entries.size(), size_t(kBuildingFileMaxEntries));
}

TEST(BuildingFile, SkipsEntriesWithAModelOutOfRangeOrANonFiniteMatrix) {
    // Types 5 and 6 are in range, so only the matrix can get these two skipped.
    BuildingFileEntry nan = Entry(5, 0), infinite = Entry(6, 0);
    nan.matrix[3] = std::numeric_limits<float>::quiet_NaN();
    infinite.matrix[13] = std::numeric_limits<float>::infinity();
    const BuildingFileContents contents = Decode(EncodeBuildingFile(
        {Entry(0, 1), Entry(300, 2), Entry(-1, 3), nan, Entry(299, 4), infinite}));
    ASSERT_EQ(contents.entries.size(), 2u);
    EXPECT_EQ(contents.entries[0].typ, 0);
    EXPECT_EQ(contents.entries[1].typ, 299);
    ASSERT_EQ(contents.skipped.size(), 4u);
    const struct {
        int index, typ;
        BuildingFileSkip why;
    } skipped[] = {{1, 300, BuildingFileSkip::ModelOutOfRange},
                   {2, -1, BuildingFileSkip::ModelOutOfRange},
                   {3, 5, BuildingFileSkip::MatrixNotFinite},
                   {5, 6, BuildingFileSkip::MatrixNotFinite}};
    for (size_t i = 0; i < 4; ++i) {
        // The index is the position in the file, not among the entries kept: the NaN entry comes
        // fourth and is reported as 3.
        EXPECT_EQ(contents.skipped[i].index, skipped[i].index);
        EXPECT_EQ(contents.skipped[i].typ, skipped[i].typ);
        EXPECT_EQ(contents.skipped[i].why, skipped[i].why);
    }
}

// The data generator writes every map's file through the game's codec: the
// game reads every entry of it, and writes the same bytes back.
TEST(BuildingFile, GeneratedMapFilesDecodeWholeAndEncodeToTheSameBytes) {
    for (int map = 1; map <= 6; ++map) {
        const std::string path = std::string(KORAVEL_RUNTIME_DIR) + "/gfx/maps/map0" + std::to_string(map) + "/bdgs.ini";
        SCOPED_TRACE(path);
        const std::string file = koravel_test::ReadBytes(path);
        ASSERT_FALSE(file.empty()) << path;
        const std::vector<unsigned char> bytes(file.begin(), file.end());
        const BuildingFileContents contents = Decode(bytes);
        EXPECT_TRUE(contents.lengthAgrees);
        EXPECT_TRUE(contents.skipped.empty());
        EXPECT_GT(contents.entries.size(), 0u);
        // Encoding sees just the entries kept, so a skipped entry or stray bytes in the file would
        // make the two buffers differ.
        EXPECT_EQ(EncodeBuildingFile(contents.entries), bytes);
    }
}

}  // namespace
