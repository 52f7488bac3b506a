// The records that could not be kept on disk (keepRecordsInMemory, tellSaveFailed
// in save_file.h), told on screen as stderr has already been told.
#pragma once

// Once a frame, over whatever the scene drew: the notice, for its first few seconds.
void drawRecordsNotice();
