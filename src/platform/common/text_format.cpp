// printf-style text, the same on both platforms: formats, then draws through drawText.
#include <cstdarg>
#include <cstdio>

#include "platform/platform.h"

void drawTextF(int x, int y, std::uint32_t colour, const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    drawText(x, y, buffer, colour, 0);
}
