/*
 * Answers yes in debug builds; elsewhere only the exact value "1" in the environment counts, so
 * "true" does not.
 */
#include "shell/DebugKeys.h"

#include <cstdlib>
#include <cstring>

namespace game {

bool DebugKeysAllowed() {
#ifndef NDEBUG
    return true;
#else
    const char* flag = std::getenv("CRESTLINE_DEBUG_KEYS");
    return flag && std::strcmp(flag, "1") == 0;
#endif
}

} // namespace game
