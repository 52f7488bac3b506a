/*
 * Splits a time into the shared clockFace: 12345 becomes 2 minutes, 3 seconds and 45 centis.
 */
#include "shared/clock_face.h"

void splitClock(int centis) {
    // Cleared first because the steps below write only non-zero parts; a negative time therefore
    // shows as zeros.
    clockFace.minutes = 0;
    clockFace.seconds = 0;
    clockFace.centis = 0;
    int remainder = centis;
    if (remainder >= 6000) {
        clockFace.minutes = remainder / 6000;
        remainder %= 6000;
    }
    if (remainder >= 100) {
        clockFace.seconds = remainder / 100;
        remainder %= 100;
    }
    if (remainder >= 1) clockFace.centis = remainder;
}
