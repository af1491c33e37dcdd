// Ropes drawn as thin GLU cylinders between two points. GLU draws a cylinder
// along its own +Z axis from 0 to its height; these place it on a segment.
#pragma once

#include "math/dMatrix.h"
#include "math/dVector.h"

struct GLUquadric;

// The frame that carries a GLU cylinder's axis onto the segment from a to b,
// starting at a; length receives |b - a|. For a = b: the identity and length 0.
dMatrix ZAV_GetCylinderMatrix(const dVector& a, const dVector& b, float& length);

// A cylinder of diameter `width` from a to b; nothing for a = b.
void ZAV_RenderCylinder(GLUquadric* quadric, const dVector& a, const dVector& b, float width, int slices, int stacks);
// A cone frustum: diameter widthA at a, widthB at b; nothing for a = b.
void ZAV_RenderCylinder(GLUquadric* quadric, const dVector& a, const dVector& b, float widthA, float widthB,
                        int slices, int stacks);
// Under M, a cylinder of that diameter from 0 to length along M's Z axis.
void ZAV_RenderCylinder(GLUquadric* quadric, const dMatrix& M, float length, float diameter, int slices,
                        int stacks);
