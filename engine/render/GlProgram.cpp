/*
 * Compiles two GLSL sources, links them into a program and remembers its uniform locations by
 * name. Build must succeed before Use and Location are of use; when it fails, the driver's log
 * goes to `error`, the shaders are deleted and false is returned. The object owns the program and
 * deletes it in its destructor, so the OpenGL context has to outlive it.
 */
#include "engine/render/GlProgram.h"

#include <epoxy/gl.h>

#include <vector>

namespace ik {
namespace {

GLuint Compile(GLenum kind, std::string_view source, std::string& error) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.data();
    // The length is passed explicitly because a string_view need not end in a zero byte.
    const auto length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint size = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &size);
        // The extra zeroed byte keeps the text terminated even when the driver reports a log
        // length of 0.
        std::vector<char> log(static_cast<std::size_t>(size) + 1, '\0');
        glGetShaderInfoLog(shader, size, nullptr, log.data());
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() {
    if (_program) glDeleteProgram(_program);
}

bool GlProgram::Build(std::string_view vertexSource, std::string_view fragmentSource, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    _program = glCreateProgram();
    glAttachShader(_program, vs);
    glAttachShader(_program, fs);
    glLinkProgram(_program);
    // An attached shader is only marked for deletion here; OpenGL frees it once the program that
    // holds it is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint size = 0;
        glGetProgramiv(_program, GL_INFO_LOG_LENGTH, &size);
        std::vector<char> log(static_cast<std::size_t>(size) + 1, '\0');
        glGetProgramInfoLog(_program, size, nullptr, log.data());
        error = std::string("link: ") + log.data();
        glDeleteProgram(_program);
        // Back to 0 so that the destructor does not delete the program a second time.
        _program = 0;
        return false;
    }
    return true;
}

void GlProgram::Use() const { glUseProgram(_program); }

int GlProgram::Location(const char* name) {
    auto it = _locations.find(name);
    if (it != _locations.end()) return it->second;
    const int location = glGetUniformLocation(_program, name);
    // A result of -1 is stored as well, so a uniform the program does not use is also looked up
    // just once; glUniform calls ignore that location.
    _locations.emplace(name, location);
    return location;
}

}  // namespace ik
