/*
 * Describes the machine from text files and system calls: the system's name and version, the
 * processor's name and the number of cores this process may use. The two parsers take plain
 * strings, so they work without the real files, and the functions that read those files pass the
 * text on to them.
 */
#include "sys_info.h"

#include <sched.h>
#include <sys/utsname.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

bool ReadWholeFile(const char* path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

std::string Trim(const std::string& s) {
    const char* blanks = " \t\r\n";
    const size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

std::string Unquote(std::string value) {
    // Both ends must carry the same quote, and the length check keeps a lone quote from counting
    // as a pair.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

}  // namespace

std::string Sys_ParseOSReleaseName(const std::string& osRelease) {
    std::istringstream lines(osRelease);
    std::string line, pretty, name;
    while (std::getline(lines, line)) {
        line = Trim(line);
        // rfind from position 0 matches only at the start of the line, so "NAME=" is not found
        // inside "VERSION_CODENAME=". The 12 and 5 are the lengths of the two prefixes.
        if (line.rfind("PRETTY_NAME=", 0) == 0)
            pretty = Unquote(line.substr(12));
        else if (line.rfind("NAME=", 0) == 0)
            name = Unquote(line.substr(5));
    }
    return pretty.empty() ? name : pretty;
}

bool Sys_DescribeOS(Sys_OSDescription& out) {
    std::string text;
    if (!ReadWholeFile("/etc/os-release", text) && !ReadWholeFile("/usr/lib/os-release", text))
        return false;
    out.product = Sys_ParseOSReleaseName(text);
    utsname names;
    if (uname(&names) == 0) {
        const std::string machine = names.machine;
        // Matches i386 to i686: four characters, an 'i' first and "86" from index 2.
        const bool is32 = machine.size() == 4 && machine[0] == 'i' && machine.compare(2, 2, "86") == 0;
        out.bits = (is32 || machine == "armv7l") ? 32 : 64;
        out.version = names.release;
        out.build = names.version;
    }
    return true;
}

std::string Sys_ParseCpuInfoModelName(const std::string& cpuinfo) {
    std::istringstream lines(cpuinfo);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        // The key is padded with tabs before the colon, hence the trim. The first processor listed
        // answers for all.
        if (Trim(line.substr(0, colon)) == "model name")
            return Trim(line.substr(colon + 1));
    }
    return std::string();
}

Sys_CpuNameResult Sys_ProcessorName(std::string& out) {
    std::string text;
    if (!ReadWholeFile("/proc/cpuinfo", text))
        return Sys_CpuNameResult::NoSource;
    out = Sys_ParseCpuInfoModelName(text);
    return out.empty() ? Sys_CpuNameResult::NoName : Sys_CpuNameResult::Found;
}

int Sys_UsableCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    // The affinity mask counts the cores this process may run on: 2 when it is bound to two of
    // eight. The fallback may report 0 for "unknown", so it is raised to 1.
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0)
        return CPU_COUNT(&cores);
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}
