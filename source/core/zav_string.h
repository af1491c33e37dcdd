// Text tokenizer of every definition file, path splitting and small string helpers.
#pragma once

// A token list that also remembers where each token started in the text.
struct ZAV_Arg {
    int arg_max = 0;          // number of tokens
    int* arg_pos = nullptr;   // offset of each token's first byte in the text
    char** arg_data = nullptr;
};

// Global token list of the line-feed-keeping form.
extern char** zav_arg_data;
extern int zav_arg_max;

int ZAV_ExtractArgLine(char* text, char**& tokens);
// Frees the tokens and the list of the form above.
void ZAV_FreeArgLine(char** tokens, int count);
// The tokens of one line (the form above), freed with the object.
class ZAV_LineTokens {
public:
    explicit ZAV_LineTokens(char* line) : count_(ZAV_ExtractArgLine(line, tokens_)) {}
    ~ZAV_LineTokens() { ZAV_FreeArgLine(tokens_, count_); }
    ZAV_LineTokens(const ZAV_LineTokens&) = delete;
    ZAV_LineTokens& operator=(const ZAV_LineTokens&) = delete;

    int count() const { return count_; }
    const char* operator[](int i) const { return tokens_[i]; }

private:
    char** tokens_ = nullptr;
    int count_;
};
int ZAV_ExtractArgLine(char* text, ZAV_Arg& arg);
void ZAV_FreeArgLine(ZAV_Arg& arg);
int ZAV_ExtractArgLine(char* text);
void ZAV_FreeArgLine();
const char* ZAV_GetArgNum(int n);

bool ZAV_GetPathName(char* path, char* out);
bool ZAV_GetNameFromPath(char* path, char* out);
char* ZAV_ExtractName(char* path);

// Numbers of definition files, read as the C runtime's atoi and atof read them
// (leading white space skipped, anything after the number ignored, 0 when no
// number begins the text), but never undefined: an integer beyond int
// saturates, and only decimal notation counts for a float (no hexadecimal,
// "inf" or "nan").
int ZAV_LeadingInteger(const char* text);
float ZAV_LeadingDecimal(const char* text);

void ZAV_StrFlip(char* s);
void ZAV_StrSort(char** list, int count);
void ZAV_StrSort(char** list, int first, int end);

// Formats value with at most `decimals` decimals, dropping trailing zeros
// (and the separator when nothing remains after it). With decimals < 1 the
// value is written as a whole number.
void ZAV_NumberToString(char* out, float value, int decimals);
void ZAV_NumberToString(char* out, float value);
