/*
 * Draws cylinders and cone frustums through GLU, either between two points or under a ready-made
 * matrix. The two-point calls derive a centred frame and a length from the end points and draw
 * nothing when the points coincide. Widths and diameters are halved into radii before the shared
 * drawing helper runs.
 */
#include "physics/zav_physiccylinder.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include "math/dMathDefines.h"

namespace {

constexpr dFloat kQuarterTurn = 1.57079633f;

// The matrix is multiplied onto the current one and popped afterwards. Its translation sits in the
// last row, which OpenGL reads as the last column, so no transpose is needed.
void DrawUnder(GLUquadric* quadric, const dMatrix& M, float baseRadius, float topRadius, float height, int slices,
               int stacks) {
    glPushMatrix();
    glMultMatrixf(&M[0][0]);
    gluCylinder(quadric, baseRadius, topRadius, height, slices, stacks);
    glPopMatrix();
}

}  // namespace

dMatrix ZAV_GetCylinderMatrix(const dVector& a, const dVector& b, float& length) {
    const dVector d = b - a;
    length = dSqrt(d % d);
    // Coinciding points give no direction to build a frame from; the zero length tells the caller
    // to skip drawing.
    if (length == 0)
        return GetIdentityMatrix();
    // A quarter turn about Y lays the cylinder's Z axis along X, centred on the
    // origin; the Gram-Schmidt frame then turns X onto the segment's direction.
    dMatrix M = dYawMatrix(kQuarterTurn);
    // GLU grows the cylinder from 0 to its height: a length of 4 now spans -2 to 2 along X.
    M.m_posit = dVector(-length * 0.5f, 0, 0, 1);
    M = M * dgGrammSchmidt(d);
    M.m_posit += (a + b).Scale(0.5f);
    return M;
}

void ZAV_RenderCylinder(GLUquadric* quadric, const dVector& a, const dVector& b, float width, int slices,
                        int stacks) {
    ZAV_RenderCylinder(quadric, a, b, width, width, slices, stacks);
}

void ZAV_RenderCylinder(GLUquadric* quadric, const dVector& a, const dVector& b, float widthA, float widthB,
                        int slices, int stacks) {
    float length;
    const dMatrix M = ZAV_GetCylinderMatrix(a, b, length);
    if (length == 0)
        return;
    // The base lands on a and the top on b, so widthA belongs to a.
    DrawUnder(quadric, M, widthA * 0.5f, widthB * 0.5f, length, slices, stacks);
}

void ZAV_RenderCylinder(GLUquadric* quadric, const dMatrix& M, float length, float diameter, int slices,
                        int stacks) {
    DrawUnder(quadric, M, diameter * 0.5f, diameter * 0.5f, length, slices, stacks);
}
