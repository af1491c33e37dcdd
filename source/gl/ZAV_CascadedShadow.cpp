// Cascaded shadow maps: split distances, slice corners, cropped light
// projections, the depth texture array with its framebuffer, and the texture
// matrices the owner's shaders read.
#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "gl/zav_cascadedshadow.h"

ZAV_CascadedShadow zav_cascaded_shadow;

namespace {

ZAV_CascadedShadow& g = zav_cascaded_shadow;

// Clip coordinates -1..1 to texture coordinates 0..1, column-major.
const GLfloat kBias[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1.0f};
const GLfloat kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

const GLenum kFirstSplitMatrixUnit = GL_TEXTURE2;
const GLenum kDepthArrayUnit = GL_TEXTURE6;

// The owner's count, kept within the layers there are.
int SplitsInUse() { return std::clamp(g.m_split, 1, ZAV_CASCADED_SHADOW_MAX_SPLITS); }

// Light-space z of a world point under the column-major light view L.
float LightZ(const GLfloat L[16], const dVector& p) { return L[2] * p.m_x + L[6] * p.m_y + L[10] * p.m_z + L[14]; }

// The light's view: from the origin against the direction toward the light.
// The up vector is -X, unless the light lies along X, where -X would make the
// view degenerate; +Y serves there.
void LoadLightView(const dVector& light) {
    const float across = std::sqrt(light.m_y * light.m_y + light.m_z * light.m_z);
    const float length = std::sqrt(light % light);
    const bool alongX = across <= 1e-4f * length;
    gluLookAt(0, 0, 0, -light.m_x, -light.m_y, -light.m_z, alongX ? 0 : -1, alongX ? 1 : 0, 0);
}

// Split i's shadow-map coordinates from split 0's, column-major. Each split's
// projection is its box (a scale and an offset per axis) times the one light
// view, a rotation: row k of the product is the view's row k times the box's
// scale along k. So split i is split 0 scaled by the ratio of those rows and
// moved by what the two boxes' offsets leave, both taken through the bias.
void SplitFromFirst(const float first[16], const float split[16], GLfloat out[16]) {
    std::copy(kIdentity, kIdentity + 16, out);
    for (int k = 0; k < 3; ++k) {
        float along = 0, square = 0;
        for (int c = 0; c < 3; ++c) {
            along += split[4 * c + k] * first[4 * c + k];
            square += first[4 * c + k] * first[4 * c + k];
        }
        // No projection made yet: the split reads split 0's coordinates.
        const float scale = square > 0 ? along / square : 1.0f;
        out[5 * k] = scale;
        out[12 + k] = 0.5f * (1 + split[12 + k]) - 0.5f * scale * (1 + first[12 + k]);
    }
}

}  // namespace

void overviewCam() {}

void ZAV_CascadedShadowInit(float size_x, float height, float size_z, int texture_size) {
    g.m_bias = 0.000475f;
    g.m_force_max_z = 0;
    g.m_update = nullptr;
    g.m_render = nullptr;
    const dVector centres[ZAV_CASCADED_SHADOW_NUM_OBJECTS] = {
        dVector(0, height, 0, 1), dVector(0, height, size_z, 1), dVector(size_x, height, size_z, 1),
        dVector(size_x, height, 0, 1)};
    for (int i = 0; i < ZAV_CASCADED_SHADOW_NUM_OBJECTS; ++i) {
        g.m_bounding_sphere[i].m_radius = 1.0f;
        g.m_bounding_sphere[i].m_center = centres[i];
    }
    ZAV_CascadedShadowInitFBO();
    ZAV_CascadedShadowInitTexure(texture_size);
}

void ZAV_CascadedShadowAssignUpdate(void (*update)()) { g.m_update = update; }

void ZAV_CascadedShadowAssignRender(void (*render)(int split)) { g.m_render = render; }

// ---- resources ---------------------------------------------------------------------------

void ZAV_CascadedShadowInitFBO() {
    glGenFramebuffersEXT(1, &g.m_fbo_fb);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, g.m_fbo_fb);
    glDrawBuffer(GL_NONE);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

void ZAV_CascadedShadowFreeFBO() {
    if (g.m_fbo_fb)
        glDeleteFramebuffersEXT(1, &g.m_fbo_fb);
    g.m_fbo_fb = 0;
}

void ZAV_CascadedShadowInitTexure(int size) {
    g.m_size = size;
    glGenTextures(1, &g.m_texture);
    glBindTexture(GL_TEXTURE_2D_ARRAY_EXT, g.m_texture);
    glTexImage3D(GL_TEXTURE_2D_ARRAY_EXT, 0, GL_DEPTH_COMPONENT24, size, size, ZAV_CASCADED_SHADOW_MAX_SPLITS, 0,
                 GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D_ARRAY_EXT, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY_EXT, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY_EXT, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY_EXT, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY_EXT, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
}

void ZAV_CascadedShadowFreeTexure() {
    if (g.m_texture)
        glDeleteTextures(1, &g.m_texture);
    g.m_texture = 0;
}

void ZAV_CascadedShadowRegenerateTexure(int size) {
    ZAV_CascadedShadowFreeTexure();
    ZAV_CascadedShadowFreeFBO();
    ZAV_CascadedShadowInitFBO();
    ZAV_CascadedShadowInitTexure(size);
    ZAV_CascadedShadowResetTexureMatrix();
}

void ZAV_CascadedShadowResetTexureMatrix() {
    glMatrixMode(GL_TEXTURE);
    for (int i = 0; i < SplitsInUse(); ++i) {
        glActiveTexture(kFirstSplitMatrixUnit + i);
        glLoadMatrixf(i == 0 ? kBias : kIdentity);
    }
    glActiveTexture(GL_TEXTURE0);
    glMatrixMode(GL_MODELVIEW);
}

// ---- slices ------------------------------------------------------------------------------

void ZAV_CascadedShadowUpdateSplitDistance() {
    const int splits = SplitsInUse();
    const float nearEnd = g.m_near;
    const float farEnd = g.m_far;
    const float lambda = g.m_step;
    g.m_frustum[0].m_neard = nearEnd;
    for (int i = 1; i < splits; ++i) {
        const float s = static_cast<float>(i) / splits;
        const float logarithmic = nearEnd * std::pow(farEnd / nearEnd, s);
        const float uniform = nearEnd + (farEnd - nearEnd) * s;
        const float d = lambda * logarithmic + (1 - lambda) * uniform;
        g.m_frustum[i].m_neard = d;
        // Neighbouring slices overlap by half a percent, so no seam shows between them.
        g.m_frustum[i - 1].m_fard = d * 1.005f;
    }
    g.m_frustum[splits - 1].m_fard = farEnd;
}

void ZAV_CascadedShadowUpdateFrustumPoints(zav_cascaded_shadow_frustum& f, dMatrix camera) {
    const dVector& eye = camera.m_posit;
    const dVector& view = camera.m_right;
    const dVector& up = camera.m_up;
    const dVector& side = camera.m_front;
    const float t = std::tan(f.m_fov * 0.5f);
    const float nearHeight = t * f.m_neard;
    const float nearWidth = nearHeight * f.m_ratio;
    const float farHeight = t * f.m_fard;
    const float farWidth = farHeight * f.m_ratio;
    const dVector nearCentre = eye + view.Scale(f.m_neard);
    const dVector farCentre = eye + view.Scale(f.m_fard);
    // Each corner keeps the eye's w through the sums.
    f.m_point[0] = nearCentre + up.Scale(nearHeight) + side.Scale(nearWidth);
    f.m_point[1] = nearCentre - up.Scale(nearHeight) + side.Scale(nearWidth);
    f.m_point[2] = nearCentre - up.Scale(nearHeight) - side.Scale(nearWidth);
    f.m_point[3] = nearCentre + up.Scale(nearHeight) - side.Scale(nearWidth);
    f.m_point[4] = farCentre + up.Scale(farHeight) + side.Scale(farWidth);
    f.m_point[5] = farCentre - up.Scale(farHeight) + side.Scale(farWidth);
    f.m_point[6] = farCentre - up.Scale(farHeight) - side.Scale(farWidth);
    f.m_point[7] = farCentre + up.Scale(farHeight) - side.Scale(farWidth);
}

float ZAV_CascadedShadowApplyCropMatrix(zav_cascaded_shadow_frustum& f) {
    GLfloat lightView[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, lightView);

    float minZ = LightZ(lightView, f.m_point[0]);
    float maxZ = minZ;
    for (const dVector& corner : f.m_point) {
        const float z = LightZ(lightView, corner);
        minZ = std::min(minZ, z);
        maxZ = std::max(maxZ, z);
    }
    // The scene-edge spheres widen the range toward the light only, so that
    // casters between the slice and the light are not cut away.
    if (g.m_force_max_z > 0) {
        const float sliceMax = maxZ;
        float widened = sliceMax;
        for (const zav_cascaded_shadow_bounding_sphere& sphere : g.m_bounding_sphere)
            if (LightZ(lightView, sphere.m_center) + sphere.m_radius > widened)
                widened = sliceMax + g.m_force_max_z * sphere.m_radius;
        maxZ = widened;
    } else {
        for (const zav_cascaded_shadow_bounding_sphere& sphere : g.m_bounding_sphere)
            maxZ = std::max(maxZ, LightZ(lightView, sphere.m_center) + sphere.m_radius);
    }

    // The light looks along its negative z.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -maxZ, -minZ);
    GLfloat ortho[16], combined[16];
    glGetFloatv(GL_PROJECTION_MATRIX, ortho);
    glPushMatrix();
    glMultMatrixf(lightView);
    glGetFloatv(GL_PROJECTION_MATRIX, combined);
    glPopMatrix();

    float maxX = -100000.0f, maxY = -100000.0f, minX = 100000.0f, minY = 100000.0f;
    for (const dVector& p : f.m_point) {
        const float x = combined[0] * p.m_x + combined[4] * p.m_y + combined[8] * p.m_z + combined[12];
        const float y = combined[1] * p.m_x + combined[5] * p.m_y + combined[9] * p.m_z + combined[13];
        const float w = combined[3] * p.m_x + combined[7] * p.m_y + combined[11] * p.m_z + combined[15];
        minX = std::min(minX, x / w);
        maxX = std::max(maxX, x / w);
        minY = std::min(minY, y / w);
        maxY = std::max(maxY, y / w);
    }
    const float scaleX = 2.0f / (maxX - minX);
    const float scaleY = 2.0f / (maxY - minY);
    const float offsetX = -0.5f * (maxX + minX) * scaleX;
    const float offsetY = -0.5f * (maxY + minY) * scaleY;
    const GLfloat crop[16] = {scaleX, 0, 0, 0, 0, scaleY, 0, 0, 0, 0, 1, 0, offsetX, offsetY, 0, 1};
    glLoadMatrixf(crop);
    glMultMatrixf(ortho);
    return minZ;
}

// ---- generation --------------------------------------------------------------------------

void ZAV_CascadedShadowGenerateShadowMap(dVector light, dMatrix camera) {
    const int splits = SplitsInUse();
    for (int i = 0; i < splits; ++i) {
        // The camera's field of view in radians, a little wider so that casters
        // at the edge of the screen still reach the map.
        g.m_frustum[i].m_fov = g.m_perspective / 57.2957795f + 0.2f;
        g.m_frustum[i].m_ratio = g.m_ratio;
    }

    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    LoadLightView(light);
    GLfloat lightView[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, lightView);

    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, g.m_fbo_fb);
    glPushAttrib(GL_VIEWPORT_BIT);
    glViewport(0, 0, g.m_size, g.m_size);
    glPolygonOffset(1.0f, 4096.0f);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_CULL_FACE);

    ZAV_CascadedShadowUpdateSplitDistance();
    for (int i = 0; i < splits; ++i) {
        ZAV_CascadedShadowUpdateFrustumPoints(g.m_frustum[i], camera);
        ZAV_CascadedShadowApplyCropMatrix(g.m_frustum[i]);
        glFramebufferTextureLayerEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, g.m_texture, 0, i);
        glClear(GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        if (g.m_update)
            g.m_update();
        if (g.m_render)
            g.m_render(i);
        glMatrixMode(GL_PROJECTION);
        glMultMatrixf(lightView);
        glGetFloatv(GL_PROJECTION_MATRIX, g.m_projection_matrix[i]);
    }

    glEnable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glPopAttrib();
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glEnable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glActiveTexture(GL_TEXTURE0);
}

void ZAV_CascadedShadowCameraInverse(float* out, float* in) {
    out[0] = in[0];
    out[1] = in[4];
    out[2] = in[8];
    out[4] = in[1];
    out[5] = in[5];
    out[6] = in[9];
    out[8] = in[2];
    out[9] = in[6];
    out[10] = in[10];
    out[3] = out[7] = out[11] = 0.0f;
    for (int i = 0; i < 3; ++i)
        out[12 + i] = -(in[12] * in[4 * i] + in[13] * in[4 * i + 1] + in[14] * in[4 * i + 2]);
    out[15] = 1.0f;
}

void ZAV_CascadedShadowUpdateFarBound() {
    GLfloat modelview[16], projection[16], inverse[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    ZAV_CascadedShadowCameraInverse(inverse, modelview);

    glActiveTexture(kDepthArrayUnit);
    glBindTexture(GL_TEXTURE_2D_ARRAY_EXT, g.m_texture);
    glTexParameteri(GL_TEXTURE_2D_ARRAY_EXT, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);

    const int splits = SplitsInUse();
    for (int i = splits; i < ZAV_CASCADED_SHADOW_MAX_SPLITS; ++i)
        g.m_far_bound[i] = 0;
    glMatrixMode(GL_TEXTURE);
    for (int i = 0; i < splits; ++i) {
        const float f = g.m_frustum[i].m_fard;
        g.m_far_bound[i] = 0.5f * (projection[14] - f * projection[10]) / f + 0.5f;
        glActiveTexture(kFirstSplitMatrixUnit + i);
        if (i == 0) {
            // Eye space -> world -> split 0's light clip space -> texture coordinates.
            glLoadMatrixf(kBias);
            glMultMatrixf(g.m_projection_matrix[0]);
            glMultMatrixf(inverse);
        } else {
            GLfloat fromFirst[16];
            SplitFromFirst(g.m_projection_matrix[0], g.m_projection_matrix[i], fromFirst);
            glLoadMatrixf(fromFirst);
        }
    }
    glActiveTexture(GL_TEXTURE0);
    glMatrixMode(GL_MODELVIEW);
}

// ---- debug view --------------------------------------------------------------------------

void ZAV_CascadedShadowDebugShadowMap(int size) {
    glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_VIEWPORT_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    const GLuint program = g.m_debug_program;
    glUseProgram(program);
    if (program)
        glUniform1i(glGetUniformLocation(program, "tex"), 0);
    int x = 0;
    for (int i = 0; i < SplitsInUse(); ++i) {
        glViewport(x, 0, size, size);
        glBindTexture(GL_TEXTURE_2D_ARRAY_EXT, g.m_texture);
        // The program reads raw depths; comparison comes back with the next far-bound update.
        glTexParameteri(GL_TEXTURE_2D_ARRAY_EXT, GL_TEXTURE_COMPARE_MODE, GL_NONE);
        if (program)
            glUniform1f(glGetUniformLocation(program, "layer"), static_cast<float>(i));
        glBegin(GL_QUADS);
        glVertex3f(-1, -1, 0);
        glVertex3f(1, -1, 0);
        glVertex3f(1, 1, 0);
        glVertex3f(-1, 1, 0);
        glEnd();
        x += size + 5;
    }
    glUseProgram(0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glPopAttrib();
}
