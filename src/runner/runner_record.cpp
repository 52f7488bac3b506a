/*
 * Owns the one runner record; calling createRunner again leaves its state untouched.
 */
#include "runner/runner.h"

namespace {
Runner runnerRecord;
}

Runner* runnerPtr = nullptr;

void createRunner() {
    if (runnerPtr != nullptr) return;
    runnerRecord = Runner{};
    runnerPtr = &runnerRecord;
}
