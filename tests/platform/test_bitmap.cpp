// Bitmaps in memory and the scaled drawing of frames into them.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sys_bitmap.h"
#include "video_fixtures.h"

using koravel_test::kBlue;
using koravel_test::kRed;
using koravel_test::Rgb;

namespace {

// Creates 24-bit bitmaps and draws frames into them, then checks the stored bytes. HeaderOf and
// TwoBands supply a source picture whose upper and lower halves differ, so a flipped or shifted
// result shows. The DrawFrame fixture holds the drawer, the target and the bitmap; a test calls
// Select first, then Sys_DrawFrame writes into the memory behind pixels_, which RowIs or a byte
// comparison reads back. GuardedBytes replaces the plain source vector where reads past its end
// must be caught.
Sys_BitmapHeader HeaderOf(int width, int height) {
    Sys_BitmapHeader header;
    header.width = width;
    header.height = height;
    return header;
}

// A picture with an upper and a lower band, stored as the bitmaps store it:
// bottom row first, B, G, R, rows padded to 4 bytes (the padding left 0xEE).
std::vector<uint8_t> TwoBands(int width, int height, Rgb top, Rgb bottom) {
    const int64_t stride = Sys_BitmapStride(width, 24);
    // The filler differs from the zeros a new bitmap holds, so padding copied along with a row can
    // be seen in the target.
    std::vector<uint8_t> pixels(static_cast<size_t>(stride * height), 0xEE);
    for (int row = 0; row < height; ++row) {
        // With an odd height the lower band gets the extra row: for 21 rows, rows 0 to 10 are
        // bottom and 11 to 20 are top.
        const Rgb& c = row < height - height / 2 ? bottom : top;
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &pixels[static_cast<size_t>(row * stride + x * 3)];
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
        }
    }
    return pixels;
}

// Each channel may be off by 1 to allow for rounding while scaling. The check stops at the first
// pixel that differs and reports it.
testing::AssertionResult RowIs(const uint8_t* pixels, int width, int row, Rgb colour) {
    const uint8_t* p = pixels + row * Sys_BitmapStride(width, 24);
    for (int x = 0; x < width; ++x, p += 3)
        if (abs(p[0] - colour.b) > 1 || abs(p[1] - colour.g) > 1 || abs(p[2] - colour.r) > 1)
            return testing::AssertionFailure() << "row " << row << " pixel " << x << " is B,G,R " << int(p[0]) << ","
                                               << int(p[1]) << "," << int(p[2]);
    return testing::AssertionSuccess();
}

TEST(Bitmap, RowsArePaddedToFourBytes) {
    // One pixel takes 3 bytes and is padded to 4, four pixels fill 12 exactly, and 37 pixels take
    // 111 and are padded to 112.
    EXPECT_EQ(Sys_BitmapStride(1, 24), 4);
    EXPECT_EQ(Sys_BitmapStride(4, 24), 12);
    EXPECT_EQ(Sys_BitmapStride(37, 24), 112);
}

TEST(Bitmap, StartsBlackOverEveryStoredByte) {
    uint8_t* pixels = nullptr;
    Sys_Bitmap* bitmap = Sys_CreateBitmap(HeaderOf(37, 21), &pixels);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(pixels, nullptr);
    // The range is stride times height, so the padding byte of each of the 21 rows is compared
    // too.
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 112 * 21), std::vector<uint8_t>(112 * 21, 0));
    Sys_DeleteBitmap(bitmap);
}

struct RefusedHeader {
    const char* name;
    Sys_BitmapHeader header;
};
// GoogleTest finds this overload by argument type and prints the name instead of the raw bytes of
// the struct.
void PrintTo(const RefusedHeader& c, std::ostream* os) { *os << c.name; }

// Starts from a plain 16 x 16 header and lets the callback spoil it, so the refusal can only come
// from what the callback changed.
RefusedHeader Refused(const char* name, void (*change)(Sys_BitmapHeader&)) {
    Sys_BitmapHeader header = HeaderOf(16, 16);
    change(header);
    return {name, header};
}

class BitmapRefuses : public testing::TestWithParam<RefusedHeader> {};

TEST_P(BitmapRefuses, Header) {
    // A non-null start value makes the second check meaningful: the pointer is null afterwards
    // only if the refused call cleared it.
    uint8_t* pixels = reinterpret_cast<uint8_t*>(1);
    EXPECT_EQ(Sys_CreateBitmap(GetParam().header, &pixels), nullptr);
    EXPECT_EQ(pixels, nullptr);
}

// The last argument turns each name into part of the test's name, so names must be unique and free
// of spaces.
INSTANTIATE_TEST_SUITE_P(
    Bitmap, BitmapRefuses,
    testing::Values(Refused("NoWidth", [](Sys_BitmapHeader& h) { h.width = 0; }),
                    Refused("NoHeight", [](Sys_BitmapHeader& h) { h.height = 0; }),
                    Refused("TopRowFirst", [](Sys_BitmapHeader& h) { h.height = -16; }),
                    Refused("ThirtyTwoBits", [](Sys_BitmapHeader& h) { h.bitCount = 32; }),
                    Refused("Compressed", [](Sys_BitmapHeader& h) { h.compression = 1; }),
                    Refused("Huge", [](Sys_BitmapHeader& h) { h.width = h.height = 100000; })),
    [](const testing::TestParamInfo<RefusedHeader>& info) { return std::string(info.param.name); });

// A drawer and a target with a bitmap of the given size selected.
class DrawFrame : public testing::Test {
protected:
    void Select(int width, int height) {
        bitmap_ = Sys_CreateBitmap(HeaderOf(width, height), &pixels_);
        ASSERT_NE(bitmap_, nullptr);
        Sys_SelectBitmap(target_, bitmap_);
    }
    // GoogleTest runs this after a failed ASSERT as well, so a test needs no cleanup of its own.
    void TearDown() override {
        Sys_DeleteBitmap(bitmap_);
        Sys_DeleteDrawTarget(target_);
        Sys_CloseFrameDrawer(drawer_);
    }
    // GoogleTest builds a new fixture object for each test, so these initializers give each one
    // its own drawer and target.
    Sys_FrameDrawer* drawer_ = Sys_OpenFrameDrawer();
    Sys_DrawTarget* target_ = Sys_CreateDrawTarget();
    Sys_Bitmap* bitmap_ = nullptr;
    uint8_t* pixels_ = nullptr;
};

TEST_F(DrawFrame, SameSizeCopiesThePixelsAndLeavesThePaddingAlone) {
    Select(37, 21);
    const Sys_BitmapHeader source = HeaderOf(37, 21);
    const std::vector<uint8_t> bands = TwoBands(37, 21, kRed, kBlue);
    // The first pair of sizes is the area drawn in the target, the last pair the area taken from
    // the source.
    ASSERT_TRUE(Sys_DrawFrame(drawer_, target_, 37, 21, &source, bands.data(), 37, 21));
    for (int row = 0; row < 21; ++row) {
        // 37 pixels make 111 picture bytes; byte 111 is padding, 0xEE in the source and still 0 in
        // the target.
        for (int i = 0; i < 111; ++i)
            ASSERT_EQ(pixels_[row * 112 + i], bands[row * 112 + i]) << "row " << row << " byte " << i;
        EXPECT_EQ(pixels_[row * 112 + 111], 0) << "padding of row " << row;
    }
}

// Up and down, to sizes whose rows are not a multiple of 4 bytes or 8 pixels:
// the bands stay the right way up and every pixel of a row is drawn.
struct ScaleCase {
    const char* name;
    int width, height;
};
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

// DrawFrame is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class DrawFrameScaled : public DrawFrame, public testing::WithParamInterface<ScaleCase> {};

TEST_P(DrawFrameScaled, KeepsTheBandsUpright) {
    const ScaleCase& c = GetParam();
    Select(c.width, c.height);
    const Sys_BitmapHeader source = HeaderOf(37, 21);
    const std::vector<uint8_t> bands = TwoBands(37, 21, kRed, kBlue);
    ASSERT_TRUE(Sys_DrawFrame(drawer_, target_, c.width, c.height, &source, bands.data(), 37, 21));
    EXPECT_TRUE(RowIs(pixels_, c.width, 0, kBlue));
    // The rows checked stay away from the middle, where scaling may blend the bands. For a height
    // of 45 they are 0, 11, 33 and 44, while the bands meet near row 23.
    EXPECT_TRUE(RowIs(pixels_, c.width, c.height / 4, kBlue));
    EXPECT_TRUE(RowIs(pixels_, c.width, c.height - 1 - c.height / 4, kRed));
    EXPECT_TRUE(RowIs(pixels_, c.width, c.height - 1, kRed));
}

INSTANTIATE_TEST_SUITE_P(Bitmap, DrawFrameScaled,
                         testing::Values(ScaleCase{"Up", 70, 45}, ScaleCase{"Down", 9, 10},
                                         ScaleCase{"WiderOnly", 64, 21}),
                         [](const testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

// Bytes placed so that the last one ends a page and the next page cannot be
// read: any read past the end stops the program.
class GuardedBytes {
public:
    explicit GuardedBytes(const std::vector<uint8_t>& bytes) {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        // Rounds up to whole pages, and one more page is added as the guard. With 4096-byte pages,
        // 48 bytes need one page, so 8192 are mapped and the data starts at offset 4048.
        const size_t pages = (bytes.size() + page - 1) / page;
        length_ = (pages + 1) * page;
        void* block = mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // On failure data_ stays null, which the test must check before using the bytes.
        if (block == MAP_FAILED)
            return;
        block_ = static_cast<uint8_t*>(block);
        mprotect(block_ + pages * page, page, PROT_NONE);
        data_ = block_ + pages * page - bytes.size();
        memcpy(data_, bytes.data(), bytes.size());
    }
    // Unmapping starts from block_, not data_, because munmap needs a page-aligned address;
    // length_ includes the guard page.
    ~GuardedBytes() {
        if (block_)
            munmap(block_, length_);
    }
    const uint8_t* data() const { return data_; }

private:
    uint8_t* block_ = nullptr;
    uint8_t* data_ = nullptr;
    size_t length_ = 0;
};

// The frames handed in are exact rows, with nothing after the last one.
TEST_F(DrawFrame, ScalingReadsNothingPastTheSourcePixels) {
    Select(16, 9);
    const Sys_BitmapHeader source = HeaderOf(5, 3);
    // Each row is 15 bytes padded to 16, 48 in all. The last pixel starts at byte 44, so a 4-byte
    // read there still fits but an 8-byte read hits the guard.
    GuardedBytes pixels(TwoBands(5, 3, kRed, kBlue));
    ASSERT_NE(pixels.data(), nullptr);
    ASSERT_TRUE(Sys_DrawFrame(drawer_, target_, 16, 9, &source, pixels.data(), 5, 3));
    EXPECT_TRUE(RowIs(pixels_, 16, 0, kBlue));
    EXPECT_TRUE(RowIs(pixels_, 16, 8, kRed));
}

TEST_F(DrawFrame, AreasOutsideTheirBitmapsDrawNothing) {
    Select(8, 8);
    const Sys_BitmapHeader source = HeaderOf(8, 8);
    const std::vector<uint8_t> bands = TwoBands(8, 8, kRed, kBlue);
    Sys_BitmapHeader fourBytes = source;
    fourBytes.bitCount = 32;
    // In turn: a source area too wide, one with no height, a target area too high, a negative
    // width, a 32-bit header and no header.
    EXPECT_FALSE(Sys_DrawFrame(drawer_, target_, 8, 8, &source, bands.data(), 9, 8));
    EXPECT_FALSE(Sys_DrawFrame(drawer_, target_, 8, 8, &source, bands.data(), 8, 0));
    EXPECT_FALSE(Sys_DrawFrame(drawer_, target_, 8, 9, &source, bands.data(), 8, 8));
    EXPECT_FALSE(Sys_DrawFrame(drawer_, target_, -1, 8, &source, bands.data(), 8, 8));
    EXPECT_FALSE(Sys_DrawFrame(drawer_, target_, 8, 8, &fourBytes, bands.data(), 8, 8));
    EXPECT_FALSE(Sys_DrawFrame(drawer_, target_, 8, 8, nullptr, bands.data(), 8, 8));
    // Eight pixels fill 24 bytes without padding, so this one comparison covers the whole bitmap
    // after all six refusals.
    EXPECT_EQ(std::vector<uint8_t>(pixels_, pixels_ + 24 * 8), std::vector<uint8_t>(24 * 8, 0));

    // With no bitmap selected, even the arguments that fit are refused.
    Sys_SelectBitmap(target_, nullptr);
    EXPECT_FALSE(Sys_DrawFrame(drawer_, target_, 8, 8, &source, bands.data(), 8, 8));
}

}  // namespace
