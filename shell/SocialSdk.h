#pragma once

#include <functional>

namespace game {

// Stand-in for the social network's SDK: it only records and logs. A real provider replaces the
// body of these three calls.
class SocialSdk {
public:
    static bool IsInitialized();
    static void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame);
    static void ActivateApp();

    static int InitCalls();
    static int ActivateCalls();
    static void Reset();
};

} // namespace game
