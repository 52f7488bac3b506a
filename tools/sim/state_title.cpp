#include "frontend/title.h"
#include "state_sections.h"

void writeTitleState(JsonLine& line) {
    line.beginObject("title");
    line.field("creditsAlpha", creditsAlpha);
    line.field("creditsFadingOut", creditsFadingOut);
    line.field("creditsCount", creditsCount);
    line.field("creditsDone", creditsDone);
    line.field("menuAlpha", menuAlpha);
    line.field("highlightAlpha", highlightAlpha);
    line.field("menuSelection", menuSelection);
    line.field("menuLocked", menuLocked);
    line.field("titleResult", titleResult);
    line.field("stageSelectOpen", stageSelectOpen);
    line.field("recordsOpen", recordsOpen);
    line.field("menuRepeatDelay", menuRepeatDelay);
    line.field("stageCursor", stageCursor);
    line.field("recordsSlide", recordsSlide);
    line.endObject();
}
