/*
 * Splits a file or a block of memory into lines and passes them to the caller's handler. Both
 * readers feed single bytes to a LineCollector, which reuses one buffer, so a handler must copy
 * whatever it wants to keep. The end of input closes a line too: "a\n" yields "a" and then an
 * empty line.
 */
#include "core/zav_lines.h"

#include <cstdio>

#include "sys_files.h"
#include "core/zav.h"

namespace {

bool EndsLine(int c) { return c == '\n' || c == 0xFF; }

// Gathers the bytes of one line into a bounded buffer and hands the line on.
class LineCollector {
public:
    explicit LineCollector(const ZAV_LineHandler& handler) : handler_(handler) {}

    void Add(char c) {
        if (length_ < ZAV_MAX_DEFINITION_LINE)
            buffer_[length_++] = c;
        else
            tooLong_ = true;
    }

    void End() {
        if (tooLong_) {
            ZAV_Warning("definition line longer than %d bytes skipped", ZAV_MAX_DEFINITION_LINE);
        } else {
            buffer_[length_] = 0;
            handler_(buffer_, length_);
        }
        length_ = 0;
        tooLong_ = false;
    }

private:
    const ZAV_LineHandler& handler_;
    char buffer_[ZAV_MAX_DEFINITION_LINE + 1];
    int length_ = 0;
    bool tooLong_ = false;
};

}  // namespace

bool ZAV_ReadDefinitionLines(const char* path, const ZAV_LineHandler& handler) {
    FILE* file = Sys_OpenFile(path, "rt");
    if (!file) {
        ZAV_Warning("cannot open %s", path ? path : "(null)");
        return false;
    }
    LineCollector line(handler);
    for (;;) {
        const int c = getc(file);
        // getc returns EOF for a read error as well, so the partial line is still handed on before
        // ferror tells the two cases apart.
        if (c == EOF) {
            line.End();
            break;
        }
        if (EndsLine(c))
            line.End();
        else
            line.Add(static_cast<char>(c));
    }
    const bool failed = ferror(file) != 0;
    fclose(file);
    if (failed)
        ZAV_Warning("cannot read %s", path);
    return !failed;
}

bool ZAV_ReadDefinitionLines(const char* text, int length, const ZAV_LineHandler& handler) {
    if (!text)
        return false;
    LineCollector line(handler);
    for (int i = 0; i < length; ++i) {
        // Where char is signed, a byte 0xFF would otherwise arrive as -1 and never match EndsLine.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (EndsLine(c))
            line.End();
        else
            line.Add(static_cast<char>(c));
    }
    line.End();
    return true;
}
