/*
 * Compiles a vertex and a fragment shader, links them, and sets uniforms by name. build leaves the
 * object untouched until linking has succeeded, then swaps in the new program and empties the
 * location cache. The setters look names up through that cache but write to whichever program is
 * bound, so use() has to come before them.
 */
#include "platform/gfx/gl_program.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <vector>

namespace savia {

namespace {
std::string infoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // At least one zeroed byte is allocated, so a log of length 0 still gives a terminated, empty
  // string.
  std::vector<char> text(static_cast<std::size_t>(std::max(length, 1)));
  if (program) glGetProgramInfoLog(object, length, nullptr, text.data());
  else glGetShaderInfoLog(object, length, nullptr, text.data());
  return std::string(text.data());
}

// Returns 0 on failure, with the log in error and the shader already deleted, so the caller has
// nothing to release for that stage.
GLuint compile(GLenum kind, std::initializer_list<const char*> pieces, std::string& error) {
  GLuint s = glCreateShader(kind);
  std::vector<const char*> parts(pieces);
  glShaderSource(s, static_cast<GLsizei>(parts.size()), parts.data(), nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    error = infoLog(s, false);
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

GlProgram::~GlProgram() {
  if (program_) glDeleteProgram(program_);
}

bool GlProgram::build(std::string_view name, std::initializer_list<const char*> vs, std::initializer_list<const char*> fs,
                      std::string& error) {
  std::string why;
  GLuint v = compile(GL_VERTEX_SHADER, vs, why);
  if (!v) {
    error = std::string(name) + " (vertex shader): " + why;
    return false;
  }
  GLuint f = compile(GL_FRAGMENT_SHADER, fs, why);
  if (!f) {
    glDeleteShader(v);
    error = std::string(name) + " (fragment shader): " + why;
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // GL only marks attached shaders for deletion; they go away together with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    error = std::string(name) + " (link): " + infoLog(p, true);
    glDeleteProgram(p);
    return false;
  }
  if (program_) glDeleteProgram(program_);
  program_ = p;
  // Locations belong to one link result; old numbers could address other uniforms in the new
  // program.
  locations_.clear();
  return true;
}

void GlProgram::use() const { glUseProgram(program_); }

int GlProgram::location(const char* uniform) {
  auto it = locations_.find(uniform);
  if (it != locations_.end()) return it->second;
  const int loc = glGetUniformLocation(program_, uniform);
  // A name the program lacks gives -1, which is cached too; GL ignores writes to location -1, so
  // setting an unused uniform does nothing.
  locations_.emplace(uniform, loc);
  return loc;
}

void GlProgram::set(const char* u, int v) { glUniform1i(location(u), v); }
void GlProgram::set(const char* u, float v) { glUniform1f(location(u), v); }
void GlProgram::set(const char* u, const glm::vec2& v) { glUniform2fv(location(u), 1, glm::value_ptr(v)); }
void GlProgram::set(const char* u, const glm::vec3& v) { glUniform3fv(location(u), 1, glm::value_ptr(v)); }
void GlProgram::set(const char* u, const glm::vec4& v) { glUniform4fv(location(u), 1, glm::value_ptr(v)); }
void GlProgram::set(const char* u, const glm::mat4& m) { glUniformMatrix4fv(location(u), 1, GL_FALSE, glm::value_ptr(m)); }

}  // namespace savia
