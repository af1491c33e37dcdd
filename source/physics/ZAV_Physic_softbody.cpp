// The soft body of a model: construction from the model's triangles, anchors,
// scale, the culling position and radius, and the vertex buffers that carry
// the simulated nodes to the drawing.
#include <GL/glew.h>

#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "core/zav.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "physics/zav_physicsoft.h"

namespace {

// The largest vertex index the model's triangles use, or -1 when one of them
// names a vertex the model does not have.
int LargestTriangleIndex(ZAV_Ms3d_model* model) {
    int largest = 0;
    for (int t = 0; t < model->GetNumTriangles(); ++t)
        for (int k = 0; k < 3; ++k) {
            const int index = model->GetTriangle(t)->vertexIndices[k];
            // Valid indices run from 0 to the vertex count less one, so with 8 vertices an index
            // of 8 already rejects the model.
            if (index >= model->GetNumVertices())
                return -1;
            largest = std::max(largest, index);
        }
    return largest;
}

// One link per edge, whichever triangle meets it first: indices are 16-bit,
// so a pair packs into one key.
class EdgeSet {
public:
    bool Insert(int a, int b) {
        const uint32_t low = static_cast<uint32_t>(std::min(a, b)), high = static_cast<uint32_t>(std::max(a, b));
        // The smaller index goes in the upper half, so the direction of the edge does not matter:
        // (5, 3) and (3, 5) both give 3 * 65536 + 5 = 196613. The result is true only for the
        // first insertion.
        return m_edges.insert(low << 16 | high).second;
    }

private:
    std::unordered_set<uint32_t> m_edges;
};

btTransform TransformOf(const dMatrix& m) {
    // btMatrix3x3 takes its elements row by row, while dMatrix keeps each axis as a row. Writing
    // the axes as columns makes the basis turn local X into m_front, local Y into m_up and local Z
    // into m_right.
    const btMatrix3x3 basis(m.m_front.m_x, m.m_up.m_x, m.m_right.m_x, m.m_front.m_y, m.m_up.m_y, m.m_right.m_y,
                            m.m_front.m_z, m.m_up.m_z, m.m_right.m_z);
    return btTransform(basis, btVector3(m.m_posit.m_x, m.m_posit.m_y, m.m_posit.m_z));
}

void DeleteBuffer(unsigned int& name) {
    // Clearing the name afterwards makes a second call on the same variable do nothing.
    if (name != 0)
        glDeleteBuffers(1, &name);
    name = 0;
}

unsigned int NewArrayBuffer(const std::vector<float>& data) {
    unsigned int name = 0;
    glGenBuffers(1, &name);
    glBindBuffer(GL_ARRAY_BUFFER, name);
    // Copies the data into the buffer, so the vector may go out of scope. The buffer stays bound;
    // the caller unbinds it after the last one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_DYNAMIC_DRAW);
    return name;
}

void OverwriteArrayBuffer(unsigned int name, const std::vector<float>& data) {
    glBindBuffer(GL_ARRAY_BUFFER, name);
    // Cannot grow the buffer: the data must fit the size given at creation, which UpdateVBO
    // ensures by comparing face counts first.
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data());
}

void Append(std::vector<float>& out, const btVector3& v) {
    out.push_back(v.x());
    out.push_back(v.y());
    out.push_back(v.z());
}

}  // namespace

ZAV_PhysicSoft::ZAV_PhysicSoft(btSoftRigidDynamicsWorld* world, btSoftBodyWorldInfo& worldInfo,
                               ZAV_Ms3d_model* model, float mass, dMatrix matrix, bool randomizeConstraints,
                               btVector3 scale)
    : m_world(world), m_matrix(GetIdentityMatrix()) {
    // Leaving here or below makes no body, which is why the methods that use m_body test it first.
    if (!model || model->GetNumTriangles() == 0 || model->GetNumVertices() == 0)
        return;
    const int largest = LargestTriangleIndex(model);
    if (largest < 0) {
        ZAV_Warning("soft body: a triangle of %s names a vertex the model does not have",
                    model->m_fileName ? model->m_fileName : "the model");
        return;
    }
    m_model = model;

    // Node i is vertex i, up to the last vertex a triangle uses.
    const int nodeCount = largest + 1;
    // With 10 vertices and 7 as the largest index used, 8 nodes are made. An unused vertex below
    // the largest keeps its node, so triangle indices serve as node indices unchanged.
    std::vector<btVector3> positions(nodeCount);
    for (int i = 0; i < nodeCount; ++i) {
        const float* p = model->GetVertex(i)->position;
        positions[i] = btVector3(p[0], p[1], p[2]);
    }
    // Without a mass array Bullet gives every node mass 1; setTotalMass below replaces that.
    m_body = new btSoftBody(&worldInfo, nodeCount, positions.data(), nullptr);
    m_body->setUserPointer(ZAV_PhysicNewUserData(ZAV_PHYSIC_USER_SOFT, this, model));

    EdgeSet linked;
    m_faceTexCoords.reserve(model->GetNumTriangles());
    for (int t = 0; t < model->GetNumTriangles(); ++t) {
        const ms3d_triangle_t* triangle = model->GetTriangle(t);
        const int a = triangle->vertexIndices[0], b = triangle->vertexIndices[1], c = triangle->vertexIndices[2];
        const int edges[3][2] = {{c, a}, {a, b}, {b, c}};
        // Triangles (0, 1, 2) and (2, 1, 3) share the edge between 1 and 2, so they give five
        // links, not six. A doubled link would be solved twice in each pass and act stiffer than
        // the others.
        for (const auto& edge : edges)
            if (linked.Insert(edge[0], edge[1]))
                m_body->appendLink(edge[0], edge[1]);
        m_body->appendFace(a, b, c);
        // Kept per corner and not per node, because triangles sharing a vertex may give it
        // different texture coordinates.
        FaceTexCoords coords;
        for (int k = 0; k < 3; ++k) {
            coords.s[k] = triangle->s[k];
            coords.t[k] = triangle->t[k];
        }
        m_faceTexCoords.push_back(coords);
    }

    btSoftBody::Material* bending = m_body->appendMaterial();
    // A material of its own makes the bending links half as stiff as the edge links, which use the
    // body's default material.
    bending->m_kLST = 0.5f;
    bending->m_flags &= ~btSoftBody::fMaterial::DebugDraw;
    // Joins nodes that are two links apart, to resist folding. It works from the existing links,
    // so it must follow the loop above, and it comes before randomizeConstraints so that the new
    // links are shuffled too.
    m_body->generateBendingConstraints(2, bending);

    m_body->m_cfg.piterations = 2;
    m_body->m_cfg.kDF = 0.5f;
    // Adds vertex against face contacts between soft bodies; the OR keeps Bullet's default
    // handling of rigid bodies.
    m_body->m_cfg.collisions |= btSoftBody::fCollision::VF_SS;
    if (randomizeConstraints)
        m_body->randomizeConstraints();
    // Must precede transform, since scaling multiplies node positions: a node at x = 1 with scale
    // 2 and a shift of 10 ends at 12, but would end at 22 the other way round.
    if (scale.x() != 1 || scale.y() != 1 || scale.z() != 1)
        m_body->scale(scale);
    m_body->transform(TransformOf(matrix));
    // The true argument shares the mass out by face area, so the faces must exist and have their
    // final size by now.
    m_body->setTotalMass(mass, true);
    m_world->addSoftBody(m_body, 1, -1);
    UpdateMatrix();
}

ZAV_PhysicSoft::~ZAV_PhysicSoft() {
    if (m_body) {
        // The record is reached only through the body's user pointer, so it goes before the body
        // does. The body must leave the world before it is deleted, or the world would keep a
        // dangling pointer.
        delete static_cast<zav_physic_user_data*>(m_body->getUserPointer());
        m_world->removeSoftBody(m_body);
        delete m_body;
        m_body = nullptr;
    }
    FreeVBO();
}

void ZAV_PhysicSoft::RemoveAnchor(btRigidBody* body) {
    if (!m_body)
        return;
    btSoftBody::tAnchorArray& anchors = m_body->m_anchors;
    // Runs backwards because the last anchor fills each gap, and that one has already been
    // checked. Removing A from [A, B, A] pops the last entry, keeps B, then moves B into slot 0.
    for (int i = anchors.size() - 1; i >= 0; --i) {
        if (anchors[i].m_body != body)
            continue;
        // Has to happen while this entry still points at its node; the next line overwrites it.
        anchors[i].m_node->m_battach = 0;
        anchors[i] = anchors[anchors.size() - 1];
        anchors.pop_back();
    }
}

void ZAV_PhysicSoft::SetScale(float x, float y, float z) {
    if (m_body)
        m_body->scale(btVector3(x, y, z));
}

// Takes the centre of the bounding box as the position and leaves the rotation at identity. The
// radius ignores height: a box of 4 by 6 by 2 along X, Y and Z gives 2. Both values stay as they
// are until the next call.
void ZAV_PhysicSoft::UpdateMatrix() {
    if (!m_body)
        return;
    btVector3 low, high;
    m_body->getAabb(low, high);
    const btVector3 centre = (low + high) / 2;
    m_matrix.m_posit = dVector(centre.x(), centre.y(), centre.z(), 1);
    m_rad = std::max(high.x() - low.x(), high.z() - low.z()) / 2;
}

// ---- vertex buffers --------------------------------------------------------------------------------

const ZAV_PhysicSoft::FaceTexCoords& ZAV_PhysicSoft::TexCoordsOfFace(int face) const {
    // Faces beyond the stored list, such as those a cut adds, get zero coordinates.
    static const FaceTexCoords kNone = {{0, 0, 0}, {0, 0, 0}};
    return face < static_cast<int>(m_faceTexCoords.size()) ? m_faceTexCoords[face] : kNone;
}

// Writes three separate vertices per face, without indices: 9 floats each for positions and
// normals, 6 for texture coordinates. The caller must have checked m_body.
void ZAV_PhysicSoft::FillBuffers(std::vector<float>& positions, std::vector<float>& normals,
                                 std::vector<float>* texCoords) {
    const int faces = m_body->m_faces.size();
    positions.clear();
    normals.clear();
    positions.reserve(9 * faces);
    normals.reserve(9 * faces);
    if (texCoords) {
        texCoords->clear();
        texCoords->reserve(6 * faces);
    }
    for (int f = 0; f < faces; ++f) {
        const btSoftBody::Face& face = m_body->m_faces[f];
        const FaceTexCoords& coords = TexCoordsOfFace(f);
        // Corners go out in reverse, which flips the winding; Render's immediate path uses the
        // same order.
        for (int k = 2; k >= 0; --k) {
            Append(positions, face.m_n[k]->m_x);
            Append(normals, face.m_n[k]->m_n);
            if (texCoords) {
                texCoords->push_back(coords.s[k]);
                texCoords->push_back(coords.t[k]);
            }
        }
    }
}

void ZAV_PhysicSoft::BuildVBO(bool useBuffers) {
    if (!m_body)
        return;
    // Must run before m_useVBO changes: FreeVBO does nothing when the flag is false, and the old
    // buffers would leak.
    FreeVBO();
    m_useVBO = useBuffers;
    if (!m_useVBO)
        return;
    std::vector<float> positions, normals, texCoords;
    FillBuffers(positions, normals, &texCoords);
    m_vertexVBO = NewArrayBuffer(positions);
    m_normalVBO = NewArrayBuffer(normals);
    m_texCoordVBO = NewArrayBuffer(texCoords);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_vboFaces = m_body->m_faces.size();
}

void ZAV_PhysicSoft::UpdateVBO() {
    if (!m_body || !m_useVBO)
        return;
    // A cut adds faces: buffers of the old size cannot take them.
    if (m_body->m_faces.size() != m_vboFaces) {
        BuildVBO(true);
        return;
    }
    std::vector<float> positions, normals;
    // Simulation moves positions and normals only, so the texture coordinates are left alone.
    FillBuffers(positions, normals, nullptr);
    OverwriteArrayBuffer(m_vertexVBO, positions);
    OverwriteArrayBuffer(m_normalVBO, normals);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void ZAV_PhysicSoft::FreeVBO() {
    if (!m_useVBO)
        return;
    DeleteBuffer(m_vertexVBO);
    DeleteBuffer(m_normalVBO);
    DeleteBuffer(m_texCoordVBO);
    m_useVBO = false;
    m_vboFaces = 0;
}
