// A map's "map.ini" and "mapdesc.txt" as the game reads them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "shell/daylight.h"
#include "shell/texts.h"
#include "test_support.h"
#include "world/world.h"

namespace {

// The eleven values in file order.
struct MapIniValues {
    float startx, startz, startr, startgx, startgz, startgr, texscale;
    int atm;
    float r, g, b;
};

// The initialiser is positional, so the globals stand in the struct's field order; two floats
// swapped here would still compile and would make every comparison check the wrong variable.
MapIniValues Current() {
    return {mapstartx,         mapstartz, mapstartr, mapstartgx,       mapstartgz,           mapstartgr,
            terrain_tex_scale, atmtype,   postprocesscolorize[0], postprocesscolorize[1], postprocesscolorize[2]};
}

// Writes the same eleven globals that Current() reads. They outlive a single load, so each test
// starts from here rather than from what an earlier one left.
void Set(const MapIniValues& v) {
    mapstartx = v.startx;
    mapstartz = v.startz;
    mapstartr = v.startr;
    mapstartgx = v.startgx;
    mapstartgz = v.startgz;
    mapstartgr = v.startgr;
    terrain_tex_scale = v.texscale;
    atmtype = v.atm;
    postprocesscolorize[0] = v.r;
    postprocesscolorize[1] = v.g;
    postprocesscolorize[2] = v.b;
}

// Compares the globals as they stand now. The checks don't stop at the first mismatch, so one run
// shows each variable that went wrong, with `what` naming the case.
void ExpectValues(const MapIniValues& expected, const std::string& what) {
    const MapIniValues v = Current();
    EXPECT_FLOAT_EQ(v.startx, expected.startx) << what;
    EXPECT_FLOAT_EQ(v.startz, expected.startz) << what;
    EXPECT_FLOAT_EQ(v.startr, expected.startr) << what;
    EXPECT_FLOAT_EQ(v.startgx, expected.startgx) << what;
    EXPECT_FLOAT_EQ(v.startgz, expected.startgz) << what;
    EXPECT_FLOAT_EQ(v.startgr, expected.startgr) << what;
    EXPECT_FLOAT_EQ(v.texscale, expected.texscale) << what;
    EXPECT_EQ(v.atm, expected.atm) << what;
    EXPECT_FLOAT_EQ(v.r, expected.r) << what;
    EXPECT_FLOAT_EQ(v.g, expected.g) << what;
    EXPECT_FLOAT_EQ(v.b, expected.b) << what;
}

// Eleven different negative numbers, none equal to the value kRead holds in the same place, so a
// variable left alone can be told from one that was read.
const MapIniValues kBefore = {-1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11};

// A "map.ini" with the given value lines; every label after the first is
// `label_length` characters long, its first character the one the reader skips.
std::string MapIni(const std::vector<std::string>& values, size_t label_length, const char* eol = "\n") {
    // The first label is a fixed "startx" whatever `label_length` is; only the labels between
    // values vary.
    std::string text = std::string("Test Island") + eol + "startx" + eol;
    for (size_t k = 0; k < values.size(); ++k) {
        if (k > 0) {
            // Padded to at least 17 characters so that the cut below always has enough to take:
            // for k = 1, length 10 gives "#label1xxx", 5 gives "#labe" and 1 gives just "#".
            std::string label = "#label" + std::to_string(k) + "xxxxxxxxxx";
            text += label.substr(0, label_length) + eol;
        }
        text += values[k] + eol;
    }
    return text;
}

const std::vector<std::string> kValueLines = {"1200.5", "-340", "90", "1210", "-330.25", "180",
                                              "2.5",    "1",    "0.9",  "1.05", "1.2"};
// The numbers of kValueLines in the same order; the two must be changed together.
const MapIniValues kRead = {1200.5f, -340, 90, 1210, -330.25f, 180, 2.5f, 1, 0.9f, 1.05f, 1.2f};

void LoadIni(const std::string& text) { LoadMapIniFromBytes(text.data(), text.size()); }

TEST(MapIni, ReadsTheNameAndElevenValuesWithLabelsOfAnyLengthUpToTen) {
    // Length 1 is the edge case: the label is nothing but its skipped first character, followed at
    // once by the line end.
    for (size_t label_length : {1, 5, 10}) {
        Set(kBefore);
        LoadIni(MapIni(kValueLines, label_length));
        ExpectValues(kRead, "labels of " + std::to_string(label_length));
        // The stored name keeps its line feed.
        EXPECT_STREQ(mapname, "Test Island\n");
    }
}

TEST(MapIni, AValueThatDoesNotParseKeepsItsVariable) {
    Set(kBefore);
    std::vector<std::string> lines = kValueLines;
    // Entry 0 is startx, a float, and entry 7 is atmtype, an integer, so both kinds of value are
    // tried. The other nine must still be read, which shows that a bad line does not shift those
    // after it.
    lines[0] = "abc";
    lines[7] = "snow";
    LoadIni(MapIni(lines, 10));
    MapIniValues expected = kRead;
    expected.startx = kBefore.startx;
    expected.atm = kBefore.atm;
    ExpectValues(expected, "letters");
}

TEST(MapIni, AShortFileSetsWhatItHolds) {
    Set(kBefore);
    LoadIni(MapIni({"12.5", "7"}, 10));
    MapIniValues expected = kBefore;
    expected.startx = 12.5f;
    expected.startz = 7;
    ExpectValues(expected, "two values");

    // The load above changed two variables and the name, so both are put back to known values
    // before the empty text is tried.
    Set(kBefore);
    strcpy(mapname, "Old\n");
    LoadIni("");
    ExpectValues(kBefore, "empty");
    EXPECT_STREQ(mapname, "Old\n");
}

TEST(MapIni, FilesWithCrLfAndLfReadAlikeAndAMissingFileKeepsEverything) {
    koravel_test::TempDir dir;
    for (const char* eol : {"\n", "\r\n"}) {
        const std::string path = dir.file("map.ini");
        koravel_test::WriteBytes(path, MapIni(kValueLines, 10, eol));
        // Reset on each pass; otherwise the CR LF pass could succeed on values left by the LF
        // pass.
        Set(kBefore);
        EXPECT_TRUE(LoadMapIni(path.c_str()));
        ExpectValues(kRead, eol[0] == '\r' ? "CR LF" : "LF");
        // The same name is expected for both line ends, so no carriage return may remain before
        // the line feed.
        EXPECT_STREQ(mapname, "Test Island\n");
    }
    Set(kBefore);
    EXPECT_FALSE(LoadMapIni(dir.file("missing.ini").c_str()));
    ExpectValues(kBefore, "missing file");
}

// ---- mapdesc.txt ---------------------------------------------------------------------------

struct Counts {
    int airports, helipads, hospitals, ports;
};
Counts CurrentCounts() { return {mapdesc.apile, mapdesc.hpile, mapdesc.hsile, mapdesc.ptile}; }

void LoadDesc(const std::string& text) { LoadMapDescFromBytes(text.data(), text.size()); }

// The three lists after the first, one place each.
const std::string kOtherLists = "Helipads\n0.5\n0.25\n-\nHospitals\n0.125\n0.75\n-\nPorts\n0.875\n0.375\n-\n";

TEST(MapDesc, CountsTheValuesBeforeTheClosingLine) {
    struct Case {
        const char* what;
        std::string text;
        Counts expected;
    } cases[] = {
        {"three values", "Airports\n0.25\n0.5\n0.75\n-\n" + kOtherLists, {3, 2, 2, 2}},
        {"'-' first", "Airports\n-\n" + kOtherLists, {0, 2, 2, 2}},
        {"-3.5 closes the list", "Airports\n0.25\n0.5\n-3.5\n" + kOtherLists, {2, 2, 2, 2}},
        {"a header with '-'", "Air-ports\n" + kOtherLists, {-1, 2, 2, 2}},
        // A value line longer than the read limit is read in pieces, each a slot.
        {"a long value line", "Airports\n123456789012\n-\n" + kOtherLists, {2, 2, 2, 2}},
        {"no closing line: the end of the text ends it", "Airports\n0.25\n0.5\n", {2, 0, 0, 0}},
        {"empty", "", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The lists are global and carry over between cases; the empty text expects four zeros,
        // which holds only from a cleared start.
        mapdesc = s_mapdesc{};
        LoadDesc(c.text);
        // The header is not counted. When the header itself closes the list, as "Air-ports" does,
        // the count comes out as -1, not 0, and the three lists after it still give 2 each.
        const Counts n = CurrentCounts();
        EXPECT_EQ(n.airports, c.expected.airports) << c.what;
        EXPECT_EQ(n.helipads, c.expected.helipads) << c.what;
        EXPECT_EQ(n.hospitals, c.expected.hospitals) << c.what;
        EXPECT_EQ(n.ports, c.expected.ports) << c.what;
    }
    LoadDesc("Airports\n0.25\n0.5\n-\n" + kOtherLists);
    EXPECT_FLOAT_EQ(mapdesc.airports[1], 0.5f);
    EXPECT_FLOAT_EQ(mapdesc.helipads[0], 0.5f);
    EXPECT_FLOAT_EQ(mapdesc.hospitals[1], 0.75f);
    EXPECT_FLOAT_EQ(mapdesc.ports[0], 0.875f);
}

TEST(MapDesc, KeepsAtMost400ValuesAndTheNextListStillReads) {
    // Exactly full, one too many, and far too many.
    for (int values : {400, 401, 1000}) {
        std::string text = "Airports\n";
        // Each value equals its own index, so slot 399 must hold 399 even when more values follow.
        for (int k = 0; k < values; ++k)
            text += std::to_string(k) + "\n";
        mapdesc = s_mapdesc{};
        // The surplus has to be read past up to the "-"; if it were not, values from 400 on would
        // turn up among the helipads instead of 0.5 and 0.25.
        LoadDesc(text + "-\n" + kOtherLists);
        EXPECT_EQ(mapdesc.apile, 400) << values;
        EXPECT_FLOAT_EQ(mapdesc.airports[399], 399) << values;
        EXPECT_EQ(mapdesc.hpile, 2) << values;
        EXPECT_FLOAT_EQ(mapdesc.helipads[1], 0.25f) << values;
        EXPECT_EQ(mapdesc.ptile, 2) << values;

        // Without any closing line the text's end stops it.
        mapdesc = s_mapdesc{};
        LoadDesc(text);
        EXPECT_EQ(mapdesc.apile, 400) << values;
        // With 1000 values and no closing line, the 600 left over must not spill into the next
        // list.
        EXPECT_EQ(mapdesc.hpile, 0) << values;
    }
}

TEST(MapDesc, FilesWithCrLfAndLfReadAlikeAndAMissingFileKeepsTheLists) {
    koravel_test::TempDir dir;
    const std::string text = "Airports\n0.25\n0.5\n-\n" + kOtherLists;
    for (bool crlf : {false, true}) {
        std::string file;
        // Puts a carriage return before each line feed on the second pass and copies other
        // characters unchanged.
        for (char ch : text)
            file += crlf && ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        const std::string path = dir.file("mapdesc.txt");
        koravel_test::WriteBytes(path, file);
        mapdesc = s_mapdesc{};
        EXPECT_TRUE(LoadMapDesc(path.c_str()));
        EXPECT_EQ(mapdesc.apile, 2) << crlf;
        EXPECT_FLOAT_EQ(mapdesc.airports[1], 0.5f) << crlf;
        EXPECT_EQ(mapdesc.ptile, 2) << crlf;
        EXPECT_FLOAT_EQ(mapdesc.ports[1], 0.375f) << crlf;
    }
    // The lists are deliberately not cleared here: the values checked below are those of the last
    // pass above.
    EXPECT_FALSE(LoadMapDesc(dir.file("none.txt").c_str()));
    EXPECT_EQ(mapdesc.apile, 2);
    EXPECT_FLOAT_EQ(mapdesc.airports[1], 0.5f);
}

// Maps 01 to 06 as the data generator makes them; map 03 is the winter map.
TEST(MapData, TheGeneratedMapFilesRead) {
    for (int map = 1; map <= 6; ++map) {
        const std::string folder = std::string(KORAVEL_RUNTIME_DIR) + "/gfx/maps/map0" + std::to_string(map) + "/";
        SCOPED_TRACE(folder);
        // The start values are negative, so the checks for values above 0 fail if the file did not
        // set them.
        Set(kBefore);
        // Skipping leaves the whole test, so the first map that can't be loaded also ends the
        // checks for the maps after it.
        if (!LoadMapIni((folder + "map.ini").c_str()))
            GTEST_SKIP() << "no generated map in " << folder;
        // The name's line feed counts as one character, so more than 1 asks for some text before
        // it.
        EXPECT_GT(strlen(mapname), 1u);
        EXPECT_GT(mapstartx, 0);
        EXPECT_LT(mapstartx, 12500);
        EXPECT_GT(terrain_tex_scale, 0);
        // Compares two yes-or-no answers: map 3 must have atmtype 1, and the other five must not.
        EXPECT_EQ(atmtype == 1, map == 3);
        mapdesc = s_mapdesc{};
        ASSERT_TRUE(LoadMapDesc((folder + "mapdesc.txt").c_str()));
        for (int count : {mapdesc.apile, mapdesc.hpile, mapdesc.hsile, mapdesc.ptile}) {
            EXPECT_GE(count, 0);
            // A place takes two values, so an odd count would mean half a place.
            EXPECT_EQ(count % 2, 0);
        }
        EXPECT_GT(mapdesc.hpile + mapdesc.hsile, 0);
    }
}

}  // namespace
