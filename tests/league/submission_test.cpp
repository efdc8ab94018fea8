// Reading a submission (the replay's bytes, the name, the secret) and
// replaying it: what the game writes passes and scores what the game
// scored; anything else is refused with a reason.
#include <gtest/gtest.h>

#include "league/league_process.h"
#include "league/replay_verifier.h"
#include "league/submission.h"

namespace {

// Feeds hand-made and simulator-made replays to the league's parser and verifier, and tries names
// and secrets against their own checks. record packs one key change into eight bytes, low byte
// first: four of frame, two of keys, two reserved, so record(5, 0x3ff) gives 05 00 00 00 ff 03 00
// 00. Where a simulator file is scored, parsing comes first, since it fills the events that
// verifyReplay plays. A failed parse, name or secret leaves its reason in a Refusal, while the
// verifier answers only with true or false.
std::string record(std::int32_t frame, std::uint16_t keys, std::uint16_t reserved = 0) {
  std::string r(8, '\0');
  // Unsigned, so that the shifts work on plain bits: -1 becomes ff ff ff ff.
  const auto v = static_cast<std::uint32_t>(frame);
  for (int i = 0; i < 4; ++i) r[static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
  r[4] = static_cast<char>(keys & 0xff);
  r[5] = static_cast<char>(keys >> 8);
  r[6] = static_cast<char>(reserved & 0xff);
  r[7] = static_cast<char>(reserved >> 8);
  return r;
}

TEST(Submission, ReplayBytesPassOrNameTheirFault) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* code;  // nullptr: accepted
  };
  const Case cases[] = {
      {"no key change at all", "", nullptr},
      {"rising frames, every slot", record(0, 1) + record(5, 0x3ff) + record(6, 0), nullptr},
      {"a torn record", record(3, 1) + "abc", "not_a_replay"},
      {"reserved bytes set", record(3, 1, 7), "not_a_replay"},
      {"a key beyond the ten slots", record(3, 0x400), "not_a_replay"},
      {"a frame repeated", record(3, 1) + record(3, 0), "not_a_replay"},
      {"frames going back", record(9, 1) + record(4, 0), "not_a_replay"},
      {"a negative frame", record(-1, 1), "not_a_replay"},
      {"one event past the cap", record(1, 1) + record(2, 0) + record(3, 1) + record(4, 0), "too_many_events"},
  };
  for (const Case& c : cases) {
    std::vector<ReplayEvent> events;
    league::Refusal refusal;
    // The cap of 3 is inclusive: the accepted case with three records just reaches it, and the
    // last case goes over with four.
    const bool ok = league::parseReplayBytes(c.bytes, 3, events, refusal);
    if (c.code == nullptr) {
      EXPECT_TRUE(ok) << c.what << ": " << refusal.detail;
      // Each eight bytes must yield one event: 24 bytes give 3, an empty replay gives 0.
      EXPECT_EQ(events.size(), c.bytes.size() / 8) << c.what;
    } else {
      EXPECT_FALSE(ok) << c.what;
      EXPECT_EQ(refusal.code, c.code) << c.what;
      EXPECT_GE(refusal.status, 400) << c.what;
      EXPECT_LT(refusal.status, 500) << c.what;
    }
  }
}

TEST(Submission, NamesAreOneToSixteenCharactersOfTheFont) {
  // The two long names stand on either side of the limit, 16 characters and 17. A space may stand
  // inside a name but not at either end.
  const std::pair<std::string, bool> names[] = {
      {"A", true},          {"ANNA 2", true},        {"<B>\"'~[]/+-.:?!", true},
      {"SIXTEEN CHARS 16", true}, {"SEVENTEEN CHARS17", false},
      {"", false},          {"anna", false},          {" ANNA", false},
      {"ANNA ", false},     {"AN\tNA", false},        {"ANN\xc3\x84", false},
      {"A&B", false},
  };
  for (const auto& [name, valid] : names) {
    // Fresh for each name, so a code left by an earlier one cannot satisfy the check below.
    league::Refusal refusal;
    EXPECT_EQ(league::validName(name, refusal), valid) << "'" << name << "'";
    if (!valid) {
      EXPECT_EQ(refusal.code, "bad_name") << name;
    }
  }
}

TEST(Submission, SecretsAreSixteenToOneHundredTwentyEightVisibleCharacters) {
  league::Refusal refusal;
  EXPECT_TRUE(league::validSecret(std::string(16, 'x'), refusal));
  EXPECT_TRUE(league::validSecret(std::string(128, '~'), refusal));
  EXPECT_FALSE(league::validSecret(std::string(15, 'x'), refusal));
  EXPECT_FALSE(league::validSecret(std::string(129, 'x'), refusal));
  // At 22 characters the length is within bounds, so only the space can cause this refusal.
  EXPECT_FALSE(league::validSecret(std::string(20, 'x') + " y", refusal));
  EXPECT_EQ(refusal.code, "bad_secret");
}

// The server's replay of a file the simulator wrote ends where the
// simulator's own run ended.
TEST(Verifier, ScoresWhatTheGameScored) {
  for (const std::string& keys : {test::tappingKeys(41, 3000), test::tappingKeys(97, 1500), std::string("1 1\n3 0\n")}) {
    const test::SimReplay made = test::simReplay(keys);
    std::vector<ReplayEvent> events;
    league::Refusal refusal;
    ASSERT_TRUE(league::parseReplayBytes(made.bytes, 100000, events, refusal)) << refusal.detail;
    league::VerifiedRun seen;
    ASSERT_TRUE(league::verifyReplay(events, 1000000, seen));
    EXPECT_EQ(seen.score, made.score);
    EXPECT_EQ(seen.level, made.level);
    EXPECT_EQ(seen.ticks, made.ticks);
  }
}

TEST(Verifier, RefusesARunStillGoingAtTheTickCap) {
  const test::SimReplay made = test::simReplay("1 1\n3 0\n");  // the board fills by itself
  league::VerifiedRun seen;
  // No key events are passed, so this relies on the short press in the script above not moving the
  // tick the run ends on. The cap is inclusive: a run of N ticks fails at N - 1 and passes at N.
  EXPECT_FALSE(league::verifyReplay({}, made.ticks - 1, seen));
  EXPECT_TRUE(league::verifyReplay({}, made.ticks, seen));
  EXPECT_EQ(seen.ticks, made.ticks);
}

}  // namespace
