#pragma once
#include <glm/glm.hpp>

#include <initializer_list>

#include <string>
#include <string_view>
#include <unordered_map>

namespace savia {

// A linked GLSL 3.30 program. Needs a current GL context for every call.
class GlProgram {
 public:
  GlProgram() = default;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;
  ~GlProgram();

  // Each stage's source may come in pieces (shared code between the version
  // line and the body). False with `error` naming the program and the
  // compiler's complaint.
  bool build(std::string_view name, std::initializer_list<const char*> vertex,
             std::initializer_list<const char*> fragment, std::string& error);
  void use() const;
  unsigned id() const { return program_; }

  int location(const char* uniform);
  void set(const char* uniform, int v);
  void set(const char* uniform, float v);
  void set(const char* uniform, const glm::vec2& v);
  void set(const char* uniform, const glm::vec3& v);
  void set(const char* uniform, const glm::vec4& v);
  void set(const char* uniform, const glm::mat4& m);

 private:
  unsigned program_ = 0;
  std::unordered_map<std::string, int> locations_;
};

}  // namespace savia
