/*
 * Returns the secret in the folder's file when it is usable, and otherwise makes one from 24
 * system random bytes and writes it there first. An empty result comes with its reason in `error`,
 * so a new secret that could not be written is not handed out.
 */
#include "app/league_secret.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "game/joint_save.h"
#include "game/save_folder.h"
#include "platform/platform.h"
#include "platform/system_random.h"
#include "shared/c_file.h"

namespace {

constexpr std::size_t kSecretBytes = 24;  // 192 bits, 48 hex digits

// What the league takes as a secret: 16 to 128 visible ASCII characters.
bool usable(const std::string& secret) {
  if (secret.size() < 16 || secret.size() > 128) return false;
  for (const char c : secret) {
    if (c <= 0x20 || c > 0x7e) return false;
  }
  return true;
}

}  // namespace

std::string leagueSecret(const std::string& folder, std::string& error) {
  const std::string path = folder + "/" + kLeagueSecretFileName;
  if (UniqueFile f{platform::openRegularFile(path)}) {
    // Room for the longest secret, 128 characters, and a line end of two such as "\r\n".
    std::string text(130, '\0');
    text.resize(std::fread(&text[0], 1, text.size(), f.get()));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (usable(text)) return text;
  }
  unsigned char bytes[kSecretBytes];
  if (!platform::systemRandomBytes(bytes, sizeof bytes)) {
    error = "the system gave no random bytes";
    return std::string();
  }
  std::string secret;
  for (const unsigned char b : bytes) {
    // Two digits and the closing zero; %02x writes byte 0x0a as "0a", so the secret comes to 48
    // characters whatever the bytes.
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", b);
    secret += digits;
  }
  if (!makeSaveFolder(folder, error)) return std::string();
  const std::string text = secret + "\n";
  StepFailure step;
  if (!replaceAsOne(folder, {NewFile{path, std::vector<unsigned char>(text.begin(), text.end())}}, step)) {
    error = "cannot write " + path + ": " + std::strerror(step.error);
    return std::string();
  }
  platform::savesChanged(folder);
  return secret;
}
