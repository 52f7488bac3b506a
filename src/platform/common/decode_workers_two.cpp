#include "platform/common/image.h"

// Two workers: the load frame's pictures decode side by side while the caller
// goes on to the next file.
int decodeWorkerCount() { return 2; }
