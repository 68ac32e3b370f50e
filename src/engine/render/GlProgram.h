/*
 * Owns one GL program and sets its uniforms by name, going through a location cache that lasts as
 * long as the linked program. Call Build, then Use, then the setters: they write to whichever
 * program is current, while the location comes from this one.
 */
#pragma once
// A linked GLSL program with cached uniform locations.
#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

#include "engine/core/Math.h"
#include "engine/core/Matrix4.h"

namespace engine::render {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    // Copying is barred because two owners would delete the same GL id.
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; logs the driver's message and returns false on failure.
    bool Build(const std::string& name, const char* vertexSource, const char* fragmentSource);
    void Release();
    bool Valid() const { return id != 0; }
    void Use() const { glUseProgram(id); }

    GLint Location(const char* uniform);
    void Set(const char* uniform, int v) { glUniform1i(Location(uniform), v); }
    void Set(const char* uniform, float v) { glUniform1f(Location(uniform), v); }
    void Set(const char* uniform, float x, float y) { glUniform2f(Location(uniform), x, y); }
    void Set(const char* uniform, const Vector3& v) { glUniform3f(Location(uniform), v.x, v.y, v.z); }
    void Set(const char* uniform, const Color& c) { glUniform4f(Location(uniform), c.r, c.g, c.b, c.a); }
    void Set(const char* uniform, float x, float y, float z, float w) {
        glUniform4f(Location(uniform), x, y, z, w);
    }
    void Set(const char* uniform, const Matrix4& m) {
        // GL_FALSE means no transpose, so the matrix data is read in column-major order.
        glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, m.Data());
    }

private:
    GLuint id = 0;
    // Locations belong to one link, hence Release clears them along with the id.
    std::unordered_map<std::string, GLint> locations;
};

}  // namespace engine::render
