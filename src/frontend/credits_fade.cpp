#include "shared/assets.h"
#include "frontend/title.h"
#include "platform/platform.h"

namespace {

constexpr int CreditsFadeStep = 5;
constexpr int CreditsPeakAlpha = 250;

void stepCreditsAlpha() {
    if (!creditsFadingOut) {
        creditsAlpha += CreditsFadeStep;
        return;
    }
    creditsAlpha -= CreditsFadeStep;
    if (creditsAlpha < 0) {
        ++creditsCount;
        creditsFadingOut = false;
        creditsDone = true;
    }
}

void drawCreditImage() {
    setBlend(BlendAlpha, creditsAlpha);
    // Once the fade has completed the credit never shows again, even in the frame it ends.
    if (creditsCount == 0) drawImage(0, 0, creditImage, 1);
    setBlend(BlendNone, 0);
}

}  // namespace

bool creditsFade() {
    stepCreditsAlpha();
    drawCreditImage();
    // The credit is fully opaque here, so the one long pause of the game hides behind it.
    if (creditsAlpha > CreditsPeakAlpha) {
        loadAllAssets();
        creditsFadingOut = true;
    }
    return creditsDone;
}
