// The rules of starting a level from the menu: the free flight's weather, when
// the map's model list must be loaded, where the editor's building choice
// lands and which briefing voice a mission plays.
#include <cstdio>

#include "main.h"

namespace {

// The weather board's choices: clear, clouds, heavy clouds, rain, heavy rain,
// snow, heavy snow, night.
constexpr LevelWeather kFreeFlightWeather[] = {
    {0, 0}, {0.5f, 0}, {1, 0}, {0.5f, 0.3f}, {1, 0.8f}, {0.5f, 0.3f}, {1, 0.8f}, {0, 0},
};
constexpr int kWeatherChoices = sizeof kFreeFlightWeather / sizeof kFreeFlightWeather[0];

}  // namespace

LevelWeather FreeFlightWeather(float pogodapos) {
    const int choice = static_cast<int>(pogodapos);
    if (choice < 0 || choice >= kWeatherChoices)
        return kFreeFlightWeather[0];  // a board value out of range flies in clear weather
    return kFreeFlightWeather[choice];
}

bool LevelStartLoadsMapModels(int map, int remlevel, bool first) { return first || map != remlevel; }

int LoadedBuildingSlot(int numbuild, bool (*has_geometry)(int)) {
    if (numbuild < 0 || numbuild >= MAXBUILDMODEL || has_geometry(numbuild))
        return numbuild;
    for (int slot = numbuild + 1; slot < MAXBUILDMODEL; ++slot) {
        if (has_geometry(slot))
            return slot;
    }
    return numbuild;  // nothing loaded after it: the choice stays
}

void BriefingVoicePath(int map, int mission, char* out, size_t size) {
    snprintf(out, size, "sfx/voices/map0%d/0%d.ogg", map, mission);
}

// Least body: the sequence lands with the hangar, whose weather board and
// camera intro it reads; until then the hangar never chooses a flight.
void StartLevelFromMenu(int, int) {}
