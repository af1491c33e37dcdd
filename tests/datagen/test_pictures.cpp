// The generated pictures: every interface, sky and effect texture the boot
// loader reads exists and loads with the engine's own readers, the generator
// writes the same bytes every run, normal maps are centred on "straight up"
// and the particle atlas keeps its cells apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "image/zav_image.h"
#include "pictures_draw.h"
#include "test_support.h"

namespace {

using koravel_test::TempDir;

struct SurfaceDeleter {
    void operator()(ZAV_surface* surface) const { ZAV_FreeSurface(surface); }
};
using Surface = std::unique_ptr<ZAV_surface, SurfaceDeleter>;

bool IsDds(const std::string& path) { return path.size() > 4 && path.compare(path.size() - 4, 4, ".dds") == 0; }

Surface Load(const std::string& path) {
    return Surface(IsDds(path) ? ZAV_LoadDDS(path.c_str()) : ZAV_LoadImage(path.c_str()));
}

// The interface, sky and effect pictures of the boot lists, as the loader names them.
const char* const kBootPictures[] = {
    "gfx/logo/loading.png", "gfx/sky/sky4.dds", "gfx/menu/cursor.png", "gfx/logo/circle.png",
    "gfx/logo/loadingtab.png", "gfx/meters/autohover.png", "gfx/menu/button.png", "gfx/menu/button2.png",
    "gfx/menu/logo.png", "gfx/menu/button3.png", "gfx/logo/w1.dds", "gfx/ssao_noise.png", "gfx/gui/l.png",
    "gfx/gui/r.png", "gfx/gui/u.png", "gfx/gui/d.png", "gfx/gui/c.png", "gfx/gui/ld.png", "gfx/gui/lu.png",
    "gfx/gui/rd.png", "gfx/gui/ru.png", "gfx/flight.png", "gfx/door.png", "gfx/landing.png", "gfx/put.png",
    "gfx/sky/sky1.dds", "gfx/sky/sky2.dds", "gfx/sky/sky3.dds", "gfx/meters/compasson.png",
    "gfx/meters/compassback.png", "gfx/leafs.png", "gfx/weather.png", "gfx/weathermap.png", "gfx/orbs_NRM.png",
    "gfx/water/dudv.png", "gfx/water/normal01.png", "gfx/water/water.png", "gfx/water/foam.png",
    "gfx/water/foam_NRM.png", "gfx/water/normal02.png", "gfx/maps/mapicons.png", "gfx/sun.png",
    "gfx/meters/alt.png", "gfx/meters/arrow.png", "gfx/meters/spd.png", "gfx/meters/comarr.png",
    "gfx/meters/waittime.png", "gfx/env.dds", "gfx/orbs.png", "gfx/logo/ostrelle.png", "gfx/gradient.png",
    "gfx/frame.png", "gfx/clouds.png", "gfx/rain.png", "gfx/black.png", "gfx/flares/flares.png",
    "gfx/black_bg.png", "gfx/meters/trn.png", "gfx/meters/trn2.png", "gfx/meters/ang.png", "gfx/meters/ang2.png",
    "gfx/env2.dds", "gfx/bird.png", "gfx/zeronmap.png", "gfx/meters/time2.png", "gfx/sunf.png", "gfx/moon.png",
    "gfx/water/water2.png", "gfx/snow.png", "gfx/meters/background.png", "gfx/meters/heading.png",
    "gfx/meters/headingarr.png", "gfx/meters/clock.png", "gfx/env3.dds", "gfx/searchlight.png",
    "gfx/searchlight_NRM.png", "gfx/searchlightnoise_NRM.png", "gfx/menu/profilebackground.png", "gfx/env4.dds",
    "gfx/meters/keysback.png", "gfx/watereye_NRM.png", "gfx/meters/precission.png", "gfx/sky/shadows.png",
    "gfx/meters/map.png", "gfx/meters/engine.png", "gfx/menu/undiscov.png", "gfx/whitepattern.png",
    "gfx/numbers.png", "gfx/weatheronoff.png", "gfx/heliback.png", "gfx/nextprevbutton.png", "gfx/mononoff.png",
    "gfx/statsback.dds", "gfx/ratingstar.png", "gfx/monitorframe.dds", "gfx/weathermap2.png", "gfx/stripes.png",
    "gfx/line.png", "gfx/noise.png", "gfx/maps/mapiconsmissions.png", "gfx/detail.png", "gfx/lightflare.png",
    "gfx/lens.png", "gfx/mcircle.png", "gfx/wet.png", "gfx/maps/map_arrow.png", "gfx/maps/map_target.png",
    "gfx/maps/map_target_dir.png", "gfx/maps/map_heli_target.png",
};

// Generates every picture once, small, for the whole suite (PNG alpha as stored).
class PicturesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir();
        datagen::Context context;
        context.out = dir_->path();
        context.small = true;
        datagen::WritePictures(context, datagen::AllPictures());
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override { ZAV_SetInverseAlpha(true); }
    void TearDown() override { ZAV_SetInverseAlpha(false); }

    static std::string PathOf(const std::string& relative) { return dir_->file(relative); }
    static TempDir* dir_;
};
TempDir* PicturesTest::dir_ = nullptr;

TEST_F(PicturesTest, EveryBootPictureExistsAndLoads) {
    for (const char* relative : kBootPictures) {
        SCOPED_TRACE(relative);
        const Surface surface = Load(PathOf(relative));
        ASSERT_NE(surface, nullptr);
        EXPECT_GT(surface->w, 0);
        EXPECT_GT(surface->h, 0);
        if (IsDds(relative)) {
            EXPECT_GT(surface->m, 1) << "a DDS carries its mip chain";
        }
    }
}

TEST_F(PicturesTest, TablesNameEachPathOnce) {
    std::set<std::string> seen;
    for (const auto& picture : datagen::AllPictures())
        EXPECT_TRUE(seen.insert(picture.path).second) << picture.path;
}

// Tangent-space normal maps lean in no direction on average.
TEST_F(PicturesTest, NormalMapsAverageStraightUp) {
    for (const char* relative : {"gfx/orbs_NRM.png", "gfx/water/normal01.png", "gfx/water/normal02.png",
                                 "gfx/water/foam_NRM.png", "gfx/searchlight_NRM.png", "gfx/searchlightnoise_NRM.png",
                                 "gfx/watereye_NRM.png", "gfx/zeronmap.png"}) {
        SCOPED_TRACE(relative);
        const Surface surface = Load(PathOf(relative));
        ASSERT_NE(surface, nullptr);
        double sum[3] = {0, 0, 0};
        const int texels = surface->w * surface->h;
        for (int i = 0; i < texels; ++i)
            for (int k = 0; k < 3; ++k)
                sum[k] += surface->data[size_t(i) * surface->c + k];
        EXPECT_NEAR(sum[0] / texels, 128, 6);
        EXPECT_NEAR(sum[1] / texels, 128, 6);
        EXPECT_GT(sum[2] / texels, 220);
    }
}

// Tiling textures continue across their edges: the step from the last column
// (row) to the first is no larger than the steps inside the picture.
TEST_F(PicturesTest, TilingTexturesHaveNoSeams) {
    for (const char* relative : {"gfx/water/normal01.png", "gfx/water/normal02.png", "gfx/water/water.png",
                                 "gfx/water/dudv.png", "gfx/detail.png", "gfx/wet.png", "gfx/noise.png",
                                 "gfx/sky/shadows.png", "gfx/rain.png", "gfx/snow.png"}) {
        SCOPED_TRACE(relative);
        const Surface surface = Load(PathOf(relative));
        ASSERT_NE(surface, nullptr);
        const int w = surface->w, h = surface->h, c = surface->c;
        auto texel = [&](int x, int y, int k) { return double(surface->data[(size_t(y) * w + x) * c + k]); };
        // Mean absolute step between columns x and x2 (or rows, with `rows`).
        auto step = [&](int a, int b, bool rows) {
            double sum = 0;
            const int n = rows ? w : h;
            for (int i = 0; i < n; ++i)
                for (int k = 0; k < c; ++k)
                    sum += rows ? std::abs(texel(i, a, k) - texel(i, b, k)) : std::abs(texel(a, i, k) - texel(b, i, k));
            return sum / (n * c);
        };
        double inside_x = 0, inside_y = 0;
        for (int x = 0; x + 1 < w; ++x)
            inside_x = std::max(inside_x, step(x, x + 1, false));
        for (int y = 0; y + 1 < h; ++y)
            inside_y = std::max(inside_y, step(y, y + 1, true));
        EXPECT_LE(step(w - 1, 0, false), inside_x + 1.0);
        EXPECT_LE(step(h - 1, 0, true), inside_y + 1.0);
    }
}

// The particle atlas is 4 x 8 cells; each cell is clear along its border so
// that filtering never pulls a neighbour's particle into view.
TEST_F(PicturesTest, ParticleCellsAreSeparate) {
    const Surface atlas = Load(PathOf("gfx/flares/flares.png"));
    ASSERT_NE(atlas, nullptr);
    ASSERT_EQ(atlas->c, 4);
    ASSERT_EQ(atlas->w * 2, atlas->h);
    const int cell = atlas->w / 4;
    auto alpha = [&](int x, int y) { return atlas->data[(size_t(y) * atlas->w + x) * 4 + 3]; };
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 4; ++column) {
            const int x0 = column * cell, y0 = row * cell;
            for (int i = 0; i < cell; ++i) {
                EXPECT_EQ(alpha(x0 + i, y0), 0) << "cell " << column << "," << row;
                EXPECT_EQ(alpha(x0, y0 + i), 0) << "cell " << column << "," << row;
            }
        }
    // Fire (type 0) is drawn, not left empty.
    EXPECT_GT(alpha(cell / 2, cell / 2), 100);
}

// The rotor's downwash raises the dust cell (type 6) over every ground, snow
// included: it must be a pale grey, not a sand colour that reads as orange
// over snow once lit.
TEST_F(PicturesTest, DustCellIsAPaleNeutralGrey) {
    const Surface atlas = Load(PathOf("gfx/flares/flares.png"));
    ASSERT_NE(atlas, nullptr);
    const int cell = atlas->w / 4, type = 6, x0 = (type % 4) * cell, y0 = (type / 4) * cell;
    double sum[3] = {0, 0, 0}, weight = 0;
    for (int y = y0; y < y0 + cell; ++y)
        for (int x = x0; x < x0 + cell; ++x) {
            const unsigned char* texel = atlas->data + (size_t(y) * atlas->w + x) * 4;
            for (int k = 0; k < 3; ++k)
                sum[k] += texel[k] * texel[3];
            weight += texel[3];
        }
    ASSERT_GT(weight, 0) << "the dust cell is drawn";
    const double r = sum[0] / weight, g = sum[1] / weight, b = sum[2] / weight;
    EXPECT_GT(std::min({r, g, b}), 0.7 * 255) << "pale";
    EXPECT_LT(std::max({r, g, b}) - std::min({r, g, b}), 0.04 * 255) << "grey: " << r << ", " << g << ", " << b;
}

// The joint lights draw the flare picture's left eighth on a square glow and
// the rest on streaks twenty times wider than tall that can span the view: the
// streak part must be one thin horizontal line, or its rows away from the
// middle (and any vertical stroke) become opaque bands and bars on screen.
TEST_F(PicturesTest, LightFlareHoldsARoundGlowAndAThinStreak) {
    const Surface flare = Load(PathOf("gfx/lightflare.png"));
    ASSERT_NE(flare, nullptr);
    ASSERT_EQ(flare->c, 4);
    const int w = flare->w, h = flare->h, glow = w / 8;
    auto alpha = [&](int x, int y) { return int(flare->data[(size_t(y) * w + x) * 4 + 3]); };
    const int streakMiddle = glow + (w - glow) / 2;
    EXPECT_GT(alpha(glow / 2, h / 2), 150) << "the glow's centre";
    EXPECT_GT(alpha(streakMiddle, h / 2), 150) << "the streak's centre";
    for (int x = glow; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            if (std::abs(2 * y + 1 - h) > h / 3) {
                ASSERT_LT(alpha(x, y), 8) << "streak texel " << x << "," << y << " lies off its line";
            }
        }
    }
    // The glow's cell and the streak's ends fade out, so filtering and the
    // repeat across the picture's edges bring nothing of one into the other.
    for (int y = 0; y < h; ++y) {
        EXPECT_LT(alpha(0, y), 8) << y;
        EXPECT_LT(alpha(glow - 1, y), 8) << y;
        EXPECT_LT(alpha(glow, y), 8) << y;
        EXPECT_LT(alpha(w - 1, y), 8) << y;
    }
}

// The rings that guide the rope's top to a load are drawn as flat rings whose
// hole is the inner half of their radius: the picture over the outer half
// must read as a ring, most of it opaque, or a pilot sees only a few specks
// under the helicopter.
TEST_F(PicturesTest, RopeRingsFillTheBandTheGameDraws) {
    for (const char* relative : {"gfx/maps/map_target_dir.png", "gfx/maps/map_heli_target.png"}) {
        SCOPED_TRACE(relative);
        const Surface ring = Load(PathOf(relative));
        ASSERT_NE(ring, nullptr);
        ASSERT_EQ(ring->c, 4);
        const int w = ring->w, h = ring->h;
        int band = 0, opaque = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float r = std::hypot((x + 0.5f) / w - 0.5f, (y + 0.5f) / h - 0.5f);
                if (r < 0.25f || r > 0.5f)
                    continue;
                ++band;
                opaque += ring->data[(size_t(y) * w + x) * 4 + 3] > 128;
            }
        EXPECT_GT(opaque, band / 2) << "opaque texels of the band";
    }
}

// The sun's glare adds the lens picture to the frame (one to one, its alpha
// unused) over a disc a fifth of the view wide: only a faint colour reads as
// a lens ghost; a bright one paints an opaque disc over the evening sky.
TEST_F(PicturesTest, LensGhostAddsOnlyAFaintColour) {
    const Surface lens = Load(PathOf("gfx/lens.png"));
    ASSERT_NE(lens, nullptr);
    ASSERT_EQ(lens->c, 4);
    double sum = 0;
    int brightest = 0;
    const size_t texels = size_t(lens->w) * lens->h;
    for (size_t i = 0; i < texels; ++i)
        for (int k = 0; k < 3; ++k) {
            const int value = lens->data[i * 4 + k];
            sum += value;
            brightest = std::max(brightest, value);
        }
    EXPECT_LT(brightest, 128);
    EXPECT_LT(sum / (3.0 * texels), 40.0) << "mean colour";
    EXPECT_GT(brightest, 30) << "the ghost is still there";
}

// The instruments draw their pictures on quads whose bottom edge is v = 0, and
// the loader keeps a file's first row at v = 0: a picture stands upright on
// screen only when its file holds the bottom row first.
class InstrumentPictures : public PicturesTest {
protected:
    struct Texels {
        Surface surface;
        const uint8_t* at(int x, int y) const {
            return &surface->data[(size_t(y) * surface->w + x) * surface->c];
        }
    };
    static Texels Open(const char* relative) {
        Texels t{Load(PathOf(relative))};
        EXPECT_NE(t.surface, nullptr) << relative;
        if (t.surface) {
            EXPECT_EQ(t.surface->c, 4) << relative;
        }
        return t;
    }
    static bool Amber(const uint8_t* p) { return p[3] > 200 && p[0] > 200 && p[1] > 110 && p[1] < 190 && p[2] < 90; }
    static bool Green(const uint8_t* p) { return p[3] > 200 && p[1] > 180 && p[0] < 140; }
};

TEST_F(InstrumentPictures, TheHorizonHasItsGroundInTheFirstRows) {
    const Texels horizon = Open("gfx/meters/ang2.png");
    ASSERT_TRUE(horizon.surface);
    const uint8_t* first = horizon.at(2, 0);
    const uint8_t* last = horizon.at(2, horizon.surface->h - 1);
    EXPECT_GT(first[0], first[2]) << "ground, brown, at the quad's bottom";
    EXPECT_GT(last[2], last[0]) << "sky, blue, at the quad's top";
}

// The attitude gauge turns its heading mark round the centre over a quad
// 0.21 H out each way and prints the heading figure from 0.125 H above the
// centre: the mark's ink must stay nearer the centre than that at every turn.
TEST_F(InstrumentPictures, HeadingMarkStaysClearOfTheHeadingFigure) {
    const Texels mark = Open("gfx/meters/comarr.png");
    ASSERT_TRUE(mark.surface);
    const int w = mark.surface->w, h = mark.surface->h;
    const float figureRadius = 0.125f / 0.21f;  // in half widths of the picture
    float farthest = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (mark.at(x, y)[3] > 16)
                farthest = std::max(farthest, std::hypot(2 * (x + 0.5f) / w - 1, 2 * (y + 0.5f) / h - 1));
    EXPECT_GT(farthest, 0.4f) << "the mark is on the face's ring";
    EXPECT_LT(farthest, figureRadius);
}

// A dial's label is printed under its centre on the upright face.
TEST_F(InstrumentPictures, DialLabelsLieUnderTheCentreOnScreen) {
    for (const char* relative : {"gfx/meters/alt.png", "gfx/meters/spd.png"}) {
        SCOPED_TRACE(relative);
        const Texels dial = Open(relative);
        ASSERT_TRUE(dial.surface);
        const int w = dial.surface->w, h = dial.surface->h;
        int above = 0, below = 0;  // rows of the file: below = nearer v = 1, the top of the quad
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (Amber(dial.at(x, y)))
                    ++(y < h / 2 ? above : below);
        EXPECT_GT(above, 0);
        EXPECT_EQ(below, 0);
    }
}

// The game stretches the needle picture along the needle from its centre and
// turns it from pointing right: the pointer is the right end.
TEST_F(InstrumentPictures, TheNeedlePointsAlongTheFirstTextureAxis) {
    const Texels needle = Open("gfx/meters/arrow.png");
    ASSERT_TRUE(needle.surface);
    const int w = needle.surface->w, h = needle.surface->h;
    int tail = w, reach = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (needle.at(x, y)[3] > 128) {
                tail = std::min(tail, x);
                reach = std::max(reach, x);
            }
    EXPECT_GT(reach, w * 9 / 10);
    EXPECT_GT(reach - w / 2, 2 * (w / 2 - tail)) << "the pointer is the long end";
    // The middle row, squeezed to the needle's axis, is solid from the tail to near the tip.
    EXPECT_GT(needle.at(w / 2, h / 2)[3], 200);
    EXPECT_GT(needle.at(w * 85 / 100, h / 2)[3], 200);
}

// Each status icon is two square cells: off on the left, on (green) on the right.
TEST_F(InstrumentPictures, StatusIconsHaveAnOffAndAnOnCell) {
    for (const char* relative : {"gfx/meters/autohover.png", "gfx/meters/precission.png", "gfx/meters/engine.png"}) {
        SCOPED_TRACE(relative);
        const Texels icon = Open(relative);
        ASSERT_TRUE(icon.surface);
        const int w = icon.surface->w, h = icon.surface->h;
        ASSERT_EQ(w, 2 * h);
        int greenOff = 0, greenOn = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (Green(icon.at(x, y)))
                    ++(x < h ? greenOff : greenOn);
        EXPECT_EQ(greenOff, 0);
        EXPECT_GT(greenOn, h);
    }
}

// The hangar computer's arrow button: both cells (plain, lit) point left, the
// way "previous" goes; the game mirrors the picture for "next".
TEST_F(InstrumentPictures, TheArrowButtonPointsLeftInBothCells) {
    const Texels button = Open("gfx/nextprevbutton.png");
    ASSERT_TRUE(button.surface);
    const int w = button.surface->w, h = button.surface->h;
    ASSERT_EQ(w, 2 * h);
    for (int cell = 0; cell < 2; ++cell) {
        const float cx = h * (cell + 0.5f), cy = h * 0.5f;
        float left = cx, right = cx;  // the white arrow's reach, inside the ring
        for (int y = 0; y < h; ++y)
            for (int x = cell * h; x < (cell + 1) * h; ++x) {
                const uint8_t* p = button.at(x, y);
                const bool white = p[3] > 200 && p[0] > 220 && p[1] > 220 && p[2] > 220;
                if (white && std::hypot(x + 0.5f - cx, y + 0.5f - cy) < 0.3f * h) {
                    left = std::min(left, x + 0.5f);
                    right = std::max(right, x + 0.5f);
                }
            }
        EXPECT_GT(cx - left, 1.3f * (right - cx)) << "cell " << cell << ": the tip is on the left";
    }
}

// The profile screen draws a profile's delete icon from the third quarter of
// the value box picture, and the confirmation's cancel and delete buttons from
// the halves of the quiet button. With nothing drawn there, no player could
// find how to delete a profile.
TEST_F(InstrumentPictures, TheProfileScreensDeleteIconAndItsConfirmationAreDrawn) {
    // The share of a cell's texels that are opaque, and of those the dark ones (a symbol on a light button).
    auto Cell = [](const Texels& t, int x0, int x1, float& opaque, float& symbol, bool darkSymbol) {
        int all = 0, solid = 0, marked = 0;
        for (int y = 0; y < t.surface->h; ++y)
            for (int x = x0; x < x1; ++x, ++all) {
                const uint8_t* p = t.at(x, y);
                if (p[3] < 200)
                    continue;
                ++solid;
                const int sum = p[0] + p[1] + p[2];
                marked += darkSymbol ? sum < 150 : sum > 660;
            }
        opaque = float(solid) / float(all);
        symbol = solid ? float(marked) / float(solid) : 0;
    };
    const Texels icons = Open("gfx/menu/button2.png");
    ASSERT_TRUE(icons.surface);
    const int quarter = icons.surface->w / 4;
    float opaque = 0, symbol = 0;
    Cell(icons, 2 * quarter, 3 * quarter, opaque, symbol, true);
    EXPECT_GT(opaque, 0.5f) << "the delete icon's button";
    EXPECT_GT(symbol, 0.03f) << "its cross";

    const Texels confirm = Open("gfx/menu/button3.png");
    ASSERT_TRUE(confirm.surface);
    const int half = confirm.surface->w / 2;
    float cancelSymbol = 0, deleteSymbol = 0;
    Cell(confirm, 0, half, opaque, cancelSymbol, false);
    EXPECT_GT(opaque, 0.5f) << "the cancel button";
    Cell(confirm, half, 2 * half, opaque, deleteSymbol, false);
    EXPECT_GT(opaque, 0.5f) << "the delete button";
    EXPECT_GT(cancelSymbol, 0.02f) << "the cancel button's arrow";
    EXPECT_GT(deleteSymbol, 0.02f) << "the delete button's cross";
}

// The held zone's bar: its frame is stretched over a quad eight times as
// wide as high, and its fill takes its colour from the gradient's row of its
// progress. A round clock picture in the frame read as a flat disc over the
// town, and a fill of white fading to clear as a pale see-through plate.
TEST_F(InstrumentPictures, TheZoneBarIsAWideFrameWithAFillThatStaysSolid) {
    const Texels frame = Open("gfx/meters/waittime.png");
    ASSERT_TRUE(frame.surface);
    const int w = frame.surface->w, h = frame.surface->h;
    EXPECT_GE(w, 6 * h) << "shaped as the bar it frames";
    EXPECT_TRUE(Amber(frame.at(w / 2, 0)) && Amber(frame.at(0, h / 2))) << "an amber edge";
    EXPECT_LT(frame.at(w / 2, h / 2)[3], 200) << "the fill's track shows through";

    const Texels fill = Open("gfx/gradient.png");
    ASSERT_TRUE(fill.surface);
    const int rows = fill.surface->h, x = fill.surface->w / 2;
    for (int y = 0; y < rows; ++y)
        ASSERT_GT(fill.at(x, y)[3], 200) << "row " << y << " of the fill is see-through";
    EXPECT_TRUE(Amber(fill.at(x, 1))) << "amber as the bar starts";
    // The fill's picture repeats: when full it samples where the last row
    // meets the first.
    EXPECT_TRUE(Green(fill.at(x, rows - 1)) && Green(fill.at(x, 0))) << "green when it is full";
}

// The hangar map draws one icon as a quarter of u and the whole of v: each icon
// picture is one row of four marker cells. (A 4 x 4 atlas showed a column of
// four icons squeezed into every icon: towers on the map.)
TEST_F(InstrumentPictures, MapIconsAreStripsOfFourCells) {
    for (const char* relative : {"gfx/maps/mapicons.png", "gfx/maps/mapiconsmissions.png"}) {
        SCOPED_TRACE(relative);
        const Texels icons = Open(relative);
        ASSERT_TRUE(icons.surface);
        const int w = icons.surface->w, h = icons.surface->h;
        ASSERT_EQ(w, 4 * h);
        for (int cell = 0; cell < 4; ++cell) {
            EXPECT_GT(icons.at(cell * h + h / 2, h / 2)[3], 200) << "a marker fills cell " << cell;
            EXPECT_LT(icons.at(cell * h, 0)[3], 40) << "cell " << cell << " has clear corners";
        }
    }
}

// The weather board draws icon n from u = n/8 to (n + 1)/8: the strip holds
// eight square pictures, each whole inside its cell and each its own (four
// double-width pictures showed as halves).
TEST_F(InstrumentPictures, WeatherIconsAreEightWholeCells) {
    const Texels icons = Open("gfx/weather.png");
    ASSERT_TRUE(icons.surface);
    const int w = icons.surface->w, h = icons.surface->h;
    ASSERT_EQ(w, 8 * h);
    std::set<std::vector<uint8_t>> pictures;
    for (int cell = 0; cell < 8; ++cell) {
        int opaque = 0;
        std::vector<uint8_t> picture;
        for (int y = 0; y < h; ++y)
            for (int x = cell * h; x < (cell + 1) * h; ++x) {
                const uint8_t* p = icons.at(x, y);
                opaque += p[3] > 128;
                picture.insert(picture.end(), p, p + 4);
            }
        EXPECT_GT(opaque, h * h / 20) << "cell " << cell << " holds a picture";
        for (const int edge : {cell * h, (cell + 1) * h - 1})
            for (int y = 0; y < h; ++y)
                EXPECT_LT(icons.at(edge, y)[3], 40) << "cell " << cell << " is cut at x " << edge;
        pictures.insert(picture);
    }
    EXPECT_EQ(pictures.size(), 8u);
}

// Same bytes every run, for a subset that crosses every stage.
TEST(PicturesDeterminism, TwoRunsWriteTheSameBytes) {
    const std::vector<datagen::Picture> subset = {
        datagen::SkyPictures()[0], datagen::InterfacePictures()[0], datagen::EffectPictures()[0],
        datagen::MenuPictures()[0]};
    TempDir first, second;
    for (TempDir* dir : {&first, &second}) {
        datagen::Context context;
        context.out = dir->path();
        context.small = true;
        datagen::WritePictures(context, subset);
    }
    for (const auto& picture : subset) {
        SCOPED_TRACE(picture.path);
        const std::string bytes = koravel_test::ReadBytes(first.file(picture.path));
        EXPECT_FALSE(bytes.empty());
        EXPECT_EQ(bytes, koravel_test::ReadBytes(second.file(picture.path)));
    }
}

}  // namespace
