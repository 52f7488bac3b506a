/*
 * One set of hooks, built empty on first use and shared.
 */
#include "run/run_hooks.h"

RunHooks& runHooks() {
    static RunHooks hooks;
    return hooks;
}
