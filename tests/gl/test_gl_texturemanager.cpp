// The texture manager: one texture per path, deleted with its last user.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <string>
#include <thread>
#include <vector>

#include "gl_window.h"
#include "image_files.h"
#include "test_support.h"
#include "texture_state.h"
#include "gl/zav_gl.h"

using koravel_test::PngPicture;
using koravel_test::ScopedTextureState;
using koravel_test::TempDir;
using koravel_test::TextureLevelParameter;
using koravel_test::WriteBytes;

namespace {

// Each test gets its own window, a fresh manager and three small pictures in a directory of its
// own. The fixture's members are built before SetUp and destroyed after TearDown, so the directory
// exists for as long as the manager does.
class TextureManagerTest : public koravel_test::GLWindowTest {
protected:
    void SetUp() override {
        // The window comes first, because textures can be made only with a current GL context. If
        // the assertion below fails, SetUp returns before any picture is written.
        GLWindowTest::SetUp();
        ASSERT_TRUE(ZAV_InitTextureManager());
        Picture("a.png");
        Picture("b.png");
        Picture("c.png");
    }
    // Two tests free the manager in their bodies, so this call also has to cope with there being
    // none left.
    void TearDown() override { ZAV_FreeTextureManager(); }

    // Writes a single row of mid-grey pixels at three bytes each, so the default width of 2 needs
    // 6 bytes. Writing under an existing name puts a new picture at that path.
    void Picture(const std::string& name, int w = 2) {
        WriteBytes(dir.file(name), PngPicture(w, 1, 3, std::vector<unsigned char>(w * 3, 128)));
    }
    std::string Path(const std::string& name) const { return dir.file(name); }
    unsigned Load(const std::string& name) { return ZAV_LoadTexture(Path(name).c_str()); }
    // Dereferences the global manager, so it must not be called after ZAV_FreeTextureManager,
    // which sets that pointer to null.
    const std::vector<zav_texture_manager::t_data>& Records() const { return ZAV_TextureManager->textures; }

    ScopedTextureState state;
    TempDir dir;
};

// The count runs 1, 2, 1 and then the record goes together with the texture, so each successful
// load needs one matching ZAV_RemoveTexture.
TEST_F(TextureManagerTest, OnePathSharesOneTextureUntilItsLastUserGoes) {
    const unsigned first = Load("a.png");
    ASSERT_NE(first, 0u);
    EXPECT_EQ(Load("a.png"), first);
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(Records()[0].refs, 2);

    ZAV_RemoveTexture(first);
    EXPECT_TRUE(glIsTexture(first));
    EXPECT_EQ(Records()[0].refs, 1);
    ZAV_RemoveTexture(first);
    EXPECT_FALSE(glIsTexture(first));
    EXPECT_TRUE(Records().empty());
}

// Records are matched on the path string, not on the file behind it, so one picture ends up here
// as three textures with three records.
TEST_F(TextureManagerTest, TheKeyIsThePathAsSpelled) {
    const unsigned plain = Load("a.png");
    // Both spellings open the same file here, yet each is a path of its own.
    const unsigned shouting = Load("A.PNG");
    const unsigned doubled = ZAV_LoadTexture((dir.path() + "//a.png").c_str());
    EXPECT_NE(shouting, 0u);
    EXPECT_NE(doubled, 0u);
    EXPECT_NE(shouting, plain);
    EXPECT_NE(doubled, plain);
    EXPECT_EQ(Records().size(), 3u);
}

// A caller asking for other flips gets the texture made by the first load. Holding both
// orientations at once would take two spellings of the path.
TEST_F(TextureManagerTest, FlipsAreNoPartOfTheKey) {
    const unsigned unflipped = ZAV_LoadTexture(Path("a.png").c_str(), false, false);
    EXPECT_EQ(ZAV_LoadTexture(Path("a.png").c_str(), true, true), unflipped);
    EXPECT_EQ(Records().size(), 1u);
}

// With no record left behind, the second load goes back to the disk and finds the picture written
// in between.
TEST_F(TextureManagerTest, MissingFilesLeaveNoRecordAndAreTriedAgain) {
    EXPECT_EQ(Load("late.png"), 0u);
    EXPECT_TRUE(Records().empty());
    Picture("late.png");
    EXPECT_NE(Load("late.png"), 0u);
}

// Unlike a missing file, a file that opens but can't be decoded is remembered with id 0. Later
// loads count as users of that record, hence 2 after two calls.
TEST_F(TextureManagerTest, UnreadableFilesKeepAFailedRecord) {
    WriteBytes(Path("junk.png"), "no picture here");
    EXPECT_EQ(Load("junk.png"), 0u);
    // Now a real picture lies there, but the record of the failure stands.
    Picture("junk.png");
    EXPECT_EQ(Load("junk.png"), 0u);
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(Records()[0].id, 0u);
    EXPECT_EQ(Records()[0].refs, 2);
}

// Decoded on a worker, a picture loads as ZAV_LoadTexture loads it: the
// worker writes nothing, the load writes the refusal line; a path held
// already shares its texture and leaves the decoded picture unused.
TEST_F(TextureManagerTest, PicturesDecodedOnAWorkerLoadAsSerialOnes) {
    WriteBytes(Path("junk.png"), "no picture here");
    testing::internal::CaptureStderr();
    // Supplies the reference text for the refusal line. It must leave no record, or junk.png would
    // take index 0, where a.png is expected at the end.
    ZAV_CheckTexture(Path("junk.png").c_str(), false, false);
    const std::string serialLine = testing::internal::GetCapturedStderr();
    // The repeated a.png covers both routes: the first pass creates the texture, the last finds it
    // held already. The missing file must add neither a record nor a line.
    for (const char* name : {"a.png", "junk.png", "missing.png", "a.png"}) {
        SCOPED_TRACE(name);
        const std::string path = Path(name);
        testing::internal::CaptureStderr();
        ZAV_DecodedImage decoded;
        // The lambda writes into a local of this loop, so the join has to come before decoded is
        // read or goes out of scope. It also ends the worker's output before the capture is
        // collected.
        std::thread worker([&] { decoded = ZAV_DecodeImage(path.c_str()); });
        worker.join();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the worker writes nothing";
        testing::internal::CaptureStderr();
        const unsigned id = ZAV_LoadTexture(path.c_str(), decoded);
        const std::string lines = testing::internal::GetCapturedStderr();
        if (std::string(name) == "junk.png") {
            EXPECT_EQ(id, 0u);
            EXPECT_EQ(lines, serialLine);
        } else {
            EXPECT_EQ(lines, "");
            // The plain load both checks that the id is shared and adds a user. Over the two a.png
            // passes the count goes 1, 2, 3, 4.
            EXPECT_EQ(id, std::string(name) == "a.png" ? Load("a.png") : 0u);
        }
    }
    ASSERT_EQ(Records().size(), 2u) << "a.png and the refused junk.png";
    EXPECT_EQ(Records()[0].refs, 4) << "two decoded loads and two plain ones share a.png";
}

// The switch is checked before the records count for anything: even a path already held yields 0,
// and its count stays at 1.
TEST_F(TextureManagerTest, LoadingSwitchedOffGivesNothing) {
    const unsigned loaded = Load("a.png");
    ASSERT_NE(loaded, 0u);
    ZAV_Disable(ZAV_TEXTURE_2D);
    EXPECT_EQ(Load("a.png"), 0u);
    EXPECT_EQ(Load("b.png"), 0u);
    EXPECT_EQ(Records().size(), 1u);
    EXPECT_EQ(Records()[0].refs, 1);
}

// A clone adds a user without loading, and reports false for a path that has no record. With the
// count at 2, one removal leaves the texture alive.
TEST_F(TextureManagerTest, ClonesAddHoldersOfLoadedPathsOnly) {
    EXPECT_FALSE(ZAV_CloneTexture(Path("a.png").c_str()));
    EXPECT_TRUE(Records().empty());
    const unsigned id = Load("a.png");
    EXPECT_TRUE(ZAV_CloneTexture(Path("a.png").c_str()));
    EXPECT_EQ(Records()[0].refs, 2);
    ZAV_RemoveTexture(id);
    EXPECT_TRUE(glIsTexture(id));
}

// Records a, b, c sit at 0, 1, 2; removing a puts c at 0 and leaves b at 1. An index or reference
// into the vector therefore doesn't outlive a removal, while lookup by path still finds c.
TEST_F(TextureManagerTest, RemovalMovesTheLastRecordIntoTheGap) {
    const unsigned a = Load("a.png");
    Load("b.png");
    const unsigned c = Load("c.png");
    ZAV_RemoveTexture(a);
    ASSERT_EQ(Records().size(), 2u);
    EXPECT_EQ(Records()[0].name, Path("c.png"));
    EXPECT_EQ(Load("c.png"), c);
    EXPECT_EQ(Records()[0].refs, 2);
}

// A texture made directly has no record and so no count: a single removal deletes it, and the
// record of a.png is untouched.
TEST_F(TextureManagerTest, NamesOutsideTheManagerAreDeletedAtOnce) {
    const unsigned target = ZAV_CreateTexture(4, 4, ZAV_RGBA);
    Load("a.png");
    ZAV_RemoveTexture(target);
    EXPECT_FALSE(glIsTexture(target));
    EXPECT_EQ(Records().size(), 1u);
    ZAV_RemoveTexture(0);  // ignored
}

// Freeing ignores the counts: a.png has three users here and still goes, with no removals
// beforehand.
TEST_F(TextureManagerTest, FreeingDeletesEveryHeldTextureOnce) {
    const unsigned a = Load("a.png");
    Load("a.png");
    Load("a.png");
    const unsigned b = Load("b.png");
    ZAV_FreeTextureManager();
    EXPECT_EQ(ZAV_TextureManager, nullptr);
    EXPECT_FALSE(glIsTexture(a));
    EXPECT_FALSE(glIsTexture(b));
}

// Without a manager, loading and cloning report failure through their normal return values, 0 and
// false. Creating and deleting a texture directly doesn't depend on it.
TEST_F(TextureManagerTest, WithoutAManagerOnlyDirectDeletionWorks) {
    ZAV_FreeTextureManager();
    EXPECT_EQ(Load("a.png"), 0u);
    EXPECT_FALSE(ZAV_CloneTexture(Path("a.png").c_str()));
    const unsigned target = ZAV_CreateTexture(4, 4, ZAV_RGB);
    ZAV_RemoveTexture(target);
    EXPECT_FALSE(glIsTexture(target));
}

TEST_F(TextureManagerTest, FirstLoadUsesTheCreationStateOfTheMoment) {
    // GL's own default for the minifying filter is a mipmap one, so reading GL_LINEAR back shows
    // that this setting reached the texture.
    ZAV_SetFilter(GL_LINEAR);
    const unsigned id = Load("a.png");
    GLint filter = 0;
    glBindTexture(GL_TEXTURE_2D, id);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_LINEAR);
    EXPECT_EQ(TextureLevelParameter(id, 0, GL_TEXTURE_WIDTH), 2);
}

}  // namespace
