#include "audio/music.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "audio/ogg_first_stream.h"
#include "platform/platform.h"
#include "shared/little_endian.h"
#include "shared/music_sections.h"

namespace {

constexpr std::uint32_t kPiece = 4096;     // bytes per decoder read

// value x volume, truncated toward zero and held to the 16-bit range, in place.
void scaleSamples(std::uint8_t* bytes, std::uint32_t count, double volume) {
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint8_t* p = bytes + 2 * std::size_t{i};
    const std::int16_t s = readLeSample(p);
    double v = static_cast<double>(s) * volume;
    if (v > 32767) v = 32767;
    if (v < -32768) v = -32768;
    const auto o = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
    p[0] = static_cast<std::uint8_t>(o);
    p[1] = static_cast<std::uint8_t>(o >> 8);
  }
}

// Little-endian signed 16-bit samples; never more than asked for.
long decode(OggVorbis_File* decoder, std::uint8_t* into, std::uint32_t bytes) {
  int link = 0;
  const long got = ov_read(decoder, reinterpret_cast<char*>(into), static_cast<int>(bytes), 0, 2, 1, &link);
  return got > static_cast<long>(bytes) ? static_cast<long>(bytes) : got;
}

// What the decoder reads: the file's first logical stream, as if the file
// ended there. Closed by ov_clear on success, by open() on failure.
struct MusicSource {
  std::FILE* file;
  std::int64_t end;  // bytes
};

std::size_t readSource(void* into, std::size_t size, std::size_t count, void* from) {
  auto* source = static_cast<MusicSource*>(from);
  const std::int64_t at = ftello(source->file);
  if (at < 0 || size == 0 || at >= source->end) return 0;
  const auto left = static_cast<std::uint64_t>(source->end - at) / size;
  return std::fread(into, size, count < left ? count : static_cast<std::size_t>(left), source->file);
}
int seekSource(void* from, ogg_int64_t offset, int whence) {
  auto* source = static_cast<MusicSource*>(from);
  if (whence == SEEK_END) {
    offset += source->end;
    whence = SEEK_SET;
  }
  return fseeko(source->file, static_cast<off_t>(offset), whence);
}
int closeSource(void* from) {
  auto* source = static_cast<MusicSource*>(from);
  const int result = std::fclose(source->file);
  delete source;
  return result;
}
long tellSource(void* from) { return static_cast<long>(ftello(static_cast<MusicSource*>(from)->file)); }

}  // namespace

void MusicStream::DecoderCloser::operator()(OggVorbis_File* decoder) const {
  ov_clear(decoder);
  delete decoder;
}

MusicStream::MusicStream(const std::string& programFolder) : path(programFolder + "/snd/bgm.ogg") {
  buffers.assign(static_cast<std::size_t>(bufferCount), MusicBuffer{});
  open();
}

MusicStream::~MusicStream() {
  stop();
  buffers.clear();
}

void MusicStream::restart() {
  stop();
  buffers.assign(static_cast<std::size_t>(bufferCount), MusicBuffer{});
  open();
}

// No real music file is anywhere near this size (ours is about 2.4 MB):
// a larger one is not scanned at all.
constexpr std::int64_t kMaxMusicBytes = std::int64_t{512} << 20;

const char* MusicStream::openFile(std::FILE*& file, std::int64_t& length) {
  errno = 0;
  file = platform::openRegularFile(path);
  if (!file) return errno != 0 ? std::strerror(errno) : "not a regular file";
  const char* fault = nullptr;
  if (fseeko(file, 0, SEEK_END) != 0 || ftello(file) > kMaxMusicBytes) {
    fault = "larger than any music file can be";
  } else if (fseeko(file, 0, SEEK_SET) != 0 || (length = firstStreamLength(file)) < 0) {
    fault = "no Ogg data at its start";
  }
  if (fault) {
    std::fclose(file);
    file = nullptr;
  }
  return fault;
}

void MusicStream::open() {
  stalled = false;
  ok = false;
  std::FILE* file = nullptr;
  std::int64_t length = 0;
  const char* fault = openFile(file, length);
  if (!fault) {
    auto* source = new MusicSource{file, length};
    std::unique_ptr<OggVorbis_File> opened(new OggVorbis_File());
    // A failed open has cleared the decoder already but leaves the source to us.
    if (ov_open_callbacks(source, opened.get(), nullptr, 0,
                          ov_callbacks{readSource, seekSource, closeSource, tellSource}) == 0) {
      ok = true;
      decoder_.reset(opened.release());
    } else {
      closeSource(source);
      fault = "not an Ogg Vorbis stream, or a damaged one";
    }
  }
  if (fault && !failureReported_) {
    std::fprintf(stderr, "morvandel: cannot play %s (%s); playing on without music\n", path.c_str(), fault);
    failureReported_ = true;
  }
  if (ok) prime();
}

void MusicStream::prime() {
  const vorbis_info* info = ov_info(decoder_.get(), -1);
  format = platform::PcmFormat{};
  format.formatTag = 1;
  format.channels = info ? static_cast<std::uint16_t>(info->channels) : 0;
  format.samplesPerSec = info ? static_cast<std::uint32_t>(info->rate) : 0;
  format.bitsPerSample = 16;
  format.blockAlign = static_cast<std::uint16_t>(format.channels * 2);
  format.avgBytesPerSec = format.samplesPerSec * format.blockAlign;

  bufferSize = 512000;
  current = 0;
  bytesQueued = 0;
  fillLevel = 0;
  status = 0;
  scratch.assign(bufferSize, 0);
  device.reset(platform::openAudioStream(format, bufferCount));
  decodedSinceJump = 0;
  emptySinceJump_ = false;

  // A read returns whole frames; room for less than one counts as full.
  const std::uint32_t frame = format.blockAlign > 0 ? format.blockAlign : 1;
  for (MusicBuffer& buffer : buffers) {
    buffer.data.assign(bufferSize, 0);
    std::uint32_t filled = 0;
    long got = 0;
    while (bufferSize - filled >= frame) {
      const std::uint32_t want = bufferSize - filled < kPiece ? bufferSize - filled : kPiece;
      got = decode(decoder_.get(), scratch.data(), want);
      // The end of the stream, or an error: this buffer ends here.
      if (got <= 0) break;
      std::memcpy(buffer.data.data() + filled, scratch.data(), static_cast<std::size_t>(got));
      decodedSinceJump += static_cast<std::uint32_t>(got);
      filled += static_cast<std::uint32_t>(got);
    }
    buffer.length = filled;
    scaleSamples(buffer.data.data(), filled / 2, volume);
    // The next buffer goes on with the start of the file.
    if (got <= 0 && filled > 0) ov_pcm_seek(decoder_.get(), 0);
  }
  platform::resetAudioStream(device.get());
}

bool MusicStream::jump() {
  emptySinceJump_ = true;
  decodedSinceJump = 0;
  // A loop start the file cannot reach leaves nothing to play.
  if (ov_time_seek(decoder_.get(), loopStart) != 0) stalled = true;
  return !stalled;
}

void MusicStream::feed() {
  if (!ok || stalled) return;
  devicePosition = platform::audioBytesPlayed(device.get());
  if (status == 0) {
    for (std::size_t i = 0; i < buffers.size(); ++i) {
      platform::writeAudioBuffer(device.get(), static_cast<int>(i), buffers[i].data.data(), buffers[i].length);
    }
    status = 1;
    return;
  }

  MusicBuffer& buffer = buffers[current];
  const std::uint32_t played = devicePosition - bytesQueued;
  if (played < buffer.length) return;
  // Three quarters into the next buffer: fill this one completely now. (With
  // buffers of equal length, 1.75 lengths; a shorter next buffer, as a short
  // file leaves after priming, must not run dry before this one is back.)
  const MusicBuffer& next = buffers[static_cast<std::size_t>((current + 1) % bufferCount)];
  const bool catchUp =
      static_cast<double>(played) >= static_cast<double>(buffer.length) + 0.75 * static_cast<double>(next.length);

  const std::uint32_t filled = decodeInto(buffer, loopCut(), catchUp);
  scaleSamples(buffer.data.data() + fillLevel, filled / 2, volume);
  fillLevel += filled;
  if (stalled || bufferSize - fillLevel >= frameBytes()) return;
  queueFilled(buffer);
}

std::uint32_t MusicStream::frameBytes() const { return format.blockAlign > 0 ? format.blockAlign : 1; }

std::uint32_t MusicStream::loopCut() const {
  if (loopLength == 0) return 0;
  const std::uint32_t reach = decodedSinceJump + (bufferSize - fillLevel);
  const double limit = static_cast<double>(format.avgBytesPerSec) * loopLength;
  std::uint32_t cut = 0;
  if (limit < reach) cut = static_cast<std::uint32_t>(static_cast<double>(reach) - limit);
  // Already past the loop end (a section chosen long after the last jump):
  // play on to the end of the file, then jump.
  if (cut > bufferSize - fillLevel) cut = 0;
  return cut;
}

std::uint32_t MusicStream::decodeInto(MusicBuffer& buffer, std::uint32_t cut, bool catchUp) {
  const std::uint32_t frame = frameBytes();
  std::uint32_t filled = 0;
  for (;;) {
    const std::uint32_t room = bufferSize - fillLevel - filled;
    if (room < frame) break;
    const std::uint32_t want = room - cut;
    if (cut != 0 && want < frame) {
      // Decoded up to the loop end.
      cut = 0;
      if (!jump()) break;
      catchUp = true;
      continue;
    }
    const long got = decode(decoder_.get(), scratch.data(), want < kPiece ? want : kPiece);
    if (got <= 0) {
      // The end of the stream or a read error. Right after a jump this
      // means nothing can be played at all: stop rather than spin.
      if (emptySinceJump_) {
        stalled = true;
        break;
      }
      cut = 0;
      if (!jump()) break;
      catchUp = true;
      continue;
    }
    emptySinceJump_ = false;
    std::memcpy(buffer.data.data() + fillLevel + filled, scratch.data(), static_cast<std::size_t>(got));
    decodedSinceJump += static_cast<std::uint32_t>(got);
    filled += static_cast<std::uint32_t>(got);
    if (!catchUp) break;
  }
  return filled;
}

void MusicStream::queueFilled(MusicBuffer& buffer) {
  // The next buffer's play position starts where this one's old contents ended.
  const std::uint32_t playedLength = buffer.length;
  buffer.length = fillLevel;
  platform::writeAudioBuffer(device.get(), static_cast<int>(current), buffer.data.data(), buffer.length);
  bytesQueued += playedLength;
  current = static_cast<std::uint16_t>((current + 1) % bufferCount);
  fillLevel = 0;
}

void MusicStream::stop() {
  platform::resetAudioStream(device.get());
  scratch.clear();
  scratch.shrink_to_fit();
  device.reset();
  for (MusicBuffer& buffer : buffers) {
    buffer.data.clear();
    buffer.data.shrink_to_fit();
  }
  decoder_.reset();
}

void selectMusicSection(MusicStream& music, int levelLeft) {
  int k = levelLeft / 5;
  if (k > kMusicSectionCount - 1) k = kMusicSectionCount - 1;
  if (k < 0) k = 0;
  const MusicSectionTimes& section = kMusicSections[kLoopedSection[k]];
  music.loopStart = section.start;
  music.loopLength = section.end - section.start;
}
