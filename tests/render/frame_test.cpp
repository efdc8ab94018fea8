// The frame on real pixels: backdrop, bands, gauge, heat bar, theme, flash,
// the board pieces and the messages, where and how the game puts them.
#include <cmath>

#include "render/frame_fixture.h"
#include "render/gl1/draw_stream_fixed.h"
#include "render/text.h"

namespace {

using test::defaultBackdrop;
using test::near;
using test::viewPixel;

class Frame : public test::FrameTest {};

TEST_F(Frame, TitleVeilDarkensTheWholeViewToHalfOverSixtyTicks) {
  game().mode = GameMode::Title;
  const double points[3][2] = {{-0.3, 0.55}, {0.3, -0.29}, {-0.9, 0.1}};
  game().modeTicks = 0;
  draw();
  test::Rgb clear[3];
  for (int i = 0; i < 3; ++i) clear[i] = viewPixel(points[i][0], points[i][1]);

  const struct {
    int ticks;
    double kept;
  } veils[] = {{30, 0.75}, {60, 0.5}, {600, 0.5}};
  for (const auto& veil : veils) {
    SCOPED_TRACE(veil.ticks);
    game().modeTicks = veil.ticks;
    draw();
    for (int i = 0; i < 3; ++i) {
      const test::Rgb& c = clear[i];
      EXPECT_TRUE(near(viewPixel(points[i][0], points[i][1]), c[0] * veil.kept / 255, c[1] * veil.kept / 255,
                       c[2] * veil.kept / 255, 2));
    }
  }
}

TEST_F(Frame, HeatBarShadesWithTheHeatAndFillsTheTrackInProportion) {
  // The track stands at x -0.72, from y -0.48 up to 0.24 (P1's centre).
  const struct {
    int heat;
    double r, g, b;
    double top;
  } cases[] = {{1500, 0.475, 0.6, 0.775, -0.30}, {3000, 0.65, 0.6, 0.55, -0.12}, {6000, 1.0, 0.4, 0.1, 0.24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heat);
    game().heat = c.heat;
    draw();
    EXPECT_TRUE(near(viewPixel(-0.72, -0.46), c.r, c.g, c.b));
    EXPECT_TRUE(near(viewPixel(-0.72, c.top - 0.02), c.r, c.g, c.b));
    // 0.8 of the track's width: 0.032 view units.
    EXPECT_TRUE(near(viewPixel(-0.72 + 0.012, -0.46), c.r, c.g, c.b));
    EXPECT_FALSE(near(viewPixel(-0.72 + 0.022, -0.46), c.r, c.g, c.b, 20));
    if (c.heat < 6000) {
      EXPECT_FALSE(near(viewPixel(-0.72, c.top + 0.02), c.r, c.g, c.b, 20));
    }
  }
}

TEST_F(Frame, GaugeTrackGrowsToFullLengthOverTheFirstSixtyTicks) {
  game().heat = 0;
  // Black at 0.6 over the backdrop: 0.4 of its neighbour a little to the right.
  auto darkened = [](double y) {
    const test::Rgb outside = viewPixel(-0.67, y);
    return near(viewPixel(-0.72, y), outside[0] * 0.4 / 255, outside[1] * 0.4 / 255, outside[2] * 0.4 / 255, 3);
  };
  game().playTicks = 30;  // half of 0.72
  draw();
  EXPECT_TRUE(darkened(-0.47));
  EXPECT_TRUE(darkened(-0.14));
  EXPECT_FALSE(darkened(-0.10));
  game().playTicks = 90;
  draw();
  EXPECT_TRUE(darkened(0.22));
  EXPECT_FALSE(darkened(0.26));
}

TEST_F(Frame, RowBandLaneColumnAndBackingSitWhereTheBoardIs) {
  draw();
  // Row band: white at 0.5, centred on row 0 (view y 0.4), 0.096 each way.
  EXPECT_TRUE(near(viewPixel(0.1, 0.47), (defaultBackdrop(0.47) + 1) / 2, (defaultBackdrop(0.47) + 1) / 2,
                   (defaultBackdrop(0.47) + 1) / 2));
  EXPECT_TRUE(near(viewPixel(0.1, 0.51), defaultBackdrop(0.51), defaultBackdrop(0.51), defaultBackdrop(0.51)));
  // Lane column: grey 0.3 at 0.8 over the lift at board x -5 (view x -0.96).
  const double lane = 0.2 * defaultBackdrop(0.59) + 0.8 * 0.3;
  EXPECT_TRUE(near(viewPixel(-0.99, 0.59), lane, lane, lane));
  EXPECT_TRUE(near(viewPixel(-0.88, 0.59), lane, lane, lane));
  EXPECT_TRUE(near(viewPixel(-0.84, 0.59), defaultBackdrop(0.59), defaultBackdrop(0.59), defaultBackdrop(0.59)));
  // Backing: black at 0.5 from view y 0.32 down to -0.56.
  for (double y : {0.27, -0.53}) {
    SCOPED_TRACE(y);
    const double backed = defaultBackdrop(y) / 2;
    EXPECT_TRUE(near(viewPixel(0.1, y), backed, backed, backed));
  }
  // Its top edge lies inside the row band, its bottom edge above the backdrop.
  const double bandAndBacking = (defaultBackdrop(0.31) + 1) / 4;
  EXPECT_TRUE(near(viewPixel(0.1, 0.31), bandAndBacking, bandAndBacking, bandAndBacking));
  EXPECT_TRUE(near(viewPixel(0.1, -0.61), defaultBackdrop(-0.61), defaultBackdrop(-0.61), defaultBackdrop(-0.61)));
}

TEST_F(Frame, ThemeEasesToTheLevelsColoursAndSnapsOntoThem) {
  // Targets per level left: edges k times the group's factors, k = 1 .. 0.2.
  const struct {
    int level;
    float edge[3];
    float middle[3];
  } themes[] = {
      {0, {0.4f, 0.4f, 0.4f}, {0.95f, 0.95f, 0.95f}},
      {4, {0.08f, 0.08f, 0.08f}, {0.95f, 0.95f, 0.95f}},
      {7, {0.18f, 0.18f, 0.3f}, {0.75f, 0.75f, 0.95f}},
      {55, {0.4f, 0.4f, 0.4f}, {0.95f, 0.95f, 0.95f}},
      {5, {0.3f, 0.3f, 0.5f}, {0.75f, 0.75f, 0.95f}},
  };
  for (const auto& t : themes) {
    SCOPED_TRACE(t.level);
    float target[3][3];
    themeTargetsFor(t.level, target);
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(target[0][c], t.edge[c], 1e-6);
      EXPECT_NEAR(target[1][c], t.middle[c], 1e-6);
      EXPECT_NEAR(target[2][c], t.edge[c], 1e-6);
    }
  }
  // Level 5's theme; the middle red goes 0.95 -> 0.75 by 0.002 a frame.
  game().themeLevel = 5;
  for (int frame = 0; frame < 100; ++frame) renderer().advance(frameOf(game()));
  draw();
  EXPECT_NE(renderer().backdropColours[0], 0.75f);
  EXPECT_NEAR(renderer().backdropColours[0], 0.75f, 0.0025f);
  renderer().advance(frameOf(game()));
  draw();
  const float* colours = renderer().backdropColours;
  // The vertices on the middle line, then those on the top and bottom edges.
  for (int v : {0, 1, 4, 7}) {
    EXPECT_EQ(colours[4 * v + 0], 0.75f);
    EXPECT_EQ(colours[4 * v + 2], 0.95f);
  }
  for (int v : {2, 3, 5, 6}) {
    EXPECT_EQ(colours[4 * v + 0], 0.3f);
    EXPECT_EQ(colours[4 * v + 2], 0.5f);
    EXPECT_EQ(colours[4 * v + 3], 1.0f);
  }
  // On screen: the gradient from the middle colour towards the top colour.
  const double y = 0.67;
  EXPECT_TRUE(near(viewPixel(0.1, y), 0.75 + (0.3 - 0.75) * y, 0.75 + (0.3 - 0.75) * y, 0.95 + (0.5 - 0.95) * y));
}

TEST_F(Frame, LevelUpFlashLightsTheScanlines) {
  // A stripe at view y 0.65 adds its colour times its alpha, which shades
  // from the left colour at x -1 to the right colour at x 1.
  const double x = 0.1;
  const double u = (x + 1) / 2;
  const struct {
    int countdown;
    double added;
  } flashes[] = {
      {0, 0.1 * (1 - u)},             // no flash: faint white at the left only
      {90, 0.1 * (1 - u)},            // the first frame: a = 0
      {72, 0.2},                      // the peak: a = 1, c = 0.2
      {81, 0.125 * (1 - 0.5 * u)},    // a = 0.5, c = 0.125
  };
  for (const auto& f : flashes) {
    SCOPED_TRACE(f.countdown);
    renderer().levelUpCountdown = f.countdown;
    draw();
    const double want = defaultBackdrop(0.65) + f.added;
    EXPECT_TRUE(near(viewPixel(x, 0.65), want, want, want));
    // Drawing leaves the flash as it was; the next frame's step runs it down.
    EXPECT_EQ(renderer().levelUpCountdown, f.countdown);
    renderer().advance(frameOf(game()));
    EXPECT_EQ(renderer().levelUpCountdown, f.countdown > 0 ? f.countdown - 1 : 0);
  }
}

TEST_F(Frame, GameOverIsCentredAndSpansNineGlyphsOfPointFifteen) {
  game().mode = GameMode::GameOver;
  draw();
  // -0.675 .. 0.675 is pixels 104 .. 536; the shadows reach 3 pixels further.
  const int row = test::viewToPixelY(-0.05);
  int first = -1, last = -1;
  for (int px = 0; px < 550; ++px) {
    const test::Rgb c = test::backPixel(px, row);
    if (c[0] >= 250 && c[1] >= 250 && c[2] >= 250) {
      if (first < 0) first = px;
      last = px;
    }
  }
  EXPECT_NEAR(first, 104, 1);
  EXPECT_NEAR(last, 535, 1);
  EXPECT_TRUE(near(test::backPixel(102, row), 0, 0, 0, 140));  // the left shadow
}

TEST_F(Frame, BlockFacesFadeByStateAndAGoneBlockDrawsNothing) {
  // A block of kind 0 centred on board (10, -4): view (0.24, 0.08).
  const double vx = 0.24, vy = 0.09;
  draw();
  const test::Rgb under = viewPixel(vx, vy);
  const double grey = 128 / 255.0;
  auto over = [&](double alpha, double added) {
    double c[3];
    for (int i = 0; i < 3; ++i) c[i] = std::min(1.0, alpha * grey + (1 - alpha) * under[i] / 255.0 + added);
    return std::array<double, 3>{c[0], c[1], c[2]};
  };
  const struct {
    const char* name;
    BlockState state;
    int timer;
    int bombHit;
    std::array<double, 3> want;
  } cases[] = {
      {"resting", BlockState::Active, 30, 0, over(1, 0)},
      {"just created", BlockState::Active, 0, 0, over(1, 0)},
      {"glowing after landing", BlockState::Active, 6, 0, over(1, 0.4 * grey)},
      {"flash of a clear", BlockState::Clearing, 6, 0, over(1, 1)},
      {"clear half faded", BlockState::Clearing, 21, 0, over(0.5, 0)},
      {"clear finished", BlockState::Clearing, 30, 0, over(0, 0)},
      {"clear past its end", BlockState::Clearing, 45, 0, over(0, 0)},
      {"bomb-hit, face gone", BlockState::Clearing, 17, 1, over(0, 0.6 * (1 - 17 / 30.0) * (1 - 17 / 30.0))},
      {"gone", BlockState::Gone, 3, 0, over(0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    game().board.blocks.clear();
    addBlock(10, -4, c.state, c.timer, c.bombHit);
    draw();
    EXPECT_TRUE(near(viewPixel(vx, vy), c.want[0], c.want[1], c.want[2]));
  }
}

TEST_F(Frame, ClearingRingWidensOutOfTheBlockEdgeInTheKindsColour) {
  // At timer 21 (t = 0.7) the ring spans 1.4 to 1.49 cells from the centre
  // (view 0.112 to 0.119) and adds 0.6 x the kind colour at alpha 0.3.
  const double vx = 0.24 + 0.1156, vy = 0.09;
  draw();
  const test::Rgb under = viewPixel(vx, vy);
  addBlock(10, -4, BlockState::Clearing, 21);
  draw();
  const double kind0[3] = {0.3, 0.4, 0.9};
  double want[3];
  for (int i = 0; i < 3; ++i) want[i] = under[i] / 255.0 + 0.6 * kind0[i] * 0.3;
  EXPECT_TRUE(near(viewPixel(vx, vy), want[0], want[1], want[2]));
  EXPECT_TRUE(near(viewPixel(0.24 + 0.125, vy), under[0] / 255.0, under[1] / 255.0, under[2] / 255.0, 1));
}

// A frame is a snapshot: drawn after the game has moved on (here, its board
// emptied and its flaps shut), a copy of it still shows its own moment.
TEST_F(Frame, AFrameDrawnLaterShowsTheMomentItWasTaken) {
  const double vx = 0.24 + 0.1156, vy = 0.09;  // on the clearing ring
  addBlock(10, -4, BlockState::Clearing, 21);
  draw();
  const test::Rgb then = viewPixel(vx, vy);
  const ::Frame taken = frameOf(game());

  game().board.blocks.clear();
  for (Panel& p : game().board.cells) p.flapAngle = 0;
  draw();
  ASSERT_FALSE(near(viewPixel(vx, vy), then[0] / 255.0, then[1] / 255.0, then[2] / 255.0, 1));

  const ::Frame copy = taken;
  renderer().spinAngle = 0;
  renderer().composeFrame(copy);
  EXPECT_TRUE(near(viewPixel(vx, vy), then[0] / 255.0, then[1] / 255.0, then[2] / 255.0, 0));
}

TEST_F(Frame, BlocksLeftOfTheLiftAreDrawnRisingUpIt) {
  // Board x -8 is drawn at x -5, 3 units lower: view (-0.96, 0.16).
  addBlock(-8, 0, BlockState::Active, 30);
  draw();
  const double grey = 128 / 255.0;
  EXPECT_TRUE(near(viewPixel(-0.96, 0.16), grey, grey, grey));
  EXPECT_FALSE(near(viewPixel(-0.96, 0.40), grey, grey, grey, 10));
  // Right of the lift a block is drawn where it is.
  game().board.blocks.clear();
  addBlock(-4.9f, 0, BlockState::Active, 30);
  draw();
  EXPECT_TRUE(near(viewPixel(-0.952, 0.40), grey, grey, grey));
  EXPECT_FALSE(near(viewPixel(-0.96, 0.16), grey, grey, grey, 10));
}

TEST_F(Frame, HudTextsStandWhereTheyBelong) {
  framesPerSecond = 60;
  auto white = [](double x, double y) { return near(viewPixel(x, y), 1, 1, 1, 2); };
  draw();
  // "LEVEL" and "NEXT" end at 0.95, their values (two glyphs of 0.1) too.
  EXPECT_TRUE(white(0.705, 0.25));
  EXPECT_FALSE(white(0.695, 0.25));
  EXPECT_TRUE(white(0.755, 0.15));
  EXPECT_FALSE(white(0.745, 0.15));
  EXPECT_TRUE(white(0.945, 0.05));
  EXPECT_FALSE(white(0.955, 0.05));
  // The score: six glyphs of 0.12 from x 0.23, top edge 0.63.
  EXPECT_TRUE(white(0.235, 0.62));
  EXPECT_FALSE(white(0.225, 0.62));
  EXPECT_FALSE(white(0.5, 0.64));
  // " FPS 60": seven glyphs of 0.05 ending at the right edge of the view.
  EXPECT_TRUE(white(0.655, -0.72));
  EXPECT_FALSE(white(0.645, -0.72));
  // At the title only the score and the frame rate remain.
  game().mode = GameMode::Title;
  game().modeTicks = 0;
  draw();
  EXPECT_FALSE(white(0.8, 0.25));
  EXPECT_TRUE(white(0.235, 0.62));
  framesPerSecond = 0;
}

TEST_F(Frame, TitleScreenLeavesOutPanelsGaugeAndHeatBar) {
  placePanels();
  game().heat = 6000;
  // Panel (1, 3) centres on board (2, -6): view (-0.4, -0.08); the heat bar
  // foot is at (-0.72, -0.46).
  game().mode = GameMode::Play;
  draw();
  const double panel = 0.95 * 128 / 255 + 0.05 * defaultBackdrop(0.09) / 2;
  EXPECT_TRUE(near(viewPixel(-0.4, -0.09), panel, panel, panel));
  EXPECT_TRUE(near(viewPixel(-0.72, -0.46), 1.0, 0.4, 0.1));

  game().mode = GameMode::Title;
  game().modeTicks = 0;
  draw();
  const double backed = defaultBackdrop(-0.09) / 2;
  EXPECT_TRUE(near(viewPixel(-0.4, -0.09), backed, backed, backed));
  EXPECT_FALSE(near(viewPixel(-0.72, -0.46), 1.0, 0.4, 0.1, 40));
}

TEST_F(Frame, TitleMenuShowsItsRowsAndTheHiscoreTableItsNewEntry) {
  game().mode = GameMode::Title;
  game().modeTicks = 0;  // no veil yet; the new entry glows at its brightest
  for (int i = 0; i < 6; ++i) {
    game().scores.push_back(ScoreEntry{12345 - 100 * i, 3});
  }
  auto white = [](double x, double y) { return near(viewPixel(x, y), 1, 1, 1, 2); };
  // An unselected row is white at 0.3 over what lies beside it.
  auto dim = [](double y) {
    const test::Rgb beside = viewPixel(-0.7, y);
    double want[3];
    for (int i = 0; i < 3; ++i) want[i] = 0.3 + 0.7 * beside[i] / 255.0;
    return near(viewPixel(-0.6, y), want[0], want[1], want[2]);
  };
  auto absent = [](double y) {
    const test::Rgb beside = viewPixel(-0.7, y);
    return near(viewPixel(-0.6, y), beside[0] / 255.0, beside[1] / 255.0, beside[2] / 255.0, 2);
  };

  game().menuCursor = 1;
  game().replayExists = 0;
  game().newRank = 1;
  draw();
  EXPECT_TRUE(white(-0.6, -0.17));
  EXPECT_TRUE(absent(-0.33));  // no replay, no "HISCORE REPLAY"
  EXPECT_TRUE(dim(-0.49));
  // Five rows of the table from y 0.72 down, 0.08 apart; the sixth is left out.
  for (int e = 0; e < 5; ++e) EXPECT_TRUE(white(-0.78, 0.695 - 0.08 * e)) << e;
  EXPECT_FALSE(white(-0.78, 0.695 - 0.08 * 5));
  // The new entry's glowing copies reach 0.005 past the end of its row.
  const double end = -0.8 + 15 * 0.05 + 0.0025;
  const test::Rgb plainEnd = viewPixel(end, 0.695);
  const test::Rgb glowEnd = viewPixel(end, 0.615);
  EXPECT_GT(glowEnd[0], plainEnd[0] + 60);

  game().menuCursor = 2;
  game().replayExists = 1;
  game().modeTicks = 60;  // glow at 0
  draw();
  EXPECT_TRUE(dim(-0.21));
  EXPECT_TRUE(white(-0.6, -0.33));
  EXPECT_TRUE(dim(-0.49));
  const test::Rgb faded = viewPixel(end, 0.615);
  game().newRank = -1;
  draw();
  EXPECT_EQ(viewPixel(end, 0.615), faded);
}

TEST_F(Frame, ChainDisplayAndMessagesFadeAsTheirCountersRunDown) {
  auto mix = [](const test::Rgb& under, double alpha, double r, double g, double b) {
    return std::array<double, 3>{alpha * r + (1 - alpha) * under[0] / 255.0, alpha * g + (1 - alpha) * under[1] / 255.0,
                                 alpha * b + (1 - alpha) * under[2] / 255.0};
  };
  const double barX = 0.595, barY = 0.385, textX = 0.66, textY = 0.43, msgX = 0.3, msgY = 0.03, heatY = 0.17;
  draw();
  const test::Rgb barUnder = viewPixel(barX, barY);
  const test::Rgb textUnder = viewPixel(textX, textY);
  const test::Rgb msgUnder = viewPixel(msgX, msgY);
  EXPECT_FALSE(near(viewPixel(msgX, heatY), 1, 1, 1, 10));

  // Chain time 15: text at half strength, a bar 0.03 long from x 0.58.
  game().chain = 3;
  game().chainTime = 15;
  game().overheatTicks = 10;
  renderer().levelUpCountdown = 30;
  draw();
  auto bar = mix(barUnder, 0.95, 0.2, 0.5, 0.9);
  EXPECT_TRUE(near(viewPixel(barX, barY), bar[0], bar[1], bar[2]));
  EXPECT_TRUE(near(viewPixel(0.615, barY), barUnder[0] / 255.0, barUnder[1] / 255.0, barUnder[2] / 255.0, 2));
  auto text = mix(textUnder, 0.5, 1, 1, 1);
  EXPECT_TRUE(near(viewPixel(textX, textY), text[0], text[1], text[2]));
  // "LEVEL UP" at 2 * 30 / 90 of full strength; "OVERHEAT" opaque.
  auto levelUp = mix(msgUnder, 2.0 * 30 / 90, 1, 1, 1);
  EXPECT_TRUE(near(viewPixel(msgX, msgY), levelUp[0], levelUp[1], levelUp[2]));
  EXPECT_TRUE(near(viewPixel(msgX, heatY), 1, 1, 1));
}

// A run that ends during a lock-out leaves overheatTicks where it was: the
// message belongs to the run and must not stand over "GAME OVER" or the title.
TEST_F(Frame, OverheatShowsOnlyDuringARun) {
  // Inside "OVERHEAT" (y 0.15 to 0.25), above the title's "MORVANDEL".
  const double x = 0.3, y = 0.235;
  for (GameMode mode : {GameMode::Play, GameMode::GameOver, GameMode::Title}) {
    game().mode = mode;
    game().modeTicks = 100;
    game().overheatTicks = 0;
    draw();
    const test::Rgb without = viewPixel(x, y);
    game().overheatTicks = 12;
    draw();
    const test::Rgb with = viewPixel(x, y);
    if (mode == GameMode::Play) {
      EXPECT_TRUE(near(with, 1, 1, 1)) << "no OVERHEAT in the run";
    } else {
      EXPECT_EQ(with, without) << "OVERHEAT outside the run, mode " << static_cast<int>(mode);
    }
  }
}

TEST_F(Frame, FlapsLieAlongTheCellFloorWhenClosedAndHangWhenOpen) {
  placePanels();
  // Flap of panel (0, 0): corner at board (1, -1); closed it lies from x -1
  // to 1 at y -1 +- 0.2, open it hangs from y -1 to -3 at x 1 +- 0.2.
  for (Panel& p : game().board.cells) p.flapAngle = 0;
  draw();
  const test::Rgb closedFloor = viewPixel(-0.56, 0.32);  // board (0, -1)
  const test::Rgb closedSide = viewPixel(-0.48, 0.24);   // board (1, -2)
  for (Panel& p : game().board.cells) p.flapAngle = 90;
  draw();
  const test::Rgb openFloor = viewPixel(-0.56, 0.32);
  const test::Rgb openSide = viewPixel(-0.48, 0.24);
  // The flap strip is the red one, drawn opaque over the cells.
  EXPECT_TRUE(near(closedFloor, 1, 0, 0, 2));
  EXPECT_TRUE(near(openSide, 1, 0, 0, 2));
  EXPECT_FALSE(near(openFloor, 1, 0, 0, 60));
  EXPECT_FALSE(near(closedSide, 1, 0, 0, 60));
}

TEST_F(Frame, DrawTextCutsAStringTooLongForItsBuffers) {
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glViewport(0, -80, 640, 640);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_TEXTURE_2D);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glColor4f(1, 1, 1, 1);
  const std::string text(100, 'A');
  FixedDrawStream gl;
  drawText(gl, text.data(), static_cast<int>(text.size()), -1, 0.3f, 0.04f, 0.04f, renderer().fontTexture, false);
  // 42 glyphs of 0.04 from x -1 end at 0.68.
  EXPECT_TRUE(near(viewPixel(0.66, 0.28), 1, 1, 1));
  EXPECT_TRUE(near(viewPixel(0.70, 0.28), 0, 0, 0));
  // Centred, the string is centred on what is drawn.
  glClear(GL_COLOR_BUFFER_BIT);
  drawText(gl, text.data(), static_cast<int>(text.size()), 0, 0, 0.04f, 0.04f, renderer().fontTexture, true);
  EXPECT_TRUE(near(viewPixel(-0.83, 0), 1, 1, 1));
  EXPECT_TRUE(near(viewPixel(0.83, 0), 1, 1, 1));
  EXPECT_TRUE(near(viewPixel(-0.85, 0), 0, 0, 0));
  EXPECT_TRUE(near(viewPixel(0.85, 0), 0, 0, 0));
  EXPECT_TRUE(near(viewPixel(0, 0.03), 0, 0, 0));
  glClearColor(1, 1, 1, 1);
  glDisable(GL_TEXTURE_2D);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

TEST(GlyphCell, CharactersMapToTheirFontCells) {
  const struct {
    char c;
    int column, row;
  } cells[] = {{'A', 0, 0}, {'H', 7, 0}, {'I', 0, 1}, {'Y', 0, 3}, {'Z', 1, 3}, {'0', 2, 3}, {'5', 7, 3},
               {'6', 0, 4}, {'9', 3, 4}, {'!', 4, 4}, {'?', 5, 4}, {' ', 7, 4}, {'a', 7, 4}, {'.', 0, 5},
               {':', 1, 5}, {'\'', 2, 5}, {'"', 3, 5}, {'-', 4, 5}, {'+', 5, 5}, {'[', 6, 5}, {']', 7, 5},
               {'/', 0, 6}, {'<', 1, 6}, {'>', 2, 6}, {'~', 3, 6}, {'\x80', 7, 4}, {'\0', 7, 4}};
  for (const auto& cell : cells) {
    SCOPED_TRACE(static_cast<int>(cell.c));
    EXPECT_EQ(glyphCell(cell.c).column, cell.column);
    EXPECT_EQ(glyphCell(cell.c).row, cell.row);
  }
}

}  // namespace

namespace {

TEST_F(Frame, PauseDarkensTheFrozenPictureUnderTheWord) {
  ::Frame frame = frameOf(game());
  renderer().spinAngle = 0;
  renderer().composeFrame(frame);
  const test::Rgb plain = test::viewPixel(-0.95, -0.7);
  frame.paused = true;
  renderer().composeFrame(frame);
  const test::Rgb paused = test::viewPixel(-0.95, -0.7);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(paused[c], plain[c] / 2.0, 2) << c;
  // Five glyphs of 0.15, centred: -0.375 .. 0.375, white over the veil.
  const int row = test::viewToPixelY(-0.05);
  for (const double x : {-0.36, 0.0, 0.36}) {
    const test::Rgb c = test::backPixel(test::viewToPixelX(x), row);
    EXPECT_TRUE(c[0] >= 250 && c[1] >= 250 && c[2] >= 250) << x;
  }
  const test::Rgb beside = test::backPixel(test::viewToPixelX(0.45), row);
  EXPECT_LT(beside[0], 250);

  // A paused frame stands: the crosses, the theme and the flash stay put.
  game().board.field.slideSpeed = 2;
  renderer().spinAngle = 10;
  renderer().levelUpCountdown = 50;
  const float colour = renderer().backdropColours[0];
  frame.themeLevel = 7;
  renderer().drawFrame(frame);
  EXPECT_EQ(renderer().spinAngle, 10);
  EXPECT_EQ(renderer().levelUpCountdown, 50);
  EXPECT_EQ(renderer().backdropColours[0], colour);
  frame.paused = false;
  renderer().drawFrame(frame);
  EXPECT_NE(renderer().spinAngle, 10);
  EXPECT_EQ(renderer().levelUpCountdown, 49);
}

}  // namespace
