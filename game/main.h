// The engine and world headers most game files read, for the files that still
// take them through here: every declaration of the game lives in its folder's
// headers now.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/zav.h"
#include "core/zav_playerinput.h"
#include "core/zav_xboxcontroller.h"
#include "gl/zav_cascadedshadow.h"
#include "gl/zav_gl.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "sound/zav_sound_openal.h"
#include "video/zav_vfw.h"
#include "world/buildings.h"
#include "world/particles.h"
#include "world/postprocess.h"
#include "world/shaders.h"
#include "world/sky.h"
#include "world/terrain.h"
#include "world/vegetation.h"
#include "world/world.h"

class btDynamicsWorld;
class btRigidBody;
struct Sys_WriteResult;
