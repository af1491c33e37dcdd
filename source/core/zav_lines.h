// Line splitting of the engine's small definition files ("_phy.ini",
// "_ragdoll.ini"): a line ends at a line feed or at a byte 0xFF, and the line
// feed is not part of the line.
#pragma once

#include <functional>

// Longest line handed on, in bytes, terminator excluded. The definition files
// hold short lines; a longer line is skipped whole, with a warning, rather than
// cut into a line that could mean something else.
#define ZAV_MAX_DEFINITION_LINE 1023

// Receives each line, zero-terminated, with the number of bytes it holds (a
// carriage return counts). The text may be changed in place.
using ZAV_LineHandler = std::function<void(char* line, int length)>;

// Reads the file in text mode (CR LF arrives as LF). False, with a warning,
// when the file cannot be opened or a read fails; lines handed on before a
// failed read stay applied.
bool ZAV_ReadDefinitionLines(const char* path, const ZAV_LineHandler& handler);

// The same over the first `length` bytes of `text`; the last line ends at the
// block's end even without a line feed. False for null text.
bool ZAV_ReadDefinitionLines(const char* text, int length, const ZAV_LineHandler& handler);
