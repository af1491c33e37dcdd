// What the start-up log says about the machine: operating system and processor.
#pragma once

#include <string>

struct Sys_OSDescription {
    std::string product;   // "Debian GNU/Linux 12 (bookworm)"
    int bits = 64;         // word size of the machine
    std::string version;   // kernel release
    std::string build;     // kernel build string
};

// False when the operating system's release file cannot be read.
bool Sys_DescribeOS(Sys_OSDescription& out);

// The PRETTY_NAME (else NAME) of an os-release text; empty when it has neither.
std::string Sys_ParseOSReleaseName(const std::string& osRelease);

enum class Sys_CpuNameResult { Found, NoName, NoSource };
Sys_CpuNameResult Sys_ProcessorName(std::string& out);

// The first "model name" of a /proc/cpuinfo text; empty when there is none.
std::string Sys_ParseCpuInfoModelName(const std::string& cpuinfo);

// The cores this process may run on (its affinity mask, as taskset sets it);
// at least 1.
int Sys_UsableCores();
