// The loading screen's background swap, and the log header that names the
// graphics driver.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "gl/zav_gl.h"
#include "gl_window.h"
#include "image_files.h"
#include "main.h"
#include "test_support.h"
#include "user_folder.h"

using koravel_test::WriteBytes;

namespace {

class LoadingScreenTest : public koravel_test::GLWindowTest {
protected:
    void SetUp() override {
        GLWindowTest::SetUp();
        ASSERT_TRUE(ZAV_InitTextureManager());
        // The pictures lie under the game's folder, where the program starts.
        mkdir(game.file("gfx").c_str(), 0755);
        mkdir(game.file("gfx/logo").c_str(), 0755);
        ASSERT_NE(getcwd(oldFolder, sizeof(oldFolder)), nullptr);
        ASSERT_EQ(chdir(game.path().c_str()), 0);
    }
    void TearDown() override {
        ZAV_RemoveTexture(loadingTexture);
        loadingTexture = 0;
        ZAV_FreeTextureManager();
        ASSERT_EQ(chdir(oldFolder), 0);
    }
    void Picture(int level) {
        WriteBytes(game.file("gfx/logo/w" + std::to_string(level) + ".dds"),
                   koravel_test::DdsFile("DXT1", 4, 4, 1, 8, 8));
    }

    koravel_test::TempDir game;
    char oldFolder[4096] = "";
};

TEST_F(LoadingScreenTest, TheMapsPictureReplacesTheOldOne) {
    Picture(2);
    Picture(3);
    const unsigned int second = ChangeLoadingTexture(2);
    ASSERT_NE(second, 0u);
    EXPECT_EQ(loadingTexture, second);

    const unsigned int third = ChangeLoadingTexture(3);
    EXPECT_NE(third, 0u);
    EXPECT_FALSE(glIsTexture(second)) << "the old picture is released";

    EXPECT_EQ(ChangeLoadingTexture(4), 0u) << "a map without a picture";
    EXPECT_FALSE(glIsTexture(third));
}

TEST_F(LoadingScreenTest, TheLogHeaderNamesTheRenderer) {
    koravel_test::ScopedUserFolder folder;
    AddToLog("before");
    EXPECT_EQ(CreateLog(), 1);
    const auto lines = koravel_test::LogLines(folder);
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[0], "before");
    EXPECT_EQ(lines[1], "LOG");
    EXPECT_EQ(lines[2], "*****************");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    EXPECT_EQ(lines[6], reinterpret_cast<const char*>(glGetString(GL_VERSION)));
}

}  // namespace
