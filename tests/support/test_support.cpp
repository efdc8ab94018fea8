/*
 * Gives tests scratch folders, whole-file reads and writes, and shell commands read through a
 * pipe. Both runCommand forms pass streamCommand a callback: one gathers the whole stdout, the
 * other folds each piece into a summary and carries the unfinished line over to the next piece.
 * File helpers report no I/O errors.
 */
#include "support/test_support.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "morvandel-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so afterwards the pattern holds the real folder name.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::vector<unsigned char> readFile(const std::string& path) {
  // A file that cannot be opened reads as empty, just like an empty one.
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

namespace {

// Runs a shell command, handing its stdout to `take` piece by piece as it
// comes; its exit status.
template <typename Take>
int streamCommand(const std::string& command, Take take) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[1 << 16];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) take(buffer, n);
  const int status = pclose(pipe);
  // A shell ended by a signal has no exit status and gives -1, as a failed popen does.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int runCommand(const std::string& command, std::string* out) {
  std::string text;
  const int status = streamCommand(command, [&](const char* bytes, std::size_t n) { text.append(bytes, n); });
  if (out) *out = text;
  return status;
}

int runCommand(const std::string& command, OutputSummary& summary) {
  summary = OutputSummary{};
  std::string tail;  // what came after the last line end so far
  const int status = streamCommand(command, [&](const char* bytes, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      // The cast keeps bytes above 127 from being sign-extended into the digest.
      summary.digest = (summary.digest ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
    }
    summary.bytes += n;
    const std::string chunk(bytes, n);
    const std::size_t end = chunk.rfind('\n');
    if (end == std::string::npos) {
      tail += chunk;
      return;
    }
    // With end at 0, end - 1 would wrap round and find the same line end again. After tail "a",
    // the piece "b\nc" gives lastLine "ab" and tail "c"; "b\nc\nd" gives "c" and "d".
    const std::size_t start = end == 0 ? std::string::npos : chunk.rfind('\n', end - 1);
    summary.lastLine = start == std::string::npos ? tail + chunk.substr(0, end) : chunk.substr(start + 1, end - start - 1);
    tail = chunk.substr(end + 1);
  });
  if (!tail.empty()) summary.lastLine = tail;
  summary.cut = !tail.empty();
  return status;
}

std::string buildDir() { return MORVANDEL_BUILD_DIR; }

}  // namespace test
