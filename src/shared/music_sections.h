// The sections of the music file, as both the game and the asset generator
// know them.
#pragma once

struct MusicSectionTimes {
  float start;  // seconds from the start of the file
  float end;    // seconds; the next section starts here
  int bars;     // bars of 4 beats at 132 beats a minute
};

// Calm, groove, drive, the bridge and the climax, in file order.
constexpr int kMusicSectionCount = 5;
constexpr MusicSectionTimes kMusicSections[kMusicSectionCount] = {
    {0.0f, 29.091f, 16}, {29.091f, 58.182f, 16}, {58.182f, 87.273f, 16}, {87.273f, 101.818f, 8},
    {101.818f, 160.0f, 32},
};
// The bridge is never looped: it only fills the way to the climax.
constexpr int kMusicBridge = 3;

// The section each group of five levels loops (levels left 0-4, 5-9, ...,
// 20 and up): the group of the bridge keeps the drive.
constexpr int kLoopedSection[kMusicSectionCount] = {0, 1, 2, 2, 4};
