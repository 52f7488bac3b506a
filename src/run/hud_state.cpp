/*
 * Plain globals for the hint panel's values, all zero at start.
 */
#include "run/hud.h"

int hintUpperFrame = 0;
int hintLowerFrame = 0;
int hintSlide = 0;
int hintTimer = 0;
int hintShownUpper = 0;
