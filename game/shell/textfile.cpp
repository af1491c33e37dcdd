// The line log and the on-screen console; language texts and whole text files.
#include <GL/glew.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/zav.h"
#include "flight/flight.h"
#include "flight/player.h"
#include "gl/zav_gl.h"
#include "shell/log.h"
#include "shell/profiles.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/texts.h"
#include "shell/time_scale.h"
#include "sys_files.h"

std::string szPathlogg;
consol console[CONSOLE_ROWS];
texts text[MAXTEXTS];

// ---- the log -----------------------------------------------------------------

namespace {

// The standard error the program was started with, kept when standard error
// goes into the log; null until then.
FILE* g_console = nullptr;

// Opens the log for one line. Lines are written in text mode like every text
// file of the game; what the engine writes through the redirected standard
// streams arrives as it is.
Sys_File OpenLog() {
    szPathlogg = UserFilePath("debug.txt");
    if (szPathlogg.empty())
        return Sys_File();
    return Sys_OpenOwnedFile(szPathlogg.c_str(), "a");
}

const char* OrEmpty(const char* text) { return text ? text : ""; }

}  // namespace

int AddToLog(const char* logtext) {
    Sys_File log = OpenLog();
    if (!log)
        return 0;
    fputs(OrEmpty(logtext), log.get());
    fputc('\n', log.get());
    return 1;
}

int AddToLog(const char* logtext, int ile) {
    Sys_File log = OpenLog();
    if (!log)
        return 0;
    fprintf(log.get(), "%s %d\n", OrEmpty(logtext), ile);
    return 1;
}

int AddToLog(const char* logtext, float ile) {
    Sys_File log = OpenLog();
    if (!log)
        return 0;
    fprintf(log.get(), "%s %.3f\n", OrEmpty(logtext), ile);
    return 1;
}

int CreateLog() {
    Sys_File log = OpenLog();
    if (!log)
        return 0;
    auto glText = [](GLenum name) {
        const GLubyte* value = glGetString(name);
        return value ? reinterpret_cast<const char*>(value) : "";
    };
    char os[ZAV_OS_NAME_SIZE] = "Unknown";
    char cpu[ZAV_PROCESSOR_NAME_SIZE] = "Unknown";
    ZAV_GetOSName(os);
    ZAV_GetProcessorName(cpu);
    fprintf(log.get(), "LOG\n*****************\n\n%s\n%s\n%s\n%s\n%s\n\n", glText(GL_RENDERER), glText(GL_VENDOR),
            glText(GL_VERSION), os, cpu);
    return 1;
}

bool RedirectOutputToLog(const std::string& logPath) {
    // Emptied once here; from now on everything appends, so the standard
    // streams and AddToLog write one after the other and never over each other.
    const std::string path = Sys_ResolvePath(logPath.c_str());
    FILE* truncate = fopen(path.c_str(), "w");
    if (!truncate)
        return false;
    fclose(truncate);
    if (!g_console) {
        const int copy = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (copy >= 0)
            g_console = fdopen(copy, "w");
        if (g_console)
            setvbuf(g_console, nullptr, _IONBF, 0);
    }
    fflush(stdout);
    fflush(stderr);
    if (!freopen(path.c_str(), "a", stdout) || !freopen(path.c_str(), "a", stderr))
        return false;
    // Reopened on a file both would be fully buffered: standard output goes
    // out line by line, standard error at once, as on a console.
    setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    setvbuf(stderr, nullptr, _IONBF, 0);
    return true;
}

void FatalError(const char* text) {
    AddToLog(text);
    fprintf(g_console ? g_console : stderr, "Koravel: %s\n", OrEmpty(text));
    ZAV_RequestOK(OrEmpty(text), "ERROR");
    exit(1);
}

// ---- the on-screen console ------------------------------------------------------

namespace {

// A line's time on screen in time units: fully opaque while above 1, fading
// out over the last unit; 0.004 of it passes every 1/60 s, about 21 s in all.
constexpr float kConsoleLineLife = 5;
constexpr float kConsoleFadePerTimeUnit = 0.004f;

// Makes `line` the newest row (unless row 0 holds it already) and shows the
// console afresh.
void ShowConsoleLine(const char (&line)[CONSOLE_TEXT_SIZE]) {
    if (strcmp(line, console[0].text) != 0) {
        for (int row = CONSOLE_ROWS - 1; row > 0; --row)
            console[row] = console[row - 1];
        memcpy(console[0].text, line, sizeof(line));
    }
    console[0].y = 100;
    console[1].y = 5;
    console[0].life = kConsoleLineLife;
    nextconsoletext = 200;
}

// The text as a row holds it: its first 99 characters.
void CopyAsRow(const char* txt, char (&line)[CONSOLE_TEXT_SIZE]) {
    strncpy(line, txt, sizeof(line) - 1);
    line[sizeof(line) - 1] = 0;
}

}  // namespace

void AddTextToConsole(const char* txt) {
    if (g_player_active || g_heli_add_rot_accelerate < ROT_ACCELERATE_MAX || !txt)
        return;
    // Compared as the row would hold it, so a long text sent every frame stays one row.
    char line[CONSOLE_TEXT_SIZE];
    CopyAsRow(txt, line);
    if (strcmp(line, console[0].text) == 0 && nextconsoletext > 0)
        return;
    ShowConsoleLine(line);
}

void DecayConsole() {
    console[0].y = std::max(console[0].y - 5 * g_rt, 0.0f);
    for (consol& row : console)
        row.life = std::max(row.life - kConsoleFadePerTimeUnit * g_rt, 0.0f);
    console[1].y = std::max(console[1].y - kConsoleFadePerTimeUnit * g_rt, 0.0f);
}

void ForgetConsoleText(const char* txt) {
    if (!txt)
        return;
    char line[CONSOLE_TEXT_SIZE];
    CopyAsRow(txt, line);
    for (consol& row : console)
        if (strcmp(row.text, line) == 0)
            row.life = 0;
}

void HideConsole() {
    for (consol& row : console)
        row.life = 0;
    console[0].y = 0;
    console[1].y = 0;
    nextconsoletext = 0;
}

float ConsoleRowAlpha(int row) {
    if (row < 0 || row >= CONSOLE_ROWS)
        return 0;
    const float fade = std::min(console[row].life, 1.0f);
    const bool sliding = console[0].y > 0;
    if (row == 0)
        return sliding ? (1 - 0.01f * console[0].y) * fade : fade;
    // The lines below the newest: fainter by a quarter each, counted from the
    // first line under the one sliding in.
    const int age = sliding ? row - 1 : row;
    return std::max(0.5f * fade * (1 - 0.25f * static_cast<float>(age)), 0.0f);
}

bool ReportIfNotSaved(const char* what, const std::string& path, const Sys_WriteResult& result) {
    if (result.ok())
        return true;
    AddToLog(("cannot save " + path + ": " + result.reason()).c_str());
    // Unlike the flight messages, this line shows whatever the pilot is doing:
    // a lost save is never dropped unsaid. Each failure shows it afresh.
    char line[CONSOLE_TEXT_SIZE];
    CopyAsRow(("Could not save " + std::string(what) + ": " + result.reason()).c_str(), line);
    ShowConsoleLine(line);
    return false;
}

// ---- language texts ---------------------------------------------------------------

bool ReadBlockLine(const char* data, size_t length, size_t& position, char* buffer, size_t size) {
    if (position >= length)
        return false;
    size_t n = 0;
    while (n + 1 < size && position < length) {
        const char c = data[position++];
        buffer[n++] = c;
        if (c == '\n')
            break;
    }
    buffer[n] = 0;
    return true;
}

namespace {

// Copies a line into a row: both are `size` bytes, the line zero-terminated.
void StoreRow(char* row, const char* line, size_t size) {
    strncpy(row, line, size - 1);
    row[size - 1] = 0;
}

// The longest line reader of a section.
constexpr size_t kMaxSectionLine = 400;

}  // namespace

int LoadTextSections(const char* data, size_t size, const text_section* sections, int count,
                     const char* fileName) {
    size_t position = 0;
    int stored = 0;
    for (int s = 0; s < count; ++s) {
        const text_section& section = sections[s];
        const size_t lineSize = section.size < kMaxSectionLine ? section.size : kMaxSectionLine;
        char line[kMaxSectionLine + 1] = "";
        int row = 0;
        bool ended = false;
        while (row < MAXTEXTS && !ended) {
            if (!ReadBlockLine(data, size, position, line, lineSize)) {
                AddToLog((std::string(fileName) + ": the file ends in a section without its '-' line").c_str());
                return stored;
            }
            StoreRow(section.row(row++), line, section.size);
            ++stored;
            ended = strchr(line, '-') != nullptr;
        }
        if (ended)
            continue;
        // The table is full: what is left of the section is passed over to its
        // '-' line, so the sections after it still read from their own lines.
        AddToLog((std::string(fileName) + ": a section has more lines than the table holds:").c_str(), MAXTEXTS);
        do {
            if (!ReadBlockLine(data, size, position, line, lineSize))
                return stored;
        } while (!strchr(line, '-'));
    }
    return stored;
}

namespace {

// Reads one language file; false (and the given log line) when it is missing.
bool LoadTextFile(const char* path, const char* missing, const text_section* sections, int count) {
    std::vector<unsigned char> bytes;
    if (Sys_ReadWholeFile(path, bytes, "r") != Sys_ReadResult::Ok) {
        AddToLog(missing);
        return false;
    }
    LoadTextSections(reinterpret_cast<const char*>(bytes.data()), bytes.size(), sections, count, path);
    return true;
}

}  // namespace

void LoadLocal() {
    const text_section menu[] = {
        {[](int i) { return text[i].script; }, sizeof(texts::script)},
        {[](int i) { return text[i].menu; }, sizeof(texts::menu)},
        {[](int i) { return text[i].stats; }, sizeof(texts::stats)},
        {[](int i) { return text[i].helidata; }, sizeof(texts::helidata)},
    };
    LoadTextFile("data/menu.gam", "no menu.gam", menu, 4);
    const text_section keys[] = {{[](int i) { return text[i].keyname; }, sizeof(texts::keyname)}};
    LoadTextFile("data/keys.gam", "no keys.gam", keys, 1);
}

// ---- whole text files ---------------------------------------------------------------

char* textFileRead(const char* fn) { return ZAV_TextFileRead(fn, "r"); }

int textFileWrite(const char* fn, const char* s) {
    if (!fn || !s)
        return 0;
    Sys_File file = Sys_OpenOwnedFile(fn, "w");
    if (!file)
        return 0;
    const size_t length = strlen(s);
    const bool written = fwrite(s, 1, length, file.get()) == length;
    return written && fflush(file.get()) == 0 ? 1 : 0;
}
