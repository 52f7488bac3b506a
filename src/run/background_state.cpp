/*
 * Gives the four town panels static storage, zeroed before start-up code runs.
 */
#include "run/background.h"

BackgroundPanel backgroundPanels[BackgroundPanelCount];
