// The queue between the game's thread and the audio relay's: what a reset
// or a close makes moot goes, what the relay must still do stays, in order,
// and a full queue refuses only opens and writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/common/audio_commands.h"

namespace {

using platform::AudioCommand;
using Kind = AudioCommand::Kind;

// Adds short runs of commands to an AudioCommandQueue and compares what is left, written as text.
// command builds each entry and shown reads the queue by index without taking anything out, so a
// test can look and then go on. One test checks which waiting entries a reset or close removes,
// the other what happens at capacity and after takeAll.
AudioCommand command(Kind kind, std::uint32_t stream, std::uint64_t write = 0) {
  AudioCommand c;
  c.kind = kind;
  c.stream = stream;
  c.write = write;
  return c;
}

// The queue as letters: O W R C, each with its stream's number ("W1").
std::string shown(const platform::AudioCommandQueue& queue) {
  std::string text;
  for (std::size_t i = 0; i < queue.size(); ++i) {
    const AudioCommand& c = queue.at(i);
    if (!text.empty()) text += ' ';
    // The kind's number picks the letter, so this string must follow the order of the enum's
    // values.
    text += "OWRC"[static_cast<int>(c.kind)];
    text += std::to_string(c.stream);
  }
  return text;
}

TEST(AudioCommandQueue, AResetOrACloseTakesOutWhatItMakesMoot) {
  struct Case {
    const char* name;
    std::vector<AudioCommand> added;
    const char* left;
  };
  const Case cases[] = {
      {"what nothing makes moot keeps its order", {command(Kind::Open, 1), command(Kind::Write, 1, 1), command(Kind::Open, 2)},
       "O1 W1 O2"},
      {"a reset drops its stream's waiting writes and resets, no one else's",
       {command(Kind::Open, 1), command(Kind::Write, 1, 1), command(Kind::Write, 2, 1), command(Kind::Reset, 1),
        command(Kind::Write, 1, 2), command(Kind::Reset, 1)},
       "O1 W2 R1"},
      {"a close of a stream the relay never opened leaves nothing",
       {command(Kind::Open, 1), command(Kind::Open, 3), command(Kind::Write, 1, 1), command(Kind::Reset, 1),
        command(Kind::Close, 1)},
       "O3"},
      {"a close of a stream the relay has opened stays, alone",
       {command(Kind::Write, 2, 1), command(Kind::Reset, 2), command(Kind::Write, 2, 2), command(Kind::Close, 2)}, "C2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Room for 16, well above the six commands of the longest case, so a refusal cannot affect the
    // result.
    platform::AudioCommandQueue queue(16);
    for (const AudioCommand& added : c.added) EXPECT_TRUE(queue.add(added));
    EXPECT_EQ(shown(queue), c.left);
  }
}

TEST(AudioCommandQueue, AFullQueueRefusesOpensAndWritesButNeverAResetOrAClose) {
  platform::AudioCommandQueue queue(3);
  EXPECT_TRUE(queue.add(command(Kind::Open, 1)));
  EXPECT_TRUE(queue.add(command(Kind::Write, 1, 1)));
  EXPECT_TRUE(queue.add(command(Kind::Open, 2)));
  EXPECT_FALSE(queue.add(command(Kind::Open, 3)));
  EXPECT_FALSE(queue.add(command(Kind::Write, 2, 1)));
  // The queue now holds four entries with a capacity of 3. The close stays because no open of
  // stream 4 is waiting to cancel it.
  EXPECT_TRUE(queue.add(command(Kind::Close, 4)));
  // Takes out W1 and goes to the end, turning O1 W1 O2 C4 into O1 O2 C4 R1.
  EXPECT_TRUE(queue.add(command(Kind::Reset, 1)));
  EXPECT_EQ(shown(queue), "O1 O2 C4 R1");

  std::deque<AudioCommand> taken;
  queue.takeAll(taken);
  EXPECT_EQ(queue.size(), 0u);
  // Stops here on a wrong count, since back() on an empty deque is undefined.
  ASSERT_EQ(taken.size(), 4u);
  EXPECT_EQ(taken.back().kind, Kind::Reset);
  EXPECT_TRUE(queue.add(command(Kind::Write, 2, 1))) << "room again once taken";
}

}  // namespace
