// Trees, leaves and grass on llvmpipe with the laid-out programs: the GL state
// every drawer leaves (grass gives back unit 4's shadow-split matrix), one
// blade, one leaf and one near tree each showing up on the screen, and the
// billboards, lit and as silhouettes, trimmed to where the generated atlas
// shows giving the picture of the whole quads for fewer fragments, and a
// generated tree as large on its billboard as in its model.
#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "gl/zav_gl.h"
#include "gl_window.h"
#include "image/zav_image.h"
#include "in_folder.h"
#include "model/zav_ms3d_model.h"
#include "ms3d_load.h"
#include "physic_fixtures.h"
#include "shell/camera.h"
#include "shell/daylight.h"
#include "shell/loading.h"
#include "shell/models.h"
#include "shell/settings.h"
#include "shell/textures.h"
#include "shell/time_scale.h"
#include "screen_compare.h"
#include "solid_texture.h"
#include "test_support.h"
#include "world/grass_internal.h"
#include "world/shaders.h"
#include "world/terrain.h"
#include "world/trees_internal.h"
#include "world/vegetation.h"
#include "world/world.h"

namespace {

using koravel_test::InFolder;
using koravel_test::SolidTexture;

const int kWidth = 320, kHeight = 240;
const float kGround = 20;
const int kTreeModel = 6;

// The textures the tree, leaf and grass drawers bind, all pointed at one texture.
std::vector<unsigned int*> VegetationTextures() {
    return {&treesdecal,    &terrainnormaltexture, &grasstexture,    &dirtnormaltexture, &grassdecal,
            &detailtexture, &roadmaptexture,       &gTexture[15],    &gTexture[104]};
}

// A camera at (x, y, z) looking toward -z, level.
void LookFrom(float x, float y, float z) {
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double n = 0.1, h = n * std::tan(30 * M_PI / 180), w = h * kWidth / kHeight;
    glFrustum(-w, w, -h, h, n, 2000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(-x, -y, -z);
    cam = camera{};
    cam.x = x;
    cam.y = y;
    cam.z = z;
}

std::vector<unsigned char> Screen() {
    std::vector<unsigned char> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

// Pixels that are not the clear colour (magenta).
int Drawn() {
    const std::vector<unsigned char> rgba = Screen();
    int n = 0;
    for (size_t p = 0; p < rgba.size(); p += 4)
        n += (rgba[p] == 255 && rgba[p + 1] == 0 && rgba[p + 2] == 255) ? 0 : 1;
    return n;
}

void ClearScreen() {
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
}

// A two-group tree (bark, foliage) standing on its origin, 2 wide and 10 tall.
koravel_test::Ms3dFixture TreeFixture() {
    koravel_test::Ms3dFixture f;
    koravel_test::AddBoxGroup(f, {-0.2f, 0, -0.2f}, {0.2f, 4, 0.2f}, "bark");
    koravel_test::AddBoxGroup(f, {-1, 4, -1}, {1, 10, 1}, "leaves");
    return f;
}

class TreesDrawTest : public koravel_test::GLWindowTest {
protected:
    static void SetUpTestSuite() { OpenSuiteWindow(kWidth, kHeight); }

    void SetUp() override {
        GLWindowTest::SetUp();
        const std::string data = KORAVEL_RUNTIME_DIR;
        if (!koravel_test::FileExists(data + "/shader/trees.frag"))
            GTEST_SKIP() << "no GLSL files laid out in " << data << "/shader";
        scwidth = kWidth;
        scheight = kHeight;
        terrain_tex_scale = 1;
        InFolder(data, LoadShaders);
        ASSERT_EQ(g_shader_failed, 0);
        white_ = SolidTexture(255, 255, 255);
        for (unsigned int* t : VegetationTextures()) {
            saved_.push_back(*t);
            *t = white_;
        }
        for (auto& row : pole)
            for (poletko& cell : row)
                cell = poletko{0, 0, kGround, 0, 10000, false, false, false, false};
        lp[0] = 3000;
        lp[1] = 8000;
        lp[2] = 2000;
        lp[3] = 1;
        mnoznik = 1;
        g_rt = 1;
        MAXTREES = 0;
        IndexTreeCells();
        ResetTreeRefresh();
        GenTreesData();
        GenLeafsData();
        GenGrassData();
        for (s_leafs& leaf : leafs)
            leaf = s_leafs{};
        glEnable(GL_DEPTH_TEST);
    }
    void TearDown() override {
        KillTreesData();
        KillLeafsData();
        KillGrassData();
        RemoveShaders();
        m_model[kTreeModel].Unload();
        const std::vector<unsigned int*> globals = VegetationTextures();
        for (size_t k = 0; k < saved_.size(); ++k)
            *globals[k] = saved_[k];
        glDeleteTextures(1, &white_);
        glDisable(GL_DEPTH_TEST);
        MAXTREES = 0;
        IndexTreeCells();
    }

    // A tree of kind 0 at (x, z) on a visible cell at camera distance d.
    static void Plant(float x, float z, float d) {
        drzewa& t = tree[MAXTREES++];
        t = drzewa{};
        t.x = x;
        t.z = z;
        t.y = kGround;
        t.size = 5;
        t.y1 = kGround + 27.5f;
        t.texo1 = 0.01f;
        t.texo2 = 0.24f;
        t.cosrot = 1;
        t.jest = t.real = true;
        t.polx = static_cast<int>(x / 25);
        t.polz = static_cast<int>(z / 25);
        pole[t.polx][t.polz].jest = true;
        pole[t.polx][t.polz].odl = d;
    }

    GLuint white_ = 0;
    std::vector<unsigned int> saved_;
};

// With the fixture tree loaded as kind 0 (and its level of detail); the model
// module is put back even when a test stops half way.
class TreeModelTest : public TreesDrawTest {
protected:
    void SetUp() override {
        TreesDrawTest::SetUp();
        if (IsSkipped())
            return;
        koravel_test::ResetMs3dModule(true);
        ASSERT_TRUE(LoadFixtureTree(dir_));
    }
    void TearDown() override {
        koravel_test::ResetMs3dModule(false);
        TreesDrawTest::TearDown();
    }

    // The fixture tree as tree kind 0, with a level of detail of the same shape.
    static bool LoadFixtureTree(const koravel_test::TempDir& dir) {
        return koravel_test::LoadMs3d(m_model[kTreeModel], TreeFixture(), dir.file("tree.ms3d")) &&
               m_model[kTreeModel].InitLods(1) &&
               koravel_test::LoadMs3d(*m_model[kTreeModel].GetLod(0), TreeFixture(), dir.file("tree_lod.ms3d"));
    }

    // Some pixel drawn, or none.
    static void ExpectDrawn(bool drawn) {
        if (drawn)
            EXPECT_GT(Drawn(), 0);
        else
            EXPECT_EQ(Drawn(), 0);
    }

    koravel_test::TempDir dir_;
};

// How far a pixel reaches for the billboards' trimming: under perspective the
// reciprocal focal length, looking straight along eye z without it minus the
// pixel's size (the larger of its width and height, whatever the crop's scale
// and offset), and for any other projection so far that every level counts.
TEST_F(TreesDrawTest, APixelsReachFollowsTheProjection) {
    struct Case {
        const char* name;
        std::function<void()> project;
        float reach;
    } cases[] = {
        {"perspective, 60 degrees high", [] { gluPerspective(60, double(kWidth) / kHeight, 0.1, 2000); },
         static_cast<float>(std::tan(M_PI / 6) / (kHeight / 2.0))},
        {"orthographic box", [] { glOrtho(-80, 80, -60, 60, 0, 3000); }, -0.5f},
        {"orthographic, cropped wider than high",
         [] {
             glTranslatef(0.3f, -0.2f, 0);
             glScalef(0.5f, 2, 1);
             glOrtho(-40, 40, -40, 40, -100, 3000);
         },
         -0.5f},
        {"orthographic, turned about the view", [] {
             glRotatef(30, 0, 0, 1);
             glOrtho(-80, 80, -60, 60, 0, 3000);
         },
         1e30f},
    };
    for (const Case& c : cases) {
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        c.project();
        glMatrixMode(GL_MODELVIEW);
        EXPECT_NEAR(CurrentTreeTrim().pixel_reach, c.reach, std::fabs(c.reach) * 1e-4f) << c.name;
    }
}

TEST_F(TreesDrawTest, EveryDrawerLeavesProgramZeroUnitZeroAndTheSplitMatrices) {
    LookFrom(5000, 30, 5040);
    Plant(5000, 5000, 40);
    UpdateTreesVBO();
    UpdateTreesFrom({0, 0, 0, 0});
    pole[200][200].maxgrass = 300;
    pole[200][200].jest = true;
    pole[200][200].odl = 10;
    pole[200][199].maxgrass = 300;
    pole[200][199].jest = true;
    pole[200][199].odl = 100;
    UpdateGrass();
    ASSERT_GT(grassmaxvbo, 0);
    ASSERT_GT(grassmaxvbo2, 0);
    AddLeaf();

    koravel_test::MarkTextureMatrices({4, 5});
    const auto split4 = koravel_test::TextureMatrix(4), split5 = koravel_test::TextureMatrix(5);
    struct Drawer {
        const char* name;
        std::function<void()> draw;
    } drawers[] = {
        {"DrawTrees", [] { DrawTrees(); }},
        {"DrawBTrees", [] { DrawBTrees(); }},
        {"DrawLodTrees2 lit", [] { DrawLodTrees2(false, false, 1); }},
        {"DrawLodTrees2 black", [] { DrawLodTrees2(true, false, 1); }},
        {"DrawLodTrees2 shadow", [] { DrawLodTrees2(false, true, 1); }},
        {"DrawGrass", [] { DrawGrass(1); }},
        {"DrawLeafs", [] { DrawLeafs(); }},
    };
    while (glGetError() != GL_NO_ERROR) {
    }
    for (const Drawer& d : drawers) {
        glActiveTexture(GL_TEXTURE3);
        glEnable(GL_CULL_FACE);
        ClearScreen();
        d.draw();
        GLint program = -1, active = 0, matrixMode = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
        EXPECT_EQ(program, 0) << d.name;
        EXPECT_EQ(active, GL_TEXTURE0) << d.name;
        EXPECT_EQ(matrixMode, GL_MODELVIEW) << d.name;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << d.name;
        EXPECT_EQ(koravel_test::TextureMatrix(4), split4) << d.name;
        EXPECT_EQ(koravel_test::TextureMatrix(5), split5) << d.name;
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE)) << d.name;
    }
    for (int unit : {4, 5}) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
    }
    glMatrixMode(GL_MODELVIEW);
    glActiveTexture(GL_TEXTURE0);
}

TEST_F(TreesDrawTest, ASingleNearBladeIsDrawn) {
    // Blade 0 of a cell stands at its corner; the camera looks at it from 2 units.
    const int i = 200, j = 200;
    pole[i][j].maxgrass = 1;
    pole[i][j].jest = true;
    pole[i][j].odl = 10;
    LookFrom(i * 25.f, kGround + 0.3f, j * 25.f + 2);
    UpdateGrass();
    ASSERT_EQ(grassmaxvbo, 3);
    // A white road map would mark the ground a road, where no blade grows.
    const GLuint black = SolidTexture(0, 0, 0);
    roadmaptexture = black;
    ClearScreen();
    DrawGrass(0);
    EXPECT_GT(Drawn(), 0);
    glDeleteTextures(1, &black);
}

TEST_F(TreesDrawTest, ABatchOfOneLeafDrawsThatLeaf) {
    LookFrom(100, 50, 101);
    DrawLeafsBeg();
    AddLeaf(100, 50, 100, 0.1f, 0, 0, 0, 0.25f);
    ClearScreen();
    glDisable(GL_CULL_FACE);  // as DrawLeafs draws them: both sides
    DrawLeafsEnd();
    EXPECT_EQ(lmaxvbo, 4);
    EXPECT_GT(Drawn(), 0);
    // An empty batch draws nothing.
    DrawLeafsBeg();
    ClearScreen();
    DrawLeafsEnd();
    EXPECT_EQ(Drawn(), 0);
}

TEST_F(TreeModelTest, NearTreesShowAsModelsAndTreesPast100AsNone) {
    struct Case {
        float distance;
        bool shown;
    } cases[] = {{5, true}, {30, true}, {80, true}, {150, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        MAXTREES = 0;
        Plant(5000, 5000, c.distance);
        LookFrom(5000, kGround + 5, 5000 + c.distance);
        UpdateTreesFrom({0, 0, 0, 0});
        ClearScreen();
        DrawLodTrees2(false, false, 0);
        ExpectDrawn(c.shown);
    }
}

// A shadow split draws the near trees whose reach meets its box: a tree below
// the box whose crown alone rises into it is still cast, one wholly below is
// left out. The box: 20 wide and 20 high over the ground, looked at along -z.
TEST_F(TreeModelTest, AShadowSplitCastsTheTreesThatReachIntoItsBox) {
    struct Case {
        float footBelowTheBox;
        bool cast;
    } cases[] = {{-5, true}, {9.5f, true}, {12, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.footBelowTheBox);
        MAXTREES = 0;
        Plant(5000, 5000, 30);
        tree[0].y = kGround - c.footBelowTheBox;
        LookFrom(5000, kGround + 5, 5030);
        UpdateTreesFrom({0, 0, 0, 0});
        ASSERT_EQ(maxtreestab, 1);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-10, 10, 0, 20, 1, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(-5000, -kGround, -5030);
        ClearScreen();
        DrawLodTrees2(false, true, 0);
        ExpectDrawn(c.cast);
    }
}

TEST_F(TreeModelTest, CrossFadingLevelsCoverTheTreeOnceBetweenThem) {
    // Both levels have the same shape, so at 50 (each half faded) the two
    // dithered halves must fill exactly the outline one solid model fills.
    Plant(5000, 5000, 50);
    LookFrom(5000, kGround + 5, 5050);
    UpdateTreesFrom({0, 0, 0, 0});
    ASSERT_EQ(maxtreestab, 1);

    for (bool black : {true, false}) {
        treelodalpha1 = 40;
        treelodalpha2 = 70;
        ASSERT_TRUE(ChooseTreeModels(tree[0].odl, false).lod && ChooseTreeModels(tree[0].odl, false).full);
        ClearScreen();
        DrawLodTrees2(black, false, 0);
        const int crossFaded = Drawn();
        // Far fade distances: the full model alone, not faded at all.
        treelodalpha1 = 400;
        treelodalpha2 = 500;
        ClearScreen();
        DrawLodTrees2(black, false, 0);
        const int solid = Drawn();
        EXPECT_GT(solid, 100) << black;
        EXPECT_EQ(crossFaded, solid) << (black ? "black" : "lit");
    }
    treelodalpha1 = 40;
    treelodalpha2 = 70;
}


// The generated map 1 atlas, loaded as the level start loads it; 0 without one.
unsigned int LoadGeneratedAtlas() {
    const std::string atlas = std::string(KORAVEL_RUNTIME_DIR) + "/gfx/maps/map01/vegetation/trees.png";
    if (!koravel_test::FileExists(atlas) || !ZAV_InitTextureManager())
        return 0;
    const bool inverse = ZAV_GetInverseAlpha();
    ZAV_SetInverseAlpha(true);  // as start-up sets it for the picture readers
    ZAV_Enable(ZAV_MIPMAP);
    ZAV_SetFilter(GL_LINEAR_MIPMAP_NEAREST, GL_NEAREST);
    const unsigned int trees = ZAV_LoadTexture(atlas.c_str());
    ZAV_SetFilter(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
    ZAV_Disable(ZAV_MIPMAP);
    ZAV_SetInverseAlpha(inverse);
    if (trees == 0)
        ZAV_FreeTextureManager();
    return trees;
}

void FreeGeneratedAtlas(unsigned int trees) {
    ZAV_RemoveTexture(trees);
    ZAV_FreeTextureManager();
}

// Where the billboards are drawn from: an eye looking at a point under the
// perspective of LookFrom, or, with `orthoHalf` above 0, straight along
// eye -> at through an orthographic box that half-wide, as the shadow map
// looks along the sunlight.
struct TreeView {
    const char* name;
    float eye[3], at[3];
    bool turnAfterBuild;  // the billboards keep the headings of an older camera
    float orthoHalf;
    int viewport[2];      // 0: the whole window
    // The trimmed quads' fragment work as a share of the whole quads' at most.
    double workShare = 1;
};

// Builds the billboards for the view and sets its matrices and viewport.
void SetUpTreeView(const TreeView& v, float cx, float cz) {
    LookFrom(v.eye[0], v.eye[1], v.eye[2]);
    if (v.turnAfterBuild)
        LookFrom(cx, kGround + 10, cz + 200);
    UpdateTreesVBO();
    LookFrom(v.eye[0], v.eye[1], v.eye[2]);
    if (v.orthoHalf > 0) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-v.orthoHalf, v.orthoHalf, -v.orthoHalf, v.orthoHalf, 0, 3000);
        glMatrixMode(GL_MODELVIEW);
    }
    if (v.viewport[0] > 0)
        glViewport(0, 0, v.viewport[0], v.viewport[1]);
    glLoadIdentity();
    gluLookAt(v.eye[0], v.eye[1], v.eye[2], v.at[0], v.at[1], v.at[2], 0, 1, 0);
}

// The fragments `draw` runs its fragment program for, or -1 where the
// driver cannot count them.
long long FragmentsShaded(void (*draw)()) {
    if (!GLEW_ARB_pipeline_statistics_query) {
        draw();
        return -1;
    }
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, query);
    draw();
    glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
    GLuint64 count = 0;
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &count);
    glDeleteQueries(1, &query);
    return static_cast<long long>(count);
}

// Draws with whole quads and with quads trimmed to the atlas and expects the
// same picture for less fragment work: `draw` is one of the billboard drawers.
void ExpectTrimmingKeepsThePicture(unsigned int trees, const TreeView& v, float cx, float cz, unsigned int white,
                                   void (*draw)()) {
    SCOPED_TRACE(v.name);
    SetUpTreeView(v, cx, cz);
    treesdecal = white;
    MeasureTreeAtlas();  // whole columns: a white picture shows everywhere
    treesdecal = trees;
    ClearScreen();
    const long long wholeWork = FragmentsShaded(draw);
    const std::vector<unsigned char> whole = Screen();
    const int drawn = Drawn();

    MeasureTreeAtlas();
    const TreeAtlasBox& conifer = TreeAtlasTrimBoxes()[0];
    ASSERT_GT(conifer.u0, 0.02f) << "the generated atlas should leave room beside its trees";
    ClearScreen();
    const long long trimmedWork = FragmentsShaded(draw);
    const std::vector<unsigned char> trimmed = Screen();

    // The view shows the forest: its trees, as tall as their models and so
    // about half their columns' height, cover over a hundred pixels even in
    // the smallest views (far and low, the small target: some 120 each).
    EXPECT_GT(drawn, 100);
    // Rounding flips a pixel here and there on the trees' outlines (the level
    // a sample takes, a texel's alpha at the threshold): one in 500 drawn, or
    // two in a small view. A quad trimmed short of its picture loses a strip
    // of every tree in view.
    EXPECT_LE(koravel_test::PixelsApart(whole, trimmed, 3), std::max(2, drawn / 500));
    if (wholeWork >= 0) {
        EXPECT_LT(trimmedWork, wholeWork) << "the trimmed quads should leave out the clear atlas around the trees";
        EXPECT_LE(static_cast<double>(trimmedWork), v.workShare * static_cast<double>(wholeWork))
            << "the quads should be trimmed to the mip levels this view samples";
    }
    treesdecal = white;
    MeasureTreeAtlas();
}

class TrimmedBillboardsTest : public TreesDrawTest {
protected:
    void SetUp() override {
        TreesDrawTest::SetUp();
        if (IsSkipped())
            return;
        trees_ = LoadGeneratedAtlas();
        if (trees_ == 0)
            GTEST_SKIP() << "no generated map data beside the program";
        PlantForest();
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0);
    }
    void TearDown() override {
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_BLEND);
        glViewport(0, 0, kWidth, kHeight);
        if (trees_ != 0)
            FreeGeneratedAtlas(trees_);
        TreesDrawTest::TearDown();
    }

    // Every kind in rows from near to far, as the level build sizes them.
    void PlantForest() {
        for (int row = 0; row < 12; ++row)
            for (int k = 0; k < 8; ++k) {
                const float x = cx - 140 + 40 * static_cast<float>(k) + 7 * static_cast<float>(row % 3);
                const float z = cz - 60 - 70 * static_cast<float>(row);
                Plant(x, z, 100);
                drzewa& t = tree[MAXTREES - 1];
                t.typ = (row + k) % 4;
                t.size = 4 + 0.3f * static_cast<float>((row * 8 + k) % 12);
                t.y1 = t.y + 5.5f * t.size;
                t.texo1 = static_cast<float>(t.typ) * 0.25f + 0.01f;
                t.texo2 = static_cast<float>(t.typ) * 0.25f + 0.24f;
            }
    }

    const float cx = 5000, cz = 5000;
    unsigned int trees_ = 0;
};

TEST_F(TrimmedBillboardsTest, LitBillboardsDrawTheSamePicture) {
    const TreeView views[] = {
        {"level", {cx, kGround + 10, cz + 40}, {cx, kGround + 15, cz - 400}, false, 0, {0, 0}},
        {"from above", {cx, kGround + 260, cz + 20}, {cx, kGround, cz - 250}, false, 0, {0, 0}},
        {"far and low", {cx, kGround + 3, cz + 500}, {cx, kGround + 20, cz - 400}, false, 0, {0, 0}},
        {"turned", {cx + 150, kGround + 40, cz + 30}, {cx - 100, kGround, cz - 400}, true, 0, {0, 0}},
    };
    for (const TreeView& v : views)
        ExpectTrimmingKeepsThePicture(trees_, v, cx, cz, white_, DrawTrees);
}

// The sun-occlusion pass draws the silhouettes into a small target, and the
// shadow map along the sunlight without perspective, where the levels sampled
// follow from the size of the map's texels and the quads' slant to the light.
TEST_F(TrimmedBillboardsTest, SilhouettesDrawTheSamePictureInPerspectiveAndAlongTheSunlight) {
    const TreeView views[] = {
        {"level", {cx, kGround + 10, cz + 40}, {cx, kGround + 15, cz - 400}, false, 0, {0, 0}},
        {"small target", {cx, kGround + 20, cz + 60}, {cx, kGround + 15, cz - 400}, false, 0, {112, 84}},
        {"along a low sun", {cx + 300, kGround + 200, cz + 200}, {cx, kGround, cz - 400}, false, 260, {0, 0}},
        {"along a high sun", {cx + 50, kGround + 600, cz + 300}, {cx, kGround, cz - 420}, false, 450, {0, 0}},
        // A near split of the shadow map is fine enough to sample the sharp levels alone.
        {"near split, low sun", {cx + 300, kGround + 200, cz + 200}, {cx, kGround, cz - 100}, false, 60, {0, 0}, 0.7},
        {"near split, high sun", {cx + 20, kGround + 600, cz + 100}, {cx, kGround, cz - 100}, false, 60, {0, 0}, 0.7},
    };
    for (const TreeView& v : views)
        ExpectTrimmingKeepsThePicture(trees_, v, cx, cz, white_, DrawBTrees);
}

// The rows and columns the drawn pixels span, and whether any were drawn.
struct DrawnBox {
    int low = kHeight, high = -1, left = kWidth, right = -1;
};

DrawnBox DrawnBounds() {
    const std::vector<unsigned char> rgba = Screen();
    DrawnBox box;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const unsigned char* p = &rgba[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
            if (p[0] == 255 && p[1] == 0 && p[2] == 255)
                continue;
            box.low = std::min(box.low, y);
            box.high = std::max(box.high, y);
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
        }
    return box;
}

// Map 1's conifer (kind 0) as the level start loads it: the model with its
// level of detail and its textures, beside its column of the map's atlas.
class TreeSwapTest : public TrimmedBillboardsTest {
protected:
    void SetUp() override {
        TrimmedBillboardsTest::SetUp();
        if (IsSkipped())
            return;
        MAXTREES = 0;
        IndexTreeCells();
        koravel_test::ResetMs3dModule(true);
        ZAV_Ms3d_EnableLOD(true);
        // Textures are made as start-up leaves the settings: mipmapped.
        const bool inverse = ZAV_GetInverseAlpha();
        ZAV_SetInverseAlpha(true);
        ZAV_Enable(ZAV_MIPMAP);
        ZAV_SetFilter(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
        bool loaded = false;
        InFolder(KORAVEL_RUNTIME_DIR, [&] {
            loaded = m_model[kTreeModel].Load("models/trees/conifer.ms3d");
            if (loaded)
                m_model[kTreeModel].LoadTextures();
        });
        ZAV_SetFilter(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
        ZAV_Disable(ZAV_MIPMAP);
        ZAV_SetInverseAlpha(inverse);
        ZAV_Ms3d_EnableLOD(false);
        ASSERT_TRUE(loaded);
        ASSERT_EQ(m_model[kTreeModel].GetNumLods(), 1);
    }
    void TearDown() override {
        m_model[kTreeModel].Unload();
        koravel_test::ResetMs3dModule(false);
        TrimmedBillboardsTest::TearDown();
    }
};

// Where a near tree's model gives way to its billboard (70 to 90 from the
// camera, the two cross-faded) the tree keeps its size: drawn alone, each at
// full strength, model and billboard reach the same height over the ground
// and spread as wide. The billboard stood twice as tall as the model.
TEST_F(TreeSwapTest, ATreeKeepsItsSizeWhereItsModelGivesWayToItsBillboard) {
    const float distance = 80;
    Plant(cx, cz, distance);
    tree[0].size = 6;
    tree[0].y1 = tree[0].y + kTreeBillboardHeight * tree[0].size;
    LookFrom(cx, kGround + 8, cz + distance);
    UpdateTreesFrom({0, 0, 0, 0});
    UpdateTreesVBO();
    ASSERT_EQ(maxtreestab, 1);
    ASSERT_EQ(treemaxvbo, 4);

    // The full model, unfaded: fade distances far beyond the tree.
    treelodalpha1 = 400;
    treelodalpha2 = 500;
    ClearScreen();
    DrawLodTrees2(false, false, 0);
    const DrawnBox model = DrawnBounds();
    // The billboard, unfaded: its fade starts at treelodalpha2.
    treelodalpha1 = 0;
    treelodalpha2 = 0;
    treesdecal = trees_;
    MeasureTreeAtlas();
    glDisable(GL_CULL_FACE);  // the model pass leaves it on
    ClearScreen();
    DrawTrees();
    const DrawnBox billboard = DrawnBounds();
    treesdecal = white_;
    MeasureTreeAtlas();
    treelodalpha1 = 40;
    treelodalpha2 = 70;

    ASSERT_GE(model.high, 0);
    ASSERT_GE(billboard.high, 0);
    const int modelHeight = model.high - model.low + 1, modelWidth = model.right - model.left + 1;
    EXPECT_GT(modelHeight, 30) << "the tree should stand some 16 units high, 40 pixels at 80";
    // A pixel for the trunk's foot below the ground line, two for the
    // texels the atlas halves its pictures by.
    EXPECT_NEAR(billboard.low, model.low, 1);
    EXPECT_NEAR(billboard.high, model.high, 2);
    EXPECT_NEAR(billboard.right - billboard.left + 1, modelWidth, 2 + modelWidth / 10);
}

}  // namespace
