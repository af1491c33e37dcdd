// Helicopter types: each type's "vehicle.ini", its models, textures and
// engine sounds, for flight and for the menu's previews.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/zav.h"
#include "flight/flight.h"
#include "flight/vehicles.h"
#include "gl/zav_gl.h"
#include "model/zav_ms3d_model.h"
#include "shell/font.h"
#include "shell/loading.h"
#include "shell/log.h"
#include "shell/models.h"
#include "shell/profiles.h"
#include "shell/settings.h"
#include "shell/sounds.h"
#include "shell/texts.h"
#include "sound/zav_sound_openal.h"
#include "sys_files.h"
#include "world/world.h"

vehicles vehicle[MAX_VEHICLE_RECORDS] = {};
ZAV_Ms3d_model g_model_smooth_rotor;
ZAV_Ms3d_model g_model_smooth_rotor_add;
ZAV_Ms3d_model g_model_smooth_back_rotor;
ZAV_Ms3d_model g_model_smooth_back_rotor_add;
ZAV_Ms3d_model g_model_rope_stuff;
unsigned int vehnormal = 0, vehnormalint = 0;
bool g_heli_alternative_skin = false;

namespace {

// ---- "vehicle.ini" -----------------------------------------------------------------

// Line buffers as the format defines them: each holds one character fewer
// than its size, line end included.
constexpr int kNameBuffer = 25;
constexpr int kLabelBuffer = 11;
constexpr int kValueBuffer = 10;
// Far beyond any real definition (about 300 bytes); a larger file is no vehicle.ini.
constexpr int64_t kVehicleIniLimit = 64 * 1024;

// fgets over text in memory: up to size - 1 characters, ending after the
// first line end; false once the text is used up.
class LineReader {
public:
    LineReader(const char* text, size_t length) : text_(text), length_(text ? length : 0) {}

    bool Next(char* buffer, size_t size) { return ReadBlockLine(text_, length_, pos_, buffer, size); }

private:
    const char* text_;
    size_t length_;
    size_t pos_ = 0;
};

// "%f" without sscanf's undefined overflow: strtof saturates instead.
bool ReadFloat(const char* line, float& value) {
    char* end = nullptr;
    const float read = std::strtof(line, &end);
    if (end == line)
        return false;
    value = read;
    return true;
}

// "%d", clamped to an int's range.
bool ReadInt(const char* line, int& value) {
    char* end = nullptr;
    const long long read = std::strtoll(line, &end, 10);
    if (end == line)
        return false;
    value = static_cast<int>(read < INT_MIN ? INT_MIN : read > INT_MAX ? INT_MAX : read);
    return true;
}

// Truncation towards zero, clamped to an int's range; not a number gives 0.
int TruncateToInt(float number) {
    if (std::isnan(number))
        return 0;
    if (number >= 2147483648.0f)
        return INT_MAX;
    if (number <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(number);
}

// How a value line becomes its field: "%d", "%f", "%f" as a flag, "%f" truncated to an int.
enum class Parse { Int, Float, Flag, Truncated };
struct IniValue {
    Parse parse;
    int* integer;
    float* number;
    bool* flag;
};

IniValue Int(int& field) { return {Parse::Int, &field, nullptr, nullptr}; }
IniValue Number(float& field) { return {Parse::Float, nullptr, &field, nullptr}; }
IniValue Flag(bool& field) { return {Parse::Flag, nullptr, nullptr, &field}; }
IniValue Truncated(int& field) { return {Parse::Truncated, &field, nullptr, nullptr}; }

// The 26 values in file order.
std::vector<IniValue> IniValues(vehicles& r) {
    return {Int(r.category),       Number(r.maxspeed),   Number(r.maxtorque), Number(r.mass),
            Number(r.rozmy1),      Number(r.rozmz1),     Number(r.rozmy2),    Number(r.rozmz2),
            Flag(r.rot2v),         Int(r.addedmesh),     Number(r.camodl),    Number(r.sizexf),
            Number(r.sizexb),      Number(r.sizez),      Flag(r.rot2dir),     Truncated(r.type),
            Number(r.head_right),  Number(r.head_front), Number(r.head_up),   Number(r.lifting),
            Number(r.d_height),    Number(r.d_length),   Number(r.d_weight),  Number(r.d_speed),
            Number(r.d_range),     Number(r.d_ceiling)};
}

std::string VehicleFolder(int num) {
    char folder[48];
    snprintf(folder, sizeof(folder), "models/vehicles/vehicle%02d/", num);
    return folder;
}

[[noreturn]] void RefuseVehicleIni(const std::string& path, const char* reason) {
    const std::string text = "no vehicle.ini: " + path + " " + reason;
    FatalError(text.c_str());
}

// ---- models, textures and sounds -------------------------------------------------------

// How an add-on is loaded: whether its own textures come with it and whether
// the flight set's log lines and loading-screen tick follow.
enum class Textures { Without, With };
enum class Report { Quiet, Logged };

void UnloadIfLoaded(ZAV_Ms3d_model& model, bool unload, const char* logLine) {
    if (!unload || model.GetNumVertices() == 0)
        return;
    model.Unload();
    if (logLine)
        AddToLog(logLine);
}

// The first material's texture replaced by the file, when both exist.
void ReplaceFirstTexture(ZAV_Ms3d_model& model, const std::string& file) {
    if (model.GetNumMaterials() > 0 && ZAV_ExistFile(file.c_str()))
        model.ReplaceTexture(model.GetMaterial(0), file.c_str());
}

// Add-on "vehicle_add<n>.ms3d" of the folder into model; false when the file is missing.
bool LoadAddOn(ZAV_Ms3d_model& model, const std::string& folder, int n, Textures textures, Report report) {
    const std::string name = "vehicle add" + std::to_string(n);
    const std::string file = folder + "vehicle_add" + std::to_string(n) + ".ms3d";
    const bool logged = report == Report::Logged;
    if (!ZAV_ExistFile(file.c_str())) {
        if (logged)
            AddToLog(("not loaded " + name).c_str());
        return false;
    }
    model.Load(file.c_str());
    if (textures == Textures::With)
        model.LoadTextures();
    if (logged) {
        AddToLog(("loaded " + name).c_str());
        LoadingItemLoaded();
    }
    return true;
}

// A hinged rotor's model: weighted animation off, so it turns as one piece.
void LoadRotorAddOn(ZAV_Ms3d_model& model, const std::string& folder, int n, bool unload) {
    UnloadIfLoaded(model, unload, ("vehicle add" + std::to_string(n) + " unloaded").c_str());
    if (LoadAddOn(model, folder, n, Textures::With, Report::Logged))
        model.SetWeightAnimation(false);
}

// The fast-rotor, disc and rope-gear models: unloaded only when the new file is there.
bool LoadSmoothAddOn(ZAV_Ms3d_model& model, const std::string& folder, int n, bool unload) {
    const std::string file = folder + "vehicle_add" + std::to_string(n) + ".ms3d";
    if (ZAV_ExistFile(file.c_str()))
        UnloadIfLoaded(model, unload, ("vehicle add" + std::to_string(n) + " unloaded").c_str());
    return LoadAddOn(model, folder, n, Textures::With, Report::Logged);
}

// The body's picture in a set: skin 0 its own, skin 1 the alternative.
std::string SkinFile(VehicleSet set, bool alternative) {
    const char* skin = alternative ? "material1" : "material0";
    return std::string(skin) + (set == VehicleSet::Flight ? ".png" : "low.png");
}

bool WearsAlternativeSkin(int num, int map, VehicleSet set) {
    const std::string file = VehicleFolder(num) + SkinFile(set, true);
    return HeliAlternativeSkin(map, num) && ZAV_ExistFile(file.c_str());
}

// The alternative skin on the rope gear, when the body wears it; without the
// file the body keeps its skin and the gear its own.
void ApplyAlternativeSkin(ZAV_Ms3d_model& model, const std::string& file) {
    if (!g_heli_alternative_skin)
        return;
    if (ZAV_ExistFile(file.c_str())) {
        ReplaceFirstTexture(model, file);
        AddToLog("loaded vehicle alternative skin");
    } else {
        g_heli_alternative_skin = false;
        AddToLog("not loaded vehicle alternative skin");
    }
}

// The body in the skin the current map gives type num; the choice is made
// here, at every load, so no earlier screen's choice lingers on the model.
void PaintBody(ZAV_Ms3d_model& body, int num, VehicleSet set) {
    g_heli_alternative_skin = WearsAlternativeSkin(num, level, set);
    if (set == VehicleSet::Flight && HeliAlternativeSkin(level, num))
        AddToLog(g_heli_alternative_skin ? "loaded vehicle alternative skin" : "not loaded vehicle alternative skin");
    ReplaceFirstTexture(body, VehicleBodySkin(num, level, set));
}

void ReloadNormalMap(unsigned int& texture, const std::string& file, Report report) {
    if (texture)
        ZAV_RemoveTexture(texture);
    texture = ZAV_LoadTexture(file.c_str());
    if (report == Report::Logged)
        LoadingItemLoaded();
}

void ReloadNormalMaps(const std::string& folder, const char* body, const char* interior, Report report) {
    ReloadNormalMap(vehnormal, folder + body, report);
    ReloadNormalMap(vehnormalint, folder + interior, report);
}

void LoadEngineSound(ZAV_Sound& sound, const char* file) {
    ZAV_FreeSound(sound);
    sound = ZAV_LoadSound(file);
    ZAV_LoopSound(sound);  // a fresh sound does not loop: this turns it on
    LoadingItemLoaded();
}

void LoadEngineSounds(int engineClass) {
    const char* loop = "sfx/heliheavy.wav";
    const char* low = "sfx/heliheavylow.wav";
    if (engineClass == 0) {
        loop = "sfx/helilight.wav";
        low = "sfx/helilightlow.wav";
    } else if (engineClass == 1) {
        loop = "sfx/helimedium.wav";
        low = "sfx/helimediumlow.wav";
    }
    LoadEngineSound(sfx[SFX_HELI], loop);
    LoadEngineSound(sfx[SFX_HELILOW], low);
    AddToLog("loaded vehicle sounds");
}

}  // namespace

void ParseVehicleIni(const char* text, size_t length, vehicles* record) {
    LineReader lines(text, length);
    char label[kLabelBuffer];
    char value[kValueBuffer];
    lines.Next(record->name, kNameBuffer);
    // The flags and the engine class come from the last number "%f" read,
    // whichever line it was on.
    float lastNumber = 0;
    for (const IniValue& field : IniValues(*record)) {
        const bool read = lines.Next(label, kLabelBuffer) && lines.Next(value, kValueBuffer);
        switch (field.parse) {
        case Parse::Int:
            if (read)
                ReadInt(value, *field.integer);
            break;
        case Parse::Float:
            if (read && ReadFloat(value, lastNumber))
                *field.number = lastNumber;
            break;
        case Parse::Flag:
            if (read)
                ReadFloat(value, lastNumber);
            *field.flag = lastNumber != 0;
            break;
        case Parse::Truncated:
            if (read)
                ReadFloat(value, lastNumber);
            *field.integer = TruncateToInt(lastNumber);
            break;
        }
    }
}

void LoadVehicleData(int slot, int num, bool startpos) {
    AddToLog("loaded vehicle data 1");
    const std::string folder = VehicleFolder(num);
    const std::string path = folder + "vehicle.ini";
    std::vector<unsigned char> bytes;
    // Text mode: CR LF arrives as LF, so both kinds of file pair their lines alike.
    const Sys_ReadResult result = Sys_ReadWholeFile(path.c_str(), bytes, "r", kVehicleIniLimit);
    if (result != Sys_ReadResult::Ok)
        RefuseVehicleIni(path, Sys_ReadResultText(result));

    vehicles& record = vehicle[slot];
    ParseVehicleIni(reinterpret_cast<const char*>(bytes.data()), bytes.size(), &record);
    // The hull's mass divides the flight model's forces: a static or endless hull cannot fly.
    if (!(std::isfinite(record.mass) && record.mass > 0))
        RefuseVehicleIni(path, "has no mass above 0");

    if (startpos) {
        if (record.category == 0) {
            record.x = mapstartx;
            record.z = mapstartz;
        } else if (record.category == 1) {
            record.x = 1;
            record.z = 1;
            record.y = 0;
        }
    }
    record.typ = 0;
    HelicopterUnloadDefinition();
    HelicopterLoadDefinition((folder + "vehicle_phy.ini").c_str());
    AddToLog("loaded vehicle data 2");
}

bool HeliAlternativeSkin(int map, int heli) {
    const bool oddMap = map == 1 || map == 3 || map == 5;
    return !(oddMap && heli % 2 == 0);
}

std::string VehicleBodySkin(int num, int map, VehicleSet set) {
    return VehicleFolder(num) + SkinFile(set, WearsAlternativeSkin(num, map, set));
}

void LoadVehicleModel(int num, bool unload, int slot) {
    const std::string folder = VehicleFolder(num);
    const vehicles& record = vehicle[slot];
    AddToLog("loaded vehicle 1");

    UnloadIfLoaded(m_model[0], unload, nullptr);
    m_model[0].Load((folder + "vehicle.ms3d").c_str());
    m_model[0].LoadTextures();
    PaintBody(m_model[0], num, VehicleSet::Flight);
    LoadingItemLoaded();

    if (record.addedmesh > 2) {
        UnloadIfLoaded(m_model[3], unload, "vehicle add3 unloaded");
        if (LoadAddOn(m_model[3], folder, 3, Textures::Without, Report::Logged))
            ReplaceFirstTexture(m_model[3], folder + "interior2.png");
    }

    if (record.addedmesh > 0) {
        LoadRotorAddOn(m_model[1], folder, 1, unload);
        LoadSmoothAddOn(g_model_smooth_rotor, folder, 5, unload);
        LoadSmoothAddOn(g_model_smooth_back_rotor, folder, 7, unload);
        LoadSmoothAddOn(g_model_smooth_back_rotor_add, folder, 8, unload);
        if (LoadSmoothAddOn(g_model_rope_stuff, folder, 9, unload))
            ApplyAlternativeSkin(g_model_rope_stuff, folder + "material1.dds");
        LoadSmoothAddOn(g_model_smooth_rotor_add, folder, 6, unload);
        if (record.addedmesh > 1) {
            LoadRotorAddOn(m_model[2], folder, 2, unload);
            if (record.addedmesh > 3) {
                UnloadIfLoaded(m_model[4], unload, "vehicle add4 unloaded");
                LoadAddOn(m_model[4], folder, 4, Textures::With, Report::Logged);
            }
        }
    }

    ReloadNormalMaps(folder, "material_NRM.png", "interior_NRM.png", Report::Logged);
    AddToLog("loaded vehicle materials");
    LoadEngineSounds(record.type);
}

void LoadVehicleModelForMenu(int num, bool unload, int slot) {
    const std::string folder = VehicleFolder(num);
    const vehicles& record = vehicle[slot];
    if (unload)
        m_model[0].Unload();
    m_model[0].Load((folder + "vehicle.ms3d").c_str());

    PaintBody(m_model[0], num, VehicleSet::Menu);

    // The preview set: the first add-ons with their textures, the cockpit with its own.
    if (record.addedmesh > 0) {
        UnloadIfLoaded(m_model[1], unload, nullptr);
        LoadAddOn(m_model[1], folder, 1, Textures::With, Report::Quiet);
    }
    if (record.addedmesh > 1) {
        UnloadIfLoaded(m_model[2], unload, nullptr);
        LoadAddOn(m_model[2], folder, 2, Textures::With, Report::Quiet);
    }
    if (record.addedmesh > 2) {
        UnloadIfLoaded(m_model[3], unload, nullptr);
        if (LoadAddOn(m_model[3], folder, 3, Textures::Without, Report::Quiet))
            ReplaceFirstTexture(m_model[3], folder + "interiorlow.png");
    }

    ReloadNormalMaps(folder, "lowmaterial_NRM.png", "interiorlow_NRM.png", Report::Quiet);
    AddToLog("loaded vehicle 2");
}
