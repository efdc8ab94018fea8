// Which frames draw a kept layer, keep it or copy it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/layer_cache.h"

namespace {

TEST(LayerKeys, ALayerIsKeptOnceItHoldsStillAndDrawnWhileItChanges) {
  struct Step {
    LayerKey key;
    LayerUse want;
  };
  const LayerKey a{1, 2, 3}, b{1, 2, 4};
  LayerKey zero, minusZero;
  addToKey(zero, 0.0f);
  addToKey(minusZero, -0.0f);
  const Step steps[] = {
      {a, LayerUse::Draw},          // the first frame: nothing to compare with
      {a, LayerUse::Keep},          // the same twice: kept
      {a, LayerUse::Copy},          //
      {a, LayerUse::Copy},          //
      {b, LayerUse::Draw},          // a change is drawn, not kept at once
      {a, LayerUse::Copy},          // back to what the cache holds
      {b, LayerUse::Draw},          //
      {b, LayerUse::Keep},          // b holds still: kept in place of a
      {a, LayerUse::Draw},          // a is gone from the cache
      {zero, LayerUse::Draw},       //
      {minusZero, LayerUse::Draw},  // -0 is another key: floats go in by their bits
      {minusZero, LayerUse::Keep},  //
      {zero, LayerUse::Draw},       //
      {a, LayerUse::Draw},          // a shorter or longer key is another key
      {{1, 2}, LayerUse::Draw},     //
  };
  LayerKeys keys;
  int index = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE("step " + std::to_string(index++));
    const LayerUse got = keys.use(step.key);
    EXPECT_EQ(got, step.want);
    if (got == LayerUse::Keep) {
      keys.dropped();
      keys.kept();
    }
  }
}

TEST(LayerKeys, ACacheDrawnOverHoldsNothingUntilItIsKept) {
  LayerKeys keys;
  const LayerKey a{1};
  keys.use(a);
  ASSERT_EQ(keys.use(a), LayerUse::Keep);
  keys.dropped();  // begun, never ended
  EXPECT_EQ(keys.use(a), LayerUse::Keep);
  keys.kept();
  EXPECT_EQ(keys.use(a), LayerUse::Copy);
}

}  // namespace
