// Walker records, their defaults and their program files. A program file is
// text, one keyword and its numbers a line; the reader takes lines in any
// order and the writer produces the one layout the editor and the data
// generator share, CR LF lines in text mode.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <locale.h>
#include <memory>
#include <string>
#include <strings.h>

#include "core/zav_string.h"
#include "flight/actor.h"
#include "missions/walkers.h"
#include "shell/log.h"
#include "sys_files.h"

t_actor_walker g_walker[WALKER_MAX];

void ActorWalkerInitDefault(t_actor_walker* walker) {
    if (!walker)
        return;
    walker->m_rigid = nullptr;
    walker->m_visible = true;
    walker->m_force_idle = false;
    walker->m_actor_source_index = 0;
    walker->m_actor_point_index = 0;
    walker->m_actor_target_point_index = 0;
    walker->m_actor_target_angle = 0;
    walker->m_actor_walk = true;
    walker->m_actor_direction = false;
    walker->m_actor_last_direction = false;
    walker->m_actor_walk_speed = 0.025f;
    walker->m_actor_stay_time = 0;
    walker->m_actor_stay_delay = 0;
    walker->m_raycast = false;
    walker->m_collision = true;
    walker->m_actor.m_anim_run_index = 3;   // running
    walker->m_actor.m_anim_walk_index = 2;  // walking
    walker->m_vehicle = false;
    walker->m_vehicle_speed = 0;
    walker->m_vehicle_move = 0;
    walker->m_vehicle_accelerate = 0;
    for (t_actor_walker::t_actor_point& point : walker->m_target_point) {
        point.m_repeat = false;
        point.m_anim_data_max = 0;
        for (t_actor_walker::t_actor_anim_data& entry : point.m_anim_data)
            entry = t_actor_walker::t_actor_anim_data();
    }
}

void WalkerInitDefaultData() {
    for (int i = 0; i < g_walker_max && i < WALKER_MAX; ++i)
        ActorWalkerInitDefault(&g_walker[i]);
}

namespace {

// A line longer than this is damage: the program lines are all far shorter.
constexpr int kLineMax = 254;

// The fields of a walker that a program file sets. The reader fills a copy
// and hands it over only when the whole file is good.
struct WalkerProgram {
    int source, run, walk;
    float force_y;
    bool raycast, collision;
    int point_max;
    t_actor_walker::t_actor_point points[WALKER_POINT_MAX];
};

void TakeProgram(const t_actor_walker& walker, WalkerProgram& program) {
    program.source = walker.m_actor_source_index;
    program.run = walker.m_actor.m_anim_run_index;
    program.walk = walker.m_actor.m_anim_walk_index;
    program.force_y = walker.m_force_y;
    program.raycast = walker.m_raycast;
    program.collision = walker.m_collision;
    program.point_max = walker.m_target_point_max;
    std::copy(std::begin(walker.m_target_point), std::end(walker.m_target_point), program.points);
}

void GiveProgram(const WalkerProgram& program, t_actor_walker& walker) {
    walker.m_actor_source_index = program.source;
    walker.m_actor.m_anim_run_index = program.run;
    walker.m_actor.m_anim_walk_index = program.walk;
    walker.m_force_y = program.force_y;
    walker.m_raycast = program.raycast;
    walker.m_collision = program.collision;
    walker.m_target_point_max = program.point_max;
    std::copy(std::begin(program.points), std::end(program.points), walker.m_target_point);
}

// The numbers after a line's keyword, with the capacity checks; the first
// failed check says why the line is damaged.
class KeywordLine {
public:
    explicit KeywordLine(const ZAV_LineTokens& tokens) : tokens_(tokens) {}

    int Integer(int i) const { return ZAV_LeadingInteger(tokens_[i + 1]); }
    float Real(int i) const { return ZAV_LeadingDecimal(tokens_[i + 1]); }
    bool Flag(int i) const { return Integer(i) != 0; }

    // Argument i as a whole number within first..last, or false with the reason.
    bool Index(int i, int first, int last, const char* what, int* out) {
        const int value = Integer(i);
        if (value < first || value > last) {
            reason_ = std::string(what) + " " + std::to_string(value) + " outside " + std::to_string(first) + ".." +
                      std::to_string(last);
            return false;
        }
        *out = value;
        return true;
    }
    // The point named by argument 0, or null.
    t_actor_walker::t_actor_point* Point(WalkerProgram& program) {
        int point = 0;
        return Index(0, 0, WALKER_POINT_MAX - 1, "point", &point) ? &program.points[point] : nullptr;
    }
    // The animation entry named by arguments 0 and 1, or null.
    t_actor_walker::t_actor_anim_data* Entry(WalkerProgram& program) {
        t_actor_walker::t_actor_point* point = Point(program);
        int entry = 0;
        if (!point || !Index(1, 0, WALKER_ANIM_DATA_MAX - 1, "entry", &entry))
            return nullptr;
        return &point->m_anim_data[entry];
    }
    const std::string& reason() const { return reason_; }

private:
    const ZAV_LineTokens& tokens_;
    std::string reason_;
};

using t_point = t_actor_walker::t_actor_point;
using t_entry = t_actor_walker::t_actor_anim_data;

// Sets the fields one line names; false on damage.
using ApplyKeyword = bool (*)(KeywordLine& line, WalkerProgram& program);

struct ProgramKeyword {
    const char* name;
    int numbers;  // the numbers the keyword needs after it
    ApplyKeyword apply;
};

// Applies `set` to the line's point when its index is good.
template <typename Set>
bool OnPoint(KeywordLine& line, WalkerProgram& program, Set set) {
    t_point* point = line.Point(program);
    if (point)
        set(*point);
    return point != nullptr;
}

template <typename Set>
bool OnEntry(KeywordLine& line, WalkerProgram& program, Set set) {
    t_entry* entry = line.Entry(program);
    if (entry)
        set(*entry);
    return entry != nullptr;
}

const ProgramKeyword kProgramKeywords[] = {
    {"#actor_index", 1,
     [](KeywordLine& l, WalkerProgram& p) { return l.Index(0, 0, ACTOR_SOURCE_MAX - 1, "source", &p.source); }},
    {"#actor_run", 1, [](KeywordLine& l, WalkerProgram& p) { return l.Index(0, 0, ANIM_MAX - 1, "animation", &p.run); }},
    {"#actor_walk", 1,
     [](KeywordLine& l, WalkerProgram& p) { return l.Index(0, 0, ANIM_MAX - 1, "animation", &p.walk); }},
    {"#actor_y", 1, [](KeywordLine& l, WalkerProgram& p) { return p.force_y = l.Real(0), true; }},
    {"#actor_raycast", 1, [](KeywordLine& l, WalkerProgram& p) { return p.raycast = l.Flag(0), true; }},
    {"#actor_collision", 1, [](KeywordLine& l, WalkerProgram& p) { return p.collision = l.Flag(0), true; }},
    {"#point_max", 1,
     [](KeywordLine& l, WalkerProgram& p) { return l.Index(0, 0, WALKER_POINT_MAX, "point count", &p.point_max); }},
    {"#rad", 2,
     [](KeywordLine& l, WalkerProgram& p) { return OnPoint(l, p, [&](t_point& q) { q.m_rad = l.Real(1); }); }},
    {"#idle", 2,
     [](KeywordLine& l, WalkerProgram& p) { return OnPoint(l, p, [&](t_point& q) { q.m_idle = l.Integer(1); }); }},
    {"#repeat", 2,
     [](KeywordLine& l, WalkerProgram& p) { return OnPoint(l, p, [&](t_point& q) { q.m_repeat = l.Flag(1); }); }},
    {"#reverse", 2,
     [](KeywordLine& l, WalkerProgram& p) { return OnPoint(l, p, [&](t_point& q) { q.m_reverse = l.Integer(1); }); }},
    {"#next", 2,
     [](KeywordLine& l, WalkerProgram& p) {
         t_point* q = l.Point(p);
         return q && l.Index(1, 0, WALKER_POINT_MAX - 1, "link", &q->m_random_next[0]);
     }},
    {"#prev", 2,
     [](KeywordLine& l, WalkerProgram& p) {
         t_point* q = l.Point(p);
         return q && l.Index(1, 0, WALKER_POINT_MAX - 1, "link", &q->m_random_next[1]);
     }},
    {"#posit", 4,
     [](KeywordLine& l, WalkerProgram& p) {
         return OnPoint(l, p, [&](t_point& q) {
             q.m_x = l.Real(1);
             q.m_y = l.Real(2);
             q.m_z = l.Real(3);
         });
     }},
    {"#point_anim_max", 2,
     [](KeywordLine& l, WalkerProgram& p) {
         t_point* q = l.Point(p);
         return q && l.Index(1, 0, WALKER_ANIM_DATA_MAX, "entry count", &q->m_anim_data_max);
     }},
    {"#point_anim_data_loop", 3,
     [](KeywordLine& l, WalkerProgram& p) { return OnEntry(l, p, [&](t_entry& e) { e.m_loop = l.Flag(2); }); }},
    {"#point_anim_data_delay", 3,
     [](KeywordLine& l, WalkerProgram& p) { return OnEntry(l, p, [&](t_entry& e) { e.m_delay = l.Integer(2); }); }},
    {"#point_anim_data_index", 3,
     [](KeywordLine& l, WalkerProgram& p) {
         t_entry* e = l.Entry(p);
         return e && l.Index(2, 0, ANIM_MAX - 1, "animation", &e->m_index);
     }},
};

const ProgramKeyword* FindProgramKeyword(const char* token) {
    for (const ProgramKeyword& keyword : kProgramKeywords)
        if (strcasecmp(token, keyword.name) == 0)
            return &keyword;
    return nullptr;
}

// Applies one line; false with the reason when the line is damaged. Short
// lines, empty lines and unknown keywords change nothing.
bool ApplyProgramLine(char* line, WalkerProgram& program, std::string* reason) {
    if (strlen(line) < 2)
        return true;
    ZAV_LineTokens tokens(line);
    if (tokens.count() == 0)
        return true;
    const ProgramKeyword* keyword = FindProgramKeyword(tokens[0]);
    if (!keyword)
        return true;
    if (tokens.count() - 1 < keyword->numbers) {
        *reason = std::string(keyword->name) + " needs " + std::to_string(keyword->numbers) + " numbers";
        return false;
    }
    // A number too large for a float would be written as "inf" and read back as 0.
    for (int i = 1; i <= keyword->numbers; ++i)
        if (!std::isfinite(ZAV_LeadingDecimal(tokens[i]))) {
            *reason = std::string(keyword->name) + ": number " + std::to_string(i) + " beyond range";
            return false;
        }
    KeywordLine numbers(tokens);
    if (keyword->apply(numbers, program))
        return true;
    *reason = std::string(keyword->name) + ": " + numbers.reason();
    return false;
}

enum class LineRead { Line, End, TooLong, Error };

// One line up to its line feed (not kept), or the file's last line without one.
LineRead ReadProgramLine(FILE* file, char (&line)[kLineMax + 1]) {
    int length = 0;
    int c = 0;
    while ((c = fgetc(file)) != EOF && c != '\n') {
        if (length == kLineMax)
            return LineRead::TooLong;
        line[length++] = static_cast<char>(c);
    }
    line[length] = 0;
    if (ferror(file))
        return LineRead::Error;
    return (c == EOF && length == 0) ? LineRead::End : LineRead::Line;
}

// Reads the whole file into the program; false with the line and reason of
// the first damage.
bool ReadProgram(FILE* file, WalkerProgram& program, int* lineNumber, std::string* reason) {
    char line[kLineMax + 1];
    for (*lineNumber = 1;; ++*lineNumber) {
        switch (ReadProgramLine(file, line)) {
        case LineRead::End:
            return true;
        case LineRead::TooLong:
            *reason = "line longer than " + std::to_string(kLineMax) + " characters";
            return false;
        case LineRead::Error:
            *reason = "read error";
            return false;
        case LineRead::Line:
            if (!ApplyProgramLine(line, program, reason))
                return false;
        }
    }
}

// Numbers are written as the C locale writes them, whatever the process's
// locale, so a program reads back the same everywhere.
class CNumericLocale {
public:
    CNumericLocale() : c_(newlocale(LC_NUMERIC_MASK, "C", nullptr)), previous_(c_ ? uselocale(c_) : nullptr) {}
    ~CNumericLocale() {
        if (c_) {
            uselocale(previous_);
            freelocale(c_);
        }
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    locale_t c_;
    locale_t previous_;
};

int Clamp(int value, int last) { return value < 0 ? 0 : (value > last ? last : value); }

void WritePoint(FILE* f, const t_point& p, int q) {
    fprintf(f, "\n%s %d %f\n", "#rad    ", q, p.m_rad);
    fprintf(f, "%s %d %d\n", "#idle   ", q, p.m_idle);
    fprintf(f, "%s %d %d\n", "#repeat ", q, p.m_repeat ? 1 : 0);
    fprintf(f, "%s %d %d\n", "#reverse", q, p.m_reverse);
    fprintf(f, "%s %d %d\n", "#next   ", q, p.m_random_next[0]);
    fprintf(f, "%s %d %d\n", "#prev   ", q, p.m_random_next[1]);
    fprintf(f, "%s %d %f %f %f\n\n", "#posit  ", q, p.m_x, p.m_y, p.m_z);
    // The counts come from the editor as well as from files: only the
    // records that exist are written.
    const int entries = Clamp(p.m_anim_data_max, WALKER_ANIM_DATA_MAX);
    fprintf(f, "%s %d %d\n", "#point_anim_max", q, entries);
    for (int i = 0; i < entries; ++i) {
        const t_entry& e = p.m_anim_data[i];
        fprintf(f, "\n%s %d %d %d\n", "#point_anim_data_loop ", q, i, e.m_loop ? 1 : 0);
        fprintf(f, "%s %d %d %d\n", "#point_anim_data_delay", q, i, e.m_delay);
        fprintf(f, "%s %d %d %d\n", "#point_anim_data_index", q, i, e.m_index);
    }
}

void WriteProgram(FILE* f, const t_actor_walker& w) {
    CNumericLocale numbers;
    fprintf(f, "%s %d\n", "#actor_index    ", w.m_actor_source_index);
    fprintf(f, "%s %d\n", "#actor_run      ", w.m_actor.m_anim_run_index);
    fprintf(f, "%s %d\n", "#actor_walk     ", w.m_actor.m_anim_walk_index);
    fprintf(f, "%s %f\n", "#actor_y        ", w.m_force_y);
    fprintf(f, "%s %d\n", "#actor_raycast  ", w.m_raycast ? 1 : 0);
    fprintf(f, "%s %d\n", "#actor_collision", w.m_collision ? 1 : 0);
    const int points = Clamp(w.m_target_point_max, WALKER_POINT_MAX);
    fprintf(f, "\n%s %d\n", "#point_max", points);
    for (int q = 0; q < points; ++q)
        WritePoint(f, w.m_target_point[q], q);
}

}  // namespace

bool ActorWalkerLoadProgram(t_actor_walker* walker, const char* path) {
    if (!walker || !path)
        return false;
    Sys_File file = Sys_OpenOwnedFile(path, "r");  // text mode: CR LF and LF read alike
    if (!file)
        return false;
    auto program = std::make_unique<WalkerProgram>();
    TakeProgram(*walker, *program);
    int lineNumber = 0;
    std::string reason;
    if (!ReadProgram(file.get(), *program, &lineNumber, &reason)) {
        const std::string message = "walker program " + std::string(path) + ":" + std::to_string(lineNumber) + ": " + reason;
        AddToLog(message.c_str());
        return false;
    }
    GiveProgram(*program, *walker);
    return true;
}

bool ActorWalkerSaveProgram(t_actor_walker* walker, const char* path) {
    if (!walker || !path)
        return false;
    const Sys_WriteResult written = Sys_WriteReplacing(path, [walker](const char* temporaryPath) {
        Sys_File file = Sys_OpenOwnedFile(temporaryPath, "w");  // text mode: lines end in CR LF
        if (!file)
            return false;
        WriteProgram(file.get(), *walker);
        const bool complete = !ferror(file.get());
        return fclose(file.release()) == 0 && complete;
    });
    return ReportIfNotSaved("the walker program", path, written);
}
