// Choices the title menu would make, taken from the command line instead.
#pragma once

#include "sim_options.h"

// After start-up, before the first frame: the requested scene closes the
// curtain over the title and the dispatcher resets the run as usual.
void applyStartChoice(const SimOptions& options);
