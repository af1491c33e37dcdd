// The model lists' level-of-detail switch starts off with the program and
// then holds from line to line and from list to list. Alone in its program,
// so no list has run before it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "game_harness.h"
#include "gl/zav_gl.h"
#include "gl_window.h"
#include "model/zav_ms3d_model.h"
#include "model_list_fixture.h"
#include "shell/loading.h"
#include "shell/models.h"
#include "test_support.h"

namespace {

using koravel_test::WriteBytes;

TEST(ModelListLevelOfDetail, OffAtStartThenKeptAcrossLists) {
    koravel_test::ScopedGLWindow window(64, 64);
    ASSERT_TRUE(window.ok());
    koravel_test::TempDir dir;
    mkdir(dir.file("models").c_str(), 0755);
    const std::string model = koravel_test::ListModel{}.Bytes();
    WriteBytes(dir.file("models/tree.ms3d"), model);
    WriteBytes(dir.file("models/tree_lod0.ms3d"), model);  // the model's level-of-detail sibling
    WriteBytes(dir.file("global.txt"),
               "#m_model 1 models/tree.ms3d\n#SetLOD 1\n#b_model 2 models/tree.ms3d\n");
    WriteBytes(dir.file("map.txt"),
               "#m_model 3 models/tree.ms3d\n#SetLOD 0\n#m_model 4 models/tree.ms3d\n");
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof(old)), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    koravel_test::GameHarness harness;
    ZAV_InitTextureManager();
    ZAV_Ms3d_EnableLOD(true);  // the model system's own switch does not count

    ZAV_LoadList("global.txt", true);
    ZAV_LoadList("map.txt", false);

    EXPECT_EQ(m_model[1].GetNumLods(), 0) << "off before any #SetLOD";
    EXPECT_EQ(b_model[2].GetNumLods(), 1);
    EXPECT_EQ(m_model[3].GetNumLods(), 1) << "the global list's #SetLOD holds in the map's list";
    EXPECT_EQ(m_model[4].GetNumLods(), 0);

    for (int slot : {1, 3, 4})
        m_model[slot].Unload();
    b_model[2].Unload();
    ZAV_FreeTextureManager();
    ASSERT_EQ(chdir(old), 0);
}

}  // namespace
