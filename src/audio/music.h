// The looping background music, decoded from Ogg Vorbis and streamed in two
// large buffers that take turns.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"

struct OggVorbis_File;

// One play-once buffer of the stream.
struct MusicBuffer {
  std::vector<std::uint8_t> data;  // bufferSize bytes
  std::uint32_t length = 0;        // bytes it plays
};

class MusicStream {
 public:
  // Opens programFolder/snd/bgm.ogg and primes the stream; `ok` tells
  // whether it opened. A file that cannot be played is one line on stderr
  // (once, not at every restart), and the game goes on without music.
  explicit MusicStream(const std::string& programFolder);
  ~MusicStream();
  MusicStream(const MusicStream&) = delete;
  MusicStream& operator=(const MusicStream&) = delete;

  // Once per tick outside the title: refills the finished buffer a little,
  // or all of it when the device is about to run dry or after a jump.
  void feed();
  // Stops, reopens the file and primes it from the start; keeps the section.
  void restart();

  platform::AudioStreamPtr device;
  std::vector<MusicBuffer> buffers;
  platform::PcmFormat format;
  std::int32_t bufferCount = 2;
  std::string path;
  bool ok = false;
  std::uint32_t bufferSize = 512000;
  std::uint16_t current = 0;            // buffer refilled next
  std::uint32_t bytesQueued = 0;        // bytes of the buffers played and handed back since priming
  std::uint32_t devicePosition = 0;     // bytes played since priming, as last read
  double loopStart = 0;                 // seconds
  double loopLength = 0;                // seconds; 0 = to the end of the file
  std::uint32_t fillLevel = 0;          // bytes already refilled into buffer `current`
  std::uint32_t decodedSinceJump = 0;   // bytes since priming or the last jump to loopStart
  double volume = 0.8f;
  std::vector<std::uint8_t> scratch;    // receives each decoded piece
  std::int32_t status = 0;              // 0 primed (nothing queued), 1 streaming
  // Set when a jump finds nothing to play (a loop start past the end of the
  // file, an empty stream): the music stays silent until the next restart.
  bool stalled = false;

 private:
  struct DecoderCloser {
    void operator()(OggVorbis_File* decoder) const;
  };
  std::unique_ptr<OggVorbis_File, DecoderCloser> decoder_;
  bool emptySinceJump_ = false;
  bool failureReported_ = false;

  void open();
  // Why the file cannot be played, or null when it can be opened; `file`
  // and `length` are then set (the first stream's bytes).
  const char* openFile(std::FILE*& file, std::int64_t& length);
  void prime();
  void stop();
  bool jump();
  // The pieces of feed(): the bytes of one sample frame; how many bytes
  // before the end of the current buffer the loop ends (0: not in it);
  // decoding into the current buffer (up to `cut` before its end, jumping
  // at the loop end or the end of the file; all of it when catching up),
  // returning the bytes added; and handing a full buffer to the device.
  std::uint32_t frameBytes() const;
  std::uint32_t loopCut() const;
  std::uint32_t decodeInto(MusicBuffer& buffer, std::uint32_t cut, bool catchUp);
  void queueFilled(MusicBuffer& buffer);
};

// Sets the loop section for a level-up from level `levelLeft`.
void selectMusicSection(MusicStream& music, int levelLeft);
