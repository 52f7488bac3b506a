#include "shared/clock_face.h"

int clockMinutes = 0;
int clockSeconds = 0;
int clockCentis = 0;

void splitClock(int centis) {
    clockMinutes = 0;
    clockSeconds = 0;
    clockCentis = 0;
    int remainder = centis;
    if (remainder >= 6000) {
        clockMinutes = remainder / 6000;
        remainder %= 6000;
    }
    if (remainder >= 100) {
        clockSeconds = remainder / 100;
        remainder %= 100;
    }
    if (remainder >= 1) clockCentis = remainder;
}
