#include "audio/wav_reader.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

#include "platform/platform.h"
#include "shared/little_endian.h"

namespace {


// The caption of the "cannot open" message: the name from its last separator on.
std::string fileNameCaption(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash);
}

constexpr std::size_t kFormatRecordBytes = 18;

}  // namespace

int parseWave(const std::uint8_t* bytes, std::size_t size, WaveData& out) {
  if (size < 12 || std::memcmp(bytes + 8, "WAVE", 4) != 0) return WaveNotWave;
  // Offsets are computed in 64 bits so that a stated size near 2^32 cannot wrap.
  const std::uint64_t end = size;
  if (end < 20) return WaveUnsupported;
  const std::uint64_t formatSize = readLe32(bytes + 16);
  if (20 + formatSize > end) return WaveUnsupported;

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
  if (dataSize > end - dataStart) dataSize = end - dataStart;

  try {
    out.data.assign(bytes + dataStart, bytes + dataStart + dataSize);
  } catch (const std::bad_alloc&) {
    return WaveNoMemory;
  }
  return WaveOk;
}

int readWaveFile(const std::string& path, WaveData& out) {
  std::FILE* in = platform::openRegularFile(path);
  if (!in) {
    platform::messageBox("WAVEファイルを開けません", fileNameCaption(path).c_str());
    return WaveCannotOpen;
  }
  struct stat st {};
  const std::size_t size = fstat(fileno(in), &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
  std::vector<std::uint8_t> image;
  try {
    image.resize(size);
  } catch (const std::exception&) {
    std::fclose(in);
    platform::messageBox("メモリ領域の確保に失敗しました", path.c_str());
    return WaveNoMemory;
  }
  // A file that shrank since its size was taken gives what it still holds.
  image.resize(std::fread(image.data(), 1, image.size(), in));
  std::fclose(in);

  const int result = parseWave(image.data(), image.size(), out);
  switch (result) {
    case WaveNotWave: platform::messageBox("WAVEファイルを指定してください", path.c_str()); break;
    case WaveNotPcm: platform::messageBox("PCM形式のWAVEファイルを指定してください", path.c_str()); break;
    case WaveUnsupported: platform::messageBox("非対応のWAVEファイルです", path.c_str()); break;
    case WaveNoMemory: platform::messageBox("メモリ領域の確保に失敗しました", path.c_str()); break;
    default: break;
  }
  return result;
}
