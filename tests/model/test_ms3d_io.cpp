// The section reader the MS3D and G3d readers share: a count, then records,
// every count checked against the bytes left before anything is allocated.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/zav_ms3d_io.h"

namespace {

struct Pair {
    uint16_t a, b;
};

// A block: a u16 count, then the given u16 values.
std::vector<unsigned char> Section(uint16_t count, const std::vector<uint16_t>& values) {
    ZAV_Ms3d_FieldWriter out;
    out.U16(count);
    for (uint16_t v : values)
        out.U16(v);
    return out.Data();
}

// What reading a block as a section of Pairs left behind; the records are
// released here, as a model's unload would.
struct Outcome {
    bool ok;
    std::string error;
    uint16_t stored;
    bool allocated;
    int recordsRead;
    std::vector<Pair> pairs;
};

// Reads Pairs; a record whose first value is 99 fails the reader.
Outcome ReadPairs(const std::vector<unsigned char>& bytes) {
    ZAV_Ms3d_FieldReader in(bytes);
    Pair* records = nullptr;
    uint16_t stored = 0;
    int recordsRead = 0;
    const bool ok = ZAV_Ms3d_ReadSection(in, "pairs", 4, records, stored, [&](int, Pair& p) {
        ++recordsRead;
        p.a = in.U16();
        p.b = in.U16();
        return p.a != 99 || in.Fail("a bad pair");
    });
    Outcome o{ok, in.Error(), stored, records != nullptr, recordsRead, {}};
    if (records)
        o.pairs.assign(records, records + stored);
    free(records);
    return o;
}

TEST(Ms3dSectionReader, ReadsEachRecordInOrder) {
    const Outcome o = ReadPairs(Section(2, {1, 2, 3, 4}));
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.stored, 2);
    ASSERT_EQ(o.pairs.size(), 2u);
    EXPECT_EQ(o.pairs[0].a, 1);
    EXPECT_EQ(o.pairs[0].b, 2);
    EXPECT_EQ(o.pairs[1].a, 3);
    EXPECT_EQ(o.pairs[1].b, 4);
}

TEST(Ms3dSectionReader, AnEmptySectionAllocatesNothing) {
    const Outcome o = ReadPairs(Section(0, {}));
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.stored, 0);
    EXPECT_FALSE(o.allocated);
    EXPECT_EQ(o.recordsRead, 0);
}

// A count the block cannot hold fails before anything is allocated or read,
// however large it is; the error names the section.
TEST(Ms3dSectionReader, ACountBeyondTheBytesLeftFailsBeforeAllocating) {
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"no count at all", {}},
        {"half a count", {2}},
        {"one record short", Section(2, {1, 2, 3})},
        {"the largest count", Section(0xFFFF, {1, 2})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = ReadPairs(c.bytes);
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.error, "the file ends inside the pairs");
        EXPECT_EQ(o.stored, 0);
        EXPECT_FALSE(o.allocated);
        EXPECT_EQ(o.recordsRead, 0);
    }
}

// A record that fails stops the reading; the array stays stored with its
// count, the unread records zeroed, for the caller to release.
TEST(Ms3dSectionReader, AFailingRecordStopsTheSectionWithItsReason) {
    const Outcome o = ReadPairs(Section(3, {1, 2, 99, 4, 5, 6}));
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.error, "a bad pair");
    EXPECT_EQ(o.recordsRead, 2);
    EXPECT_EQ(o.stored, 3);
    ASSERT_EQ(o.pairs.size(), 3u);
    EXPECT_EQ(o.pairs[2].a, 0);
    EXPECT_EQ(o.pairs[2].b, 0);
}

}  // namespace
