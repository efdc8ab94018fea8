/*
 * Holds three process-wide integers, each of them starting at zero.
 */
#include "game/shell.h"

int quitRequested = 0;
int framesPerSecond = 0;
int mouseButtonDown = 0;
