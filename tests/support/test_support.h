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

// A command's stdout kept small: a digest of all of it, its length and its
// last line. Long traces are compared this way, with no file on disk.
struct OutputSummary {
  std::uint64_t digest = 14695981039346656037ull;  // 64-bit FNV-1a of every byte
  std::uint64_t bytes = 0;
  std::string lastLine;  // without its line end
  bool cut = false;      // the last line has no line end

  bool operator==(const OutputSummary& o) const {
    return digest == o.digest && bytes == o.bytes && lastLine == o.lastLine && cut == o.cut;
  }
};

// Runs a shell command, summing up its stdout as it comes; its exit status.
int runCommand(const std::string& command, OutputSummary& summary);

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
