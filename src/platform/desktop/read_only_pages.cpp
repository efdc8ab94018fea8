#include "platform/desktop/read_only_pages.h"

#if defined(__linux__)
#include <sys/mman.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>
#endif

namespace platform::desktop {

#if defined(__linux__)
namespace {

// A mapping of /proc/self/smaps: its range and whether its pages may go.
struct Mapping {
  std::uintptr_t start = 0;
  std::uintptr_t end = 0;
  bool candidate = false;  // a private, read-only mapping of a file
  long privateDirtyKb = 0;
  long anonymousKb = 0;
  long residentKb = 0;
};

// A read-only private file mapping whose pages all equal the file's (none
// written, none copied) can lose them: each is read again from the file
// as it is touched.
bool mayDrop(const Mapping& m) {
  return m.candidate && m.privateDirtyKb == 0 && m.anonymousKb == 0 && m.residentKb > 0;
}

}  // namespace

void releaseReadOnlyPages() {
  std::FILE* smaps = std::fopen("/proc/self/smaps", "re");
  if (!smaps) return;
  std::vector<Mapping> dropped;
  Mapping current;
  char line[512];
  while (std::fgets(line, sizeof line, smaps)) {
    std::uintptr_t start = 0, end = 0;
    char perms[5] = {};
    unsigned long long offset = 0, inode = 0;
    char device[16] = {};
    int pathAt = 0;
    if (std::sscanf(line, "%" SCNxPTR "-%" SCNxPTR " %4s %llx %15s %llu %n", &start, &end, perms, &offset, device,
                    &inode, &pathAt) >= 6) {
      if (mayDrop(current)) dropped.push_back(current);
      current = Mapping{};
      current.start = start;
      current.end = end;
      current.candidate = perms[0] == 'r' && perms[1] != 'w' && perms[3] == 'p' && inode != 0 && pathAt > 0 &&
                          line[pathAt] == '/';
      continue;
    }
    long kb = 0;
    if (std::sscanf(line, "Rss: %ld kB", &kb) == 1) current.residentKb = kb;
    else if (std::sscanf(line, "Private_Dirty: %ld kB", &kb) == 1) current.privateDirtyKb = kb;
    else if (std::sscanf(line, "Anonymous: %ld kB", &kb) == 1) current.anonymousKb = kb;
  }
  if (mayDrop(current)) dropped.push_back(current);
  std::fclose(smaps);
  for (const Mapping& m : dropped) madvise(reinterpret_cast<void*>(m.start), m.end - m.start, MADV_DONTNEED);
}

#else

void releaseReadOnlyPages() {}

#endif

}  // namespace platform::desktop
