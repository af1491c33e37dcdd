// The flown helicopter's drawing from its bodies: rotors, cockpit, seated
// pilot, body and rope gear in the colour pass, the rotor discs in the late
// translucent pass, and the solid parts in the deferred lights' normal pass.
// Below flying speed a rotor is its solid model; from there on a rotor with a
// body is its fast model plus a translucent disc.
#include <GL/glew.h>

#include <initializer_list>

#include "flight/dlc.h"
#include "flight/flight.h"
#include "flight/player.h"
#include "flight/rope.h"
#include "flight/vehicles.h"
#include "gl/zav_gl.h"
#include "math/dMatrix.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "shell/camera.h"
#include "shell/geometry.h"
#include "shell/models.h"
#include "shell/render.h"
#include "shell/textures.h"
#include "world/postprocess.h"
#include "world/shaders.h"

namespace {

constexpr int kTerrainCells = 500;
constexpr float kCellSize = 25;
// Boot-loader textures the helicopter's programs read.
constexpr int kSlotZeroNormalMap = 74;  // "gfx/zeronmap.png"
constexpr int kSlotPilotNormalMap = 84;  // "gfx/pilot_NRM.dds"
constexpr int kSlotEnvironment = 127;   // "gfx/env.dds"

bool Fast() { return g_heli_add_rot_accelerate >= ROT_ACCELERATE_MAX; }

int Base() { return vehicle[0].typ; }

dMatrix BodyFrame(ZAV_PhysicRigid* rigid) { return ZAV_PhysicBodyGetMatrix(rigid->m_body); }

// The hull's frame with its origin moved along its up and right rows.
dMatrix Offset(const dMatrix& hull, float up, float right) {
    dMatrix moved = hull;
    moved.m_posit = hull.m_posit + hull.m_up.Scale(up) + hull.m_right.Scale(right);
    return moved;
}

dMatrix TiltedRotor(float spin, const dMatrix& placed) {
    return dYawMatrix(spin) * dRollMatrix(0.1f * player.powerangle * kDegToRad) * placed;
}

dMatrix MainRotorFrame(const dMatrix& hull) {
    if (g_helicopter.m_physic_add)
        return BodyFrame(g_helicopter.m_physic_add);
    return TiltedRotor(vehicle[0].rotor1rot * kDegToRad, Offset(hull, vehicle[0].rozmy1, vehicle[0].rozmz1));
}

// A bodiless second rotor turns with the main rotor body's spin angle.
dMatrix SecondRotorFrame(const dMatrix& hull) {
    if (g_helicopter.m_physic_add2)
        return BodyFrame(g_helicopter.m_physic_add2);
    const dMatrix placed = Offset(hull, vehicle[0].rozmy2, vehicle[0].rozmz2);
    const float spin =
        g_helicopter.m_physic_add ? ZAV_PhysicBodyGetAngleXYZ(g_helicopter.m_physic_add->m_body).m_x * kDegToRad : 0;
    if (vehicle[0].rot2v)
        return TiltedRotor(vehicle[0].rot2dir ? -spin : spin, placed);
    return dPitchMatrix(spin) * placed;
}

}  // namespace

dMatrix HelicopterMainRotorFrame(const dMatrix& hull) { return MainRotorFrame(hull); }
dMatrix HelicopterSecondRotorFrame(const dMatrix& hull) { return SecondRotorFrame(hull); }

namespace {

void BindFirstMaterial(ZAV_Ms3d_model& model) {
    if (model.GetNumMaterials() > 0)
        glBindTexture(GL_TEXTURE_2D, model.GetMaterial(0)->texID);
}

// The translucent disc of a fast rotor, without depth writes.
void DrawDisc(ZAV_Ms3d_model& disc, const dMatrix& frame) {
    glDepthMask(GL_FALSE);
    ZAV_DrawInFrame(frame, [&](float* m) {
        useRotor(m);
        BindFirstMaterial(disc);
        disc.RenderGeometry();
    });
    glDepthMask(GL_TRUE);
}

struct ColourPass {
    float mirror, shadow, b4r, refr;

    void Heli(float* m) const { useHeli(m, mirror, 1, shadow, b4r, refr); }

    // A rotor in the colour pass: fast with a body, its fast model and disc;
    // otherwise its solid model.
    void Rotor(const dMatrix& frame, bool hasBody, int slowSlot, ZAV_Ms3d_model& fast, ZAV_Ms3d_model& disc) const {
        if (hasBody && Fast()) {
            ZAV_DrawInFrame(frame, [&](float* m) {
                Heli(m);
                fast.Render();
            });
            DrawDisc(disc, frame);
        } else {
            ZAV_DrawInFrame(frame, [&](float* m) {
                Heli(m);
                RenderMs3d(slowSlot);
            });
        }
    }

    void MainRotor(const dMatrix& hull) const {
        Rotor(MainRotorFrame(hull), g_helicopter.m_physic_add != nullptr, Base() + 1, g_model_smooth_rotor,
              g_model_smooth_rotor_add);
    }

    // A second rotor with a body is a second main rotor and wears its models.
    void SecondRotor(const dMatrix& hull) const {
        if (g_helicopter.m_physic_add2)
            Rotor(SecondRotorFrame(hull), true, Base() + 1, g_model_smooth_rotor, g_model_smooth_rotor_add);
        else
            Rotor(SecondRotorFrame(hull), false, Base() + 2, g_model_smooth_back_rotor, g_model_smooth_back_rotor_add);
    }

    void CockpitAndPilot(const dMatrix& hull) const {
        const float height = hull.m_posit.m_y;
        ZAV_Ms3d_model& cockpit = m_model[Base() + 3];
        ZAV_DrawInFrame(hull, [&](float*) {
            useCockpit(mirror, height, shadow, refr);
            ZAV_BindTextureUnit(7, vehnormalint);
            glActiveTexture(GL_TEXTURE0);
            BindFirstMaterial(cockpit);
            cockpit.RenderGroup(0);
            ZAV_BindTextureUnit(7, gTexture[kSlotZeroNormalMap]);
            ZAV_BindTextureUnit(0, cockpittex);
            cockpit.RenderGroup(1);
            if (vehicle[0].addedmesh >= 4 && !g_player_active && g_camera_mode != 2) {
                useMan(mirror, height, 0, refr);
                ZAV_BindTextureUnit(1, gTexture[kSlotPilotNormalMap]);
                glActiveTexture(GL_TEXTURE0);
                RenderMs3d(Base() + 4);
            }
        });
    }

    void Body(const dMatrix& hull) const {
        ZAV_BindTextureUnit(5, backgroundtexture);
        ZAV_BindTextureUnit(1, vehnormal);
        glActiveTexture(GL_TEXTURE0);
        ZAV_DrawInFrame(hull, [&](float* m) {
            Heli(m);
            RenderMs3d(Base());
            if (g_joint_rope_alt)
                g_model_rope_stuff.Render();
        });
    }
};

// Nothing of the helicopter is drawn while the airplane is flown, nor while
// the pilot walks and the helicopter lies off the terrain grid.
bool HelicopterHidden() {
    if (g_heli_dlc.airplane1.enable || !g_helicopter.m_physic)
        return true;
    if (!g_player_active)
        return false;
    const int column = static_cast<int>(vehicle[0].x / kCellSize);
    const int row = static_cast<int>(vehicle[0].z / kCellSize);
    return column < 0 || column >= kTerrainCells || row < 0 || row >= kTerrainCells;
}

}  // namespace

void DrawVehicles2(float mirror, float shadow, float b4r, float refr, bool glasser) {
    glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    if (!HelicopterHidden()) {
        ZAV_BindTextureUnit(2, gTexture[kSlotEnvironment]);
        ZAV_BindTextureUnit(1, gTexture[kSlotZeroNormalMap]);
        glActiveTexture(GL_TEXTURE0);

        const ColourPass pass{mirror, shadow, b4r, refr};
        const dMatrix hull = BodyFrame(g_helicopter.m_physic);
        const int addOns = vehicle[0].addedmesh;
        if (addOns >= 1)
            pass.MainRotor(hull);
        if (addOns >= 2)
            pass.SecondRotor(hull);
        vehicle[0].y = hull.m_posit.m_y;
        if (b4r < 0.5f && addOns >= 3)
            pass.CockpitAndPilot(hull);
        ZAV_TexturingOff({7, 6, 5, 2});
        if (glasser)
            PP_RainGlass();
        pass.Body(hull);
        // The fast main rotor once more over the body, so the body never hides the blur.
        if (addOns >= 1 && g_helicopter.m_physic_add && Fast())
            pass.MainRotor(hull);
        glUseProgram(0);
        ZAV_TexturingOff({5, 1});
    }
    glEnable(GL_CULL_FACE);
    glDisable(GL_ALPHA_TEST);
}

void DrawVehiclesMaxRotors() {
    if (!Fast() || !g_helicopter.m_physic)
        return;
    const dMatrix hull = BodyFrame(g_helicopter.m_physic);
    if (vehicle[0].addedmesh >= 1)
        DrawDisc(g_model_smooth_rotor_add, MainRotorFrame(hull));
    if (vehicle[0].addedmesh >= 2)
        DrawDisc(g_helicopter.m_physic_add2 ? g_model_smooth_rotor_add : g_model_smooth_back_rotor_add,
                 SecondRotorFrame(hull));
    glUseProgram(0);
}

void DrawVehiclesNormal() {
    if (HelicopterHidden()) {
        glEnable(GL_CULL_FACE);
        return;
    }
    glActiveTexture(GL_TEXTURE1);
    const dMatrix hull = BodyFrame(g_helicopter.m_physic);
    const int addOns = vehicle[0].addedmesh;
    auto solid = [](ZAV_Ms3d_model& model, const dMatrix& frame) {
        ZAV_DrawInFrame(frame, [&](float*) {
            useNormal();
            BindFirstMaterial(model);
            model.RenderGeometry();
        });
    };
    if (addOns >= 1 && (!g_helicopter.m_physic_add || !Fast()))
        solid(m_model[Base() + 1], MainRotorFrame(hull));
    if (addOns >= 2 && !Fast())
        solid(m_model[Base() + (g_helicopter.m_physic_add2 ? 1 : 2)], SecondRotorFrame(hull));
    if (addOns >= 3) {
        ZAV_Ms3d_model& cockpit = m_model[Base() + 3];
        ZAV_DrawInFrame(hull, [&](float*) {
            useNormal();
            ZAV_BindTextureUnit(7, vehnormalint);
            glActiveTexture(GL_TEXTURE1);
            cockpit.RenderGeometryGroup(0);
            ZAV_BindTextureUnit(7, gTexture[kSlotZeroNormalMap]);
            glActiveTexture(GL_TEXTURE1);
            cockpit.RenderGeometryGroup(1);
        });
        ZAV_TexturingOff({7});
        glActiveTexture(GL_TEXTURE1);
    }
    ZAV_DrawInFrame(hull, [&](float*) {
        useNormal();
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, vehnormal);
        m_model[Base()].RenderGeometry();
        if (g_joint_rope_alt)
            g_model_rope_stuff.RenderGeometry();
    });
    glUseProgram(0);
    ZAV_TexturingOff({1});
    glEnable(GL_CULL_FACE);
}
