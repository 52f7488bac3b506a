#include "menus/records_notice.h"

#include "platform/platform.h"
#include "platform/screen.h"
#include "records/save_file.h"

namespace {

constexpr int NoticeFrames = 1200;     // twenty seconds at 60 frames a second: the credits and the title
constexpr int SaveFailedFrames = 300;  // a failed save is told over a run's end or the title, for five seconds
constexpr int NoticeBandHeight = 30;
constexpr int NoticeBottomMargin = 26;

std::string noticeText(const SaveSession& session) {
    if (session.inMemory) return "Records cannot be kept: " + session.unkeptReason;
    return "Records not saved: " + session.unkeptReason + "; they are kept until the next save";
}

}  // namespace

void drawRecordsNotice() {
    SaveSession& session = saveSession;
    const int shownFrames = session.inMemory ? NoticeFrames : SaveFailedFrames;
    if (session.unkeptReason.empty() || session.noticeFrames >= shownFrames) return;
    ++session.noticeFrames;
    const std::string text = noticeText(session);
    // On a dark band of its own, readable over the lit town.
    drawBox(0, ScreenHeight - NoticeBandHeight, ScreenWidth, ScreenHeight, makeColor(8, 8, 20), Fill::Solid);
    const int left = (ScreenWidth - textWidth(text.c_str())) / 2;
    drawText(left > 4 ? left : 4, ScreenHeight - NoticeBottomMargin, text.c_str(), makeColor(255, 200, 120),
             makeColor(0, 0, 0));
}
