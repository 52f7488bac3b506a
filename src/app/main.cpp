#include "app/app.h"

int main() { return programMain(PRISMDASH_WINDOWED); }
