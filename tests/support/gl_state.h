// The GL state a drawing leaves behind for the next, as far as the game's
// drawings use it: switches, bindings per texture unit, the blend, depth and
// alpha functions, the bound program and buffers, the colour and the matrix
// stacks' tops. Two drawings that leave equal snapshots hand the rest of the
// frame the same start.
#pragma once

#include <GL/glew.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

namespace koravel_test {

// Take reads the state of the current GL context into a list of named entries, always in the same
// order, and DifferencesFrom compares two such lists position by position without touching GL.
// Values are kept as doubles, which hold each GLint and GLfloat exactly, so one comparison serves
// switches, integers and floats. To watch one more state, add a call in Take.
class GLStateSnapshot {
public:
    static GLStateSnapshot Take() {
        GLStateSnapshot s;
        // The loop below moves both unit selectors, so they are read first and put back after it.
        // Otherwise taking a snapshot would itself change the state it is there to compare.
        GLint active = 0, clientActive = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &clientActive);
        s.Integers("active texture", GL_ACTIVE_TEXTURE, 1);
        s.Integers("client active texture", GL_CLIENT_ACTIVE_TEXTURE, 1);
        for (int unit = 0; unit < 8; ++unit) {
            glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
            // The texture coordinate array follows the client selector, the other three queries
            // the server one, so both have to point at the same unit.
            glClientActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
            const std::string u = " unit " + std::to_string(unit);
            s.Switch("texture 2D" + u, GL_TEXTURE_2D);
            s.Switch("texture coordinate array" + u, GL_TEXTURE_COORD_ARRAY);
            s.Integers("texture binding" + u, GL_TEXTURE_BINDING_2D, 1);
            s.Floats("texture matrix" + u, GL_TEXTURE_MATRIX, 16);
        }
        glActiveTexture(static_cast<GLenum>(active));
        glClientActiveTexture(static_cast<GLenum>(clientActive));
        // These entries carry the enum's value as their name: GL_BLEND shows up in a difference as
        // "switch 0xbe2".
        for (GLenum cap : {GL_BLEND, GL_ALPHA_TEST, GL_DEPTH_TEST, GL_CULL_FACE, GL_SCISSOR_TEST, GL_STENCIL_TEST,
                           GL_POLYGON_OFFSET_FILL, GL_LIGHTING, GL_FOG, GL_CLIP_PLANE0, GL_CLIP_PLANE1,
                           GL_CLIP_PLANE2, GL_CLIP_PLANE3, GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY})
            s.Switch("switch 0x" + Hex(cap), cap);
        const struct {
            const char* name;
            GLenum what;
            int count;
        } integers[] = {
            {"program", GL_CURRENT_PROGRAM, 1},
            {"array buffer", GL_ARRAY_BUFFER_BINDING, 1},
            {"element buffer", GL_ELEMENT_ARRAY_BUFFER_BINDING, 1},
            {"framebuffer", GL_FRAMEBUFFER_BINDING, 1},
            {"viewport", GL_VIEWPORT, 4},
            {"blend source", GL_BLEND_SRC, 1},
            {"blend destination", GL_BLEND_DST, 1},
            {"alpha function", GL_ALPHA_TEST_FUNC, 1},
            {"depth function", GL_DEPTH_FUNC, 1},
            {"depth mask", GL_DEPTH_WRITEMASK, 1},
            {"colour mask", GL_COLOR_WRITEMASK, 4},
            {"shade model", GL_SHADE_MODEL, 1},
            {"cull face", GL_CULL_FACE_MODE, 1},
            {"matrix mode", GL_MATRIX_MODE, 1},
        };
        for (const auto& i : integers)
            s.Integers(i.name, i.what, i.count);
        // These are floating-point states; read through Integers, the matrix elements would be
        // rounded and small changes lost.
        s.Floats("alpha reference", GL_ALPHA_TEST_REF, 1);
        s.Floats("colour", GL_CURRENT_COLOR, 4);
        s.Floats("modelview", GL_MODELVIEW_MATRIX, 16);
        s.Floats("projection", GL_PROJECTION_MATRIX, 16);
        return s;
    }

    // One line per value that differs, empty when none does.
    std::string DifferencesFrom(const GLStateSnapshot& other) const {
        std::ostringstream out;
        // The comparison is exact, with no tolerance. Pairing by index works because both lists
        // come from Take and so have the same names in the same places.
        for (size_t i = 0; i < entries_.size() && i < other.entries_.size(); ++i)
            if (entries_[i].values != other.entries_[i].values)
                out << entries_[i].name << ": " << Text(entries_[i].values) << " against "
                    << Text(other.entries_[i].values) << "\n";
        return out.str();
    }

private:
    struct Entry {
        std::string name;
        std::vector<double> values;
    };

    void Switch(const std::string& name, GLenum cap) { entries_.push_back({name, {glIsEnabled(cap) ? 1.0 : 0.0}}); }
    void Integers(const std::string& name, GLenum what, int count) {
        // GL writes as many values as the query has, whatever count says, so the buffer has room
        // for a whole 4 x 4 matrix. A query GL rejects writes nothing and is recorded as zeros.
        std::array<GLint, 16> v{};
        glGetIntegerv(what, v.data());
        entries_.push_back({name, std::vector<double>(v.begin(), v.begin() + count)});
    }
    void Floats(const std::string& name, GLenum what, int count) {
        std::array<GLfloat, 16> v{};
        glGetFloatv(what, v.data());
        entries_.push_back({name, std::vector<double>(v.begin(), v.begin() + count)});
    }
    static std::string Hex(GLenum value) {
        std::ostringstream out;
        out << std::hex << value;
        return out.str();
    }
    // The stream prints six significant digits, so two values that differ only further down look
    // alike in the report.
    static std::string Text(const std::vector<double>& values) {
        std::ostringstream out;
        for (double v : values)
            out << v << " ";
        return out.str();
    }

    std::vector<Entry> entries_;
};

}  // namespace koravel_test
