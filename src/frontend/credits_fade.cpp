#include "frontend/title.h"
#include "platform/platform.h"
#include "shared/assets.h"

namespace {

constexpr int CreditsFadeStep = 5;
constexpr int CreditsPeakAlpha = 250;

void stepCreditsAlpha() {
    if (!title.creditsFadingOut) {
        title.creditsAlpha += CreditsFadeStep;
        return;
    }
    title.creditsAlpha -= CreditsFadeStep;
    if (title.creditsAlpha < 0) {
        ++title.creditsCount;
        title.creditsFadingOut = false;
        title.creditsDone = true;
    }
}

void drawCreditImage() {
    setBlend(BlendAlpha, title.creditsAlpha);
    // Once the fade has completed the credit never shows again, even in the frame it ends.
    if (title.creditsCount == 0) drawImage(0, 0, creditImage, Keyed::Yes);
    setBlend(BlendNone, 0);
}

}  // namespace

bool creditsFade() {
    stepCreditsAlpha();
    drawCreditImage();
    // The credit is fully opaque here, so the one long pause of the game hides behind it.
    if (title.creditsAlpha > CreditsPeakAlpha) {
        loadAllAssets();
        title.creditsFadingOut = true;
    }
    return title.creditsDone;
}
