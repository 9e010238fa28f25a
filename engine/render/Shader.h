/*
 * Declares a move-only owner of one GL program, so that exactly one object deletes it. Check
 * Valid() after construction, and call Use() before setting uniforms.
 */
#pragma once

#include <glm/glm.hpp>
#include <string>

namespace engine {

// A linked GL program. Compile errors are logged with the shader's name and leave the program invalid.
class Shader {
public:
    // Gives an empty shader: Valid() is false and Error() is empty until a built one is moved in.
    Shader() = default;
    Shader(const std::string& name, const char* vertexSource, const char* fragmentSource);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;
    Shader(Shader&& other) noexcept;
    Shader& operator=(Shader&& other) noexcept;

    bool Valid() const { return program != 0; }
    const std::string& Error() const { return error; }
    void Use() const;
    int Location(const char* name) const;
    void Set(const char* name, int v) const;
    void Set(const char* name, float v) const;
    void Set(const char* name, const glm::vec2& v) const;
    void Set(const char* name, const glm::vec3& v) const;
    void Set(const char* name, const glm::vec4& v) const;
    void Set(const char* name, const glm::mat4& v) const;
    void Set(const char* name, const glm::mat3& v) const;

private:
    // 0 means no program; Valid(), the destructor and move assignment all test for it.
    unsigned program = 0;
    std::string error;
};

} // namespace engine
