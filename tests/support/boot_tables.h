// Empties every table the boot loader and the model lists fill, so the next
// load starts from nothing: models hand their textures back to the texture
// manager, ship definitions are deleted and sound buffers freed.
#pragma once

#include "flight/ships.h"
#include "missions/missions.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physiccontrol.h"
#include "shell/loading.h"
#include "shell/models.h"
#include "shell/sounds.h"
#include "sound/zav_sound_openal.h"

namespace koravel_test {

inline void FreeBootTables() {
    for (ZAV_Ms3d_model& m : m_model)
        m.Unload();
    for (ZAV_Ms3d_model& m : b_model)
        m.Unload();
    for (ZAV_Ship& ship : g_ship) {
        ship.m_model.Unload();
        delete ship.m_control_definition;
        ship.m_control_definition = nullptr;
    }
    for (ZAV_ActorSource& a : g_actor_source)
        a.m_model.Unload();
    for (ZAV_ActorAnimationSource& a : g_actor_animation_source)
        a.m_model.Unload();
    for (ZAV_Ms3d_model* m : {&g_model_skysphere, &g_model_defaultdisk, &g_model_defaultsphere,
                              &g_model_defaultsmallsphere, &g_model_mission_target})
        m->Unload();
    for (ZAV_Ms3d_model& m : c_model)
        m.Unload();
    for (ZAV_Ms3d_model& m : menu_model)
        m.Unload();
    for (ZAV_Sound& s : sfx)
        ZAV_FreeSound(s);
    for (ZAV_Sound& s : music)
        ZAV_FreeSound(s);
}

}  // namespace koravel_test
