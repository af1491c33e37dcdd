// A soft body made from a textured MS3D model: one node per model vertex, one
// link per triangle edge, one face per triangle carrying the triangle's
// texture coordinates. It is drawn with the model's first material, from
// vertex buffers refreshed from the nodes or in immediate mode.
#pragma once

#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include <vector>

#include "math/dMatrix.h"

class ZAV_Ms3d_model;

class ZAV_PhysicSoft {
public:
    // Builds the body from the model's triangles and adds it to the world
    // (filter group 1, every mask). A model without triangles or vertices, or
    // one whose triangles name vertices it does not have, gives an object
    // without a body: every operation is then a no-op.
    ZAV_PhysicSoft(btSoftRigidDynamicsWorld* world, btSoftBodyWorldInfo& worldInfo, ZAV_Ms3d_model* model,
                   float mass, dMatrix matrix, bool randomizeConstraints, btVector3 scale);
    // Takes the body out of the world and frees it, its user record and the buffers.
    ~ZAV_PhysicSoft();
    ZAV_PhysicSoft(const ZAV_PhysicSoft&) = delete;
    ZAV_PhysicSoft& operator=(const ZAV_PhysicSoft&) = delete;

    // Frees the nodes held to that rigid body (anchors are made by the user
    // of the class with btSoftBody::appendAnchor).
    void RemoveAnchor(btRigidBody* body);

    // Vertex buffers: three entries per face, corners in the order 2, 1, 0.
    // BuildVBO frees any buffers, then builds them when useBuffers is true;
    // UpdateVBO refreshes positions and normals after a step (and builds the
    // buffers again when a cut has changed the faces).
    void BuildVBO(bool useBuffers);
    void UpdateVBO();
    void FreeVBO();

    // Textured, with the material of the model's first group.
    void Render();
    // A line loop per face; no GL state is set.
    void RenderDebug();

    void SetScale(float x, float y, float z);
    // The matrix's position becomes the centre of the body's bounding box and
    // the radius the larger of its half X and half Z extents.
    void UpdateMatrix();

    btSoftBody* GetBody() { return m_body; }
    ZAV_Ms3d_model* GetModel() { return m_model; }
    float GetRad() const { return m_rad; }
    dMatrix GetMatrix() const { return m_matrix; }

private:
    // The texture coordinates of a face's corners 0, 1, 2; faces a cut adds
    // beyond the model's triangles have none and use (0, 0).
    struct FaceTexCoords {
        float s[3];
        float t[3];
    };
    const FaceTexCoords& TexCoordsOfFace(int face) const;
    void FillBuffers(std::vector<float>& positions, std::vector<float>& normals, std::vector<float>* texCoords);

    btSoftBody* m_body = nullptr;
    ZAV_Ms3d_model* m_model = nullptr;
    btSoftRigidDynamicsWorld* m_world = nullptr;
    float m_rad = 0;
    dMatrix m_matrix;
    bool m_useVBO = false;
    unsigned int m_normalVBO = 0;
    unsigned int m_vertexVBO = 0;
    unsigned int m_texCoordVBO = 0;
    int m_vboFaces = 0;  // faces the buffers were built for
    std::vector<FaceTexCoords> m_faceTexCoords;
};
