// Where the tree billboard atlas can show a pixel, without a window: the boxes
// the lit billboards are shrunk to must hold every sample that could pass the
// alpha threshold, at every level they stand for, and nothing is lost between
// columns or levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "shell/geometry.h"
#include "shell/profiles.h"
#include "world/trees_internal.h"

namespace {

const int kFrom = 64;

AtlasAlphaLevel Level(int width, int height) {
    AtlasAlphaLevel level;
    level.width = width;
    level.height = height;
    level.alpha.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    return level;
}

unsigned char& At(AtlasAlphaLevel& level, int i, int j) {
    return level.alpha[static_cast<size_t>(j) * static_cast<size_t>(level.width) + static_cast<size_t>(i)];
}

// The next level as a box filter makes it.
AtlasAlphaLevel Halved(const AtlasAlphaLevel& from) {
    AtlasAlphaLevel next = Level(std::max(1, from.width / 2), std::max(1, from.height / 2));
    for (int j = 0; j < next.height; ++j)
        for (int i = 0; i < next.width; ++i) {
            int sum = 0, n = 0;
            for (int dj = 0; dj < 2; ++dj)
                for (int di = 0; di < 2; ++di) {
                    const int x = std::min(2 * i + di, from.width - 1), y = std::min(2 * j + dj, from.height - 1);
                    sum +=
                        from.alpha[static_cast<size_t>(y) * static_cast<size_t>(from.width) + static_cast<size_t>(x)];
                    ++n;
                }
            At(next, i, j) = static_cast<unsigned char>(sum / n);
        }
    return next;
}

std::vector<AtlasAlphaLevel> Chain(AtlasAlphaLevel top) {
    std::vector<AtlasAlphaLevel> levels = {top};
    while (levels.back().width > 1 || levels.back().height > 1)
        levels.push_back(Halved(levels.back()));
    return levels;
}

float Texel(const AtlasAlphaLevel& level, int i, int j) {
    i = std::clamp(i, 0, level.width - 1);
    j = std::clamp(j, 0, level.height - 1);
    return level.alpha[static_cast<size_t>(j) * static_cast<size_t>(level.width) + static_cast<size_t>(i)];
}

// A bilinear sample clamped to the picture, as the minification filter takes
// it.
float Bilinear(const AtlasAlphaLevel& level, float u, float v) {
    const float x = u * static_cast<float>(level.width) - 0.5f, y = v * static_cast<float>(level.height) - 0.5f;
    const int i = static_cast<int>(std::floor(x)), j = static_cast<int>(std::floor(y));
    const float a = x - static_cast<float>(i), b = y - static_cast<float>(j);
    return (1 - a) * (1 - b) * Texel(level, i, j) + a * (1 - b) * Texel(level, i + 1, j) +
           (1 - a) * b * Texel(level, i, j + 1) + a * b * Texel(level, i + 1, j + 1);
}

const TreeAtlasBox& Box(const std::vector<TreeAtlasBox>& boxes, int column, int level) {
    return boxes[static_cast<size_t>(column) * TREE_ATLAS_LEVELS_MAX + static_cast<size_t>(level)];
}

// Within the box's rectangle and within its trapezoid: the billboards are cut
// to either.
bool Inside(const TreeAtlasBox& box, float u, float v) {
    if (!(u >= box.u0 && u <= box.u1 && v >= box.v0 && v <= box.v1))
        return false;
    const float s = box.v1 > box.v0 ? (v - box.v0) / (box.v1 - box.v0) : 0;
    const float left = box.topLeft + (box.footLeft - box.topLeft) * s;
    const float right = box.topRight + (box.footRight - box.topRight) * s;
    return u >= left - 1e-6f && u <= right + 1e-6f;
}

TEST(TreeAtlasBoxesTest, NoSampleOutsideABoxCanPassAtAnyLevelItStandsFor) {
    std::mt19937 random(7);
    for (int atlas = 0; atlas < 20; ++atlas) {
        // A sparse picture of 64 x 16 with a few opaque blobs and soft edges.
        AtlasAlphaLevel top = Level(64, 16);
        for (int blob = 0; blob < 6; ++blob) {
            const int cx = static_cast<int>(random() % 64), cy = static_cast<int>(random() % 16);
            for (int j = cy - 2; j <= cy + 2; ++j)
                for (int i = cx - 2; i <= cx + 2; ++i)
                    if (i >= 0 && j >= 0 && i < 64 && j < 16)
                        At(top, i, j) = static_cast<unsigned char>(std::max<int>(At(top, i, j), random() % 256));
        }
        const std::vector<AtlasAlphaLevel> levels = Chain(top);
        const std::vector<TreeAtlasBox> boxes = TreeAtlasBoxes(levels, kFrom);
        for (size_t l = 0; l < levels.size(); ++l)
            for (int su = 0; su < 512; ++su)
                for (int sv = 0; sv < 128; ++sv) {
                    const float u = (static_cast<float>(su) + 0.5f) / 512, v = (static_cast<float>(sv) + 0.5f) / 128;
                    const int column = static_cast<int>(u * TREE_ATLAS_COLUMNS);
                    const bool mayPass = Bilinear(levels[l], u, v) >= kFrom ||
                                         Texel(levels[l], static_cast<int>(u * static_cast<float>(levels[l].width)),
                                               static_cast<int>(v * static_cast<float>(levels[l].height))) >= kFrom;
                    if (!mayPass)
                        continue;
                    for (size_t at = l; at < TREE_ATLAS_LEVELS_MAX; ++at)
                        ASSERT_TRUE(Inside(Box(boxes, column, static_cast<int>(at)), u, v))
                            << "atlas " << atlas << " level " << l << " box of level " << at << " at " << u << ", "
                            << v;
                }
    }
}

TEST(TreeAtlasBoxesTest, OneTexelReachesOneTexelAroundItWithinItsColumn) {
    AtlasAlphaLevel level = Level(16, 4);
    At(level, 5, 2) = 200;  // column 1 (texels 4..7)
    const std::vector<TreeAtlasBox> boxes = TreeAtlasBoxes({level}, kFrom);
    const TreeAtlasBox& box = Box(boxes, 1, 0);
    EXPECT_FLOAT_EQ(box.u0, 4.0f / 16);
    EXPECT_FLOAT_EQ(box.u1, 7.0f / 16);
    EXPECT_FLOAT_EQ(box.v0, 1.0f / 4);
    EXPECT_FLOAT_EQ(box.v1, 1.0f);
    // Every later entry repeats the one measured level.
    EXPECT_FLOAT_EQ(Box(boxes, 1, TREE_ATLAS_LEVELS_MAX - 1).u1, box.u1);
}

TEST(TreeAtlasBoxesTest, ColumnsThatShowNothingOrAnAtlasNotMeasured) {
    AtlasAlphaLevel level = Level(16, 4);
    At(level, 1, 1) = kFrom - 1;  // under the threshold
    At(level, 13, 0) = kFrom;     // column 3, at the threshold
    const std::vector<TreeAtlasBox> boxes = TreeAtlasBoxes({level}, kFrom);
    for (int column : {0, 1, 2}) {
        const TreeAtlasBox& box = Box(boxes, column, 0);
        EXPECT_EQ(box.u0, box.u1) << column;
        EXPECT_FLOAT_EQ(box.u0, (static_cast<float>(column) + 0.5f) / 4) << column;
        EXPECT_EQ(box.v0, 1.0f) << column;
        EXPECT_EQ(box.v1, 1.0f) << column;
    }
    EXPECT_LT(Box(boxes, 3, 0).u0, Box(boxes, 3, 0).u1);

    const std::vector<TreeAtlasBox> whole = TreeAtlasBoxes({}, kFrom);
    for (int column = 0; column < TREE_ATLAS_COLUMNS; ++column) {
        const TreeAtlasBox& box = Box(whole, column, 5);
        EXPECT_FLOAT_EQ(box.u0, static_cast<float>(column) / 4);
        EXPECT_FLOAT_EQ(box.u1, static_cast<float>(column + 1) / 4);
        EXPECT_EQ(box.v0, 0.0f);
        EXPECT_EQ(box.v1, 1.0f);
    }
}

TEST(TreeAtlasBoxesTest, ACoarseTexelWidensTheNeighbourColumnAndLaterLevelsHoldEarlierOnes) {
    AtlasAlphaLevel fine = Level(16, 4);
    At(fine, 9, 3) = 255;  // column 2's left edge
    AtlasAlphaLevel coarse = Level(8, 2);
    At(coarse, 4, 1) = 255;  // column 2's first texel: its reach crosses into column 1
    const std::vector<TreeAtlasBox> boxes = TreeAtlasBoxes({fine, coarse}, kFrom);
    EXPECT_EQ(Box(boxes, 1, 0).u0, Box(boxes, 1, 0).u1);  // nothing in column 1 at level 0
    EXPECT_FLOAT_EQ(Box(boxes, 1, 1).u0, 3.0f / 8);
    EXPECT_FLOAT_EQ(Box(boxes, 1, 1).u1, 4.0f / 8);
    const TreeAtlasBox& first = Box(boxes, 2, 0);
    const TreeAtlasBox& both = Box(boxes, 2, 1);
    EXPECT_LE(both.u0, first.u0);
    EXPECT_GE(both.u1, first.u1);
    EXPECT_LE(both.v0, first.v0);
    EXPECT_GE(both.v1, first.v1);
}

TEST(TreeAtlasBoxesTest, LevelsPastTheTableFoldIntoItsLastEntry) {
    std::vector<AtlasAlphaLevel> levels(TREE_ATLAS_LEVELS_MAX + 2, Level(4, 1));
    At(levels.back(), 0, 0) = 255;  // only the very last level shows, in column 0
    const std::vector<TreeAtlasBox> boxes = TreeAtlasBoxes(levels, kFrom);
    EXPECT_EQ(Box(boxes, 0, TREE_ATLAS_LEVELS_MAX - 2).u0, Box(boxes, 0, TREE_ATLAS_LEVELS_MAX - 2).u1);
    EXPECT_LT(Box(boxes, 0, TREE_ATLAS_LEVELS_MAX - 1).u0, Box(boxes, 0, TREE_ATLAS_LEVELS_MAX - 1).u1);
}

}  // namespace

namespace {

// A tree narrow at the top and wide at the foot gets sides that lean in with
// it, and no sample that can pass lies outside them; a tree as wide all the
// way down keeps its rectangle.
TEST(TreeAtlasBoxesTest, ASpireNarrowsTheTrapezoidsTopAndAStemKeepsItsRectangle) {
    AtlasAlphaLevel level = Level(256, 64);
    for (int j = 0; j < 64; ++j) {
        for (int d = 0; d <= j / 4; ++d) {
            At(level, 32 + d, j) = 255;  // column 0: a spire about texel 32
            At(level, 32 - d, j) = 255;
        }
        for (int i = 92; i < 100; ++i)
            At(level, i, j) = 255;  // column 1: a stem 8 texels wide
    }
    const std::vector<TreeAtlasBox> boxes = TreeAtlasBoxes(Chain(level), kFrom);
    const TreeAtlasBox& spire = Box(boxes, 0, 0);
    EXPECT_GT(spire.topLeft, spire.u0 + 10.0f / 256);
    EXPECT_LT(spire.topRight, spire.u1 - 10.0f / 256);
    EXPECT_NEAR(spire.footLeft, spire.u0, 2.0f / 256);
    EXPECT_NEAR(spire.footRight, spire.u1, 2.0f / 256);
    for (int j = 0; j < 64; ++j)
        for (int i = 0; i < 64; ++i)
            if (At(level, i, j) >= kFrom)
                EXPECT_TRUE(Inside(spire, (static_cast<float>(i) + 0.5f) / 256, (static_cast<float>(j) + 0.5f) / 64))
                    << i << ", " << j;
    const TreeAtlasBox& stem = Box(boxes, 1, 0);
    EXPECT_NEAR(stem.topLeft, stem.u0, 1e-3f);
    EXPECT_NEAR(stem.footLeft, stem.u0, 1e-3f);
    EXPECT_NEAR(stem.topRight, stem.u1, 1e-3f);
    EXPECT_NEAR(stem.footRight, stem.u1, 1e-3f);
}

}  // namespace
