/*
 * Splits text into heap-allocated tokens, cuts paths into folder and name, and parses and formats
 * numbers. The ZAV_ExtractArgLine forms run WalkTokens twice, first to count and then to copy, so
 * that the list has its full size before it is filled. Two forms give the list to the caller, who
 * releases it with the matching ZAV_FreeArgLine; the third keeps it in globals that ZAV_GetArgNum
 * reads until the ZAV_FreeArgLine without arguments clears them.
 */
#include "core/zav_string.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

char** zav_arg_data = nullptr;
// Holds the last token's index rather than a count, so -1 stands for an empty list.
int zav_arg_max = -1;

namespace {

const char kEmptyString[] = "";

// One token found by the walk: where it starts, how many bytes it keeps.
struct TokenSpan {
    int start;
    int length;
};

// Walks the text once and reports every token to `emit`. Both tokenizer forms
// share this walk; they differ only in which bytes end a run and whether a
// line end trims the run.
//  - `lineFeedSeparates`: a line feed ends a run (main and offset forms).
//  - A run ended by a line feed drops a carriage return just before the line
//    feed, so CR LF text and LF text split alike.
template <typename Emit>
int WalkTokens(const char* text, bool lineFeedSeparates, Emit emit) {
    // Separators in a row yield no empty tokens, and quotes shield commas and spaces but not line
    // feeds: a,"b c",,d gives a, b c and d.
    int count = 0;
    bool insideQuotes = false;
    int runStart = 0;
    for (int i = 0;; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        bool separator = (c == 0 || c == '"');
        if (lineFeedSeparates && c == '\n')
            separator = true;
        if (!insideQuotes && (c == ',' || c == ' '))
            separator = true;
        if (separator) {
            int length = i - runStart;
            if (length > 0) {
                // A line feed gets here only when it separates, and the run is not empty, so
                // text[i - 1] belongs to it.
                if (c == '\n' && text[i - 1] == '\r')
                    --length;
                emit(TokenSpan{runStart, length});
                ++count;
            }
            runStart = i + 1;
            if (c == '"')
                insideQuotes = !insideQuotes;
        }
        // Tested after the run is handled, because the terminator also ends the last token.
        if (c == 0)
            break;
    }
    return count;
}

char* CopyToken(const char* text, TokenSpan span) {
    char* token = static_cast<char*>(malloc(span.length + 1));
    memcpy(token, text + span.start, span.length);
    token[span.length] = 0;
    return token;
}

int CountTokens(const char* text, bool lineFeedSeparates) {
    // The flag must match the one used for the copying walk, or the list would be sized for a
    // different number of tokens.
    return WalkTokens(text, lineFeedSeparates, [](TokenSpan) {});
}

char** AllocTokenArray(int count) {
    // One spare slot keeps malloc(0) from returning a pointer the caller cannot tell apart.
    return static_cast<char**>(calloc(count + 1, sizeof(char*)));
}

bool IsPathSeparator(char c) { return c == '/' || c == '\\' || c == ':'; }

}  // namespace

int ZAV_ExtractArgLine(char* text, char**& tokens) {
    // Null text leaves tokens untouched; ZAV_LineTokens relies on its own null initializer to free
    // nothing in that case.
    if (!text)
        return 0;
    const int count = CountTokens(text, true);
    char** list = AllocTokenArray(count);
    int next = 0;
    WalkTokens(text, true, [&](TokenSpan span) { list[next++] = CopyToken(text, span); });
    tokens = list;
    return count;
}

void ZAV_FreeArgLine(char** tokens, int count) {
    if (!tokens)
        return;
    for (int i = 0; i < count; ++i)
        free(tokens[i]);
    free(tokens);
}

int ZAV_ExtractArgLine(char* text, ZAV_Arg& arg) {
    if (!text)
        return 0;
    const int count = CountTokens(text, true);
    int* positions = static_cast<int*>(calloc(count + 1, sizeof(int)));
    char** list = AllocTokenArray(count);
    int next = 0;
    WalkTokens(text, true, [&](TokenSpan span) {
        // For a quoted token this is the offset after the quote: "b c" at the start of the text
        // records 1.
        positions[next] = span.start;
        list[next++] = CopyToken(text, span);
    });
    arg.arg_pos = positions;
    arg.arg_data = list;
    arg.arg_max = count;
    return count;
}

void ZAV_FreeArgLine(ZAV_Arg& arg) {
    free(arg.arg_pos);
    arg.arg_pos = nullptr;
    // With both pointers nulled, a second call frees nothing.
    if (arg.arg_data) {
        for (int i = 0; i < arg.arg_max; ++i)
            free(arg.arg_data[i]);
        free(arg.arg_data);
        arg.arg_data = nullptr;
    }
}

int ZAV_ExtractArgLine(char* text) {
    if (!text)
        return -1;
    // Line feeds stay inside tokens in this form: "a b\nc" gives "a" and "b\nc". The result is the
    // last index, here 1, and -1 when there are no tokens.
    const int count = CountTokens(text, false);
    char** list = AllocTokenArray(count);
    int next = 0;
    WalkTokens(text, false, [&](TokenSpan span) { list[next++] = CopyToken(text, span); });
    zav_arg_data = list;
    zav_arg_max = count - 1;
    return zav_arg_max;
}

void ZAV_FreeArgLine() {
    if (zav_arg_data) {
        for (int i = 0; i <= zav_arg_max; ++i)
            free(zav_arg_data[i]);
        free(zav_arg_data);
    }
    zav_arg_data = nullptr;
    zav_arg_max = -1;
}

const char* ZAV_GetArgNum(int n) {
    // Arguments are numbered from 1: after "run fast", 2 gives "fast", while 0 and 3 give the
    // empty string.
    const int index = n - 1;
    if (!zav_arg_data || index < 0 || index > zav_arg_max)
        return kEmptyString;
    return zav_arg_data[index];
}

bool ZAV_GetPathName(char* path, char* out) {
    out[0] = 0;
    if (!path)
        return false;
    const int length = static_cast<int>(strlen(path));
    // The search stops before index 0, so a lone leading separator does not count. "dir/file.txt"
    // gives "dir/", separator included.
    for (int i = length - 1; i >= 1; --i) {
        if (IsPathSeparator(path[i])) {
            memcpy(out, path, i + 1);
            out[i + 1] = 0;
            return true;
        }
    }
    return false;
}

bool ZAV_GetNameFromPath(char* path, char* out) {
    out[0] = 0;
    if (!path)
        return false;
    const int length = static_cast<int>(strlen(path));
    if (length == 1)
        return false;
    int dot = -1;
    int nameStart = -1;
    // Scanning from the end, the first dot and separator met are the last ones in the path, so
    // "f.tar.gz" gives "f.tar".
    for (int i = length - 1; i >= 0; --i) {
        if (path[i] == '.' && dot < 0)
            dot = i;
        if (IsPathSeparator(path[i]) && nameStart < 0)
            nameStart = i + 1;
    }
    if (nameStart < 0)
        nameStart = 0;
    // A dot before the name belongs to a folder and is ignored: in "a.b/c" the dot is at 1 and the
    // name starts at 4, giving "c".
    const int end = (dot >= nameStart) ? dot : length;
    const int nameLength = end > nameStart ? end - nameStart : 0;
    memcpy(out, path + nameStart, nameLength);
    out[nameLength] = 0;
    return true;
}

char* ZAV_ExtractName(char* path) {
    const int length = static_cast<int>(strlen(path));
    // Returns a pointer into path, not a copy. A backslash does not split here, unlike in
    // IsPathSeparator.
    for (int i = length; i >= 1; --i) {
        if (path[i] == ':' || path[i] == '/')
            return path + i + 1;
    }
    return path;
}

int ZAV_LeadingInteger(const char* text) {
    const long value = strtol(text, nullptr, 10);
    // Matters where long is wider than int; elsewhere strtol has already saturated.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

float ZAV_LeadingDecimal(const char* text) {
    while (isspace(static_cast<unsigned char>(*text)))
        ++text;
    size_t end = 0;
    if (text[end] == '+' || text[end] == '-')
        ++end;
    // Counts digits on both sides of the point, so ".5" and "5." are numbers while "-" and "."
    // give 0.
    size_t digits = 0;
    while (text[end] >= '0' && text[end] <= '9')
        ++end, ++digits;
    if (text[end] == '.') {
        ++end;
        while (text[end] >= '0' && text[end] <= '9')
            ++end, ++digits;
    }
    if (digits == 0)
        return 0;
    if (text[end] == 'e' || text[end] == 'E') {
        // The exponent is taken only if a digit follows: "1.5e3kg" reads 1500, but "2em" reads 2.
        size_t exponent = end + 1;
        if (text[exponent] == '+' || text[exponent] == '-')
            ++exponent;
        if (text[exponent] >= '0' && text[exponent] <= '9') {
            end = exponent;
            while (text[end] >= '0' && text[end] <= '9')
                ++end;
        }
    }
    // Copying just the measured part keeps strtof from reading further: "0x10" reaches it as "0".
    const std::string number(text, end);
    return strtof(number.c_str(), nullptr);
}

void ZAV_StrFlip(char* s) {
    const size_t length = strlen(s);
    if (length < 2)
        return;
    for (size_t i = 0; i < length / 2; ++i) {
        const char t = s[i];
        s[i] = s[length - 1 - i];
        s[length - 1 - i] = t;
    }
}

void ZAV_StrSort(char** list, int first, int end) {
    // After each outer pass list[i] holds the smallest string left, by strcmp. Only the pointers
    // move, and end is exclusive.
    for (int i = first; i < end; ++i) {
        for (int j = i + 1; j < end; ++j) {
            if (strcmp(list[j], list[i]) < 0) {
                char* t = list[i];
                list[i] = list[j];
                list[j] = t;
            }
        }
    }
}

void ZAV_StrSort(char** list, int count) { ZAV_StrSort(list, 0, count); }

void ZAV_NumberToString(char* out, float value, int decimals) {
    if (decimals < 1) {
        sprintf(out, "%.0f", value);
        return;
    }
    char text[64];
    snprintf(text, sizeof(text), "%.*f", decimals, value);
    // The C locale may make the separator a comma.
    char* separator = strpbrk(text, ".,");
    // Infinity and NaN print without a separator and are copied unchanged.
    if (!separator) {
        strcpy(out, text);
        return;
    }
    char* last = text + strlen(text) - 1;
    // Stopping at the separator protects the zeros of the whole part: "2.500" becomes "2.5" and
    // "100.00" becomes "100".
    while (last > separator && *last == '0')
        --last;
    if (last == separator)
        *last = 0;
    else
        last[1] = 0;
    strcpy(out, text);
}

void ZAV_NumberToString(char* out, float value) { ZAV_NumberToString(out, value, 0); }
