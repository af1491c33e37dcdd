// Draws one Bullet collision shape at a transform as a wireframe, in OpenGL
// immediate mode, for the developer's physics view. Convex shapes without
// face data of their own are drawn from a hull built once per shape and kept
// in the shape's user pointer.
#pragma once

#include <btBulletCollisionCommon.h>

#include <unordered_map>

class btShapeHull;

class GL_ShapeDrawer {
public:
    GL_ShapeDrawer();
    virtual ~GL_ShapeDrawer();
    GL_ShapeDrawer(const GL_ShapeDrawer&) = delete;
    GL_ShapeDrawer& operator=(const GL_ShapeDrawer&) = delete;

    // m is a column-major 4 x 4 matrix. debugMode takes btIDebugDraw's bits:
    // DBG_DrawWireframe draws concave triangles as coloured edges and skips
    // the faces of convex shapes, DBG_FastWireframe draws a box as its twelve
    // edges. Concave shapes are drawn only where they meet the world bounds.
    // Polygons are drawn as lines throughout; fill is back on afterwards.
    virtual void drawOpenGL(btScalar* m, const btCollisionShape* shape, const btVector3& color, int debugMode,
                            const btVector3& worldBoundsMin, const btVector3& worldBoundsMax);
    // The shape's shadow volume for a stencil pass: the silhouette edges of a
    // convex shape, seen along the extrusion, drawn out to quads along it.
    virtual void drawShadow(btScalar* m, const btVector3& extrusion, const btCollisionShape* shape,
                            const btVector3& worldBoundsMin, const btVector3& worldBoundsMax);

    // The drawer has a texture slot that nothing fills; the physics world
    // switches it off.
    void enableTexture(bool enable) { m_textureenabled = enable; }
    bool hasTextureEnabled() const { return m_textureenabled; }

    static void drawCylinder(float radius, float halfHeight, int upAxis);
    // lats + 1 quad strips of longs segments, normals along the radius.
    static void drawSphere(btScalar radius, int lats, int longs);
    // Unit axes: x red, y green, z blue.
    static void drawCoordSystem();

    // A convex shape's hull and its edges with the triangles on their sides.
    struct ShapeCache {
        struct Edge {
            int vertex[2];
            btVector3 normal[2];  // of the triangles on its two sides
            bool twoSided;        // both sides seen: a silhouette candidate
        };
        explicit ShapeCache(btConvexShape* shape);
        ShapeCache(const ShapeCache&) = delete;
        ShapeCache& operator=(const ShapeCache&) = delete;
        ~ShapeCache();
        btShapeHull* m_shapehull;
        btAlignedObjectArray<Edge> m_edges;
    };

    // The shape's hull and edges, built on first use.
    ShapeCache* cache(btConvexShape* shape);

protected:
    btAlignedObjectArray<ShapeCache*> m_shapecaches;
    unsigned int m_texturehandle;
    bool m_textureenabled;
    bool m_textureinitialized;

private:
    // A shape's user pointer is taken for a cache only when it is one of ours,
    // built for that shape: a pointer left by another drawer may be gone.
    std::unordered_map<const void*, const btConvexShape*> m_cacheShapes;
};

// A 10 by 10 square outline from (x, y) at depth a.
void renderSquareA(float x, float y, float a);
void glDrawVector(const btVector3& v);
