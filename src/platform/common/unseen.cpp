/*
 * Keeps two independent reasons for idle drawing; each setter recomputes the combined flag from
 * both, so clearing one reason leaves the other in force.
 */
#include "platform/common/unseen.h"

#include "platform/common/fed_input.h"
#include "platform/platform.h"

namespace {

bool unseen = false;
bool platformIdle = false;

}  // namespace

bool platform_detail::drawingIdle = false;

void setUnseen(bool on) {
    unseen = on;
    platform_detail::drawingIdle = unseen || platformIdle;
}

void setPlatformDrawingIdle(bool idle) {
    platformIdle = idle;
    platform_detail::drawingIdle = unseen || platformIdle;
}

bool playingUnseen() { return unseen; }

void stopRecordedFrames() { fedinput::stop(); }
