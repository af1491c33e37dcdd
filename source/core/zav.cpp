/*
 * Implements the engine's basic services, mostly as thin layers over the Sys_ platform functions:
 * log lines, clocks, random numbers, files, flags, the per-user folder, embedded resources and
 * system names. Most functions stand alone. The state kept between calls is the load-failure sink
 * of each thread, the start mark of the tick clock and the random generator's state, the last two
 * shared by all threads without a lock. ZAV_StartTicks must come before ZAV_GetTicks for its
 * result to mean anything, and ZAV_Srand before the first draw if the sequence is to follow a
 * seed.
 */
#include "core/zav.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sys_clock.h"
#include "sys_files.h"
#include "sys_info.h"
#include "sys_resources.h"

// ---- engine warnings --------------------------------------------------------

void ZAV_Warning(const char* format, ...) {
    // A longer message is cut to 1023 characters. The line break is added below, so formats need
    // none of their own.
    char line[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    fprintf(stderr, "%s\n", line);
}

namespace {
// Each thread has its own sink, so a worker's lines do not mix with another's. The string is not
// owned: it must outlive its use here or be replaced with null first.
thread_local std::string* t_load_failure_sink = nullptr;
}

void ZAV_SetLoadFailureSink(std::string* sink) { t_load_failure_sink = sink; }

void ZAV_ReportLoadFailure(const char* path, const char* reason) {
    char line[1024];
    if (reason && *reason)
        snprintf(line, sizeof(line), "Error: Unable to load %s: %s\n", path ? path : "(no path)", reason);
    else
        snprintf(line, sizeof(line), "Error: Unable to load %s\n", path ? path : "(no path)");
    // Lines are appended with their line break, so one sink can gather several refusals in order.
    if (t_load_failure_sink) {
        *t_load_failure_sink += line;
        return;
    }
    // One call, so the line cannot be torn apart by another thread's output.
    fputs(line, stderr);
}

// ---- clocks and waiting -------------------------------------------------------

namespace {
int64_t hires_start_ticks = 0;
}

// Take the difference of two readings as uint32_t and it stays right across the wrap.
uint32_t ZAV_GetTime() { return static_cast<uint32_t>(Sys_NanosecondsSinceStart() / 1000000); }

void ZAV_Delay(unsigned ms) { Sys_SleepMilliseconds(ms); }

// There is one start mark for the whole program: calling this again restarts the count for every
// user of ZAV_GetTicks.
void ZAV_StartTicks() { hires_start_ticks = Sys_MonotonicNanoseconds(); }

int64_t ZAV_GetTicks() { return (Sys_MonotonicNanoseconds() - hires_start_ticks) / 1000000; }

// 3725000 ms is 3725 s: h = 1, m = 62 - 60 = 2, s = 3725 - 120 - 3600 = 5.
void ZAV_GetTimeHMS(unsigned long ms, unsigned long& h, unsigned long& m, unsigned long& s) {
    const unsigned long seconds = ms / 1000;
    h = seconds / 3600;
    m = seconds / 60 - 60 * h;
    s = seconds - 60 * m - 3600 * h;
}

// 83450 ms is 8345 hundredths: m = 1, s = 83 - 60 = 23, hundredths = 8345 - 2300 - 6000 = 45.
// Minutes run on past 59.
void ZAV_GetTimeMSM(unsigned long ms, unsigned long& m, unsigned long& s, unsigned long& hundredths) {
    const unsigned long centis = ms / 10;
    m = centis / 6000;
    s = centis / 100 - 60 * m;
    hundredths = centis - 100 * s - 6000 * m;
}

// ---- random numbers -----------------------------------------------------------

namespace {
uint32_t g_randomState = 1;
}

void ZAV_Srand(unsigned seed) { g_randomState = seed; }

// A linear congruential generator whose unsigned arithmetic wraps at 32 bits by design. The result
// comes from the upper half because the low bits of such a generator repeat quickly. State 1
// becomes 2745024, which gives 41. An added or removed draw shifts every later number.
int ZAV_Rand() {
    g_randomState = g_randomState * 214013u + 2531011u;
    return static_cast<int>((g_randomState >> 16) & ZAV_RAND_MAX);
}

int ZAV_Rndi(int a, int b) {
    if (b < a)
        return a;
    // Both ends are included. The span is 64-bit because b - a + 1 can exceed an int. For 3..6 the
    // span is 4, and a draw of 41 gives 3 + 41 % 4 = 4.
    const int64_t span = static_cast<int64_t>(b) - a + 1;
    return static_cast<int>(a + ZAV_Rand() % span);
}

// As ZAV_Rndi, a reversed range returns a without using up a draw.
unsigned ZAV_Rndl(unsigned a, unsigned b) {
    if (b < a)
        return a;
    const uint64_t span = static_cast<uint64_t>(b) - a + 1;
    return static_cast<unsigned>(a + static_cast<uint64_t>(ZAV_Rand()) % span);
}

float ZAV_Rndf(float a, float b) {
    // Two draws give t in -1..1, most often near 0; it is mapped onto a..b
    // around the middle of the range.
    const int r1 = ZAV_Rand();
    // The draws are separate statements because the order of calls inside one expression is not
    // fixed, and swapping them would change the result for a given seed.
    const int r2 = ZAV_Rand();
    const float t = static_cast<float>(r1 - r2) / ZAV_RAND_MAX;
    float value = a + (b - a) * (t + 1.0f) * 0.5f;
    // Rounding may carry the value just past an end, so it is held to the range. a may be the
    // larger end here, unlike in ZAV_Rndi.
    const float low = a < b ? a : b, high = a < b ? b : a;
    if (value < low)
        value = low;
    if (value > high)
        value = high;
    return value;
}

// ---- files --------------------------------------------------------------------

int ZAV_GetFileSize(const char* path) {
    const Sys_PathInfo info = Sys_StatPath(path);
    // 0 therefore means missing, a folder or an empty file; use ZAV_ExistFile to tell them apart.
    if (!info.exists || info.isDirectory)
        return 0;
    return info.size > INT32_MAX ? INT32_MAX : static_cast<int>(info.size);
}

bool ZAV_ExistFile(const char* path) {
    const Sys_PathInfo info = Sys_StatPath(path);
    if (!info.exists || info.isDirectory)
        return false;
    // Opening shows that the file can be read, not just that it is there. The folder check comes
    // first because on Linux a folder can also be opened with "rb".
    FILE* f = Sys_OpenFile(path, "rb");
    if (!f)
        return false;
    fclose(f);
    return true;
}

bool ZAV_ExistDirectory(const char* path) { return Sys_StatPath(path).exists; }

bool ZAV_CreateDirectory(const char* path) { return Sys_MakeDirectory(path); }

int ZAV_DeleteFile(const char* path) { return Sys_RemoveFile(path) ? 1 : 0; }

bool ZAV_RenameFile(const char* from, const char* to) { return Sys_RenamePath(from, to); }

void ZAV_CopyFile(const char* from, const char* to, unsigned chunk) {
    if (chunk == 0)
        return;  // nothing could ever be read: refuse rather than loop for ever
    // The source is opened first, so a missing one does not create or empty the target.
    FILE* in = Sys_OpenFile(from, "rb");
    if (!in)
        return;
    FILE* out = Sys_OpenFile(to, "wb");
    if (!out) {
        fclose(in);
        return;
    }
    std::vector<char> buffer(chunk);
    size_t got;
    while ((got = fread(buffer.data(), 1, chunk, in)) > 0)
        fwrite(buffer.data(), 1, got, out);
    fclose(out);
    fclose(in);
}

bool ZAV_WriteBinFile(const char* path, const char* data, long length) {
    FILE* f = Sys_OpenFile(path, "wb");
    if (!f)
        return false;
    // With null data or a length of 0 or less the file is still created or emptied, and the result
    // is true.
    if (data && length > 0)
        fwrite(data, 1, static_cast<size_t>(length), f);
    fclose(f);
    return true;
}

// ---- bit flags ----------------------------------------------------------------

bool ZAV_IsFlag(int value, int mask) { return (value & mask) != 0; }

void ZAV_AddFlag(int& value, int mask) {
    if (!(value & mask))
        value |= mask;
}

void ZAV_RemoveFlag(int& value, int mask) {
    if (value & mask)
        value &= ~mask;
}

// ---- per-user folder ----------------------------------------------------------

namespace {

// A relative XDG_DATA_HOME is ignored, as the XDG rules ask. Empty when HOME is needed but not
// set.
std::string UserDataFolder() {
    const char* xdg = getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return xdg;
    const char* home = getenv("HOME");
    if (!home || !home[0])
        return std::string();
    return std::string(home) + "/.local/share";
}

// Creates each missing level of an absolute folder path.
bool MakeFolders(const std::string& folder) {
    // The search starts at 1 to skip the leading slash. For "/home/u/.local/share" the levels are
    // "/home", "/home/u", "/home/u/.local" and then the whole path, so a parent exists before its
    // child is made.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string level = folder.substr(0, slash);
        if (!Sys_StatPath(level.c_str()).exists && !Sys_MakeDirectory(level.c_str()))
            return false;
        // Tested after the level is handled: npos makes substr return the whole path, and that
        // last folder must be made too.
        if (slash == std::string::npos)
            return true;
    }
}

bool CopyBounded(char* out, const std::string& text) {
    // The terminator needs a byte as well, so at most ZAV_MAX_PATH - 1 characters fit. A longer
    // path is refused whole rather than cut, and out is left alone.
    if (text.size() >= ZAV_MAX_PATH)
        return false;
    memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

}  // namespace

bool ZAV_GetSystemPath(char* path) {
    const std::string folder = UserDataFolder();
    if (folder.empty() || !MakeFolders(folder))
        return false;
    return CopyBounded(path, folder);
}

// Only the base folder is created; the a level is the caller's to make. A null part becomes empty
// text but keeps its slash.
bool ZAV_GetSystemPath(char* path, const char* a, const char* b) {
    char folder[ZAV_MAX_PATH];
    if (!ZAV_GetSystemPath(folder))
        return false;
    return CopyBounded(path, std::string(folder) + "/" + (a ? a : "") + "/" + (b ? b : ""));
}

// ---- resources compiled into the program ------------------------------------------

int ZAV_ExtractBinResource(const char*& data, int id) {
    const Sys_BinResource* res = Sys_FindBinResource(id);
    if (!res)
        return 0;
    data = reinterpret_cast<const char*>(res->data);
    return res->size;
}

bool ZAV_ExtractBinResource(ZAV_MemResource& res, int id) {
    const Sys_BinResource* found = Sys_FindBinResource(id);
    if (!found)
        return false;
    res.data = reinterpret_cast<const char*>(found->data);
    res.size = found->size;
    // Reading starts at the first byte, even if res was used before.
    res.position = 0;
    return true;
}

// Only forgets the pointer; there is nothing to free.
void ZAV_DeleteBinResource(const char*& data) { data = nullptr; }

void ZAV_DeleteBinResource(ZAV_MemResource& res) {
    if (res.data) {
        res.data = nullptr;
        res.size = 0;
        res.position = 0;
    }
}

// ---- system information -------------------------------------------------------

bool ZAV_GetOSName(char* out) {
    Sys_OSDescription os;
    if (!Sys_DescribeOS(os)) {
        strcpy(out, "Unknown");
        return false;
    }
    // The precisions keep the text whole within the buffer: 1023 + 99 + 99 characters, 24 of fixed
    // text, two digits for the bits and the terminator make 1248 of 1250 bytes. Widen one and
    // ZAV_OS_NAME_SIZE must grow.
    snprintf(out, ZAV_OS_NAME_SIZE, "%.1023s %d bit, version %.99s [Build %.99s]", os.product.c_str(), os.bits,
             os.version.c_str(), os.build.c_str());
    return true;
}

bool ZAV_GetProcessorName(char* out) {
    std::string name;
    // The two failures differ: NoName writes "Unknown", while NoSource leaves out untouched, so a
    // caller that prints it regardless must fill it beforehand.
    switch (Sys_ProcessorName(name)) {
        case Sys_CpuNameResult::Found:
            snprintf(out, ZAV_PROCESSOR_NAME_SIZE, "%s", name.c_str());
            return true;
        case Sys_CpuNameResult::NoName:
            strcpy(out, "Unknown");
            return false;
        case Sys_CpuNameResult::NoSource:
            break;
    }
    return false;
}
