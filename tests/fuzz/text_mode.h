// What a program reading a file in text mode gets of the file's bytes: each
// CR LF pair arrives as LF, every other byte as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline std::vector<uint8_t> AsTextModeReadsIt(const uint8_t* data, size_t size) {
    std::vector<uint8_t> text;
    text.reserve(size);
    for (size_t i = 0; i < size; ++i)
        if (!(data[i] == '\r' && i + 1 < size && data[i + 1] == '\n'))
            text.push_back(data[i]);
    return text;
}
