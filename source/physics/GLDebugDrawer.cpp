// Immediate-mode drawing of what the physics world asks to see.
#include "physics/GLDebugDrawer.h"

#include <GL/glew.h>

#include <cstdio>

#include "physics/GL_ShapeDrawer.h"

namespace {

// Sends the line, sphere, triangle and contact-point requests of a physics world to OpenGL in
// immediate mode. Each call is complete in itself, with its own glBegin and glEnd, so none may be
// made while a primitive is open. Positions go out as given and are placed by whatever matrices
// are current. The GL colour is the shared state: triangles and contact points leave it opaque
// white, spheres restore the caller's, and lines leave their end colour set.
void White() { glColor4f(1, 1, 1, 1); }

}  // namespace

void GLDebugDrawer::drawLine(const btVector3& from, const btVector3& to, const btVector3& color) {
    // One colour at both ends gives a line without a gradient.
    drawLine(from, to, color, color);
}

void GLDebugDrawer::drawLine(const btVector3& from, const btVector3& to, const btVector3& fromColor,
                             const btVector3& toColor) {
    glBegin(GL_LINES);
    glColor3f(fromColor.x(), fromColor.y(), fromColor.z());
    glVertex3d(from.x(), from.y(), from.z());
    // The colour is set again before the second vertex, so under smooth shading the line blends
    // from one end to the other.
    glColor3f(toColor.x(), toColor.y(), toColor.z());
    glVertex3d(to.x(), to.y(), to.z());
    glEnd();
}

void GLDebugDrawer::drawSphere(const btVector3& p, btScalar radius, const btVector3& color) {
    // Saves the current colour, which the glPopAttrib below brings back; the matrix is saved
    // separately because this bit does not cover it.
    glPushAttrib(GL_CURRENT_BIT);
    glColor4f(color.x(), color.y(), color.z(), 1);
    glPushMatrix();
    glTranslatef(p.x(), p.y(), p.z());
    GL_ShapeDrawer::drawSphere(radius, 5, 5);
    glPopMatrix();
    glPopAttrib();
}

void GLDebugDrawer::drawTriangle(const btVector3& a, const btVector3& b, const btVector3& c, const btVector3& color,
                                 btScalar alpha) {
    // The normal follows the winding: a (0,0,0), b (1,0,0), c (0,1,0) give (0,0,1). The corners
    // must not lie on one line, since the cross product would then have no length to normalise.
    const btVector3 normal = (b - a).cross(c - a).normalized();
    glBegin(GL_TRIANGLES);
    glColor4f(color.x(), color.y(), color.z(), alpha);
    glNormal3d(normal.x(), normal.y(), normal.z());
    glVertex3d(a.x(), a.y(), a.z());
    glVertex3d(b.x(), b.y(), b.z());
    glVertex3d(c.x(), c.y(), c.z());
    glEnd();
    White();
}

void GLDebugDrawer::drawContactPoint(const btVector3& pointOnB, const btVector3& normalOnB, btScalar,
                                     int, const btVector3& color) {
    const btVector3 to = pointOnB + normalOnB;
    glBegin(GL_LINES);
    glColor4f(color.x(), color.y(), color.z(), 1);
    glVertex3d(pointOnB.x(), pointOnB.y(), pointOnB.z());
    glVertex3d(to.x(), to.y(), to.z());
    glEnd();
    White();
}

void GLDebugDrawer::reportErrorWarning(const char* warningString) {
    printf("%s\n", warningString);
}

void GLDebugDrawer::draw3dText(const btVector3& location, const char*) {
    glRasterPos3f(location.x(), location.y(), location.z());
}

void GLDebugDrawer::drawBox(const btVector3& boxMin, const btVector3& boxMax, const btVector3& color,
                            btScalar alpha) {
    const btVector3 centre = (boxMin + boxMax) / 2, size = boxMax - boxMin;
    glColor4f(color.x(), color.y(), color.z(), alpha);
    glPushMatrix();
    glTranslatef(centre.x(), centre.y(), centre.z());
    glScaled(size.x(), size.y(), size.z());
    glPopMatrix();
    White();
}
