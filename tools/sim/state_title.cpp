/*
 * Writes the title screen's globals as one nested object, whichever scene is current. The object
 * keeps its keys apart from those of the other sections.
 */
#include "frontend/title.h"
#include "state_sections.h"

void writeTitleState(JsonLine& line) {
    line.beginObject("title");
    line.field("creditsAlpha", title.creditsAlpha);
    line.field("creditsFadingOut", title.creditsFadingOut);
    line.field("creditsCount", title.creditsCount);
    line.field("creditsDone", title.creditsDone);
    line.field("menuAlpha", title.menuAlpha);
    line.field("highlightAlpha", title.highlightAlpha);
    // Enum values go out as numbers, here and for the result, so their meaning hangs on the order
    // of the enumerators.
    line.field("menuSelection", static_cast<int>(title.menuSelection));
    line.field("menuLocked", title.menuLocked);
    line.field("titleResult", static_cast<int>(title.result));
    line.field("stageSelectOpen", title.stageSelectOpen);
    line.field("recordsOpen", title.recordsOpen);
    line.field("menuRepeatDelay", title.menuRepeatDelay);
    line.field("stageCursor", title.stageCursor);
    line.field("recordsSlide", title.recordsSlide);
    line.endObject();
}
