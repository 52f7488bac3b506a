#pragma once

void runEndFrame();   // coasting, the result overlay, the records and the way back to the title
