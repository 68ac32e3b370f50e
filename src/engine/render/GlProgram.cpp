/*
 * Compiles, links and releases GLSL programs and looks up their uniforms. Build drops the previous
 * program first and stores the new id only after a successful link, so a failed build leaves the
 * object invalid rather than holding its old program. All of it needs a current GL context.
 */
#include "engine/render/GlProgram.h"

#include <vector>

#include "engine/core/Log.h"

namespace engine::render {
namespace {

// Returns 0 on failure, after logging the driver's message and deleting the shader.
GLuint Compile(const std::string& name, GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed byte, so the text is a valid empty string even when the driver
        // reports no log.
        std::vector<char> text(size_t(std::max(len, 1)));
        glGetShaderInfoLog(shader, len, nullptr, text.data());
        Log::Error("Render: shader " + name + (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                   " failed: " + std::string(text.data()));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() { Release(); }

void GlProgram::Release() {
    if (id) glDeleteProgram(id);
    id = 0;
    locations.clear();
}

bool GlProgram::Build(const std::string& name, const char* vertexSource, const char* fragmentSource) {
    Release();
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    // Both stages are compiled before this check, so errors in both get logged in one run.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> text(size_t(std::max(len, 1)));
        glGetProgramInfoLog(program, len, nullptr, text.data());
        Log::Error("Render: program " + name + " failed to link: " + std::string(text.data()));
        glDeleteProgram(program);
        return false;
    }
    id = program;
    return true;
}

GLint GlProgram::Location(const char* uniform) {
    auto it = locations.find(uniform);
    if (it != locations.end()) return it->second;
    GLint loc = glGetUniformLocation(id, uniform);
    // A missing uniform is cached as -1 too, and GL silently ignores writes to that location.
    locations.emplace(uniform, loc);
    return loc;
}

}  // namespace engine::render
