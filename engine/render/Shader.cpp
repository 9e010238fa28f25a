/*
 * Builds a GL program from a vertex and a fragment source and owns it until destruction or a move.
 * A GL failure during construction shows up as a program id of 0 plus the stored log text. Uniform
 * setters look the name up again on each call and then write to whichever program is bound. The GL
 * context must be current whenever a live program is built, used or deleted.
 */
#include "engine/render/Shader.h"

#include "engine/core/Log.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>
#include <utility>

namespace engine {

namespace {

// Returns 0 after a failed compile, with the log copied into error and the shader object already
// deleted. The buffer keeps at most 2047 characters of the log.
unsigned Compile(GLenum type, const char* source, std::string& error) {
    unsigned s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

Shader::Shader(const std::string& name, const char* vertexSource, const char* fragmentSource) {
    unsigned vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    // The fragment stage is skipped after a vertex failure, so error still holds the vertex log.
    unsigned fs = vs != 0 ? Compile(GL_FRAGMENT_SHADER, fragmentSource, error) : 0;
    if (vs != 0 && fs != 0) {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
            error = log;
            glDeleteProgram(program);
            program = 0;
        }
    }
    // Deleting an attached shader only flags it; GL frees it once the program holding it is gone.
    if (vs != 0) {
        glDeleteShader(vs);
    }
    if (fs != 0) {
        glDeleteShader(fs);
    }
    if (program == 0) {
        Log::Error("[Renderer] shader " + name + " failed: " + error);
    }
}

Shader::~Shader() {
    if (program != 0) {
        glDeleteProgram(program);
    }
}

Shader::Shader(Shader&& other) noexcept
    : program(std::exchange(other.program, 0)), error(std::move(other.error)) {}

Shader& Shader::operator=(Shader&& other) noexcept {
    if (this != &other) {
        if (program != 0) {
            glDeleteProgram(program);
        }
        // Leaving 0 behind keeps the moved-from object's destructor from deleting the program
        // taken over here.
        program = std::exchange(other.program, 0);
        error = std::move(other.error);
    }
    return *this;
}

void Shader::Use() const {
    glUseProgram(program);
}
int Shader::Location(const char* name) const {
    return glGetUniformLocation(program, name);
}
// Location searches this program, but glUniform writes to the bound one, so Use() must come first.
// A name that is not an active uniform gives -1, which GL silently ignores.
void Shader::Set(const char* name, int v) const {
    glUniform1i(Location(name), v);
}
void Shader::Set(const char* name, float v) const {
    glUniform1f(Location(name), v);
}
void Shader::Set(const char* name, const glm::vec2& v) const {
    glUniform2fv(Location(name), 1, glm::value_ptr(v));
}
void Shader::Set(const char* name, const glm::vec3& v) const {
    glUniform3fv(Location(name), 1, glm::value_ptr(v));
}
void Shader::Set(const char* name, const glm::vec4& v) const {
    glUniform4fv(Location(name), 1, glm::value_ptr(v));
}
// glm stores matrices by column, as GL expects, hence no transpose.
void Shader::Set(const char* name, const glm::mat4& v) const {
    glUniformMatrix4fv(Location(name), 1, GL_FALSE, glm::value_ptr(v));
}
void Shader::Set(const char* name, const glm::mat3& v) const {
    glUniformMatrix3fv(Location(name), 1, GL_FALSE, glm::value_ptr(v));
}

} // namespace engine
