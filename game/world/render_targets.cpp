// The game's OpenGL set-up: the framebuffers the passes render into, the
// fixed-function defaults, the material reset, the soft-shadow (PCF) target
// with its texture matrix, BMP dumps of framebuffer contents, and the
// developer tool that renders every placed building from above into one big
// picture.
#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

#include "core/zav.h"
#include "core/zav_endian.h"
#include "gl/zav_gl.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "shell/camera.h"
#include "shell/daylight.h"
#include "shell/models.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "sys_files.h"
#include "sys_window.h"
#include "world/buildings.h"
#include "world/render_targets.h"
#include "world/shaders.h"
#include "world/terrain.h"

// A name of 0 means that nothing is created yet. sFBO matches the window (scwidth x scheight),
// while fFBO and FBO_SSAO have the size rozmx x rozmy.
unsigned int sFBO = 0, sRB = 0;
unsigned int fFBO = 0, fRB = 0;
// Gets no depth renderbuffer from InitScreenFBO, unlike the others made there, so whoever binds it
// has to attach what it draws into.
unsigned int wFBO = 0;
unsigned int fsFBO = 0, fsRB = 0;
unsigned int FBO_SSAO = 0, FBO_SSAO_Buffer = 0;
unsigned int reflections = 0;  // made by the start-up with the other low-size pictures
unsigned int FBO_PCF = 0, FBO_PCF_Texture = 0;
bool g_useFBO = false;
bool bigtexturebuildings = false;
// These four are column-major, as GL stores them, with the translation in elements 12 to 14.
// BegShadowFBO fills the two light matrices and TransformShadowTextureFBO combines them with the
// inverse of the camera's.
double lightProjection[16] = {};
double lightModelview[16] = {};
double cameraModelview[16] = {};
double cameraModelviewInverse[16] = {};
unsigned int devgrasstexture = 0;
unsigned int texturerefl = 0, texturerefr = 0;

namespace {

const int kBigTextureSize = 4096;
const int kBmpHeadersSize = 54;
const int kKeyB = 66;

// A framebuffer with a depth renderbuffer of the given size and format.
void CreateDepthFramebuffer(unsigned int& framebuffer, unsigned int& renderbuffer, int width, int height,
                            GLenum format) {
    // The storage must exist before it is attached. No colour is attached here: users such as
    // RenderBigTexture attach a texture after binding. Framebuffer 0 is bound on return.
    glGenRenderbuffersEXT(1, &renderbuffer);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, renderbuffer);
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, format, width, height);
    glGenFramebuffersEXT(1, &framebuffer);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, renderbuffer);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

// Setting the names to 0 makes a repeated call do nothing, since GL ignores the name 0 when
// deleting.
void DeleteDepthFramebuffer(unsigned int& framebuffer, unsigned int& renderbuffer) {
    glDeleteFramebuffersEXT(1, &framebuffer);
    glDeleteRenderbuffersEXT(1, &renderbuffer);
    framebuffer = renderbuffer = 0;
}

void SetMaterial(GLenum pname, float r, float g, float b, float a) {
    const float colour[4] = {r, g, b, a};
    glMaterialfv(GL_FRONT, pname, colour);
}

// GL transforms a GL_POSITION by the model-view current at the call, so the matrix has to be right
// before the light is placed.
void SetLight(GLenum pname, float r, float g, float b, float a) {
    const float value[4] = {r, g, b, a};
    glLightfv(GL_LIGHT0, pname, value);
}

// BMP rows are padded to whole four-byte words.
size_t BmpRowBytes(int w) { return (static_cast<size_t>(w) * 3 + 3) & ~static_cast<size_t>(3); }

// The 14-byte file header and the 40-byte information header; the resolution
// and palette fields stay zero.
std::vector<unsigned char> BmpHeaders(int w, int h) {
    // Rows count with their padding: 5 x 2 pixels take 15 bytes a row, padded to 16, so 32 bytes
    // of pixels and a file of 86.
    const size_t pixelBytes = BmpRowBytes(w) * static_cast<size_t>(h);
    std::vector<unsigned char> header(kBmpHeadersSize, 0);
    ZAV_PutLE16(&header[0], 19778);  // "BM"
    ZAV_PutLE32(&header[2], static_cast<uint32_t>(kBmpHeadersSize + pixelBytes));
    ZAV_PutLE32(&header[10], kBmpHeadersSize);
    ZAV_PutLE32(&header[14], 40);
    ZAV_PutLE32(&header[18], static_cast<uint32_t>(w));
    // A positive height means that the bottom row comes first in the file. glReadPixels delivers
    // rows in that order too, so nothing has to be flipped.
    ZAV_PutLE32(&header[22], static_cast<uint32_t>(h));
    ZAV_PutLE16(&header[26], 1);
    ZAV_PutLE16(&header[28], 24);
    ZAV_PutLE32(&header[34], static_cast<uint32_t>(pixelBytes));
    return header;
}

// Reads w x h pixels of the read buffer as tightly packed blue, green, red rows.
bool ReadPixelsBGR(int w, int h, std::vector<unsigned char>& pixels) {
    try {
        pixels.resize(static_cast<size_t>(w) * 3 * static_cast<size_t>(h));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // GL pads rows to four bytes unless told otherwise.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_BGR, GL_UNSIGNED_BYTE, pixels.data());
    return true;
}

// The inverse of a rigid view: the rotation transposed, the translation
// turned back through it.
void InvertRigid(const double* m, double* out) {
    // Swapping the indices transposes the 3 x 3 part. That equals the inverse only for a pure
    // rotation, so a view with scale or shear would give a wrong result.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            out[column * 4 + row] = m[row * 4 + column];
    // Uses the rotation just written to out, so it must follow the loop above. For an unrotated
    // camera at z = 10 the view holds m[14] = -10, and out[14] becomes 10, the camera's own
    // position.
    for (int row = 0; row < 3; ++row)
        out[12 + row] = -(out[row] * m[12] + out[4 + row] * m[13] + out[8 + row] * m[14]);
    out[3] = out[7] = out[11] = 0;
    out[15] = 1;
}

// The building tool's picture of every placed building from above.
void DrawBuildingsFromAbove() {
    const int count = std::min(MAXBUILDINGS, BUILDINGS_MAX);
    for (int i = 0; i < count; ++i) {
        const ZAV_PhysicRigid* body = g_physic_building[i].m_physic;
        const int typ = building[i].typ;
        // A slot without a physics body has no place to draw at, and the type is checked here
        // because it indexes b_model below.
        if (!body || !body->m_body || typ < 0 || typ >= MAXBUILDMODEL)
            continue;
        const dVector position = ZAV_PhysicBodyGetMatrix(body->m_body).m_posit;
        const float heading = ZAV_PhysicBodyGetAngleXYZ(body->m_body).m_x;
        // World x and z become the picture's x and y: 0 lands at 1, 6250 at 0.5 and 12500 at 0. GL
        // applies the calls below to the model in reverse: scale, tilt, heading, then this shift.
        glPushMatrix();
        // The 12500-unit map fills the unit square, mirrored.
        glTranslatef(1 - 0.002f * position.m_x / 25, 1 - 0.002f * position.m_z / 25, 0);
        glRotatef(180 - heading, 0, 0, 1);
        // Tips the model's vertical axis onto the view's depth axis, so that its ground plan lies
        // in the picture.
        glRotatef(270, 1, 0, 0);
        glScalef(kMapPictureScale, kMapPictureScale, kMapPictureScale);
        b_model[typ].RenderGeometry();
        glPopMatrix();
    }
}

// Needs fsFBO, which InitScreenFBO makes only when bigtexturebuildings is set; CheckBforBigtexture
// tests that flag first.
void RenderBigTexture() {
    devgrasstexture = ZAV_CreateTexture(kBigTextureSize, kBigTextureSize, ZAV_RGB);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fsFBO);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, devgrasstexture, 0);
    glViewport(0, 0, kBigTextureSize, kBigTextureSize);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // The unit square here is the one DrawBuildingsFromAbove places the buildings in; change both
    // together.
    glOrtho(0, 1, 0, 1, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    useRed();
    glDisable(GL_CULL_FACE);
    // Without the depth test, whatever is drawn later covers what came before, whatever its
    // height.
    glDisable(GL_DEPTH_TEST);

    DrawBuildingsFromAbove();

    glUseProgram(0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();

    // A picture that cannot be saved is skipped: this is a developer's tool.
    SaveFBOtoBMP("image_test.bmp", kBigTextureSize, kBigTextureSize);

    // SaveFBOtoBMP reads the framebuffer that is bound, so the scene's target may return only
    // after the save, and the big texture is removed after that.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sFBO);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, textureframe, 0);
    glViewport(0, 0, scwidth, scheight);
    ZAV_RemoveTexture(devgrasstexture);
    devgrasstexture = 0;
}

}  // namespace

// The extension is tested first because the status function's pointer may be null without it. The
// status is that of the framebuffer bound at the call; nothing is created here.
bool InitFBO() {
    return Sys_GLExtensionSupported("GL_EXT_framebuffer_object") &&
           glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
}

// The sizes and bigtexturebuildings must be set beforehand. Call KillScreenFBO before calling this
// again, or the old names are overwritten and their objects leak.
void InitScreenFBO() {
    CreateDepthFramebuffer(sFBO, sRB, scwidth, scheight, GL_DEPTH_COMPONENT);
    CreateDepthFramebuffer(fFBO, fRB, rozmx, rozmy, GL_DEPTH_COMPONENT);
    glGenFramebuffersEXT(1, &wFBO);
    if (bigtexturebuildings)
        CreateDepthFramebuffer(fsFBO, fsRB, kBigTextureSize, kBigTextureSize, GL_DEPTH_COMPONENT);
    CreateDepthFramebuffer(FBO_SSAO, FBO_SSAO_Buffer, rozmx, rozmy, GL_DEPTH_COMPONENT24);
}

void KillScreenFBO() {
    DeleteDepthFramebuffer(sFBO, sRB);
    DeleteDepthFramebuffer(fFBO, fRB);
    glDeleteFramebuffersEXT(1, &wFBO);
    wFBO = 0;
    // Tests the name and not bigtexturebuildings, so the objects are freed even if the flag has
    // changed since they were made.
    if (fsFBO)
        DeleteDepthFramebuffer(fsFBO, fsRB);
    DeleteDepthFramebuffer(FBO_SSAO, FBO_SSAO_Buffer);
}

void SetDefaultOGLSettings(int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Every pass sets its own projection later.
    gluPerspective(80, static_cast<double>(width) / height, 0.2, -1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
    glClearColor(0, 0, 0, 0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DITHER);
    glShadeModel(GL_SMOOTH);
    // Clears to black and presents it at once; the clear colour for later frames is set to white
    // further down.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ZAV_SwapBuffers();

    SetLight(GL_AMBIENT, 0.5f, 0.5f, 0.5f, 0.5f);
    SetLight(GL_DIFFUSE, 0.8f, 0.8f, 0.8f, 0.8f);
    // The model-view is the identity here, so this position is fixed relative to the eye. The last
    // value, 1, makes it a point light and not a direction.
    SetLight(GL_POSITION, 100, 1100, 2000, 1);

    SetMaterial(GL_AMBIENT_AND_DIFFUSE, 0.4f, 0.4f, 0.3f, 1);
    SetMaterial(GL_SPECULAR, 0.6f, 0.6f, 0.6f, 1);
    glMaterialf(GL_FRONT, GL_SHININESS, 10);
    // Chosen before the enable, so that only the diffuse colour starts to follow glColor. By GL's
    // default the ambient colour would follow it too and lose the value set above.
    glColorMaterial(GL_FRONT, GL_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);

    glFogf(GL_FOG_DENSITY, 0.001f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(1, 1, 1, 1);

    ZAV_Enable(ZAV_MIPMAP);
    ZAV_SetFilter(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
}

void LightSetupBack() {
    SetMaterial(GL_EMISSION, 0.1f, 0.1f, 0.1f, 1);
    SetMaterial(GL_DIFFUSE, 0.5f, 0.4f, 0.2f, 1);
    // The ambient colour takes col_r, col_g and col_b in full and the specular a tenth of them:
    // 0.8 gives a highlight of 0.08.
    SetMaterial(GL_AMBIENT, col_r, col_g, col_b, 1);
    SetMaterial(GL_SPECULAR, 0.1f * col_r, 0.1f * col_g, 0.1f * col_b, 1);
}

void InitShadowFBO() {
    ZAV_SetWrap(GL_CLAMP_TO_EDGE);
    ZAV_SetFilter(GL_LINEAR);
    glGenFramebuffersEXT(1, &FBO_PCF);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, FBO_PCF);
    glGenTextures(1, &FBO_PCF_Texture);
    glBindTexture(GL_TEXTURE_2D, FBO_PCF_Texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Copies the comparison's result into all four channels, so modulating by it darkens colour
    // and alpha alike.
    glTexParameteri(GL_TEXTURE_2D, GL_DEPTH_TEXTURE_MODE, GL_INTENSITY);
    // A lookup returns the result of a comparison instead of the depth: 1 where the point is no
    // farther from the light than the stored depth, 0 where something lies in front. Linear
    // filtering may blend neighbouring results, which softens the edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    // Only reserves storage, as no data is passed. The side must match the viewport BegShadowFBO
    // sets.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, FX_PCF_QUALITY, FX_PCF_QUALITY, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, FBO_PCF_Texture, 0);
    // With no colour attached, the framebuffer would count as incomplete unless drawing and
    // reading colour are off. Both settings belong to the bound framebuffer, so they must come
    // before the unbinding.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

void FreeShadowFBO() {
    glDeleteFramebuffersEXT(1, &FBO_PCF);
    glDeleteTextures(1, &FBO_PCF_Texture);
    FBO_PCF = FBO_PCF_Texture = 0;
}

// Opens the shadow pass: the casters are drawn after this call, and EndShadowFBO closes it. The
// model-view must be the current matrix stack, because the push below saves the camera for
// EndShadowFBO to restore.
void BegShadowFBO(bool odl, float sun_x, float sun_y, float sun_z, float target_x, float target_y, float target_z) {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, FBO_PCF);
    glClear(GL_DEPTH_BUFFER_BIT);
    glPushMatrix();

    // The map is square but takes the window's aspect. The lookup goes through the same
    // projection, so the stretch cancels out.
    const double aspect = static_cast<double>(ZAV_WIN_W) / ZAV_WIN_H;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Cinematic mode takes precedence over odl.
    if (cinematicmode) {
        gluPerspective(60, aspect, 10, 4000);
    } else if (odl) {
        // The higher the camera flies, the wider the sun must look to cover its view.
        const float height = cam.y - GetLandHeight(cam.x, cam.z);
        // The angle is in degrees: 2 at ground level, 22 at a height of 100 and 42 at 200.
        gluPerspective(2 + 0.2 * height, aspect, 100, 40000);
    } else {
        gluPerspective(35, aspect, 10, 4000);
    }
    glGetDoublev(GL_PROJECTION_MATRIX, lightProjection);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    // The up vector is vertical, so the sun must not stand exactly above or below the target: the
    // view would have no defined sideways direction.
    gluLookAt(sun_x, sun_y, sun_z, target_x, target_y, target_z, 0, 1, 0);
    glGetDoublev(GL_MODELVIEW_MATRIX, lightModelview);

    glViewport(0, 0, FX_PCF_QUALITY, FX_PCF_QUALITY);
    glClear(GL_DEPTH_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // Pushes the stored depths slightly away from the light, more on steep slopes, so that
    // rounding does not make a surface shadow itself.
    glPolygonOffset(4, 2);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glShadeModel(GL_FLAT);
    glDepthFunc(GL_LESS);
    ZAV_Ms3d_SetShaderMode(false);
    // Only faces turned away from the light are stored, which keeps lit faces from being compared
    // with their own depth.
    glCullFace(GL_FRONT);
}

// Culling, blending, texturing, the depth function and the model shader mode stay as BegShadowFBO
// left them, so the caller sets those it needs.
void EndShadowFBO() {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    // Brings back the camera saved by BegShadowFBO; the push keeps a copy while the identity is
    // loaded, and the last pop restores it.
    glPopMatrix();
    glPushMatrix();
    glShadeModel(GL_SMOOTH);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glViewport(0, 0, ZAV_WIN_W, ZAV_WIN_H);
    // BegShadowFBO overwrote the projection without saving it, so it is rebuilt from the camera's
    // settings.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(g_perspective, static_cast<double>(scwidth) / scheight, minpersp, maxpersp);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glPopMatrix();
}

// Call it after BegShadowFBO has stored the light's matrices and while the model-view holds the
// camera alone; a model's own transform in it would shift the shadows.
void TransformShadowTextureFBO() {
    if (!g_useFBO)
        return;
    glPushMatrix();
    glGetDoublev(GL_MODELVIEW_MATRIX, cameraModelview);
    InvertRigid(cameraModelview, cameraModelviewInverse);

    glActiveTexture(GL_TEXTURE6);
    glBindTexture(GL_TEXTURE_2D, FBO_PCF_Texture);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    // Read from the last multiplication back: eye space to world, world to the light's view, then
    // its projection, and last -1..1 to 0..1, where -1 gives 0 and 1 gives 1.
    glTranslated(0.5, 0.5, 0.5);
    glScaled(0.5, 0.5, 0.5);
    glMultMatrixd(lightProjection);
    glMultMatrixd(lightModelview);
    glMultMatrixd(cameraModelviewInverse);

    // The pop below acts on the current stack, so the model-view has to be selected again first.
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glPopMatrix();
}

// Expects tightly packed blue, green, red rows, bottom row first, as ReadPixelsBGR delivers them.
bool SaveImageBMP(const char* szPathName, const void* lpBits, int w, int h) {
    if (!szPathName || !lpBits || w <= 0 || h <= 0)
        return false;
    const unsigned char* pixels = static_cast<const unsigned char*>(lpBits);
    const size_t packedRow = static_cast<size_t>(w) * 3;
    return Sys_WriteReplacing(szPathName, [&](const char* temporaryPath) {
        Sys_File file = Sys_OpenOwnedFile(temporaryPath, "wb");
        if (!file)
            return false;
        const std::vector<unsigned char> header = BmpHeaders(w, h);
        if (fwrite(header.data(), 1, header.size(), file.get()) != header.size())
            return false;
        // A width of 5 needs one byte of padding and a width of 4 none; then fwrite is asked for 0
        // bytes and returns 0, which still passes the check.
        const std::vector<unsigned char> padding(BmpRowBytes(w) - packedRow, 0);
        for (int y = 0; y < h; ++y) {
            if (fwrite(pixels + y * packedRow, 1, packedRow, file.get()) != packedRow ||
                fwrite(padding.data(), 1, padding.size(), file.get()) != padding.size())
                return false;
        }
        // Closing writes out what is still buffered, so a full disk may show only here. The
        // release keeps the owner from closing the file a second time.
        return fclose(file.release()) == 0;
    }).ok();
}

bool SaveFBOtoBMP(const char* fileName, int w, int h) {
    if (w <= 0 || h <= 0)
        return false;
    // This names an attachment of a framebuffer object, so one must be bound, with w and h no
    // larger than its picture.
    glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
    std::vector<unsigned char> pixels;
    return ReadPixelsBGR(w, h, pixels) && SaveImageBMP(fileName, pixels.data(), w, h);
}

// Meant to be polled: bkey remembers that the key is held, so one press makes one picture, and
// releasing the key allows the next.
void CheckBforBigtexture() {
    static bool bkey = false;
    if (!bigtexturebuildings)
        return;
    if (!ZAV_GetKeyboardState(kKeyB)) {
        bkey = false;
        return;
    }
    if (bkey)
        return;
    bkey = true;
    RenderBigTexture();
}
