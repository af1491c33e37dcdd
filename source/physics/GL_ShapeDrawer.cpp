// Wireframes of collision shapes for the physics debug view. Everything is
// drawn in polygon line mode; shapes without simple geometry of their own go
// through a cached hull.
#include "physics/GL_ShapeDrawer.h"

#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>
#include <BulletCollision/CollisionShapes/btShapeHull.h>
#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>
#include <map>
#include <utility>

namespace {

// Walks a Bullet collision shape recursively and sends it to OpenGL, as line-mode geometry for the
// debug view or as silhouette quads for a shadow. Each level multiplies its matrix onto the GL
// stack, so most helpers emit local coordinates; the custom convex outline and the fast box edges
// apply m themselves and run before that multiplication. Convex shapes share a cache that builds a
// hull and an edge list on first use: drawing takes its triangles, shadows its edges. Concave
// shapes pass their triangles to a callback. A GL context must be current.
const int kWireframeBit = 1;         // btIDebugDraw::DBG_DrawWireframe
const int kFeaturesTextMode = 4;     // btIDebugDraw::DBG_DrawFeaturesText
const int kFastWireframeBit = 0x2000;  // btIDebugDraw::DBG_FastWireframe

// Draws the triangles of a concave shape: with m_wireframe as three coloured
// edges, else filled from both sides (lines too, in the drawer's line mode).
class GlDrawcallback : public btTriangleCallback {
public:
    explicit GlDrawcallback(bool wireframe) : m_wireframe(wireframe) {}

    // Bullet calls this once per triangle from processAllTriangles, with the corners in the
    // shape's local space. Each call opens and closes its own primitive, so the caller must not
    // have a glBegin open.
    void processTriangle(btVector3* triangle, int, int) override {
        if (m_wireframe) {
            glBegin(GL_LINES);
            // Edge 0-1 is red, 1-2 green and 2-0 blue, which shows the corner order of a mesh
            // triangle on screen. The last colour stays current, and drawOpenGL sets white once
            // all triangles are through.
            glColor3f(1, 0, 0);
            glDrawVector(triangle[0]);
            glDrawVector(triangle[1]);
            glColor3f(0, 1, 0);
            glDrawVector(triangle[2]);
            glDrawVector(triangle[1]);
            glColor3f(0, 0, 1);
            glDrawVector(triangle[2]);
            glDrawVector(triangle[0]);
            glEnd();
            return;
        }
        glBegin(GL_TRIANGLES);
        glDrawVector(triangle[0]);
        glDrawVector(triangle[1]);
        glDrawVector(triangle[2]);
        // The same corners in reverse order give the opposite winding, so one of the two copies
        // survives back-face culling from either side.
        glDrawVector(triangle[2]);
        glDrawVector(triangle[1]);
        glDrawVector(triangle[0]);
        glEnd();
    }

    bool m_wireframe;
};

void Vertex(const btVector3& v) { glVertex3f(v.x(), v.y(), v.z()); }

// A column-major matrix of a transform, and one that scales every axis.
struct GLMatrix {
    // Elements 0-2, 4-6 and 8-10 hold the three axes and 12-14 the origin, the layout that Axis,
    // Origin and glMultMatrixf read.
    btScalar m[16];
    explicit GLMatrix(const btTransform& t) { t.getOpenGLMatrix(m); }
    explicit GLMatrix(btScalar scale) : m{} {
        // The other elements were zeroed by the initialiser, so only the diagonal needs values;
        // element 15 must be 1 to keep the matrix affine.
        m[0] = m[5] = m[10] = scale;
        m[15] = 1;
    }
};

// Column i starts at element 4 * i: axis 2 is read from elements 8, 9 and 10.
btVector3 Axis(const btScalar* m, int i) { return btVector3(m[4 * i], m[4 * i + 1], m[4 * i + 2]); }
btVector3 Origin(const btScalar* m) { return btVector3(m[12], m[13], m[14]); }

// A custom convex shape: the outline of its local box in its X-Z plane.
void DrawCustomConvexOutline(const btScalar* m, const btCollisionShape* shape) {
    btVector3 low, high;
    // The identity transform gives the box in the shape's own space; m is applied by hand through
    // the axes below, as the GL stack does not hold it yet.
    shape->getAabb(btTransform::getIdentity(), low, high);
    const btVector3 half = (high - low) / 2;
    // Only the size of the box is used, so the outline is centred on the transform's origin. A box
    // from -2 to 2 in X and -1 to 1 in Z gives corners 2 along the X axis and 1 along the Z axis
    // from it.
    const btVector3 origin = Origin(m), x = Axis(m, 0) * half.x(), z = Axis(m, 2) * half.z();
    glColor3f(1, 1, 1);
    glLineWidth(2);
    glBegin(GL_LINE_LOOP);
    Vertex(origin + x + z);
    Vertex(origin - x + z);
    Vertex(origin - x - z);
    Vertex(origin + x - z);
    glEnd();
}

// A box as its twelve edges: a loop through all eight corners, then the four
// edges the loop leaves out.
void DrawBoxEdges(const btScalar* m, const btBoxShape* box) {
    // The half extents with margin are the box's full size; Bullet stores them reduced by the
    // collision margin.
    const btVector3 half = box->getHalfExtentsWithMargin();
    const btVector3 origin = Origin(m), x = Axis(m, 0) * half.x(), y = Axis(m, 1) * half.y(),
                    z = Axis(m, 2) * half.z();
    // Neighbours in this list differ in one axis only, and so do the last and the first. That is
    // what makes the loop below follow real edges; another order would draw diagonals, and the
    // index pairs in rest depend on it too.
    const btVector3 corner[8] = {origin - x - y - z, origin + x - y - z, origin + x + y - z, origin - x + y - z,
                                 origin - x + y + z, origin + x + y + z, origin + x - y + z, origin - x - y + z};
    glBegin(GL_LINE_LOOP);
    for (const btVector3& c : corner)
        Vertex(c);
    glEnd();
    // The loop covers eight edges: 0-1, 1-2, 2-3, 3-4, 4-5, 5-6, 6-7 and 7-0. These four pairs
    // complete the twelve, for example 0-3, which runs along Y at low X and low Z.
    const int rest[4][2] = {{0, 3}, {1, 6}, {2, 5}, {4, 7}};
    glBegin(GL_LINES);
    for (const auto& edge : rest) {
        Vertex(corner[edge[0]]);
        Vertex(corner[edge[1]]);
    }
    glEnd();
}

void DrawBoxFaces(const btBoxShape* box) {
    const btVector3 h = box->getHalfExtentsWithMargin();
    // Corners by bits: x 1, y 2, z 4; two triangles per face, facing out.
    auto corner = [&](int bits) {
        return btVector3((bits & 1) ? h.x() : -h.x(), (bits & 2) ? h.y() : -h.y(), (bits & 4) ? h.z() : -h.z());
    };
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    const btVector3 normals[6] = {btVector3(0, 0, -1), btVector3(0, 0, 1), btVector3(0, -1, 0),
                                  btVector3(0, 1, 0),  btVector3(-1, 0, 0), btVector3(1, 0, 0)};
    glBegin(GL_TRIANGLES);
    for (int f = 0; f < 6; ++f) {
        glNormal3f(normals[f].x(), normals[f].y(), normals[f].z());
        const int* q = faces[f];
        // Splits the quad along its q[0]-q[2] diagonal, keeping the winding: face {0, 2, 3, 1}
        // becomes 0, 2, 3 and 0, 3, 1. In line mode the diagonal is visible as well.
        for (int k : {q[0], q[1], q[2], q[0], q[2], q[3]})
            Vertex(corner(k));
    }
    glEnd();
}

// Two 200-unit lines crossing at the plane's point nearest the origin.
void DrawStaticPlane(const btStaticPlaneShape* plane) {
    const btVector3& normal = plane->getPlaneNormal();
    // The constant is the distance from the origin along the unit normal: normal (0, 1, 0) with
    // constant 2 gives (0, 2, 0).
    const btVector3 centre = normal * plane->getPlaneConstant();
    btVector3 along, across;
    // Fills along and across with two unit vectors at right angles to the normal and to each
    // other, so both lines lie in the plane.
    btPlaneSpace1(normal, along, across);
    glBegin(GL_LINES);
    Vertex(centre - along * 100);
    Vertex(centre + along * 100);
    Vertex(centre - across * 100);
    Vertex(centre + across * 100);
    glEnd();
}

void DrawPolyhedronFaces(const btConvexPolyhedron* polyhedron) {
    glBegin(GL_TRIANGLES);
    for (int f = 0; f < polyhedron->m_faces.size(); ++f) {
        const btFace& face = polyhedron->m_faces[f];
        glNormal3f(face.m_plane[0], face.m_plane[1], face.m_plane[2]);
        // A fan around the face's first corner, which is enough because the faces are convex. Five
        // corners give k = 1, 2, 3 and so three triangles; a face with fewer than three gives
        // none.
        for (int k = 1; k + 1 < face.m_indices.size(); ++k) {
            Vertex(polyhedron->m_vertices[face.m_indices[0]]);
            Vertex(polyhedron->m_vertices[face.m_indices[k]]);
            Vertex(polyhedron->m_vertices[face.m_indices[k + 1]]);
        }
    }
    glEnd();
}

void DrawHullTriangles(const btShapeHull* hull) {
    // An empty hull has no vertex or index data to point at, so the pointers are fetched only
    // after this test.
    if (hull->numTriangles() == 0)
        return;
    const btVector3* vertices = hull->getVertexPointer();
    const unsigned int* indices = hull->getIndexPointer();
    glBegin(GL_TRIANGLES);
    for (int t = 0; t < hull->numTriangles(); ++t) {
        const btVector3& a = vertices[indices[3 * t]];
        const btVector3& b = vertices[indices[3 * t + 1]];
        const btVector3& c = vertices[indices[3 * t + 2]];
        // One flat normal per triangle, from its winding; the indices come in threes, so triangle
        // 2 uses entries 6, 7 and 8.
        const btVector3 normal = (b - a).cross(c - a).normalized();
        glNormal3f(normal.x(), normal.y(), normal.z());
        Vertex(a);
        Vertex(b);
        Vertex(c);
    }
    glEnd();
}

bool IsConcave(int type) {
    // The two range markers are not shapes themselves, hence the strict comparisons. The static
    // plane lies inside the range but is left out: drawOpenGL draws it as two crossing lines
    // instead of asking for its triangles.
    return type > CONCAVE_SHAPES_START_HERE && type < CONCAVE_SHAPES_END_HERE && type != STATIC_PLANE_PROXYTYPE;
}

}  // namespace

void renderSquareA(float x, float y, float a) {
    glBegin(GL_LINE_LOOP);
    glVertex3f(x, y, a);
    glVertex3f(x + 10, y, a);
    glVertex3f(x + 10, y + 10, a);
    glVertex3f(x, y + 10, a);
    glEnd();
}

void glDrawVector(const btVector3& v) { glVertex3d(v[0], v[1], v[2]); }

// ---- the hull cache ----------------------------------------------------------------------------

GL_ShapeDrawer::ShapeCache::ShapeCache(btConvexShape* shape) : m_shapehull(new btShapeHull(shape)) {}

GL_ShapeDrawer::ShapeCache::~ShapeCache() { delete m_shapehull; }

// Returns an entry owned by this drawer, which stays valid until the drawer is destroyed. The
// shape's user pointer is overwritten on first use, so it cannot carry other data for a shape
// drawn through here.
GL_ShapeDrawer::ShapeCache* GL_ShapeDrawer::cache(btConvexShape* shape) {
    void* held = shape->getUserPointer();
    const auto known = m_cacheShapes.find(held);
    // The pointer is looked up by address and not dereferenced, so a foreign or stale value does
    // no harm in the lookup. The shape must match too, since a user pointer may have been copied
    // from one shape to another.
    if (held && known != m_cacheShapes.end() && known->second == shape)
        return static_cast<ShapeCache*>(held);

    auto* entry = new ShapeCache(shape);
    // The hull has no vertices or triangles until this call, so it must come before the edge pass
    // below.
    entry->m_shapehull->buildHull(shape->getMargin());
    m_shapecaches.push_back(entry);
    // Registered together with the user pointer: the test at the top needs both to recognise the
    // entry next time.
    m_cacheShapes.emplace(entry, shape);
    shape->setUserPointer(entry);

    // Each edge once, with the normals of the triangles on its sides.
    const btShapeHull* hull = entry->m_shapehull;
    // The entry is already registered here, so a shape with an empty hull is not built again on
    // each draw; it just has no edges.
    if (hull->numTriangles() == 0)
        return entry;
    const btVector3* vertices = hull->getVertexPointer();
    const unsigned int* indices = hull->getIndexPointer();
    // Maps an edge to its index in m_edges. An index stays right when push_back moves the array,
    // where a pointer would not.
    std::map<std::pair<int, int>, int> edgeOf;
    for (int t = 0; t < hull->numTriangles(); ++t) {
        const unsigned int* tri = indices + 3 * t;
        const btVector3 normal =
            (vertices[tri[1]] - vertices[tri[0]]).cross(vertices[tri[2]] - vertices[tri[0]]).normalized();
        for (int k = 0; k < 3; ++k) {
            const int a = static_cast<int>(tri[k]), b = static_cast<int>(tri[(k + 1) % 3]);
            // Two triangles sharing an edge normally run along it in opposite directions, so the
            // key is sorted. With triangles 0, 1, 2 and 2, 1, 3 the shared edge comes as 1-2 and
            // then as 2-1, and both give the key (1, 2).
            const auto key = std::make_pair(btMin(a, b), btMax(a, b));
            auto found = edgeOf.find(key);
            if (found == edgeOf.end()) {
                ShapeCache::Edge edge;
                // The vertices keep the direction of the first triangle and are not sorted like
                // the key; drawShadow relies on this to wind its quads.
                edge.vertex[0] = a;
                edge.vertex[1] = b;
                // The second normal starts as a copy and is replaced when the neighbouring
                // triangle turns up. Until then twoSided is false and drawShadow passes over the
                // edge.
                edge.normal[0] = edge.normal[1] = normal;
                edge.twoSided = false;
                edgeOf.emplace(key, entry->m_edges.size());
                entry->m_edges.push_back(edge);
            } else {
                ShapeCache::Edge& edge = entry->m_edges[found->second];
                edge.normal[1] = normal;
                edge.twoSided = true;
            }
        }
    }
    return entry;
}

// ---- the drawer ---------------------------------------------------------------------------------

GL_ShapeDrawer::GL_ShapeDrawer() : m_texturehandle(0), m_textureenabled(false), m_textureinitialized(false) {}

GL_ShapeDrawer::~GL_ShapeDrawer() {
    // Entries are owned here alone; the shapes and m_cacheShapes merely refer to them.
    for (int i = 0; i < m_shapecaches.size(); ++i)
        delete m_shapecaches[i];
    m_shapecaches.clear();
    if (m_textureinitialized)
        glDeleteTextures(1, reinterpret_cast<const GLuint*>(&m_texturehandle));
}

void GL_ShapeDrawer::drawOpenGL(btScalar* m, const btCollisionShape* shape, const btVector3& color, int debugMode,
                                const btVector3& worldBoundsMin, const btVector3& worldBoundsMax) {
    // Set on every entry, also in recursion: a nested call returns with fill mode on, so the next
    // child of a compound has to switch to lines again.
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    const int type = shape->getShapeType();

    // Handled before the matrix is pushed because the helper applies m to the corners itself;
    // after glMultMatrixf the transform would count twice.
    if (type == CUSTOM_CONVEX_SHAPE_TYPE) {
        DrawCustomConvexOutline(m, shape);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        return;
    }
    // Fast wireframe wins over the plain wireframe bit: a mode of 0x2001 draws the box edges,
    // while a mode of 1 draws nothing for a box.
    if (type == BOX_SHAPE_PROXYTYPE && (debugMode & kFastWireframeBit)) {
        DrawBoxEdges(m, static_cast<const btBoxShape*>(shape));
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        return;
    }

    glPushMatrix();
    // glMultMatrixf takes floats, so this depends on Bullet being built with a single-precision
    // btScalar.
    glMultMatrixf(m);

    if (type == UNIFORM_SCALING_SHAPE_PROXYTYPE) {
        const auto* scaling = static_cast<const btUniformScalingShape*>(shape);
        // The scale is handed down as the child's matrix, so it multiplies onto the transform
        // already on the stack.
        GLMatrix scale(scaling->getUniformScalingFactor());
        drawOpenGL(scale.m, scaling->getChildShape(), color, debugMode, worldBoundsMin, worldBoundsMax);
        glPopMatrix();
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        return;
    }

    if (type == COMPOUND_SHAPE_PROXYTYPE) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        for (int i = compound->getNumChildShapes() - 1; i >= 0; --i) {
            // The child transform is relative to the compound, whose matrix is already on the
            // stack, so nested compounds need no matrix product here.
            GLMatrix child(compound->getChildTransform(i));
            drawOpenGL(child.m, compound->getChildShape(i), color, debugMode, worldBoundsMin, worldBoundsMax);
        }
    } else {
        glColor4f(color.x(), color.y(), color.z(), 1);
        // With the wireframe bit set the whole switch is skipped, so spheres, boxes, planes and
        // hulls draw nothing; concave shapes still reach the callback further down.
        if (!(debugMode & kWireframeBit)) {
            switch (type) {
            case SPHERE_SHAPE_PROXYTYPE:
                drawSphere(static_cast<const btSphereShape*>(shape)->getRadius(), 18, 18);
                break;
            case BOX_SHAPE_PROXYTYPE:
                DrawBoxFaces(static_cast<const btBoxShape*>(shape));
                break;
            case MULTI_SPHERE_SHAPE_PROXYTYPE: {
                const auto* spheres = static_cast<const btMultiSphereShape*>(shape);
                for (int i = spheres->getSphereCount() - 1; i >= 0; --i) {
                    const btVector3& at = spheres->getSpherePosition(i);
                    glPushMatrix();
                    glTranslatef(at.x(), at.y(), at.z());
                    drawSphere(spheres->getSphereRadius(i), 18, 18);
                    glPopMatrix();
                }
                break;
            }
            case STATIC_PLANE_PROXYTYPE:
                DrawStaticPlane(static_cast<const btStaticPlaneShape*>(shape));
                break;
            default:
                if (shape->isConvex()) {
                    // Bullet returns null here unless the shape's polyhedral features were
                    // initialised. Such shapes, and convex ones that are not polyhedral, such as
                    // capsules, take the hull path.
                    const btConvexPolyhedron* polyhedron =
                        shape->isPolyhedral()
                            ? static_cast<const btPolyhedralConvexShape*>(shape)->getConvexPolyhedron()
                            : nullptr;
                    if (polyhedron)
                        DrawPolyhedronFaces(polyhedron);
                    else
                        DrawHullTriangles(cache(const_cast<btConvexShape*>(
                                                    static_cast<const btConvexShape*>(shape)))
                                              ->m_shapehull);
                }
                break;
            }
        }
        // Feature numbers are not written in this view.
        if (debugMode == kFeaturesTextMode && shape->isPolyhedral())
            glColor3f(1, 1, 1);
        if (IsConcave(type)) {
            // The callback lives on the stack, which is enough because processAllTriangles
            // finishes with it before returning.
            GlDrawcallback callback((debugMode & kWireframeBit) != 0);
            static_cast<const btConcaveShape*>(shape)->processAllTriangles(&callback, worldBoundsMin,
                                                                         worldBoundsMax);
        }
        // Puts back white, since the shape colour or the callback's edge colours would otherwise
        // tint whatever is drawn next.
        glColor3f(1, 1, 1);
    }

    glPopMatrix();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

// Follows the same recursion as drawOpenGL but sets no colour or polygon mode. The extrusion is
// expected in the shape's local space, because it is added to local vertices before m applies.
void GL_ShapeDrawer::drawShadow(btScalar* m, const btVector3& extrusion, const btCollisionShape* shape,
                                const btVector3& worldBoundsMin, const btVector3& worldBoundsMax) {
    glPushMatrix();
    glMultMatrixf(m);
    const int type = shape->getShapeType();
    if (type == UNIFORM_SCALING_SHAPE_PROXYTYPE) {
        const auto* scaling = static_cast<const btUniformScalingShape*>(shape);
        GLMatrix scale(scaling->getUniformScalingFactor());
        drawShadow(scale.m, extrusion, scaling->getChildShape(), worldBoundsMin, worldBoundsMax);
    } else if (type == COMPOUND_SHAPE_PROXYTYPE) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        for (int i = compound->getNumChildShapes() - 1; i >= 0; --i) {
            const btTransform& transform = compound->getChildTransform(i);
            GLMatrix child(transform);
            // The transpose of a rotation is its inverse, so this turns the extrusion into the
            // child's frame. For a child turned 90 degrees about Z, an extrusion of (0, -5, 0)
            // becomes (-5, 0, 0), which the child's matrix turns back.
            drawShadow(child.m, transform.getBasis().transpose() * extrusion, compound->getChildShape(i),
                       worldBoundsMin, worldBoundsMax);
        }
    } else if (shape->isConvex()) {
        const ShapeCache* entry = cache(const_cast<btConvexShape*>(static_cast<const btConvexShape*>(shape)));
        if (entry->m_shapehull->numVertices() > 0) {
            const btVector3* vertices = entry->m_shapehull->getVertexPointer();
            glBegin(GL_QUADS);
            for (int i = 0; i < entry->m_edges.size(); ++i) {
                const ShapeCache::Edge& edge = entry->m_edges[i];
                // The signs tell whether each neighbouring triangle faces along the extrusion or
                // against it. Values of 10 and -1 give a product below zero, so the edge lies on
                // the silhouette; 10 and 1 do not. Coplanar triangles have equal signs, which
                // drops the diagonals inside flat faces.
                const btScalar d0 = edge.normal[0].dot(extrusion), d1 = edge.normal[1].dot(extrusion);
                if (!edge.twoSided || d0 * d1 >= 0)
                    continue;
                // Picks the direction in which the triangle facing along the extrusion runs
                // through the edge: as stored when that is the first triangle, reversed when it is
                // the second. All quads then wind the same way round the volume, which a stencil
                // pass needs to tell front from back.
                const int first = d0 > 0 ? 0 : 1;
                const btVector3& a = vertices[edge.vertex[first]];
                const btVector3& b = vertices[edge.vertex[1 - first]];
                glDrawVector(a);
                glDrawVector(b);
                // The far corners follow in reverse order, b before a, so the quad's outline does
                // not cross itself.
                glDrawVector(b + extrusion);
                glDrawVector(a + extrusion);
            }
            glEnd();
        }
    } else if (IsConcave(type)) {
        GlDrawcallback callback(false);
        static_cast<const btConcaveShape*>(shape)->processAllTriangles(&callback, worldBoundsMin, worldBoundsMax);
    }
    glPopMatrix();
}

// ---- primitives ------------------------------------------------------------------------------------

void GL_ShapeDrawer::drawCylinder(float radius, float halfHeight, int upAxis) {
    // GLU builds its cylinder along Z, so the switch turns Z onto the wanted axis. upAxis has to
    // be 0, 1 or 2, as the centring shift is made only in those cases.
    glPushMatrix();
    switch (upAxis) {
    case 0:
        glRotatef(-90, 0, 1, 0);
        // gluCylinder starts at z = 0 and grows upwards; moving back by half the height centres
        // it. A halfHeight of 1.5 spans -1.5 to 1.5 along the turned axis.
        glTranslatef(0, 0, -halfHeight);
        break;
    case 1:
        glRotatef(-90, 1, 0, 0);
        glTranslatef(0, 0, -halfHeight);
        break;
    case 2:
        glTranslatef(0, 0, -halfHeight);
        break;
    }
    GLUquadricObj* quadric = gluNewQuadric();
    gluQuadricDrawStyle(quadric, GLU_FILL);
    gluQuadricNormals(quadric, GLU_SMOOTH);
    gluDisk(quadric, 0, radius, 15, 10);
    gluCylinder(quadric, radius, radius, 2 * halfHeight, 15, 10);
    // Moves from the base to the other end for the second cap; the glPopMatrix below undoes this
    // together with the centring.
    glTranslatef(0, 0, 2 * halfHeight);
    glRotatef(-180, 0, 1, 0);
    gluDisk(quadric, 0, radius, 15, 10);
    // The quadric is allocated on each call and has to be released here.
    gluDeleteQuadric(quadric);
    glPopMatrix();
}

void GL_ShapeDrawer::drawSphere(btScalar radius, int lats, int longs) {
    for (int i = 0; i <= lats; ++i) {
        const double lat0 = SIMD_PI * (-0.5 + static_cast<double>(i - 1) / lats);
        const double z0 = radius * std::sin(lat0), r0 = radius * std::cos(lat0);
        // Latitude in radians, from the south pole at -pi/2 to the north pole at pi/2. With lats
        // 18 each band covers 10 degrees: i = 1 ends at -80 and i = 18 at 90.
        const double lat1 = SIMD_PI * (-0.5 + static_cast<double>(i) / lats);
        const double z1 = radius * std::sin(lat1), r1 = radius * std::cos(lat1);
        glBegin(GL_QUAD_STRIP);
        // One column more than there are segments, so the last lands on the first and the ring
        // closes. longs must not be 0, as it divides the angle.
        for (int j = 0; j <= longs; ++j) {
            const double lng = 2 * SIMD_PI * static_cast<double>(j - 1) / longs;
            const double x = std::cos(lng), y = std::sin(lng);
            glNormal3d(x * r0, y * r0, z0);
            glVertex3d(x * r0, y * r0, z0);
            glNormal3d(x * r1, y * r1, z1);
            glVertex3d(x * r1, y * r1, z1);
        }
        glEnd();
    }
}

void GL_ShapeDrawer::drawCoordSystem() {
    glBegin(GL_LINES);
    glColor3f(1, 0, 0);
    glVertex3d(0, 0, 0);
    glVertex3d(1, 0, 0);
    glColor3f(0, 1, 0);
    glVertex3d(0, 0, 0);
    glVertex3d(0, 1, 0);
    glColor3f(0, 0, 1);
    glVertex3d(0, 0, 0);
    glVertex3d(0, 0, 1);
    glEnd();
}
