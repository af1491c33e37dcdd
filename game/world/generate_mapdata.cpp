// A map's description files and pictures: the start positions and look of
// "map.ini", the hangar map's place lists of "mapdesc.txt", the low grass
// texture and the overview picture. Read before any level is built.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "gl/zav_gl.h"
#include "math/dVector.h"
#include "shell/daylight.h"
#include "shell/loading.h"
#include "shell/log.h"
#include "shell/settings.h"
#include "shell/texts.h"
#include "sys_files.h"
#include "world/world.h"

char mapname[100] = "";
float mapstartx = 0, mapstartz = 0, mapstartr = 0;
float mapstartgx = 0, mapstartgz = 0, mapstartgr = 0;
float terrain_tex_scale = 1;
float postprocesscolorize[3] = {0, 0, 0};
s_mapdesc mapdesc;
unsigned int topomap = 0;

namespace {

// Both files are a few hundred bytes; anything near this is not a map file.
const int64_t kFileLimit = 1 << 20;

// The files' fixed-limit line reads: fgets over the text, at most limit - 1
// characters up to and including a line feed. The layouts count on these
// limits, so the same text must read the same way.
class LineReader {
public:
    LineReader(const char* text, size_t size) : text_(text), size_(size) {}

    // False at the end of the text, the buffer then left as it was.
    bool Read(char* buffer, size_t limit) { return ReadBlockLine(text_, size_, at_, buffer, limit); }
    void Skip() {
        if (at_ < size_)
            ++at_;
    }

private:
    const char* text_;
    size_t size_;
    size_t at_ = 0;
};

// One "map.ini" entry: a label line, ignored, then the value line. After the
// value one character is dropped, which is the first of the next label line.
template <typename T>
void ReadEntry(LineReader& reader, const char* format, T& value) {
    char label[11];
    reader.Read(label, sizeof(label));
    char line[10];
    if (!reader.Read(line, sizeof(line)))
        return;
    sscanf(line, format, &value);
    reader.Skip();
}

// One place list: a header line, then values until a line holding '-', which
// takes a slot of its own but is not counted. A header with '-' gives -1.
// The end of the text also ends the list, every value read counting, and past
// the table's size the lines are read on to the closing one without being
// kept, so the next list starts where it should.
int ReadPlaceList(LineReader& reader, char (&line)[30], float (&values)[MAPDESC_VALUES]) {
    reader.Read(line, sizeof(line));
    bool closed = strchr(line, '-') != nullptr;
    int taken = 0;
    while (!closed && reader.Read(line, 10)) {
        closed = strchr(line, '-') != nullptr;
        if (taken < MAPDESC_VALUES)
            sscanf(line, "%f", &values[taken]);
        taken = std::min(taken + 1, MAPDESC_VALUES + 1);
    }
    return std::min(closed ? taken - 1 : taken, MAPDESC_VALUES);
}

bool ReadTextFile(const char* path, std::vector<unsigned char>& bytes) {
    const Sys_ReadResult result = Sys_ReadWholeFile(path, bytes, "r", kFileLimit);
    if (result == Sys_ReadResult::Ok || result == Sys_ReadResult::NotFound)
        return result == Sys_ReadResult::Ok;
    char line[300];
    snprintf(line, sizeof(line), "%s not read: %s", path, Sys_ReadResultText(result));
    AddToLog(line);
    return false;
}

void ReplaceTexture(unsigned int& texture, const char* path) {
    ZAV_RemoveTexture(texture);
    texture = ZAV_LoadTexture(path);
}

}  // namespace

void LoadMapIniFromBytes(const char* text, size_t size) {
    LineReader reader(text, size);
    char name[50];
    if (reader.Read(name, sizeof(name)))
        memcpy(mapname, name, strlen(name) + 1);
    ReadEntry(reader, "%f", mapstartx);
    ReadEntry(reader, "%f", mapstartz);
    ReadEntry(reader, "%f", mapstartr);
    ReadEntry(reader, "%f", mapstartgx);
    ReadEntry(reader, "%f", mapstartgz);
    ReadEntry(reader, "%f", mapstartgr);
    ReadEntry(reader, "%f", terrain_tex_scale);
    ReadEntry(reader, "%d", atmtype);
    for (float& component : postprocesscolorize)
        ReadEntry(reader, "%f", component);
}

void LoadMapDescFromBytes(const char* text, size_t size) {
    LineReader reader(text, size);
    char line[30] = "";
    mapdesc.apile = ReadPlaceList(reader, line, mapdesc.airports);
    mapdesc.hpile = ReadPlaceList(reader, line, mapdesc.helipads);
    mapdesc.hsile = ReadPlaceList(reader, line, mapdesc.hospitals);
    mapdesc.ptile = ReadPlaceList(reader, line, mapdesc.ports);
}

bool MapDisplayName(int map, char* out, size_t size) {
    if (!out || size == 0)
        return false;
    out[0] = '\0';
    char path[64];
    snprintf(path, sizeof(path), "gfx/maps/map%02d/map.ini", map);
    std::vector<unsigned char> bytes;
    if (!ReadTextFile(path, bytes))
        return false;
    LineReader reader(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    char name[50] = "";
    reader.Read(name, sizeof(name));
    snprintf(out, size, "%.*s", static_cast<int>(strcspn(name, "\r\n")), name);
    return true;
}

bool LoadMapIni(const char* path) {
    std::vector<unsigned char> bytes;
    if (!ReadTextFile(path, bytes))
        return false;
    LoadMapIniFromBytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return true;
}

bool LoadMapDesc(const char* path) {
    std::vector<unsigned char> bytes;
    if (!ReadTextFile(path, bytes)) {
        AddToLog("no mapdesc.txt");
        return false;
    }
    LoadMapDescFromBytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return true;
}

void LoadMapData(int num) {
    char path[100];
    snprintf(path, sizeof(path), "gfx/maps/map%02d/map.ini", num);
    LoadMapIni(path);
    snprintf(path, sizeof(path), "gfx/maps/map%02d/terrain/grasslow.png", num);
    ReplaceTexture(grasstexture, path);
    snprintf(path, sizeof(path), "gfx/maps/heightmap%02d.png", num);
    ReplaceTexture(topomap, path);
    snprintf(path, sizeof(path), "gfx/maps/map%02d/mapdesc.txt", num);
    LoadMapDesc(path);
}
