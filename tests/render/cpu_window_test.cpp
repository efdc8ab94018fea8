// The real program under a real X server on this machine, which has no GPU:
// launched plainly, the window draws its picture on the CPU and never loads
// the GL driver (Mesa's llvmpipe and the 58 MB of libLLVM under it); asked
// for GL, it does, which shows that the look at its memory map would see
// them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "support/game_under_x.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// The process running `program` (by its executable's path); -1 when none.
int processOf(const fs::path& program) {
  std::error_code error;
  const fs::path wanted = fs::canonical(program, error);
  for (fs::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code unreadable;
    if (fs::read_symlink(it->path() / "exe", unreadable) == wanted) return std::stoi(name);
  }
  return -1;
}

std::string memoryMap(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A picture has been drawn: the window holds more than one colour.
bool drawn(test::GameUnderX& game) {
  const std::vector<unsigned char> picture = game.windowPicture();
  for (std::size_t i = 3; i < picture.size(); ++i) {
    if (picture[i] != picture[i % 3]) return true;
  }
  return false;
}

struct Case {
  const char* environment;
  bool llvmLoaded;
};

TEST(WholeGame, DrawnOnTheCpuTheWindowLoadsNoLlvm) {
  for (const Case& c : {Case{"", false}, Case{"MORVANDEL_DRAW=gl", true}}) {
    SCOPED_TRACE(c.environment);
    test::TempDir dir;
    for (const char* folder : {"img", "snd"}) {
      fs::copy(test::buildDir() + "/" + folder, dir.file(folder), fs::copy_options::recursive);
    }
    test::GameUnderX game(dir, std::string("ASAN_OPTIONS=detect_leaks=0 XDG_CACHE_HOME=") + dir.file("cache") + " " +
                                   c.environment,
                          test::PointerStart::Resting);
    ASSERT_TRUE(game.waitUntil([&] { return drawn(game); }, 120)) << game.finish();
    const int pid = processOf(dir.file("morvandel"));
    ASSERT_GT(pid, 0) << game.finish();
    const std::string map = memoryMap(pid);
    EXPECT_EQ(map.find("libLLVM") != std::string::npos, c.llvmLoaded) << map;
    EXPECT_EQ(map.find("libgallium") != std::string::npos || map.find("_dri.so") != std::string::npos,
              c.llvmLoaded)
        << map;
    EXPECT_NE(game.finish().find("exit=0"), std::string::npos);
  }
}

}  // namespace
