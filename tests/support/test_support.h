// Helpers shared by the tests: temporary folders and file I/O.
#pragma once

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

}  // namespace test
