// Under node the program is the script node runs: its folder holds the
// simulator's data folders, as the executable's does natively.
#include "platform/common/executable_folder.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <memory>

namespace {

EM_JS(char*, scriptFolder, (), {
  const path = require("path");
  return stringToNewUTF8(path.dirname(path.resolve(process.argv[1] || ".")));
});

}  // namespace

namespace platform {

std::string executableFolder() {
  std::unique_ptr<char, decltype(&std::free)> folder(scriptFolder(), &std::free);
  return folder ? std::string(folder.get()) : std::string(".");
}

}  // namespace platform
