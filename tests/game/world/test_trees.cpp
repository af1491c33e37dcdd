// Trees and falling leaves without a window: the cell index against a walk of
// every tree, the billboard streams, the near lists with their distance rules,
// fire particles, collision boxes, the level-of-detail choice and the leaf
// batch.
#include <gtest/gtest.h>

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/zav.h"
#include "flight/physics.h"
#include "flight/wind.h"
#include "ms3d_load.h"
#include "physic_fixtures.h"
#include "physics/zav_physic.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/geometry.h"
#include "shell/models.h"
#include "shell/settings.h"
#include "shell/time_scale.h"
#include "soft_physic_fixtures.h"
#include "test_support.h"
#include "world/particles.h"
#include "world/terrain.h"
#include "world/trees_internal.h"
#include "world/vegetation.h"

namespace {

// A clean grid and no trees, the camera at the origin, fixed time scale and seed.
class TreesTest : public testing::Test {
protected:
    // Some tests call this again inside their loops to get a clean state without a TearDown
    // between. No cell is visible after it, so a tree counts only once Plant or the test shows its
    // cell.
    void SetUp() override {
        for (auto& row : pole)
            for (poletko& cell : row)
                cell = poletko{0, 0, 20, 0, 10000, false, false, false, false};
        MAXTREES = 0;
        // The count goes to zero before the index is rebuilt, so no cell runs from an earlier
        // world are carried into the next one.
        IndexTreeCells();
        cam = camera{};
        g_rt = 1;
        // Tests move this clock by hand; the fire spawns are timed against it.
        g_timer = 100000;
        // The distances expected further down follow from these three settings. The range of 50
        // stands for 50 * 20 = 1000 units in the billboard test, so changing a value here shifts
        // those limits.
        MAXTREESRANGE = 50;
        treelodalpha1 = 40;
        treelodalpha2 = 70;
        ResetFlares();
        // The refresh keeps a count between calls that decides when boxes are made. Without this
        // reset, the box tests would depend on how many refreshes ran earlier.
        ResetTreeRefresh();
        // Flares and leaves are placed at random, so a fixed seed makes a failing run repeat
        // exactly.
        ZAV_Srand(11);
    }
    void TearDown() override {
        // Boxes are removed first, while the physics world they were added to is still set;
        // TreeBoxesTest clears that pointer only after calling this.
        RemoveTreeBoxes();
        MAXTREES = 0;
        IndexTreeCells();
        ResetFlares();
    }

    // A real tree of kind 0 in cell (i, j) at world (x, z), foot 20; the cell
    // is made visible at camera distance d.
    static int Plant(int i, int j, float x, float z, float d) {
        // Writes the first slot past the current trees and leaves the cell index alone. A test
        // that wants the new tree in the index calls IndexTreeCells itself.
        drzewa& t = tree[MAXTREES];
        t = drzewa{};
        t.x = x;
        t.z = z;
        t.y = 20;
        t.size = 5;
        // For the fixed size of 5 this is 20 + 5.5 * 5 = 47.5, the top height the billboard test
        // expects.
        t.y1 = t.y + 5.5f * t.size;
        t.texo1 = 0.01f;
        t.texo2 = 0.24f;
        t.jest = t.real = true;
        t.polx = i;
        t.polz = j;
        // Visibility and distance belong to the cell, not the tree. Planting a second tree in the
        // same cell replaces the distance for both, and a test that wants a hidden cell must clear
        // the flag after planting.
        pole[i][j].jest = true;
        pole[i][j].odl = d;
        // Returns the index of the tree just written, then counts it.
        return MAXTREES++;
    }

    // Keeps the indices in the order the callback receives them, so comparing two results checks
    // order and repeats as well as membership.
    static std::vector<int> Visited() {
        std::vector<int> order;
        ForEachTreeOnVisibleCell([&](int i) { order.push_back(i); });
        return order;
    }
};

// ---- the cell index --------------------------------------------------------------------------

TEST_F(TreesTest, CellIndexVisitsWhatAWalkOfEveryTreeVisitsInTheSameOrder) {
    std::mt19937 random(5);
    for (int world = 0; world < 20; ++world) {
        // Starts the next world from no trees; otherwise the trees of the previous world would
        // still be counted.
        SetUp();
        // Trees in cell order as the level build makes them, 0..3 a cell...
        for (int k = 3; k < 40; ++k)
            for (int j = 3; j < 40; ++j)
                for (int n = static_cast<int>(random() % 4); n > 0; --n)
                    Plant(j, k, 25.f * j, 25.f * k, 100);
        // Indexing happens before the last 15 trees are added, so those lie beyond the indexed
        // part and have to be found some other way.
        IndexTreeCells();
        // ...then a few appended anywhere later, like a mission's fires.
        for (int n = 0; n < 15; ++n)
            Plant(3 + static_cast<int>(random() % 37), 3 + static_cast<int>(random() % 37), 0, 0, 100);
        // Overwrites the visibility that Plant switched on, leaving about one cell in three
        // visible. The 45 by 45 area covers the planted cells, 3 to 39 on both axes.
        for (int k = 0; k < 45; ++k)
            for (int j = 0; j < 45; ++j)
                pole[j][k].jest = random() % 3 == 0;

        // The reference is the plain walk: trees in array order, kept if their cell is visible.
        // The index may save work but must not change this sequence.
        std::vector<int> walked;
        for (int i = 0; i < MAXTREES; ++i)
            if (pole[tree[i].polx][tree[i].polz].jest)
                walked.push_back(i);
        EXPECT_EQ(Visited(), walked) << "world " << world;
    }
}

TEST_F(TreesTest, ARunEndsWhereTheCellChanges) {
    // The cells in order are (4,5), (4,5), (5,5), (4,5). The last tree shares a cell with the
    // first two but does not follow them directly, so it starts a run of its own: counts 2, 1, 1.
    const drzewa trees[] = {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, true, true, 4, 5, 0},
                            {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, true, true, 4, 5, 0},
                            {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, true, true, 5, 5, 0},
                            {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, true, true, 4, 5, 0}};
    const std::vector<TreeCellRun> runs = BuildTreeCellRuns(trees, 4);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].first, 0);
    EXPECT_EQ(runs[0].count, 2);
    EXPECT_EQ(runs[1].polx, 5);
    EXPECT_EQ(runs[2].first, 3);
    // With a count of zero the array is not to be read, and no run comes out.
    EXPECT_TRUE(BuildTreeCellRuns(trees, 0).empty());
}

TEST_F(TreesTest, ALevelBuiltWithoutIndexingIsWalkedWhole) {
    for (int n = 0; n < 5; ++n)
        Plant(10 + n, 10, 0, 0, 100);
    // The index now describes five trees on cells (10..14, 10). After the count drops and two
    // trees are planted elsewhere, those runs no longer fit the array, so following them would
    // miss or misplace trees.
    IndexTreeCells();
    // The next level makes fewer trees and nobody indexes them.
    MAXTREES = 0;
    Plant(20, 20, 0, 0, 100);
    Plant(21, 20, 0, 0, 100);
    EXPECT_EQ(Visited(), (std::vector<int>{0, 1}));
}

// ---- billboards ------------------------------------------------------------------------------

TEST_F(TreesTest, BillboardIsTwoFootAndTwoTopVerticesWithTheSignedSizes) {
    Plant(10, 10, 250, 260, 100);
    std::vector<float> v, t;
    BuildTreeBillboards(v, t);
    ASSERT_EQ(v.size(), 16u);
    ASSERT_EQ(t.size(), 8u);
    // The fourth number of a vertex is the heading from the tree to the camera, which SetUp left
    // at the origin, less 180 degrees. It is the same for the four corners.
    const float a = fast_atan2f(0 - 250.f, 0 - 260.f) - 180;
    const float foot[4] = {250, 20, 260, a}, top[4] = {250, 47.5f, 260, a};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(v[k], foot[k]);
        EXPECT_FLOAT_EQ(v[4 + k], foot[k]);
        EXPECT_FLOAT_EQ(v[8 + k], top[k]);
        EXPECT_FLOAT_EQ(v[12 + k], top[k]);
    }
    // The second number in each pair carries the size as well as the end of the quad: size + 1 = 6
    // at the foot, -size = -5 at the top. The sign tells the two ends apart.
    const float uv[8] = {0.24f, 6, 0.01f, 6, 0.01f, -5, 0.24f, -5};
    for (int k = 0; k < 8; ++k)
        EXPECT_FLOAT_EQ(t[k], uv[k]) << k;
}

// Every corner the billboard program can make of a quad (turned to any
// heading, its width and height trimmed anywhere from nothing to whole) lies
// in its piece's box, and the pieces take the trees in runs, in order.
TEST(BillboardPieces, EachBoxHoldsEveryCornerOfItsQuads) {
    // The tops follow y1 = y + 5.5 * size, for example 3 + 5.5 * 1.2 = 9.6. The negative positions
    // and the very different sizes show up a box that is grown from zero or from the wrong tree.
    struct Tree {
        float x, y, y1, z, size;
    } trees[] = {{250, 20, 47.5f, 260, 5}, {-40, 3, 9.6f, 12, 1.2f}, {900, -5, 17, -300, 4}};
    std::vector<float> v, t;
    for (const Tree& tree : trees) {
        const float a = 30;
        // The streams are laid out by hand in the form BuildTreeBillboards gives: two foot
        // vertices, then two top vertices, four floats each.
        v.insert(v.end(), {tree.x, tree.y, tree.z, a, tree.x, tree.y, tree.z, a, tree.x, tree.y1, tree.z, a, tree.x,
                           tree.y1, tree.z, a});
        t.insert(t.end(), {0.1f, tree.size + 1, 0.2f, tree.size + 1, 0.2f, -tree.size, 0.1f, -tree.size});
    }
    for (int perPiece : {1, 2, 3}) {
        SCOPED_TRACE(perPiece);
        const std::vector<BillboardPiece> pieces = CutBillboards(v, t, perPiece);
        // Rounds up, so a last piece may hold fewer trees: three trees at two a piece give (3 + 2
        // - 1) / 2 = 2 pieces.
        ASSERT_EQ(pieces.size(), static_cast<size_t>((3 + perPiece - 1) / perPiece));
        // Pieces must join without gap or overlap. They are counted in vertices, so three quads of
        // four end at 12.
        int next = 0;
        for (const BillboardPiece& piece : pieces) {
            EXPECT_EQ(piece.first, next);
            next += piece.count;
        }
        EXPECT_EQ(next, 12);
        for (int q = 0; q < 3; ++q) {
            const BillboardPiece& piece = pieces[static_cast<size_t>(q / perPiece)];
            const Tree& tree = trees[q];
            // The height also serves as the full width below, where a corner lies half of it to
            // either side of the trunk.
            const float height = tree.size * 5.5f;
            // The foot's and the top's own reckoning of where the foot is.
            for (const float footY : {tree.y, tree.y1 - height})
                for (float heading = 0; heading < 360; heading += 45)
                    for (const float across : {-0.5f, 0.5f})
                        for (const float up : {0.0f, 1.0f}) {
                            const float radians = heading * 3.14159265f / 180;
                            const float corner[3] = {tree.x + std::cos(radians) * across * height,
                                                     footY + up * height,
                                                     tree.z - std::sin(radians) * across * height};
                            // The small tolerance absorbs float rounding in the corner sums and
                            // does not permit a box that is really too small.
                            for (int k = 0; k < 3; ++k) {
                                EXPECT_LE(piece.low[k], corner[k] + 1e-3f) << q << " axis " << k;
                                EXPECT_GE(piece.high[k], corner[k] - 1e-3f) << q << " axis " << k;
                            }
                        }
        }
    }
}

TEST_F(TreesTest, BillboardsTakeTreesInRangeOnVisibleCellsNearOnesIncluded) {
    // treelodalpha2 - 80 = -10 < d < MAXTREESRANGE 20 = 1000.
    struct Case {
        float d;
        bool visible, jest, real;
        bool billboard;
    } cases[] = {{0, true, true, true, true},      {5, true, true, true, true},
                 {999, true, true, true, true},    {1000, true, true, true, false},
                 {5, false, true, true, false},    {5, true, false, true, false},
                 {5, true, true, false, false}};
    for (const Case& c : cases) {
        // Needed because Plant appends: without a reset, the tree from the case before would still
        // be there and could add its own quad.
        SetUp();
        const int i = Plant(10, 10, 250, 250, c.d);
        pole[10][10].jest = c.visible;
        tree[i].jest = c.jest;
        tree[i].real = c.real;
        std::vector<float> v, t;
        BuildTreeBillboards(v, t);
        // One quad is four vertices of four floats, hence 16.
        EXPECT_EQ(v.size(), c.billboard ? 16u : 0u) << "d " << c.d << " visible " << c.visible;
    }
}

// ---- the 0.2 s refresh -----------------------------------------------------------------------

TEST_F(TreesTest, NearListTakesRealTreesOnCellsUnder190AndTheRangeWithTheirOwnDistance) {
    // Two limits apply and the nearer one decides. At range 50 the limit is 190, itself excluded;
    // at range 5 a cell at 150 drops out while one at 99 stays.
    struct Case {
        float cellDistance;
        int range;
        bool listed;
    } cases[] = {{189.9f, 50, true}, {190, 50, false}, {150, 50, true}, {150, 5, false}, {99, 5, true}};
    for (const Case& c : cases) {
        SetUp();
        MAXTREESRANGE = c.range;
        Plant(10, 10, 30, 40, c.cellDistance);
        // The first two numbers are the helicopter's x and z, the last two the player's. Putting
        // both a million units away keeps the collision list and the boxes out of a test about the
        // near list.
        UpdateTreesFrom({1e6f, 1e6f, 1e6f, 1e6f});
        EXPECT_EQ(maxtreestab, c.listed ? 1 : 0) << c.cellDistance << " range " << c.range;
        // The tree stands at (30, 40) from a camera at the origin, so its own distance is 50,
        // whatever distance the cell was given.
        if (c.listed)
            EXPECT_NEAR(tree[0].odl, 50, 0.01);  // the tree's own, not its cell's
    }
}

TEST_F(TreesTest, InvisibleRemovedAndUnrealTreesStayOffTheLists) {
    Plant(10, 10, 0, 0, 5);
    const int hidden = Plant(11, 10, 0, 0, 5);
    const int removed = Plant(12, 10, 0, 0, 5);
    const int unreal = Plant(13, 10, 0, 0, 5);
    // Each of the three trees fails in exactly one way, so a missing check would let one through
    // and raise the counts to 2.
    pole[11][10].jest = false;
    tree[removed].jest = false;
    tree[unreal].real = false;
    (void)hidden;
    UpdateTreesFrom({0, 0, 0, 0});
    EXPECT_EQ(maxtreestab, 1);
    EXPECT_EQ(maxtreescoltab, 1);
    EXPECT_EQ(treestab[0], 0);
}

// All three trees share one near cell, so the near list takes them all and only the distance to
// the helicopter at the origin separates them. The expected indices 0 and 2 show that the second
// tree is skipped, not that the list is cut short.
TEST_F(TreesTest, CollisionListTakesNearTreesCloserThan50ToTheHelicopter) {
    Plant(10, 10, 49.9f, 0, 5);
    Plant(10, 10, 50.1f, 0, 5);
    Plant(10, 10, 0, 30, 5);
    IndexTreeCells();
    UpdateTreesFrom({0, 0, 1e6f, 1e6f});
    EXPECT_EQ(maxtreestab, 3);
    ASSERT_EQ(maxtreescoltab, 2);
    EXPECT_EQ(treescoltab[0], 0);
    EXPECT_EQ(treescoltab[1], 2);
}

TEST_F(TreesTest, ListsStopAtTheirCapacity) {
    // All of these trees qualify for both lists, so only the capacity can stop them. The five
    // extra ones must be dropped without being written past the end.
    for (int n = 0; n < TREE_LIST_MAX + 5; ++n)
        Plant(10, 10, 0, 0, 5);
    IndexTreeCells();
    UpdateTreesFrom({0, 0, 1e6f, 1e6f});
    EXPECT_EQ(maxtreestab, TREE_LIST_MAX);
    EXPECT_EQ(maxtreescoltab, TREE_LIST_MAX);
}

int LiveFlares() {
    int n = 0;
    for (const flary& f : flara)
        n += f.jest ? 1 : 0;
    return n;
}

// The wait must be exceeded, not just met, for near cells: refreshes 11 ms apart spawn each time,
// while four refreshes 10 ms apart give 2 fires. The time scale is 1 here, so 10 rt ms is 10 ms.
TEST_F(TreesTest, BurningCellsSpawnFireNearEvery10RtMsAndFarEvery200Ms) {
    struct Case {
        float d;
        unsigned step;  // ms between refreshes
        int refreshes;
        int fires;
    } cases[] = {{100, 11, 5, 5}, {100, 10, 4, 2}, {300, 201, 3, 3}, {300, 100, 4, 2}};
    for (const Case& c : cases) {
        SetUp();
        Plant(10, 10, 100, 100, c.d);
        // Fire is a property of the cell; the tree only gives the flare its place.
        pole[10][10].fire = true;
        for (int n = 0; n < c.refreshes; ++n) {
            g_timer += c.step;
            UpdateTreesFrom({1e6f, 1e6f, 1e6f, 1e6f});
        }
        EXPECT_EQ(LiveFlares(), c.fires) << "d " << c.d << " step " << c.step;
    }
}

TEST_F(TreesTest, AHiddenBurningCellSpawnsNothing) {
    Plant(10, 10, 100, 100, 5);
    pole[10][10].fire = true;
    pole[10][10].jest = false;
    // A full second exceeds both the near and the far wait, so the absence of flares can come only
    // from the hidden cell.
    g_timer += 1000;
    UpdateTreesFrom({0, 0, 0, 0});
    EXPECT_EQ(LiveFlares(), 0);
    EXPECT_EQ(maxtreestab, 0);
}

TEST_F(TreesTest, FireFlaresRiseFromAroundTheFoot) {
    Plant(10, 10, 100, 100, 100);
    pole[10][10].fire = true;
    g_timer += 1000;
    UpdateTreesFrom({1e6f, 1e6f, 1e6f, 1e6f});
    ASSERT_EQ(LiveFlares(), 1);
    // SetUp emptied the flares, so the first spawn is in slot 0. Its place, turn and size are
    // random, which is why ranges are checked: x lies within 12.5 of the tree's 100.
    const flary& f = flara[0];
    EXPECT_EQ(f.jaka, 0);
    EXPECT_GE(f.x, 87.5f);
    EXPECT_LT(f.x, 112.5f);
    EXPECT_GE(f.roty, -99);
    EXPECT_LE(f.roty, -80);
    EXPECT_GE(f.size, 2);
    EXPECT_LT(f.size, 6.5f);
}

// Refreshes with a physics world. The count runs 1 to 6 and the call that
// would pass 6 makes the boxes: the seventh from the start, then every sixth.
class TreeBoxesTest : public TreesTest {
protected:
    void SetUp() override {
        TreesTest::SetUp();
        // The refresh adds its boxes to the world behind this global pointer, so it is set before
        // a test makes its first refresh.
        m_dynamicsWorld = &physics.world;
    }
    void TearDown() override {
        // The base must run while the pointer is still set, because it takes the boxes out of the
        // world. The pointer is cleared afterwards, since the world is a member and is destroyed
        // with the fixture.
        TreesTest::TearDown();
        m_dynamicsWorld = nullptr;
        // The model slot is global, so a model left loaded would reach the tests that follow.
        m_model[6].Unload();
    }
    static void RefreshUntilBoxesAreMade(const TreeRefreshOrigins& at) {
        for (int n = 0; n < 7; ++n)
            UpdateTreesFrom(at);
    }
    koravel_test::SoftPhysicWorld physics;
};

TEST_F(TreeBoxesTest, BoxesStandOnTreesNearThePlayerOnCellsUnder40AndLastSixRefreshes) {
    // Ten units tall, so the box is 0.25 by 5 by 0.25 half-extents, centred 5 up.
    koravel_test::TempDir dir;
    koravel_test::Ms3dFixture model;
    koravel_test::AddBoxGroup(model, {-1, 0, -1}, {1, 10, 1}, "trunk");
    ASSERT_TRUE(BaseLoadMs3d(m_model[6], model, dir.file("tree.ms3d")));

    Plant(10, 10, 19.9f, 0, 39.9f);  // box
    Plant(10, 10, 20.1f, 0, 39.9f);  // too far from the player
    Plant(11, 10, 0, 5, 40);         // cell too far from the camera
    IndexTreeCells();
    // Serves twice: as the count to return to once the boxes are gone, and as the index of the
    // first box, which is appended after the objects already there.
    const int bodies = physics.world.getNumCollisionObjects();
    // Six refreshes only bring the count up to its limit, so there are no boxes yet; the seventh
    // makes them.
    for (int n = 0; n < 6; ++n)
        UpdateTreesFrom({1e6f, 1e6f, 0, 0});
    EXPECT_EQ(TreeBoxCount(), 0);
    UpdateTreesFrom({1e6f, 1e6f, 0, 0});
    ASSERT_EQ(TreeBoxCount(), 1);
    ASSERT_EQ(physics.world.getNumCollisionObjects(), bodies + 1);

    btCollisionObject* box = physics.world.getCollisionObjectArray()[bodies];
    EXPECT_TRUE(box->getCollisionFlags() & 0x400);
    EXPECT_EQ(static_cast<zav_physic_user_data*>(box->getUserPointer())->command, 0);
    const btVector3 centre = box->getWorldTransform().getOrigin();
    EXPECT_FLOAT_EQ(centre.x(), 19.9f);
    // The foot at 20 plus half of the model's height of 10.
    EXPECT_FLOAT_EQ(centre.y(), 25);
    btVector3 low, high;
    // With an identity transform the bounds are centred on zero, so the upper corner equals the
    // half-extents directly.
    box->getCollisionShape()->getAabb(btTransform::getIdentity(), low, high);
    EXPECT_NEAR(high.y(), 5, 1e-4);
    EXPECT_NEAR(high.x(), 0.25f, 1e-4);

    // The next refreshes keep them; the sixth one after makes them anew.
    for (int n = 0; n < 5; ++n)
        UpdateTreesFrom({1e6f, 1e6f, 1e6f, 1e6f});
    EXPECT_EQ(TreeBoxCount(), 1);
    // The player is now far away, so the new set is empty. Reaching zero proves that the old box
    // was removed before the new ones were chosen.
    UpdateTreesFrom({1e6f, 1e6f, 1e6f, 1e6f});
    EXPECT_EQ(TreeBoxCount(), 0);
    EXPECT_EQ(physics.world.getNumCollisionObjects(), bodies);
}

TEST_F(TreeBoxesTest, AtMost99BoxesAndTheLevelBuildRemovesThem) {
    // Every tree stands at the player's position on a near cell, so the cap is the only thing that
    // limits the boxes.
    for (int n = 0; n < 150; ++n)
        Plant(10, 10, 0, 0, 5);
    IndexTreeCells();
    const int bodies = physics.world.getNumCollisionObjects();
    RefreshUntilBoxesAreMade({0, 0, 0, 0});
    EXPECT_EQ(TreeBoxCount(), TREE_BOXES_MAX);
    EXPECT_EQ(physics.world.getNumCollisionObjects(), bodies + TREE_BOXES_MAX);
    RemoveTreeBoxes();
    EXPECT_EQ(TreeBoxCount(), 0);
    // The counter alone could be reset while the objects stayed behind, so the world itself is
    // counted too.
    EXPECT_EQ(physics.world.getNumCollisionObjects(), bodies);
}

// ---- the level-of-detail choice --------------------------------------------------------------

TEST_F(TreesTest, LevelOfDetailChoiceAt40And70) {
    // The simple model covers distances above 10 and below 100, the full one those below 60.
    // Between 10 and 60 both are chosen, so they overlap. For shadows the simple model stands in
    // for the full one, even at 5, and nothing is chosen from 100 on.
    struct Case {
        float d;
        bool lod, full, shadowLod;
    } cases[] = {{5, false, true, true},   {10, false, true, true}, {10.1f, true, true, true},
                 {50, true, true, true},   {59.9f, true, true, true}, {60, true, false, true},
                 {80, true, false, true},  {99.9f, true, false, true}, {100, false, false, false},
                 {150, false, false, false}};
    for (const Case& c : cases) {
        const TreeModelChoice lit = ChooseTreeModels(c.d, false);
        EXPECT_EQ(lit.lod, c.lod) << c.d;
        EXPECT_EQ(lit.full, c.full) << c.d;
        const TreeModelChoice shadow = ChooseTreeModels(c.d, true);
        EXPECT_EQ(shadow.lod, c.shadowLod) << c.d;
        EXPECT_FALSE(shadow.full) << c.d;
    }
}

// ---- falling leaves --------------------------------------------------------------------------

class LeafsTest : public TreesTest {
protected:
    void SetUp() override {
        TreesTest::SetUp();
        // Leaves live in a global array. Clearing it first lets the tests rely on slot 0 being the
        // next one used.
        for (s_leafs& leaf : leafs)
            leaf = s_leafs{};
        // Empties the batch, so the indices a test reads count just its own quads.
        DrawLeafsBeg();
        wind = {0, 0};
    }
    static int InUse() {
        int n = 0;
        for (const s_leafs& leaf : leafs)
            n += leaf.jest ? 1 : 0;
        return n;
    }
};

TEST_F(LeafsTest, ALeafSpawnsAroundTheCameraUntilAll300AreInUse) {
    cam.x = 1000;
    cam.y = 50;
    cam.z = 2000;
    AddLeaf();
    ASSERT_TRUE(leafs[0].jest);
    EXPECT_GE(leafs[0].x, 980);
    EXPECT_LT(leafs[0].x, 1020);
    EXPECT_GE(leafs[0].z, 1980);
    // The leaf starts 7 above the camera's 50, while x and z are random within 20 of it.
    EXPECT_FLOAT_EQ(leafs[0].y, 57);
    EXPECT_EQ(leafs[0].polx, static_cast<int>(leafs[0].x / 25));
    for (int n = 1; n < LEAFS_MAX; ++n)
        AddLeaf();
    EXPECT_EQ(InUse(), LEAFS_MAX);
    // A full pool must ignore the request. The copy shows that slot 0 was not reused, which the
    // count alone would not reveal.
    const s_leafs before = leafs[0];
    AddLeaf();
    EXPECT_EQ(InUse(), LEAFS_MAX);
    EXPECT_FLOAT_EQ(leafs[0].x, before.x);
}

TEST_F(LeafsTest, OneLeafIsOneQuadOfSixteenFloatsInEachArray) {
    AddLeaf(1, 2, 3, 0.1f, 0.5f, 0.25f, 0.25f, 0.5f);
    // Both counters hold the index of the last float written, not the number of floats, so one
    // quad of 16 ends at 15.
    ASSERT_EQ(ltv, 15);
    ASSERT_EQ(ltt, 15);
    // The leaf's centre (1, 2, 3) is split over the arrays: z is the fourth float of a vertex,
    // while x and y fill the third and fourth floats of its texture entry. The first two floats of
    // a vertex are the corner's offset, 0.1 either way.
    const float v[16] = {0.1f, -0.1f, 0.5f, 3, -0.1f, -0.1f, 0.5f, 3, -0.1f, 0.1f, 0.5f, 3, 0.1f, 0.1f, 0.5f, 3};
    const float t[16] = {0.25f, -0.25f, 1, 2, 0.5f, -0.25f, 1, 2, 0.5f, 0.25f, 1, 2, 0.25f, 0.25f, 1, 2};
    for (int k = 0; k < 16; ++k) {
        EXPECT_FLOAT_EQ(lverts[k], v[k]) << k;
        EXPECT_FLOAT_EQ(ltexs[k], t[k]) << k;
    }
}

TEST_F(LeafsTest, AFullBatchTakesNoMoreQuads) {
    for (int n = 0; n < 1000; ++n)
        AddLeaf(0, 0, 0, 0.1f, 0, 0, 0, 0.25f);
    EXPECT_LT(ltv, LEAF_BATCH_FLOATS);
    // The batch must stop between quads. A last index one short of a multiple of 16 means that the
    // final quad is whole.
    EXPECT_EQ((ltv + 1) % 16, 0);
}

// With ground at 10, the limit is 10 - 20 = -10. The leaf sinks 0.04 a call: from -9.95 to -9.99,
// still above the limit, then to -10.03, where it is freed.
TEST_F(LeafsTest, LeavesSinkDriftAndAreFreed20BelowTheirGround) {
    pole[4][4].y = 10;
    leafs[0] = s_leafs{100, -9.95f, 100, 0, 0, true, 0.5f, 4, 4};
    wind = {90, 100};  // blows toward -x
    BatchAndMoveLeafs(false);
    EXPECT_EQ(ltv, 15);  // batched before it moved
    EXPECT_FLOAT_EQ(lverts[3], 100);
    EXPECT_TRUE(leafs[0].jest);
    EXPECT_FLOAT_EQ(leafs[0].y, -9.99f);
    EXPECT_FLOAT_EQ(leafs[0].x, 99);
    EXPECT_FLOAT_EQ(leafs[0].rotx, 3);
    BatchAndMoveLeafs(false);
    EXPECT_FALSE(leafs[0].jest);

    // Paused: batched, not moved.
    leafs[1] = s_leafs{100, 50, 100, 0, 0, true, 0, 4, 4};
    // The batch is emptied again, so an index of 15 afterwards means a single quad: the paused
    // leaf was drawn and the freed one was not.
    DrawLeafsBeg();
    BatchAndMoveLeafs(true);
    EXPECT_EQ(ltv, 15);
    EXPECT_FLOAT_EQ(leafs[1].y, 50);
}

TEST_F(LeafsTest, SpawnsAbout15ASecondAtAnyFrameRate) {
    for (float rt : {1.f, 2.f}) {
        SetUp();
        g_rt = rt;
        // A time scale of 2 means half as many frames in the same ten seconds, 300 instead of 600,
        // so the chance of a leaf in a frame has to double to keep the rate.
        const int frames = static_cast<int>(60 / rt) * 10;  // ten seconds
        for (int n = 0; n < frames; ++n)
            MaybeSpawnLeaf();
        // The wide margin allows for chance. Its upper end of 190 stays well under the 300 slots,
        // so a full pool cannot hide a rate that is too high.
        EXPECT_NEAR(InUse(), 150, 40) << "rt " << rt;
    }
}

}  // namespace
