#pragma once
// A linked OpenGL shader program and the locations of its uniforms.
#include <string>
#include <string_view>
#include <unordered_map>

namespace ik {

/// A vertex and a fragment shader linked together.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    /// Compiles and links; false with the compiler's message in `error`.
    bool Build(std::string_view vertexSource, std::string_view fragmentSource, std::string& error);
    /// Makes it the current program.
    void Use() const;
    /// The location of a uniform (-1 when the program does not use it), looked up once.
    int Location(const char* name);
    unsigned id() const { return _program; }

private:
    unsigned _program = 0;
    std::unordered_map<std::string, int> _locations;
};

}  // namespace ik
