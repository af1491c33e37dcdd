// Soft bodies from models, without a window: construction, links, scale,
// anchors, the culling position and radius, and a cloth hanging from a bar.
#include <gtest/gtest.h>

#include <memory>

#include "physic_fixtures.h"  // LoadModel
#include "ms3d_module_test.h"
#include "soft_physic_fixtures.h"
#include "test_support.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "physics/zav_physicsoft.h"

using koravel_test::ClothModel;

using koravel_test::At;

namespace {

class PhysicSoftTest : public koravel_test::Ms3dModuleTest<> {
protected:
    ZAV_Ms3d_model* Model(const koravel_test::Ms3dFixture& f) {
        models.push_back(koravel_test::LoadModel(f, dir.file("model" + std::to_string(models.size()) + ".ms3d")));
        EXPECT_NE(models.back(), nullptr);
        return models.back().get();
    }

    std::unique_ptr<ZAV_PhysicSoft> Soft(ZAV_Ms3d_model* model, const dMatrix& matrix = GetIdentityMatrix(),
                                         btVector3 scale = btVector3(1, 1, 1), float mass = 1) {
        return std::make_unique<ZAV_PhysicSoft>(&physics.world, physics.info, model, mass, matrix, false, scale);
    }

    koravel_test::TempDir dir;
    std::vector<std::unique_ptr<ZAV_Ms3d_model>> models;
    koravel_test::SoftPhysicWorld physics;
};

// Links made with the body's first material are the triangle edges; the
// bending constraints are links of the second.
int EdgeLinks(btSoftBody* body) {
    int count = 0;
    for (int i = 0; i < body->m_links.size(); ++i)
        count += body->m_links[i].m_material == body->m_materials[0];
    return count;
}

TEST_F(PhysicSoftTest, AModelBecomesABodyOfItsVerticesEdgesAndTriangles) {
    ZAV_Ms3d_model* model = Model(ClothModel(1, 1, 5));  // two triangles sharing an edge
    auto soft = Soft(model, At(10, 0, 0), btVector3(1, 1, 1), 2);
    btSoftBody* body = soft->GetBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(soft->GetModel(), model);
    EXPECT_EQ(body->m_nodes.size(), 4);
    EXPECT_EQ(body->m_faces.size(), 2);
    EXPECT_EQ(EdgeLinks(body), 5);                  // the shared edge once
    EXPECT_EQ(body->m_links.size() - EdgeLinks(body), 1);  // the two far corners
    EXPECT_EQ(body->m_materials.size(), 2);
    EXPECT_FLOAT_EQ(body->m_materials[1]->m_kLST, 0.5f);
    EXPECT_FALSE(body->m_materials[1]->m_flags & btSoftBody::fMaterial::DebugDraw);
    EXPECT_EQ(body->m_cfg.piterations, 2);
    EXPECT_TRUE(body->m_cfg.collisions & btSoftBody::fCollision::VF_SS);
    EXPECT_NEAR(body->getTotalMass(), 2, 1e-4f);
    EXPECT_EQ(physics.world.getSoftBodyArray().size(), 1);

    // Node i is vertex i, moved by the matrix.
    EXPECT_TRUE(body->m_nodes[3].m_x.distance(btVector3(11, 5, 1)) < 1e-5f);
    const dMatrix matrix = soft->GetMatrix();
    EXPECT_NEAR(matrix.m_posit.m_x, 10, 1e-4f);
    EXPECT_NEAR(matrix.m_posit.m_y, 5, 1e-4f);
    EXPECT_EQ(matrix.m_front.m_x, 1);
    EXPECT_EQ(matrix.m_up.m_y, 1);
    const float margin = body->getCollisionShape()->getMargin();  // Bullet grows the box by it
    EXPECT_NEAR(soft->GetRad(), 1 + margin, 1e-4f);               // half of 2

    auto* record = static_cast<zav_physic_user_data*>(body->getUserPointer());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->type, ZAV_PHYSIC_USER_SOFT);
    EXPECT_EQ(record->data, soft.get());
    EXPECT_EQ(record->model, model);
    EXPECT_EQ(record->command, 0);
    EXPECT_EQ(record->user, nullptr);

    soft.reset();
    EXPECT_EQ(physics.world.getSoftBodyArray().size(), 0);
}

TEST_F(PhysicSoftTest, ScaleStretchesOnlyWhenItIsNotOne) {
    struct Case {
        const char* name;
        btVector3 scale;
        float depth;  // extent along Z
        float radius;  // after a further scale of 3 along X
    };
    const Case cases[] = {{"unscaled", btVector3(1, 1, 1), 2, 3}, {"four times along Z", btVector3(1, 1, 4), 8, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto soft = Soft(Model(ClothModel(2, 1, 0)), GetIdentityMatrix(), c.scale);
        const float margin = soft->GetBody()->getCollisionShape()->getMargin();
        btVector3 low, high;
        soft->GetBody()->getAabb(low, high);
        EXPECT_NEAR(high.z() - low.z(), c.depth + 2 * margin, 1e-4f);
        soft->SetScale(3, 1, 1);
        soft->UpdateMatrix();
        EXPECT_NEAR(soft->GetRad(), c.radius + margin, 1e-4f);  // the larger of half X and half Z
    }
}

TEST_F(PhysicSoftTest, AModelWithoutTrianglesOrWithBrokenOnesGivesNoBody) {
    koravel_test::Ms3dFixture empty;
    koravel_test::Ms3dFixture::Vertex vertex;
    empty.vertices.push_back(vertex);
    ZAV_Ms3d_model* broken = Model(ClothModel(1, 1, 0));
    broken->m_triangles[1].vertexIndices[2] = 40;  // past the four vertices

    for (ZAV_Ms3d_model* model : {Model(empty), broken}) {
        testing::internal::CaptureStderr();
        auto soft = Soft(model);
        const std::string warning = testing::internal::GetCapturedStderr();
        EXPECT_EQ(soft->GetBody(), nullptr);
        EXPECT_EQ(soft->GetModel(), nullptr);
        EXPECT_EQ(physics.world.getSoftBodyArray().size(), 0);
        const dMatrix m = soft->GetMatrix();
        EXPECT_EQ(m.m_posit.m_x, 0);
        EXPECT_EQ(m.m_front.m_x, 1);
        // Every operation is a no-op.
        soft->RemoveAnchor(nullptr);
        soft->SetScale(2, 2, 2);
        soft->UpdateMatrix();
        soft->BuildVBO(true);
        soft->UpdateVBO();
        soft->FreeVBO();
        soft->RenderDebug();
        if (model == broken) {
            EXPECT_NE(warning.find("vertex"), std::string::npos) << warning;
        }
    }
}

TEST_F(PhysicSoftTest, RemovingAnchorsFreesOnlyTheNodesHeldByThatBody) {
    auto soft = Soft(Model(ClothModel(2, 1, 0)));
    btSoftBody* body = soft->GetBody();
    btBoxShape shape(btVector3(1, 1, 1));
    btRigidBody holder(0, nullptr, &shape), other(0, nullptr, &shape);
    body->appendAnchor(0, &holder);
    body->appendAnchor(8, &other);
    body->appendAnchor(2, &holder);
    body->appendAnchor(4, &holder);

    soft->RemoveAnchor(&holder);
    ASSERT_EQ(body->m_anchors.size(), 1);
    EXPECT_EQ(body->m_anchors[0].m_body, &other);
    for (int node : {0, 2, 4})
        EXPECT_EQ(body->m_nodes[node].m_battach, 0) << node;
    EXPECT_NE(body->m_nodes[8].m_battach, 0);
}

TEST_F(PhysicSoftTest, AClothHangsFromItsAnchorsAndFallsWithoutThem) {
    // A 4 x 4 cloth 2 units wide at height 10, the edge at z = -1 tied to a
    // static bar; a second one left free.
    btBoxShape barShape(btVector3(2, 0.1f, 0.1f));
    btDefaultMotionState barMotion(btTransform(btQuaternion::getIdentity(), btVector3(0, 10, -1.2f)));
    btRigidBody bar(0, &barMotion, &barShape);
    physics.world.addRigidBody(&bar);

    auto hanging = Soft(Model(ClothModel(4, 1, 10)));
    auto falling = Soft(Model(ClothModel(4, 1, 10)), At(5, 0, 0));
    for (int i = 0; i <= 4; ++i)
        hanging->GetBody()->appendAnchor(i, &bar);  // vertices i + 0 * 5: the row at z = -1
    physics.Step(180);

    btSoftBody* body = hanging->GetBody();
    for (int i = 0; i <= 4; ++i)
        EXPECT_TRUE(body->m_nodes[i].m_x.distance(btVector3(-1 + 0.5f * i, 10, -1)) < 0.1f) << i;
    // The far edge swings down below the bar, held at about the cloth's length.
    for (int i = 20; i <= 24; ++i) {
        EXPECT_LT(body->m_nodes[i].m_x.y(), 9);
        EXPECT_GT(body->m_nodes[i].m_x.y(), 7);
    }
    hanging->UpdateMatrix();
    EXPECT_LT(hanging->GetMatrix().m_posit.m_y, 10);
    EXPECT_GT(hanging->GetMatrix().m_posit.m_y, 8);

    falling->UpdateMatrix();
    EXPECT_LT(falling->GetMatrix().m_posit.m_y, -5);  // three seconds of free fall from 10

    hanging.reset();  // its anchors go with it, before the bar
    physics.world.removeRigidBody(&bar);
}

}  // namespace
