/*
 * Clears state that outlives a world by calling each owner's own reset, and turns the save files'
 * debug logging off directly.
 */
#include "shell/GameStatics.h"

#include "analytics/FirebaseManager.h"
#include "data/FileDataHelper.h"
#include "engine/core/Dispatcher.h"
#include "shell/SceneHelper.h"
#include "shell/SocialSdk.h"
#include "shell/UIManager.h"

namespace game {

void ResetGameStatics() {
    UIManager::ResetStatics();
    SceneHelper::ResetStatics();
    SocialSdk::Reset();
    engine::MainThreadDispatcher::Clear();
    FileDataHelper::LogDebug = false;
    FirebaseManager::ResetStatics();
}

} // namespace game
