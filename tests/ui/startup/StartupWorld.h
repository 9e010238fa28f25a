#pragma once

// The headless game of a first start: the language and age popups are offered, no network (so
// the loading bar is full at once), saves and settings in a temporary folder that a relaunch keeps.

#include "engine/core/Log.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Strings.h"
#include "tests/sdk/ServiceStandIns.h"
#include "tests/shell/ShellTestWorld.h"
#include "ui/startup/StoreLinks.h"
#include "ui/startup/UILanguage.h"
#include "ui/startup/UISelectAge.h"

#include <gtest/gtest.h>

namespace startuptest {

inline shelltest::ShellWorldDef FirstStartDef() {
    shelltest::ShellWorldDef def;
    def.startupPopups = true;
    def.network = engine::NetworkReachability::NotReachable;
    return def;
}

class StartupWorld : public shelltest::ShellTestWorld {
public:
    explicit StartupWorld(const shelltest::ShellWorldDef& def = FirstStartDef())
        : ShellTestWorld(def), def(def) {
        engine::Log::SetConsole(std::getenv("SCREENS_LOG") != nullptr);
        InstallAnalytics();
    }

    // The game closed and started again on the same save and settings.
    void Relaunch() {
        loadedSub.Reset();
        world.reset();
        world = game::BuildGameWorld(shelltest::TestWorldDef(def, folder, settings));
        ui = world->GetSystem<engine::UISystem>();
        InstallAnalytics();
    }

    template <class T> T* Popup() const { return game::UIManager::GetUI<T>(); }
    template <class T> bool Settled() const {
        T* p = Popup<T>();
        return p && p->IsShow() && !p->Animating();
    }
    // Boots until the popup has arrived.
    template <class T> T* BootTo(double limit = 5.0) {
        LoadMainScene();
        EXPECT_TRUE(RunUntil([&] { return Settled<T>(); }, limit));
        return Popup<T>();
    }
    bool Logged(const std::string& event) const {
        return std::find(analytics->events.begin(), analytics->events.end(), event) !=
               analytics->events.end();
    }
    std::string Language() const { return engine::Strings::Of(*world).Language(); }

    sdktest::AnalyticsLog* analytics = nullptr;

private:
    void InstallAnalytics() {
        analytics = &sdktest::Install(*world, std::make_unique<sdktest::AnalyticsLog>());
    }
    shelltest::ShellWorldDef def;
};

inline int ItemOf(const game::UILanguage& popup, const std::string& code) {
    for (size_t i = 0; i < popup.Items().size(); ++i)
        if (popup.Items()[i].code == code)
            return static_cast<int>(i);
    ADD_FAILURE() << "no language item " << code;
    return -1;
}

} // namespace startuptest
