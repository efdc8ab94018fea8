/*
 * Feeds small scripts to parseKeyScript and checks the steps it yields or the error text it
 * leaves. A good script gives steps in the order of its lines, with the frame, the line number and
 * either a key mask or a pointer position. A bad one must return false, name the line and leave
 * the steps empty. The tests share no state, since vectors and strings are made afresh in them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/script/key_script.h"

namespace {

TEST(KeyScript, ParsesMasksMovesCommentsAndBlankLines) {
  const std::string text =
      "# start from the menu\n"
      "\n"
      "1 1\n"
      "3 0x0\t # released\r\n"
      "3 move 320 291\n"
      "  10   0X3FF\n"
      "12 move 0 65535\n"
      "12 8";  // no newline at the end
  std::vector<KeyScriptStep> steps;
  std::string error;
  ASSERT_TRUE(parseKeyScript(text, steps, error)) << error;
  // This must stop the test on a mismatch, because the loop below indexes the six expected rows by
  // the number of steps.
  ASSERT_EQ(steps.size(), 6u);
  using K = KeyScriptStep::Kind;
  const struct {
    K kind;
    int frame;
    unsigned mask, px, py;
    int line;
  } expected[] = {{K::Mask, 1, 1, 0, 0, 3},   {K::Mask, 3, 0, 0, 0, 4},      {K::Move, 3, 0, 320, 291, 5},
                  {K::Mask, 10, 1023, 0, 0, 6}, {K::Move, 12, 0, 0, 65535, 7}, {K::Mask, 12, 8, 0, 0, 8}};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].kind, expected[i].kind) << i;
    EXPECT_EQ(steps[i].frame, expected[i].frame) << i;
    EXPECT_EQ(steps[i].line, expected[i].line) << i;
    if (steps[i].kind == K::Mask) {
      EXPECT_EQ(steps[i].mask, expected[i].mask) << i;
    } else {
      EXPECT_EQ(steps[i].px, expected[i].px) << i;
      EXPECT_EQ(steps[i].py, expected[i].py) << i;
    }
  }
}

TEST(KeyScript, EmptyScriptPressesNothing) {
  std::vector<KeyScriptStep> steps;
  std::string error;
  EXPECT_TRUE(parseKeyScript("", steps, error));
  EXPECT_TRUE(parseKeyScript("# nothing\n\n   \n", steps, error));
  EXPECT_TRUE(steps.empty());
}

// The limits are tried one past the edge: frame 2147483648 does not fit a 32-bit int, and 65536 is
// one more than the pointer position accepted above. In "5 1\n4 0\n" the first line is good, yet
// no step may remain from it.
TEST(KeyScript, MalformedLinesNameTheirLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"0 1\n", "line 1: bad frame number '0'"},
      {"1 1\n\n-2 1\n", "line 3: bad frame number '-2'"},
      {"5 1\n4 0\n", "line 2: frame 4 is before an earlier line's frame"},
      {"1 1024\n", "line 1: bad key mask '1024'"},
      {"1 0x400\n", "line 1: bad key mask '0x400'"},
      {"1 0x\n", "line 1: bad key mask '0x'"},
      {"1 abc\n", "line 1: bad key mask 'abc'"},
      {"1 1 2\n", "line 1: expected 'FRAME MASK' or 'FRAME move PX PY'"},
      {"1\n", "line 1: expected 'FRAME MASK' or 'FRAME move PX PY'"},
      {"1 move 3\n", "line 1: expected 'FRAME MASK' or 'FRAME move PX PY'"},
      {"1 jump 3 4\n", "line 1: expected 'FRAME MASK' or 'FRAME move PX PY'"},
      {"1 move 3 65536\n", "line 1: bad pointer position '3 65536'"},
      {"1 move -1 2\n", "line 1: bad pointer position '-1 2'"},
      {"2147483648 1\n", "line 1: bad frame number '2147483648'"},
      {"99999999999999999999999 1\n", "line 1: bad frame number '99999999999999999999999'"},
      {"1 1\n2 1x\n", "line 2: bad key mask '1x'"},
  };
  for (const auto& c : cases) {
    std::vector<KeyScriptStep> steps;
    std::string error;
    EXPECT_FALSE(parseKeyScript(c.text, steps, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_TRUE(steps.empty());
  }
}

TEST(KeyScript, LongTokensAreShortenedInTheMessage) {
  std::vector<KeyScriptStep> steps;
  std::string error;
  ASSERT_FALSE(parseKeyScript("1 " + std::string(1000, 'q') + "\n", steps, error));
  // Of the 1000 letters, 32 are kept and three dots mark the cut.
  EXPECT_EQ(error, "line 1: bad key mask '" + std::string(32, 'q') + "...'");
}

}  // namespace
