#include "app/league_outbox.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "game/save_folder.h"
#include "platform/folder_listing.h"
#include "platform/platform.h"
#include "platform/save_files.h"
#include "shared/c_file.h"

namespace {

// An entry: "morvandel run 1\n", "name=NAME\n", "bytes=N\n", "check=HEX\n",
// then the N replay bytes. The check (FNV-1a, 64 bits, of the name and the
// bytes) tells a damaged entry from a whole one.
constexpr const char* kMagic = "morvandel run 1\n";
constexpr const char* kSuffix = ".run";
// An entry larger than this is none a game wrote (the league takes 1 MiB).
constexpr long kMaxEntryBytes = (1l << 20) + 256;

std::uint64_t checkOf(const std::string& name, const std::vector<unsigned char>& bytes) {
  std::uint64_t h = 1469598103934665603ull;
  const auto mix = [&](unsigned char c) {
    h ^= c;
    h *= 1099511628211ull;
  };
  for (const char c : name) mix(static_cast<unsigned char>(c));
  mix(0);
  for (const unsigned char c : bytes) mix(c);
  return h;
}

std::string hex(std::uint64_t v) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
  return text;
}

bool isEntry(const std::string& file) {
  return file.size() == 8 + std::strlen(kSuffix) && file.compare(8, std::string::npos, kSuffix) == 0 &&
         std::all_of(file.begin(), file.begin() + 8, [](char c) { return c >= '0' && c <= '9'; });
}

// The header line `key=...` at `at` in `text`; false when it is not there.
bool field(const std::string& text, std::size_t& at, const std::string& key, std::string& value) {
  const std::size_t end = text.find('\n', at);
  if (end == std::string::npos || text.compare(at, key.size() + 1, key + "=") != 0) return false;
  value = text.substr(at + key.size() + 1, end - at - key.size() - 1);
  at = end + 1;
  return true;
}

}  // namespace

std::string Outbox::add(const std::string& name, const std::vector<unsigned char>& replay, std::string& error) {
  const std::vector<std::string> entries = waiting();
  if (static_cast<int>(entries.size()) >= kMaxOutboxRuns) {
    error = "full";
    return std::string();
  }
  if (!makeSaveFolder(folder_, error)) return std::string();
  // Numbered after every entry there, those kept aside too, so that none
  // of them is ever replaced.
  unsigned long next = 1;
  for (const std::string& there : platform::regularFilesIn(folder_)) {
    if (there.size() >= 8 + std::strlen(kSuffix) && isEntry(there.substr(0, 8 + std::strlen(kSuffix)))) {
      next = std::max(next, std::stoul(there.substr(0, 8)) + 1);
    }
  }
  char file[16];
  std::snprintf(file, sizeof file, "%08lu%s", next % 100000000ul, kSuffix);
  std::string text = std::string(kMagic) + "name=" + name + "\nbytes=" + std::to_string(replay.size()) +
                     "\ncheck=" + hex(checkOf(name, replay)) + "\n";
  std::vector<unsigned char> bytes(text.begin(), text.end());
  bytes.insert(bytes.end(), replay.begin(), replay.end());
  const std::string path = folder_ + "/" + file;
  const std::string temporary = path + ".tmp";
  int failed = platform::writeNewFile(temporary, bytes);
  if (failed == EEXIST) {
    platform::removeFile(temporary);
    failed = platform::writeNewFile(temporary, bytes);
  }
  if (failed == 0) failed = platform::replaceFile(temporary, path);
  if (failed == 0) failed = platform::flushFolder(folder_);
  if (failed != 0) {
    platform::removeFile(temporary);
    error = std::strerror(failed);
    return std::string();
  }
  platform::savesChanged(folder_);
  return file;
}

std::vector<std::string> Outbox::waiting() {
  std::vector<std::string> entries;
  for (const std::string& file : platform::regularFilesIn(folder_)) {
    // A temporary file is a write that never finished: its run was never
    // counted as kept.
    if (file.size() > 4 && file.compare(file.size() - 4, 4, ".tmp") == 0 && isEntry(file.substr(0, file.size() - 4))) {
      platform::removeFile(folder_ + "/" + file);
    } else if (isEntry(file)) {
      entries.push_back(file);
    }
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

bool Outbox::read(const std::string& file, OutboxRun& run) {
  const std::string path = folder_ + "/" + file;
  UniqueFile f(platform::openRegularFile(path));
  if (!f) return false;
  std::string text(static_cast<std::size_t>(kMaxEntryBytes) + 1, '\0');
  text.resize(std::fread(&text[0], 1, text.size(), f.get()));
  if (std::ferror(f.get())) return false;  // unreadable now is not damaged
  f.reset();
  std::size_t at = std::strlen(kMagic);
  std::string name, size, check;
  bool whole = text.compare(0, at, kMagic) == 0 && field(text, at, "name", name) && field(text, at, "bytes", size) &&
               field(text, at, "check", check) && !size.empty() && size.size() < 9 &&
               size.find_first_not_of("0123456789") == std::string::npos && text.size() - at == std::stoul(size);
  if (whole) {
    run.file = file;
    run.name = name;
    run.replay.assign(text.begin() + static_cast<std::ptrdiff_t>(at), text.end());
    whole = hex(checkOf(name, run.replay)) == check;
  }
  if (!whole) setAside(file, "damaged");
  return whole;
}

void Outbox::remove(const std::string& file) {
  platform::removeFile(folder_ + "/" + file);
  platform::flushFolder(folder_);
  platform::savesChanged(folder_);
}

void Outbox::setAside(const std::string& file, const char* why) {
  platform::replaceFile(folder_ + "/" + file, folder_ + "/" + file + "." + why);
  platform::flushFolder(folder_);
  platform::savesChanged(folder_);
}
