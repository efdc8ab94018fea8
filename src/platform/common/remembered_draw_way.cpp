/*
 * Stores one draw way as two text lines that the next launch reads back, and chooses a way by
 * searching the renderer's name for known substrings.
 */
#include "platform/common/remembered_draw_way.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace platform {

std::optional<DrawWay> rememberedDrawWay(const std::string& setup, const std::string& file) {
  if (file.empty()) return std::nullopt;
  std::ifstream in(std::filesystem::u8path(file));
  std::string kept, way;
  // Only the first line is compared, so a setup containing a line break never matches.
  if (!std::getline(in, kept) || !std::getline(in, way) || kept != setup) return std::nullopt;
  if (way == "cpu") return DrawWay::Cpu;
  if (way == "gl") return DrawWay::Gl;
  return std::nullopt;
}

void keepDrawWay(const std::string& setup, const std::string& file, DrawWay way) {
  if (file.empty()) return;
  const std::filesystem::path path = std::filesystem::u8path(file);
  std::error_code error;
  // With the error code this doesn't throw; if the folder is still missing, the stream fails to
  // open and the writes do nothing.
  std::filesystem::create_directories(path.parent_path(), error);
  std::ofstream out(path, std::ios::trunc | std::ios::binary);
  out << setup << '\n' << (way == DrawWay::Cpu ? "cpu" : "gl") << '\n';
}

bool softwareRendererName(const std::string& renderer) {
  for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader", "GDI Generic"}) {
    if (renderer.find(name) != std::string::npos) return true;
  }
  return false;
}

DrawWay wayForRenderer(const std::string& renderer, bool cpuOverSoftwareGl) {
  // Tested first because this name gives Cpu even when `cpuOverSoftwareGl` is false; "llvmpipe"
  // then gives Gl.
  if (renderer.find("GDI Generic") != std::string::npos) return DrawWay::Cpu;
  return cpuOverSoftwareGl && softwareRendererName(renderer) ? DrawWay::Cpu : DrawWay::Gl;
}

}  // namespace platform
