#include "platform/common/image.h"

// A page's threads need cross-origin isolation, which a plain static host does
// not give: pictures decode in the frame that loads them.
int decodeWorkerCount() { return 0; }
