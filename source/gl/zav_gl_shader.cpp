// GLSL programs from source files and from the engine's packed shader files.
#include <GL/glew.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sys_files.h"
#include "sys_window.h"
#include "core/zav.h"
#include "core/zav_endian.h"
#include "core/zav_gzip.h"
#include "gl/zav_gl.h"

namespace {

// What a shader whose file is missing or refused compiles from: it fails, and
// its compile log says why, so the log callback shows the fault instead of the
// driver being handed no source at all.
const char kMissingSource[] = "#error shader source file missing or unreadable\n";

GLuint CompileShader(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// The text of a shader source file; empty when there is none. A file that is
// there but cannot be taken gets its error line; a missing one shows in the
// compile log only, like every file that cannot be opened.
std::string ReadShaderSource(const char* path) {
    std::vector<unsigned char> bytes;
    const Sys_ReadResult read = path ? Sys_ReadWholeFile(path, bytes, "rt") : Sys_ReadResult::NotFound;
    if (read != Sys_ReadResult::Ok && read != Sys_ReadResult::NotFound)
        ZAV_ReportLoadFailure(path, Sys_ReadResultText(read));
    else if (read == Sys_ReadResult::Ok && bytes.empty())
        ZAV_ReportLoadFailure(path, "the file is empty");
    return std::string(bytes.begin(), bytes.end());
}

// `defines` (whole "#define" lines) go after the "#version" line, which must
// stay first; a "#line" keeps the driver's line numbers those of the file.
// Before GLSL 3.30, "#line n" numbers the line after it n + 1; from 3.30 on, n.
std::string WithDefines(std::string text, const std::string& defines) {
    if (defines.empty() || text.empty())
        return text;
    size_t at = 0;
    int version = 110;
    if (text.compare(0, 8, "#version") == 0) {
        const size_t end = text.find('\n');
        if (end == std::string::npos)
            return text + "\n" + defines;
        at = end + 1;
        version = std::atoi(text.c_str() + 8);
    }
    const int nextLine = at == 0 ? 1 : 2;
    const int directive = version >= 330 ? nextLine : nextLine - 1;
    return text.insert(at, defines + "#line " + std::to_string(directive) + "\n");
}

GLuint CompileShaderFile(GLenum type, const char* path, const std::string& defines) {
    const std::string text = WithDefines(ReadShaderSource(path), defines);
    return CompileShader(type, text.empty() ? kMissingSource : text.c_str());
}

struct Stage {
    GLenum type;
    const char* path;
    GLuint shader = 0;
};

// The order in which the loaders take their paths, and so report them.
const GLenum kArgumentOrder[] = {GL_FRAGMENT_SHADER, GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER,
                                 GL_GEOMETRY_SHADER, GL_VERTEX_SHADER};

// `stages` come in pipeline order, vertex first and fragment last.
GLuint BuildProgram(std::vector<Stage> stages, ZAV_ShaderPreLinkCallback pre_link, ZAV_ShaderLogCallback log,
                    const std::string& defines = std::string()) {
    for (Stage& stage : stages)
        stage.shader = CompileShaderFile(stage.type, stage.path, defines);
    if (log)
        for (GLenum type : kArgumentOrder)
            for (const Stage& stage : stages)
                if (stage.type == type)
                    log(stage.shader, stage.path);
    const GLuint program = glCreateProgram();
    for (const Stage& stage : stages)
        glAttachShader(program, stage.shader);
    if (pre_link)
        pre_link(program);
    glLinkProgram(program);
    for (const Stage& stage : stages) {
        glDetachShader(program, stage.shader);
        glDeleteShader(stage.shader);
    }
    return program;
}

}  // namespace

unsigned int ZAV_LoadFragmentShader(const char* fragment_path, ZAV_ShaderLogCallback log, const char* defines) {
    return BuildProgram({{GL_FRAGMENT_SHADER, fragment_path}}, nullptr, log, defines ? defines : "");
}

unsigned int ZAV_LoadGeometryShader(const char* geometry_path, ZAV_ShaderLogCallback log) {
    return BuildProgram({{GL_GEOMETRY_SHADER, geometry_path}}, nullptr, log);
}

unsigned int ZAV_LoadFragmentVertexShader(const char* fragment_path, const char* vertex_path,
                                          ZAV_ShaderLogCallback log, const char* defines) {
    return BuildProgram({{GL_VERTEX_SHADER, vertex_path}, {GL_FRAGMENT_SHADER, fragment_path}}, nullptr, log,
                        defines ? defines : "");
}

unsigned int ZAV_LoadFragmentGeometryVertexShader(const char* fragment_path, const char* geometry_path,
                                                  const char* vertex_path, ZAV_ShaderPreLinkCallback pre_link,
                                                  ZAV_ShaderLogCallback log) {
    return BuildProgram({{GL_VERTEX_SHADER, vertex_path},
                         {GL_GEOMETRY_SHADER, geometry_path},
                         {GL_FRAGMENT_SHADER, fragment_path}},
                        pre_link, log);
}

unsigned int ZAV_LoadFragmentTessellationGeometryVertexShader(
    const char* fragment_path, const char* tess_control_path, const char* tess_evaluation_path,
    const char* geometry_path, const char* vertex_path, ZAV_ShaderPreLinkCallback pre_link,
    ZAV_ShaderLogCallback log) {
    return BuildProgram({{GL_VERTEX_SHADER, vertex_path},
                         {GL_TESS_CONTROL_SHADER, tess_control_path},
                         {GL_TESS_EVALUATION_SHADER, tess_evaluation_path},
                         {GL_GEOMETRY_SHADER, geometry_path},
                         {GL_FRAGMENT_SHADER, fragment_path}},
                        pre_link, log);
}

// ---- packed shader files --------------------------------------------------------------
// A gzip stream: the stage count (16-bit), then per stage its length in
// characters with the terminating zero (32-bit), for the third stage the
// geometry input and output primitive types (16-bit each), and the characters,
// one scrambled 32-bit value each. All fields are little-endian.

namespace {

// The character sits in the low byte, masked; the upper bytes are noise.
const uint32_t kCharacterMask = 0xA7;

uint32_t ScrambleCharacter(unsigned char c, uint32_t position) {
    return ((position * 2654435761u) & 0xFFFFFF00u) | (c ^ kCharacterMask);
}

char UnscrambleCharacter(uint32_t value) { return static_cast<char>((value & 0xFF) ^ kCharacterMask); }

const int kGeometryStage = 2;
// Values read from the stream per gzread while a stage is decoded.
const size_t kReadChunk = 4096;


bool ReadLE16(ZAV_GzipStream& file, int16_t& value) {
    unsigned char bytes[2];
    if (!file.Read(bytes, 2))
        return false;
    value = static_cast<int16_t>(ZAV_GetLE16(bytes));
    return true;
}

bool ReadLE32(ZAV_GzipStream& file, int32_t& value) {
    unsigned char bytes[4];
    if (!file.Read(bytes, 4))
        return false;
    value = static_cast<int32_t>(ZAV_GetLE32(bytes));
    return true;
}

bool WriteLE16(ZAV_GzipStream& file, int16_t value) {
    unsigned char bytes[2];
    ZAV_PutLE16(bytes, static_cast<uint16_t>(value));
    return file.Write(bytes, 2);
}

bool WriteLE32(ZAV_GzipStream& file, int32_t value) {
    unsigned char bytes[4];
    ZAV_PutLE32(bytes, static_cast<uint32_t>(value));
    return file.Write(bytes, 4);
}

// Decodes `length` scrambled characters; the source ends at its first zero.
// The text grows with what the stream really holds, so a length that promises
// more than the file has costs no more memory than the file.
bool ReadStageCharacters(ZAV_GzipStream& file, int32_t length, std::string& source) {
    source.clear();
    std::vector<unsigned char> chunk(kReadChunk * 4);
    for (size_t left = static_cast<size_t>(length); left > 0;) {
        const size_t count = std::min(kReadChunk, left);
        if (!file.Read(chunk.data(), static_cast<unsigned>(count * 4)))
            return false;
        for (size_t i = 0; i < count; ++i)
            source.push_back(UnscrambleCharacter(ZAV_GetLE32(chunk.data() + i * 4)));
        left -= count;
    }
    source.resize(strlen(source.c_str()));
    return true;
}

bool WriteStageCharacters(ZAV_GzipStream& file, const char* text, int32_t length) {
    std::vector<unsigned char> values(static_cast<size_t>(length) * 4);
    for (int32_t i = 0; i < length; ++i)
        ZAV_PutLE32(values.data() + static_cast<size_t>(i) * 4,
                    ScrambleCharacter(static_cast<unsigned char>(text[i]), static_cast<uint32_t>(i)));
    return file.Write(values.data(), static_cast<unsigned>(values.size()));
}

// Reads the stages of an open packed file; null when done, else why not.
const char* ReadPackedStages(ZAV_GzipStream& file, ZAV_PackedShader& packed) {
    const char* const kEndsEarly = "the file ends early";
    int16_t stages = 0;
    if (!ReadLE16(file, stages))
        return kEndsEarly;
    if (stages < 1 || stages > 3)
        return "not 1 to 3 stages";
    packed.stages = stages;
    for (int i = 0; i < stages; ++i) {
        int32_t length = 0;
        if (!ReadLE32(file, length))
            return kEndsEarly;
        // The length is checked before anything is allocated for it.
        if (length < 1 || length > ZAV_PACKED_SHADER_MAX_LENGTH)
            return "a stage length out of range";
        if (i == kGeometryStage && (!ReadLE16(file, packed.input_type) || !ReadLE16(file, packed.output_type)))
            return kEndsEarly;
        if (!ReadStageCharacters(file, length, packed.source[i]))
            return kEndsEarly;
    }
    return nullptr;
}

}  // namespace

bool ZAV_ReadShaderFile(const char* path, ZAV_PackedShader& out) {
    out = ZAV_PackedShader();
    if (!path)
        return false;
    // A file that cannot be opened is absent, not refused: no line for it.
    ZAV_GzipStream file(path, "rb");
    if (!file)
        return false;
    ZAV_PackedShader packed;
    if (const char* reason = ReadPackedStages(file, packed)) {
        ZAV_ReportLoadFailure(path, reason);
        return false;
    }
    out = std::move(packed);
    return true;
}

namespace {

bool WritePackedShader(const char* path, char* const texts[3], int stages, short input_type, short output_type) {
    ZAV_GzipStream file(path, "wb");
    if (!file || !WriteLE16(file, static_cast<int16_t>(stages)))
        return false;
    for (int i = 0; i < stages; ++i) {
        const size_t length = strlen(texts[i]) + 1;
        if (length > ZAV_PACKED_SHADER_MAX_LENGTH)
            return false;
        if (!WriteLE32(file, static_cast<int32_t>(length)))
            return false;
        if (i == kGeometryStage && (!WriteLE16(file, input_type) || !WriteLE16(file, output_type)))
            return false;
        if (!WriteStageCharacters(file, texts[i], static_cast<int32_t>(length)))
            return false;
    }
    return file.Close();
}

char* ReadSourceIfNamed(const char* path) { return path && *path ? ZAV_TextFileRead(path, "rt") : nullptr; }

}  // namespace

bool ZAV_GenerateShaderFile(const char* fragment_path, const char* vertex_path, const char* geometry_path,
                            const char* out_path, short input_type, short output_type) {
    if (!out_path || !*out_path)
        return false;
    char* texts[3] = {ReadSourceIfNamed(fragment_path), ReadSourceIfNamed(vertex_path),
                      ReadSourceIfNamed(geometry_path)};
    int stages = 0;
    while (stages < 3 && texts[stages])
        ++stages;
    bool written = false;
    if (stages > 0) {
        written = Sys_WriteReplacing(out_path, [&](const char* temporary) {
            return WritePackedShader(temporary, texts, stages, input_type, output_type);
        }).ok();
    }
    for (char* text : texts)
        free(text);
    return written;
}

bool ZAV_GenerateShaderFile(const char* fragment_path, const char* out_path) {
    return ZAV_GenerateShaderFile(fragment_path, "", "", out_path, 0, 0);
}

bool ZAV_GenerateShaderFile(const char* fragment_path, const char* vertex_path, const char* out_path) {
    return ZAV_GenerateShaderFile(fragment_path, vertex_path, "", out_path, 0, 0);
}

namespace {

// The program parameters of the packed file's geometry stage. Contexts that
// offer geometry shaders only as core GL have no such parameters: there the
// shader declares its primitive types in its own source.
void SetGeometryParameters(GLuint program, const ZAV_PackedShader& packed) {
    if (!Sys_GLExtensionSupported("GL_EXT_geometry_shader4") || !glProgramParameteriEXT)
        return;
    glProgramParameteriEXT(program, GL_GEOMETRY_INPUT_TYPE_EXT, packed.input_type);
    glProgramParameteriEXT(program, GL_GEOMETRY_OUTPUT_TYPE_EXT, packed.output_type);
    GLint most = 0;
    glGetIntegerv(GL_MAX_GEOMETRY_OUTPUT_VERTICES_EXT, &most);
    glProgramParameteriEXT(program, GL_GEOMETRY_VERTICES_OUT_EXT, most);
}

}  // namespace

unsigned int ZAV_LoadShaderProgram(const char* path, ZAV_ShaderLogCallback log) {
    ZAV_PackedShader packed;
    if (!ZAV_ReadShaderFile(path, packed))
        return 0;
    const GLenum types[3] = {GL_FRAGMENT_SHADER, GL_VERTEX_SHADER, GL_GEOMETRY_SHADER};
    GLuint shaders[3] = {0, 0, 0};
    GLuint program = 0;
    for (int i = 0; i < packed.stages; ++i) {
        shaders[i] = CompileShader(types[i], packed.source[i].c_str());
        if (i == 0)
            program = glCreateProgram();
        if (i == kGeometryStage)
            SetGeometryParameters(program, packed);
        if (log)
            log(shaders[i], path);
        glAttachShader(program, shaders[i]);
    }
    glLinkProgram(program);
    for (int i = 0; i < packed.stages; ++i) {
        glDetachShader(program, shaders[i]);
        glDeleteShader(shaders[i]);
    }
    return program;
}
