/*
 * Loads a PCM sound in two stages: readWaveFile pulls the file into memory within a size bound,
 * then parseWave walks that image and copies the format and sample bytes into the caller's
 * WaveData. Failures travel as WaveResult codes, which waveResultReason turns into words, except
 * that a failed open can report the system's own text. A failed parse can leave the caller's
 * format already overwritten.
 */
#include "audio/wav_reader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

#include "platform/platform.h"
#include "shared/little_endian.h"

namespace {

constexpr std::size_t kFormatRecordBytes = 18;

}  // namespace

int parseWave(const std::uint8_t* bytes, std::size_t size, WaveData& out) {
  if (size < 12 || std::memcmp(bytes + 8, "WAVE", 4) != 0) return WaveNotWave;
  // Offsets are computed in 64 bits so that a stated size near 2^32 cannot wrap.
  const std::uint64_t end = size;
  // The format length sits at bytes 16 to 19, so 20 bytes must exist before it is read.
  if (end < 20) return WaveUnsupported;
  const std::uint64_t formatSize = readLe32(bytes + 16);
  if (20 + formatSize > end) return WaveUnsupported;

  // Zero filled, so a 16-byte format chunk, which ends before the extra size field, yields
  // extraSize 0.
  std::uint8_t record[kFormatRecordBytes] = {};
  std::memcpy(record, bytes + 20, formatSize < kFormatRecordBytes ? formatSize : kFormatRecordBytes);
  platform::PcmFormat& f = out.format;
  f.formatTag = readLe16(record);
  f.channels = readLe16(record + 2);
  f.samplesPerSec = readLe32(record + 4);
  f.blockAlign = readLe16(record + 12);
  f.bitsPerSample = readLe16(record + 14);
  f.extraSize = readLe16(record + 16);
  // The file's own byte rate is not trusted.
  f.avgBytesPerSec = f.blockAlign * f.samplesPerSec;
  if (f.formatTag != 1) return WaveNotPcm;

  const std::uint64_t next = 20 + formatSize;
  if (next + 8 > end) return WaveUnsupported;
  std::uint64_t dataSize = 0;
  std::uint64_t dataStart = 0;
  if (std::memcmp(bytes + next, "data", 4) == 0) {
    dataSize = readLe32(bytes + next + 4);
    dataStart = next + 8;
  } else if (std::memcmp(bytes + next, "fact", 4) == 0) {
    // Skip the fact chunk; whatever follows is taken as the data.
    const std::uint64_t after = next + 8 + readLe32(bytes + next + 4);
    if (after + 8 > end) return WaveUnsupported;
    dataSize = readLe32(bytes + after + 4);
    dataStart = after + 8;
  } else {
    return WaveUnsupported;
  }
  // With a 16-byte format directly followed by "data", dataStart is 44; in a 1044-byte file a
  // stated size of 5000 becomes 1000.
  if (dataSize > end - dataStart) dataSize = end - dataStart;

  try {
    out.data.assign(bytes + dataStart, bytes + dataStart + dataSize);
  } catch (const std::bad_alloc&) {
    return WaveNoMemory;
  }
  return WaveOk;
}

const char* waveResultReason(int result) {
  switch (result) {
    case WaveOk: return "no fault";
    case WaveCannotOpen: return "cannot be opened";
    case WaveNotWave: return "not a WAVE file";
    case WaveNotPcm: return "not PCM samples";
    case WaveUnsupported: return "an unsupported or damaged WAVE layout";
    case WaveNoMemory: return "out of memory";
    case WaveTooLarge: return "larger than any sound effect can be";
    default: return "unknown fault";
  }
}

int readWaveFile(const std::string& path, WaveData& out, std::string& reason) {
  // Cleared so that an errno left by an earlier call is not reported when the open returns null
  // without setting one.
  errno = 0;
  std::FILE* in = platform::openRegularFile(path);
  if (!in) {
    reason = errno != 0 ? std::strerror(errno) : "not a regular file";
    return WaveCannotOpen;
  }
  // Read in pieces up to one byte past the bound: a file's stated size
  // (a sparse file, a device) decides nothing.
  std::vector<std::uint8_t> image;
  int result = WaveOk;
  try {
    constexpr std::size_t kPiece = 1 << 16;
    // A file of exactly 16 MiB fills 256 pieces and still passes this test, so a 257th read gets 0
    // bytes and ends the loop.
    while (image.size() <= kMaxWaveFileBytes) {
      const std::size_t at = image.size();
      image.resize(at + kPiece);
      const std::size_t got = std::fread(image.data() + at, 1, kPiece, in);
      image.resize(at + got);
      if (got < kPiece) break;
    }
  } catch (const std::exception&) {
    result = WaveNoMemory;
  }
  // Reached after an allocation failure too, since the handler above only records the result.
  std::fclose(in);
  if (result == WaveOk && image.size() > kMaxWaveFileBytes) result = WaveTooLarge;
  if (result == WaveOk) result = parseWave(image.data(), image.size(), out);
  if (result != WaveOk) reason = waveResultReason(result);
  return result;
}
