// The generated helicopter types' models and normal maps as the flight and
// the menu load them: which slots fill for how many add-ons.
#include <gtest/gtest.h>

#include "flight/flight.h"
#include "flight/vehicles.h"
#include "gl/zav_gl.h"
#include "gl_window.h"
#include "in_folder.h"
#include "model/zav_ms3d_model.h"
#include "ms3d_load.h"
#include "shell/models.h"
#include "shell/profiles.h"
#include "user_folder.h"

namespace {

// A slot counts as filled once its model has vertices; the tests rely on an unloaded model
// reporting zero.
bool Loaded(const ZAV_Ms3d_model& model) { return model.GetNumVertices() > 0; }

class VehicleModels : public koravel_test::GLWindowTest {
protected:
    void SetUp() override {
        GLWindowTest::SetUp();
        koravel_test::ResetMs3dModule(true);
        ASSERT_TRUE(ZAV_InitTextureManager());
        g_heli_alternative_skin = false;
    }
    void TearDown() override {
        // Models and normal maps go first, the texture manager that holds their pictures after
        // them.
        for (ZAV_Ms3d_model* model : Slots())
            model->Unload();
        // Zeroed ids let the next test read a nonzero id as a map it loaded itself.
        for (unsigned int* texture : {&vehnormal, &vehnormalint}) {
            ZAV_RemoveTexture(*texture);
            *texture = 0;
        }
        ZAV_FreeTextureManager();
        HelicopterUnloadDefinition();
        vehicle[0] = vehicles{};
        g_heli_alternative_skin = false;
        koravel_test::ResetMs3dModule();
    }
    // Every slot the tests check or the loaders may fill belongs here: the models are globals, so
    // one left out would still look loaded in the next case or test.
    static std::vector<ZAV_Ms3d_model*> Slots() {
        return {&m_model[0],          &m_model[1],
                &m_model[2],          &m_model[3],
                &m_model[4],          &g_model_smooth_rotor,
                &g_model_smooth_rotor_add, &g_model_smooth_back_rotor,
                &g_model_smooth_back_rotor_add, &g_model_rope_stuff};
    }
    // Runs body where the generated data lies.
    static void InRuntime(const std::function<void()>& body) {
        koravel_test::InFolder(KORAVEL_RUNTIME_DIR, body);
    }

    // As a member it is set up before SetUp and removed after TearDown, so it covers both.
    koravel_test::ScopedUserFolder user_;
};

TEST_F(VehicleModels, TheFlightSetFollowsTheAddOnCount) {
    // The counts are cumulative: with 3 add-ons slots 1 to 3 fill, while the pilot's slot 4 stays
    // empty until the count is 4.
    struct Case {
        int addedmesh;
        bool rotor, second, cockpit, pilot;
    } cases[] = {
        {0, false, false, false, false},
        {1, true, false, false, false},
        {2, true, true, false, false},
        {3, true, true, true, false},
        {4, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.addedmesh);
        InRuntime([&] {
            LoadVehicleData(0, 0, false);
            // Set after LoadVehicleData, so the case's count and not the one from the data is in
            // force when the models load.
            vehicle[0].addedmesh = c.addedmesh;
            // Without this, slot 1 filled by the case of 1 add-on would pass for loaded in the
            // case of 2.
            for (ZAV_Ms3d_model* model : Slots())
                model->Unload();
            LoadVehicleModel(0, true, 0);
        });
        EXPECT_TRUE(Loaded(m_model[0]));
        // The first add-on brings four models at once: the rotor, its two smooth versions and the
        // rope.
        EXPECT_EQ(Loaded(m_model[1]), c.rotor);
        EXPECT_EQ(Loaded(g_model_smooth_rotor), c.rotor);
        EXPECT_EQ(Loaded(g_model_smooth_rotor_add), c.rotor);
        EXPECT_EQ(Loaded(g_model_rope_stuff), c.rotor);
        EXPECT_EQ(Loaded(m_model[2]), c.second);
        EXPECT_EQ(Loaded(m_model[3]), c.cockpit);
        EXPECT_EQ(Loaded(m_model[4]), c.pilot);
        // The normal maps do not depend on the count; they are expected even with no add-ons.
        EXPECT_NE(vehnormal, 0u);
        EXPECT_NE(vehnormalint, 0u);
    }
}

TEST_F(VehicleModels, LoadingAgainReplacesTheModels) {
    InRuntime([] {
        LoadVehicleData(0, 0, false);
        LoadVehicleModel(0, true, 0);
        // If the second load added to the mesh instead of replacing it, this count would grow.
        const int vertices = m_model[0].GetNumVertices();
        LoadVehicleModel(0, true, 0);
        EXPECT_EQ(m_model[0].GetNumVertices(), vertices);
    });
}

TEST_F(VehicleModels, TheMenuSetHasNoPilotNorFastRotors) {
    InRuntime([] {
        LoadVehicleData(0, 0, false);
        // Four add-ons fill the pilot's slot in flight, so an empty slot 4 below is the menu
        // loader's choice and not a lack of add-ons.
        vehicle[0].addedmesh = 4;
        LoadVehicleModelForMenu(0, true, 0);
    });
    for (int slot = 0; slot <= 3; ++slot)
        EXPECT_TRUE(Loaded(m_model[slot])) << slot;
    EXPECT_FALSE(Loaded(m_model[4]));
    EXPECT_FALSE(Loaded(g_model_smooth_rotor));
    EXPECT_NE(vehnormal, 0u);
}

// The name the texture manager holds for a texture, empty when it holds none.
std::string TextureFile(unsigned int id) {
    // A material keeps only the texture's id; this search leads back to the file name, and the
    // first record with the id wins.
    for (const zav_texture_manager::t_data& record : ZAV_TextureManager->textures)
        if (record.id == id)
            return record.name;
    return "";
}

// The skin is told by its path alone. An empty name, from a texture the manager does not hold,
// counts as the ordinary skin.
bool AlternativeSkin(const std::string& file) { return file.find("/material1") != std::string::npos; }

// The hangar after the profile loads, the computer's preview and the flight
// paint each helicopter with the skin its map gives it, whatever skin the
// previous screen left chosen.
TEST_F(VehicleModels, EveryPlaceShowsTheSkinTheMapGives) {
    // The fixture does not reset level, so the test puts it back itself; the loop uses only
    // EXPECT, which lets a failure still reach that line.
    const int map = level;
    for (int m : {1, 2})
        for (int heli = 0; heli < 8; ++heli) {
            SCOPED_TRACE("map " + std::to_string(m) + " helicopter " + std::to_string(heli));
            level = m;
            const bool expected = HeliAlternativeSkin(m, heli);
            // Starting from the wrong value shows that the loader decides the skin: if it kept the
            // flag, every pass would fail.
            g_heli_alternative_skin = !expected;  // what another screen left behind
            std::string resolved;
            InRuntime([&] {
                LoadVehicleData(0, heli, false);
                LoadVehicleModelForMenu(heli, true, 0);
                resolved = VehicleBodySkin(heli, m, VehicleSet::Menu);
            });
            // Read before the flight load, which puts its own model into the same slot 0.
            const std::string preview = TextureFile(m_model[0].GetMaterial(0)->texID);
            // Spoiled again, since the menu load may have corrected the flag and the flight load
            // must decide by itself.
            g_heli_alternative_skin = !expected;
            InRuntime([&] { LoadVehicleModel(heli, true, 0); });
            const std::string flight = TextureFile(m_model[0].GetMaterial(0)->texID);
            EXPECT_EQ(AlternativeSkin(preview), expected) << preview;
            EXPECT_EQ(AlternativeSkin(flight), expected) << flight;
            EXPECT_EQ(preview, resolved);
        }
    level = map;
}

TEST_F(VehicleModels, AMissingAlternativeSkinIsDropped) {
    const int map = level;
    level = 2;  // a map on which type 0 wears its alternative skin
    g_heli_alternative_skin = true;
    koravel_test::TempDir copy;
    // A type folder without the alternative skin's pictures.
    const std::string folder = copy.file("models/vehicles/vehicle00");
    // The shell expands vehicle*, so only entries whose names begin that way are copied. The &&
    // makes a failed mkdir or cp stop the test here.
    ASSERT_EQ(system(("mkdir -p " + folder + " && cp " + std::string(KORAVEL_RUNTIME_DIR) +
                      "/models/vehicles/vehicle00/vehicle* " + folder)
                         .c_str()),
              0);
    koravel_test::InFolder(copy.path(), [] {
        LoadVehicleData(0, 0, false);
        LoadVehicleModelForMenu(0, true, 0);
    });
    // The loaders drop the flag when the pictures are absent, although map 2 asks for the
    // alternative skin, and the body must still load.
    EXPECT_FALSE(g_heli_alternative_skin);
    EXPECT_TRUE(Loaded(m_model[0]));
    level = map;
}

}  // namespace
