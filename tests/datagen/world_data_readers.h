// Careful readers of the world data's text formats, as the game reads them:
// the bounded line reads of "map.ini", "mapdesc.txt" and "loading.txt", the
// model lists' keyword lines and the mission scripts' keyword tables. They
// report every line the game would skip or misread, so the tests can insist
// on none.
#pragma once

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/zav_string.h"

namespace koravel_test {

// A text read as the game's bounded line reader does (fgets with a limit):
// at most limit - 1 characters, stopping after a line feed it keeps.
class BoundedLines {
public:
    explicit BoundedLines(std::string text) : text_(std::move(text)) {}
    bool Read(size_t limit, std::string& line) {
        if (at_ >= text_.size())
            return false;
        size_t end = at_;
        while (end < text_.size() && end - at_ < limit - 1 && text_[end] != '\n')
            ++end;
        if (end < text_.size() && text_[end] == '\n' && end - at_ < limit - 1)
            ++end;
        line = text_.substr(at_, end - at_);
        at_ = end;
        return true;
    }
    void SkipOne() {
        if (at_ < text_.size())
            ++at_;
    }
    bool AtEnd() const { return at_ >= text_.size(); }

private:
    std::string text_;
    size_t at_ = 0;
};

// The tokens of a line by the engine's own tokenizer.
inline std::vector<std::string> Tokens(const std::string& line) {
    std::vector<char> text(line.begin(), line.end());
    text.push_back('\0');
    char** tokens = nullptr;
    const int count = ZAV_ExtractArgLine(text.data(), tokens);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.emplace_back(tokens[i]);
    ZAV_FreeArgLine(tokens, count);
    return out;
}

inline bool IsNumber(const std::string& token) {
    if (token.empty())
        return false;
    char* end = nullptr;
    strtod(token.c_str(), &end);
    return end && *end == '\0';
}

inline std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The mission script's keywords and how many arguments each takes (texts are
// one token); "#object_create" and "#ship_create" carry one word among numbers.
inline const std::map<std::string, int>& MissionKeywords() {
    static const std::map<std::string, int> keywords = {
        {"#mission_time", 1},         {"#reputation", 1},          {"#fire_time_step", 1},
        {"#object_max", 1},           {"#object_replace_max", 1},  {"#object_replace", 3},
        {"#force_pole_fire_max", 1},  {"#force_pole_fire", 3},     {"#ship_create", 12},
        {"#mission_text_end", 1},     {"#object_create", 9},       {"#part_max", 1},
        {"#set_part", 1},             {"#rain", 1},                {"#clouds", 1},
        {"#timeofday", 1},            {"#wind_speed", 1},          {"#pole_fire_max", 1},
        {"#pole_fire_add", 3},        {"#remove_rope", 1},         {"#remove_object", 1},
        {"#object_unreplace", 1},     {"#target_actor_action", 1}, {"#actor_out_part_index", 1},
        {"#search_point", 2},         {"#actor", 1},               {"#actor_hero_index", 1},
        {"#type", 1},                 {"#time", 1},                {"#point_time", 1},
        {"#rope_len", 1},             {"#target_once", 1},         {"#target_copy", 1},
        {"#target_max", 1},           {"#set_target", 1},          {"#text", 1},
        {"#text_monitor", 1},         {"#text_console", 1},        {"#text_fail", 1},
        {"#target_actor_max", 1},     {"#target_actor_assign", 9}, {"#target_actor_zombie", 2},
        {"#target_actor_stop_move", 2}, {"#target_actor_flare_help", 2}, {"#target_point_type", 1},
        {"#target_object_index", 1},  {"#event_explosion", 4},     {"#target_point", 4},
        {"#actor_target_point", 4},
    };
    return keywords;
}

inline bool IsTextKeyword(const std::string& keyword) {
    return keyword == "#text" || keyword == "#text_monitor" || keyword == "#text_console" ||
           keyword == "#text_fail" || keyword == "#mission_text_end";
}

}  // namespace koravel_test
