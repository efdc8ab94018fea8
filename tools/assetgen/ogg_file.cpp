/*
 * Encodes two float channels of equal length as variable-bitrate Vorbis and writes the result page
 * by page. Samples enter the analysis buffer in short runs; drain() turns finished blocks into
 * packets and packets into Ogg pages, which writePage() stores. The header packets must go out
 * before any audio, and a zero-length write ends the stream. A failed write returns false and
 * leaves the partial file behind.
 */
#include "ogg_file.h"

#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <memory>

#include "shared/c_file.h"

namespace assetgen {

namespace {

constexpr int kSerial = 0x4D6F7276;  // "Morv"
constexpr long kBlock = 1024;


// The libvorbis and libogg states, released in reverse order of set-up.
struct Encoder {
  vorbis_info info{};
  vorbis_comment comment{};
  vorbis_dsp_state dsp{};
  vorbis_block block{};
  ogg_stream_state stream{};
  // Set once dsp, block and stream are all set up. Until then the destructor clears only info and
  // comment, so a refused encoder setting can return early.
  bool ready = false;

  Encoder() {
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  ~Encoder() {
    if (ready) {
      ogg_stream_clear(&stream);
      vorbis_block_clear(&block);
      vorbis_dsp_clear(&dsp);
    }
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;
};

bool writePage(std::FILE* f, const ogg_page& page) {
  return std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), f) ==
             static_cast<std::size_t>(page.header_len) &&
         std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), f) == static_cast<std::size_t>(page.body_len);
}

// Takes out the blocks that the samples so far complete; the rest waits in dsp for the next call.
// Returns false only if a page can't be written.
bool drain(Encoder& e, std::FILE* f) {
  ogg_packet packet;
  ogg_page page;
  while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
    vorbis_analysis(&e.block, nullptr);
    vorbis_bitrate_addblock(&e.block);
    while (vorbis_bitrate_flushpacket(&e.dsp, &packet)) {
      ogg_stream_packetin(&e.stream, &packet);
      // A page comes out only when enough packets have gathered, so some may stay in the stream
      // after this loop.
      while (ogg_stream_pageout(&e.stream, &page)) {
        if (!writePage(f, page)) return false;
      }
    }
  }
  return true;
}

}  // namespace

bool writeOggVorbis(const std::string& path, const std::vector<float>& left, const std::vector<float>& right,
                    int sampleRate, float quality) {
  if (left.size() != right.size()) return false;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  Encoder e;
  if (vorbis_encode_init_vbr(&e.info, 2, sampleRate, quality) != 0) return false;
  vorbis_comment_add_tag(&e.comment, "TITLE", "Morvandel");
  vorbis_analysis_init(&e.dsp, &e.info);
  vorbis_block_init(&e.dsp, &e.block);
  ogg_stream_init(&e.stream, kSerial);
  e.ready = true;

  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&e.dsp, &e.comment, &header, &comments, &codebooks);
  ogg_stream_packetin(&e.stream, &header);
  ogg_stream_packetin(&e.stream, &comments);
  ogg_stream_packetin(&e.stream, &codebooks);
  ogg_page page;
  // The audio starts on a fresh page after the headers.
  while (ogg_stream_flush(&e.stream, &page)) {
    if (!writePage(file.get(), page)) return false;
  }

  const long total = static_cast<long>(left.size());
  for (long at = 0; at < total; at += kBlock) {
    // The last run may be shorter: 2500 samples go in as 1024, 1024 and 452.
    const long n = std::min(kBlock, total - at);
    float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(n));
    for (long i = 0; i < n; ++i) {
      buffer[0][i] = left[static_cast<std::size_t>(at + i)];
      buffer[1][i] = right[static_cast<std::size_t>(at + i)];
    }
    vorbis_analysis_wrote(&e.dsp, static_cast<int>(n));
    if (!drain(e, file.get())) return false;
  }
  // Zero samples mean end of input, which makes the encoder release the audio it still holds and
  // mark the last packet.
  vorbis_analysis_wrote(&e.dsp, 0);
  if (!drain(e, file.get())) return false;
  while (ogg_stream_flush(&e.stream, &page)) {
    if (!writePage(file.get(), page)) return false;
  }
  // Buffered bytes may fail only on their way to the disk, so the flush decides success too.
  return std::fflush(file.get()) == 0;
}

}  // namespace assetgen
