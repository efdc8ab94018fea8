// Whether the backdrop's crosses can share a pixel.
#include <gtest/gtest.h>

#include <string>

#include "render/cross_geometry.h"

namespace {

TEST(CrossGeometry, CrossesAreApartOnlyWithTheMarginBetweenThem) {
  constexpr double kMargin = 0.00625;  // two pixels of the view
  struct Case {
    const char* what;
    CrossPlacement a, b;
    bool apart;
  };
  // Unturned crosses of size 1 reach 1 from their centres along x.
  const Case cases[] = {
      {"far apart", {0, 0, 0, 1, 1}, {3, 0, 0, 1, 1}, true},
      {"tips 0.01 apart", {0, 0, 0, 1, 1}, {2.01f, 0, 0, 1, 1}, true},
      {"tips closer than the margin", {0, 0, 0, 1, 1}, {2.004f, 0, 0, 1, 1}, false},
      {"arms over each other", {0, 0, 0, 1, 1}, {1.5f, 0, 0, 1, 1}, false},
      {"one arm passing between two of the other's", {0, 0, 0, 1, 1}, {1.1f, 1.1f, 0, 1, 1}, false},
      // Turned by 45 degrees an arm reaches 1.2 / sqrt(2) = 0.849 along x.
      {"both turned, 0.1 apart", {0, 0, 45, 1, 1}, {1.8f, 0, 45, 1, 1}, true},
      {"one turned, its middle over the other's tip", {0, 0, 0, 1, 1}, {1.2f, 0, 45, 1, 1}, false},
      {"one turned, its arms beside the other's tip", {0, 0, 0, 1, 1}, {1.8f, 0, 45, 1, 1}, true},
      {"scaled down apart", {0, 0, 0, 0.5f, 1}, {1.2f, 0, 0, 0.5f, 1}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(crossesApart(c.a, c.b, kMargin), c.apart) << c.what;
    EXPECT_EQ(crossesApart(c.b, c.a, kMargin), c.apart) << c.what << ", the other way round";
  }
}

TEST(CrossGeometry, AVertexIsScaledTurnedAndMoved) {
  const CrossPlacement cross{0.5f, -0.25f, 90, 2, 1};
  const float vertex[2] = {1, 0};
  double placed[2];
  placeCrossVertex(cross, vertex, placed);
  EXPECT_NEAR(placed[0], 0.5, 1e-12);
  EXPECT_NEAR(placed[1], 1.75, 1e-12);
}

}  // namespace
