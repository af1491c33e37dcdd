// Bullet's debug-draw interface in OpenGL immediate mode: the physics world
// draws bounding boxes, contact points and the like through it in the
// developer's physics view.
#pragma once

#include <LinearMath/btIDebugDraw.h>

class GLDebugDrawer : public btIDebugDraw {
public:
    GLDebugDrawer() = default;
    ~GLDebugDrawer() override = default;

    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override;
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& fromColor,
                  const btVector3& toColor) override;
    // A coarse sphere of 5 by 5 bands; the current colour is kept.
    void drawSphere(const btVector3& p, btScalar radius, const btVector3& color) override;
    using btIDebugDraw::drawSphere;
    void drawTriangle(const btVector3& a, const btVector3& b, const btVector3& c, const btVector3& color,
                      btScalar alpha) override;
    using btIDebugDraw::drawTriangle;
    // A one-unit line from the point along the normal.
    void drawContactPoint(const btVector3& pointOnB, const btVector3& normalOnB, btScalar distance, int lifeTime,
                          const btVector3& color) override;
    // The text and a line end on standard output, which the game sends to its log.
    void reportErrorWarning(const char* warningString) override;
    // Only the raster position is set: the view writes no text.
    void draw3dText(const btVector3& location, const char* textString) override;
    void setDebugMode(int debugMode) override { m_debugMode = debugMode; }
    int getDebugMode() const override { return m_debugMode; }

    // A box with an alpha draws nothing: the view's box-with-alpha requests
    // leave the picture as it is. Bullet's own boxes come through drawLine.
    void drawBox(const btVector3& boxMin, const btVector3& boxMax, const btVector3& color, btScalar alpha);
    using btIDebugDraw::drawBox;

private:
    int m_debugMode = 0;
};
