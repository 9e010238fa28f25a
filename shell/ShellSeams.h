#pragma once

#include "engine/core/Event.h"
#include "engine/core/Routine.h"

#include <functional>
#include <string>
#include <string_view>

namespace game {

// The banner side of the ads controller, as the boot controller drives it. The ads controller
// implements this and installs itself in ShellSeams::ads; until then there is no ads controller
// and every banner step does nothing.
class BannerAds {
public:
    virtual ~BannerAds() = default;
    virtual bool GameLoaded() const = 0;
    virtual void SetGameLoaded(bool loaded) = 0;
    virtual bool UseSmallBanner() const = 0;
    virtual bool CollapseBanner() const = 0;
    virtual bool SmallBannerLoading() const = 0;
    virtual bool RemoveAds() const = 0;
    virtual bool DisabledAds() const = 0;
    virtual bool UseAdmobBanner() const = 0;
    virtual void LoadSmallBanner(bool collapsible) = 0;
    // False when there is no native banner view to fill.
    virtual bool HasNativeBannerView() const = 0;
    // Shows or hides the native banner view (without a view: nothing).
    virtual void ShowNativeBannerView(bool show) = 0;
    virtual void RequestNativeBanner() = 0;
    virtual void InitSplashInter() = 0;
    virtual void InitGoogleAds() = 0;
};

// The start-up screens that arrive with later work.
enum class StartupScreen { Update, Language, SelectAge, RemoveAds };

// Where components of later work plug into the shell. An empty slot means the component does not
// exist yet, and the shell then behaves as the game does when that component has nothing to do:
// a continuation handed to it runs at once, and a screen it would open counts as closed at once,
// so the game never stops on a blank screen.
struct ShellSeams {
    // The ads controller (banners, opening ads); null: no ads controller.
    BannerAds* ads = nullptr;
    // Raised by the ads controller when the opening ads are loaded (or counted as loaded). Without
    // an ads controller the shell raises it itself once consent is through.
    engine::Event<> OnFirstAdsLoaded;

    // Ads controller: shows the opening interstitial, then calls done (exactly once is the shell's
    // business, see UILoading). Empty: done runs at once.
    std::function<void(std::function<void()> done)> showInterSplash;
    // Ads controller start-up stub. Empty: done (when given) runs at once.
    std::function<void(std::function<void()> done)> initIronsource;
    // Consent gathering: runs the continuation when it may. Empty: the continuation runs at once.
    std::function<void(std::function<engine::Routine()> continuation)> gatherConsent;
    // Remote settings: starts the fetch and calls success through the dispatcher when it lands.
    // Empty: no remote settings, so success never comes and the boot's own update check decides.
    std::function<void(std::function<void()> success)> initRemoteConfig;
    // Start-up screens. Returns false when the screen does not exist, and the shell then goes on
    // as if it had been closed at once; otherwise the screen calls closed when it is done.
    std::function<bool(StartupScreen screen, std::function<void()> closed)> showStartupScreen;
    // Analytics events of the shell ("Finish_loading", "First_ads_ready"). Empty: a debug line.
    std::function<void(std::string_view name)> logEvent;

    // The level controller: drops the bike of the last run before the garage comes back, and runs
    // a level in the freshly loaded race scene to its start. Empty: nothing to do.
    std::function<void()> clearBike;
    std::function<engine::Routine()> startLevel;

    // Escape (or the gamepad's back button) on the desktop: the screen on top backs out, or the
    // level pauses. Returns true when something took it. Empty: only the popup history answers.
    std::function<bool()> onBack;

    // Raised by the currency counter when its fly-in has ended (ScoreText.OnEmitComplete).
    engine::Event<> OnScoreEmitComplete;
};

// The game-wide slots, filled by whoever provides them at start-up.
ShellSeams& Seams();
// Back to all empty (tests, a restarted game).
void ResetSeams();

// Sends an analytics event through the seam, or logs it as a debug line.
void LogShellEvent(std::string_view name);

} // namespace game
