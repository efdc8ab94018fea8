// Helpers shared by the tests: temporary folders and file I/O.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test {

// A fresh empty folder under the system temp folder, removed on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::vector<unsigned char> readFile(const std::string& path);
void writeFile(const std::string& path, const std::vector<unsigned char>& bytes);
void writeText(const std::string& path, const std::string& text);
bool fileExists(const std::string& path);

// Runs a shell command; returns its exit status and puts its stdout in `out`.
int runCommand(const std::string& command, std::string* out = nullptr);

// The build folder (beside the executables, with img/ and snd/).
std::string buildDir();

// Deterministic pseudo-random numbers for generated inputs (64-bit LCG), so
// that a failing sequence can be run again.
struct Lcg {
  std::uint64_t x;
  unsigned next(unsigned n) {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<unsigned>((x >> 33) % n);
  }
  bool chance(unsigned perThousand) { return next(1000) < perThousand; }
};

}  // namespace test
