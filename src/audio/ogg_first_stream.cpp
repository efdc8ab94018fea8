#include "audio/ogg_first_stream.h"

#include <ogg/ogg.h>
#include <sys/types.h>

#include <algorithm>
#include <vector>

std::int64_t firstStreamLength(std::FILE* file) {
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  std::int64_t offset = 0;  // of the next byte ogg_sync_pageseek looks at
  std::int64_t length = -1;
  // The serial numbers of the streams that begin the file (one, unless
  // several are multiplexed), and whether the pages after their first ones
  // have begun.
  std::vector<int> opening;
  bool pastOpening = false;
  std::int64_t pageEnd = 0;   // the end of the last intact page
  bool anyPage = false;
  constexpr long kChunk = 65536;
  while (length < 0) {
    ogg_page page;
    const long seek = ogg_sync_pageseek(&sync, &page);
    if (seek < 0) {  // skipped bytes that are no page (damage)
      offset -= seek;
      if (offset - pageEnd > kOggPageSearchWindow) {
        length = anyPage ? pageEnd : -1;
        break;
      }
      continue;
    }
    if (seek > 0) {  // one intact page (its checksum holds)
      const int serial = ogg_page_serialno(&page);
      const bool begins = ogg_page_bos(&page) != 0;
      const bool known = std::find(opening.begin(), opening.end(), serial) != opening.end();
      if (begins && !pastOpening && !known) {
        opening.push_back(serial);
      } else if (begins || !known) {
        // A link of a chain; or the first page of one, if damage took
        // that page's beginning mark.
        length = offset;
        break;
      } else {
        pastOpening = true;
      }
      offset += seek;
      pageEnd = offset;
      anyPage = true;
      continue;
    }
    char* into = ogg_sync_buffer(&sync, kChunk);
    const std::size_t got = into ? std::fread(into, 1, kChunk, file) : 0;
    if (got == 0) break;
    ogg_sync_wrote(&sync, static_cast<long>(got));
  }
  ogg_sync_clear(&sync);
  if (length < 0 && anyPage) {
    fseeko(file, 0, SEEK_END);
    length = ftello(file);
  }
  fseeko(file, 0, SEEK_SET);
  return length;
}
