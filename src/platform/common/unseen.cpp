#include "platform/common/unseen.h"

#include "platform/common/fed_input.h"
#include "platform/platform.h"

namespace {

bool unseen = false;

}  // namespace

void setUnseen(bool on) { unseen = on; }

bool playingUnseen() { return unseen; }

void stopRecordedFrames() { fedinput::stop(); }
