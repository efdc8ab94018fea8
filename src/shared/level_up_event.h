// What a level-up shows: the tick reports it, the frame carries it.
#pragma once

// No flash, or a level-up that started this frame (with or without its
// "LEVEL UP" flash): the last level-up of the frame counts.
enum class LevelUpEvent : int { None = 0, Quiet = 1, Flash = 2 };
