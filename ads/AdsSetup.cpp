/*
 * Connects the ads controller to the rest of the game. RegisterAds settles the configuration first
 * (values given in the def win over files), then installs the service adapters, and last hooks in
 * the scene content, the screens, the start-up offer and the autopilot rows. The adapters keep no
 * ad state of their own: they look up AdsController::Instance() on every call, because the
 * controller is only created with the main scene, so each one has an answer for when there is
 * none. Once the scene runs, AdsPlacements compares the popup list with what it saw last and turns
 * the changes into rectangle and banner calls.
 */
#include "ads/AdsSetup.h"

#include "ads/AdButtons.h"
#include "ads/AdmobNativeUI.h"
#include "ads/AdsController.h"
#include "ads/LoadingInter.h"
#include "ads/UMP.h"
#include "data/DataManager.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Strings.h"
#include "engine/ui/UIBuilder.h"
#include "engine/ui/UIImage.h"
#include "level/LevelController.h"
#include "sdk/Services.h"
#include "shell/MenuAutopilot.h"
#include "shell/RouteController.h"
#include "shell/SceneNames.h"
#include "shell/ShellSeams.h"
#include "shell/UILoading.h"
#include "shell/UIManager.h"
#include "ui/common/ScreenKit.h"
#include "ui/level/UIComplete.h"
#include "ui/level/UIFail.h"
#include "ui/level/UITimeUp.h"

#include <map>

namespace game {

using namespace engine;

namespace {

// ---- The services the rest of the game calls.

class ControllerRewardedAds : public sdk::RewardedAds {
public:
    // The reason must be the name of an ADTYPE; an unknown name is refused like a missing
    // controller. True means the request was handed to the controller, not that the reward was
    // earned: that is told by onReward alone. On false, onReward is dropped and never runs.
    bool Show(const std::string& reason, std::function<void()> onReward) override {
        AdsController* ads = AdsController::Instance();
        std::optional<ADTYPE> type = AdTypeByName(reason);
        if (!ads || !type)
            return false;
        if (!Available())
            return false;
        // An empty callback goes in here, so nothing can be granted for a request that was
        // answered with false.
        if (!ads->IsRewardReady()) {
            // The unit's not-ready path (it reloads); the caller tells the player.
            ads->ShowReward(*type, {});
            return false;
        }
        ads->ShowReward(*type, std::move(onReward));
        return true;
    }
    bool Available() const override {
        AdsController* ads = AdsController::Instance();
        return ads && !ads->DisabledAds() && ads->UseAdmobReward();
    }
};

class ControllerBannerAds : public sdk::BannerAds {
public:
    ControllerBannerAds() = default;
    static AdsController* C() { return AdsController::Instance(); }
    bool GameLoaded() const override { return C() && C()->gameLoaded; }
    // Acts only on the change from false to true, so setting true twice loads once. The flag is
    // stored before LoadAdOpen is called, since the load is refused while the flag is still false.
    void SetGameLoaded(bool loaded) override {
        AdsController* c = C();
        if (!c)
            return;
        bool was = c->gameLoaded;
        c->gameLoaded = loaded;
        // The app-open ad loaded at boot was refused while the garage was not there yet: load it now.
        if (loaded && !was && c->layout.preloadAdOpen && c->UseOpenAd())
            c->LoadAdOpen(true);
    }
    bool UseSmallBanner() const override { return C() ? C()->layout.useSmallBanner : true; }
    bool CollapseBanner() const override { return C() && C()->layout.collapseBanner; }
    bool SmallBannerLoading() const override { return C() && C()->smallBannerLoading; }
    bool RemoveAds() const override { return C() && C()->RemoveAds(); }
    // Without a controller ads count as disabled, while UseSmallBanner above answers with the
    // layout's default of true. A caller therefore has to ask both before it expects a banner.
    bool DisabledAds() const override { return !C() || C()->DisabledAds(); }
    bool UseAdmobBanner() const override { return C() && C()->UseAdmobBanner(); }
    void LoadSmallBanner(bool reset) override {
        if (AdsController* c = C()) {
            c->ShowSmallBanner();
            c->LoadSmallBanner(reset);
        }
    }
    void ShowSmallBanner() override {
        if (AdsController* c = C())
            c->ShowSmallBanner();
    }
    bool HasNativeBannerView() const override { return C() && C()->nativeBannerPanel; }
    // Asking to show is not enough: a panel that has not been filled by an ad is set inactive even
    // when show is true, so no empty frame appears.
    void ShowNativeBannerView(bool show) override {
        if (AdsController* c = C(); c && c->nativeBannerPanel)
            c->nativeBannerPanel->GetObject().SetActive(show && c->nativeBannerPanel->Filled());
    }
    void RequestNativeBanner() override {
        if (AdsController* c = C())
            c->RequestNative(NativeName::Native_Banner, c->nativeBannerPanel);
    }
    // With no controller there is no load that could report back, so the event is raised here at
    // once for whoever waits on it.
    void InitSplashInter() override {
        if (AdsController* c = C())
            c->InitSplashInter();
        else
            OnFirstAdsLoaded.Raise();
    }
    void InitGoogleAds() override {
        if (AdsController* c = C())
            c->InitGoogleAds();
    }
    void InitIronsource(std::function<void()> done) override {
        if (AdsController* c = C())
            c->InitIronsource(std::move(done));
        else if (done)
            done();
    }
    // The splash flow continues from done, so without a controller it is called straight away; an
    // empty done is accepted.
    void ShowInterSplash(std::function<void()> done) override {
        if (AdsController* c = C())
            c->ShowInterSplash(std::move(done));
        else if (done)
            done();
    }
};

class UmpConsent : public sdk::Consent {
public:
    explicit UmpConsent(World& world) : world(world) {}
    // Proceed runs only when ads may be requested at the end of the gathering. It is dropped when
    // there is no consent component or when a gathering is already running.
    void Gather(std::function<void()> proceed) override {
        // Without the consent component the game goes on without ads, never stuck.
        UMP::DOGatherConsent(std::move(proceed));
    }
    // Asks the provider directly and not the UMP component, so the answer is available before the
    // main scene has created that component.
    bool PrivacyOptionsRequired() const override {
        return consent::ConsentSdk::Of(world).GetPrivacyOptionsRequirementStatus() ==
               consent::PrivacyOptionsRequirement::Required;
    }
    // The callback receives an error text, and an empty string stands for success. A missing
    // component is reported as an error, so the caller is answered in either case.
    void ShowPrivacyOptions(std::function<void(const std::string&)> done) override {
        if (UMP* ump = UMP::Instance())
            ump->ShowPrivacyOptionsForm(std::move(done));
        else if (done)
            done("No consent component");
    }
    void Reset() override {
        if (UMP* ump = UMP::Instance())
            ump->ResetConsentInformation();
    }

private:
    World& world;
};

// ---- Which screen shows which medium rectangle, shown once a screen has come in and hidden as it
// goes (the popups are watched, so no screen needs code of its own for it).

struct MrecPlace {
    MrecName slot;
    // Passed on as the second argument of ShowMrec.
    bool reload;
};

// The keys are the object names of the popups, not their types. Renaming a popup's object without
// changing its key here silently takes its rectangle away, as an unknown name is skipped in
// Update. Several screens share one slot, such as Mrec_Default.
const std::map<std::string, MrecPlace>& Placements() {
    static const std::map<std::string, MrecPlace> table = {
        {"UILevelSelect", {MrecName::Mrec_Start_Level, true}},
        {"UIComplete", {MrecName::Mrec_End_Level, false}},
        {"UIFail", {MrecName::Mrec_End_Level, true}},
        {"UITimeUp", {MrecName::Mrec_End_Level, true}},
        {"UIPause", {MrecName::Mrec_Default, true}},
        {"UISetting", {MrecName::Mrec_Default, true}},
        {"UIClaim", {MrecName::Mrec_Default, true}},
        {"UIFreeItem", {MrecName::Mrec_Default, true}},
        {"UINotify", {MrecName::Mrec_Default, true}},
        {"UIWorldClass", {MrecName::Mrec_Default, true}},
        {"UIGacha", {MrecName::Mrec_Default, true}},
        {"UIRate", {MrecName::Mrec_Default, true}},
    };
    return table;
}

class AdsPlacements : public Behaviour {
public:
    // Asks for the end-of-level rectangle as soon as a level has loaded, so it has the length of
    // the level to arrive before a result screen needs it. The interstitial hook is installed only
    // if the level controller exists when this runs.
    void Start() override {
        Listen(LevelController::OnLevelLoaded, [] {
            if (AdsController* ads = AdsController::Instance())
                ads->LoadMrec(MrecName::Mrec_End_Level);
        });
        // The level's interstitials: through the gate; the time-up replay straight to the controller.
        if (LevelController* c = LevelController::instance())
            c->screens.showInter = [](const std::string& placement, std::function<void()> then) {
                AdsController* ads = AdsController::Instance();
                if (placement == "Timeup_Replay" && ads) {
                    ads->ShowInter(placement, std::move(then));
                    return;
                }
                // False says this is not the start of a level, so the gate's rule for level starts
                // does not skip the ad.
                if (LoadingInter* gate = LoadingInter::Instance()) {
                    gate->ShowInter(placement, std::move(then), false);
                    return;
                }
                // With neither the controller's shortcut nor a gate, the level flow still has to
                // go on.
                if (then)
                    then();
            };
    }
    // Works on changes only. Each popup's last state is kept in shown, and a popup seen for the
    // first time starts as false, so one that begins hidden causes no HideMrec call.
    void Update() override {
        AdsController* ads = AdsController::Instance();
        if (!ads)
            return;
        for (PopupBase* popup : UIManager::PopupList()) {
            if (!popup)
                continue;
            const std::string& name = popup->GetObject().Name();
            // A popup counts as up only after its opening animation has ended, and stops counting
            // as soon as its closing animation starts. The rectangle is thus never drawn over a
            // moving card.
            bool up = popup->IsShow() && !popup->Animating();
            bool& was = shown[popup];
            if (up == was)
                continue;
            was = up;
            // The garage and the loading screen have no rectangle of their own. They leave the
            // loop early and so do not change placedUp, which must count only screens from the
            // table.
            if (name == "UIGarage" && up) {
                ads->LoadMrec(MrecName::Mrec_Default);
                ads->LoadMrec(MrecName::Mrec_Start_Level);
                continue;
            }
            if (name == "UILoading" && up) {
                ads->HideMrec(MrecName::Mrec_Default);
                continue;
            }
            auto it = Placements().find(name);
            if (it == Placements().end())
                continue;
            if (up)
                ads->ShowMrec(it->second.slot, it->second.reload);
            else
                ads->HideMrec(it->second.slot);
            // One ad view at a time: the bottom banner steps aside while a screen with its rectangle
            // is up (it would cover that screen's lowest buttons), and comes back after.
            placedUp += up ? 1 : -1;
            // Counting is needed because such screens can overlap. If UIPause comes up (1) and
            // UISetting opens over it (2), closing UISetting gives 1 and the banner stays hidden;
            // closing UIPause gives 0 and it may return. The count is kept even while there is no
            // banner object, so a banner created later meets the right number.
            if (ads->bannerSmall) {
                if (placedUp > 0)
                    ads->bannerSmall->Hide();
                else if (ads->showSmallBanner && !ads->RemoveAds() && !ads->DisabledAds() &&
                         ads->UseAdmobBanner())
                    ads->bannerSmall->Show();
            }
        }
    }

private:
    std::map<const PopupBase*, bool> shown;
    int placedUp = 0;
};

// ---- Screens.

void BuildAdScreens(UIBuilder& b, Object* popups, bool nativeBanner) {
    // The countdown while an on-demand interstitial loads.
    {
        auto [root, card] = PopupRoot(b, popups, "UILoadingAds", {720.0f, 420.0f}, 0.55f);
        auto* screen = root->AddComponent<UILoadingAds>();
        screen->animationIn = PopupAnim::FadeIn;
        screen->animationOut = PopupAnim::FadeOut;
        Label* title = CardTitle(b, card, "", -70.0f, 48.0f);
        title->SetTextKey("ads.loading.title");
        // The ring is three stacked circles: a 170 wide track, a radial fill stretched over it,
        // and a 130 wide hole in the card's colour on top. What remains visible is a band (170 -
        // 130) / 2 = 20 wide. The order of creation matters, as the hole has to cover the middle
        // of the fill.
        Object* ring = b.Node(card, "Ring", {0.5f, 0.5f}, {170.0f, 170.0f}, {0.0f, -40.0f});
        UIImage* track = b.Fill(ring, "track");
        track->style.circle = true;
        track->raycastTarget = false;
        Object* fillNode = b.Node(ring, "Fill");
        fillNode->GetComponent<RectTransform>()->Stretch();
        screen->imgFill = b.Fill(fillNode, "accent");
        screen->imgFill->style.circle = true;
        screen->imgFill->fillMethod = FillMethod::Radial;
        screen->imgFill->raycastTarget = false;
        Object* hole = b.Node(ring, "Hole", {0.5f, 0.5f}, {130.0f, 130.0f});
        b.Fill(hole, "panel")->style.circle = true;
        // The text is only a first value; UILoadingAds::OnEnable replaces it with the configured
        // wait whenever the screen opens.
        screen->txtTime = b.Text(hole, "6", 64.0f, "text", "bold");
    }
    // The opening offer to play this launch without ads.
    {
        auto [root, card] = PopupRoot(b, popups, "UIRemoveAds", {1000.0f, 520.0f});
        root->GetComponent<RectTransform>();
        card->GetComponent<RectTransform>()->anchoredPosition = Vec2(0.0f, 150.0f);
        auto* screen = root->AddComponent<UIRemoveAds>();
        CardTitle(b, card, "", -80.0f, 60.0f)->SetTextKey("ads.removeads.title");
        Object* body = b.Node(card, "Body", {0.5f, 1.0f}, {860.0f, 110.0f}, {0.0f, -200.0f});
        Label* text = b.Text(body, "", 34.0f, "textDim");
        text->wrap = true;
        text->SetTextKey("ads.removeads.body");
        ButtonDef watch("Watch", "");
        watch.Icon(Icon::Play).At({0.5f, 0.0f}, {-220.0f, 110.0f}).Size({400.0f, 108.0f});
        ButtonParts w = BuildButton(b, card, watch);
        // The button's text is empty at creation and comes from a text key, so it follows the
        // language. Not every button has a caption label, hence the test.
        if (w.caption)
            w.caption->SetTextKey("ads.removeads.watch");
        screen->btnWatch = w.button;
        ButtonDef no("NoThanks", "");
        no.At({0.5f, 0.0f}, {220.0f, 110.0f}).Size({360.0f, 108.0f}).Secondary();
        ButtonParts d = BuildButton(b, card, no);
        if (d.caption)
            d.caption->SetTextKey("ads.removeads.no_thanks");
        screen->btnDone = d.button;
        Object* count = b.Node(card, "Countdown", {0.5f, 0.0f}, {600.0f, 40.0f}, {0.0f, 30.0f});
        screen->txtCountdown = b.Text(count, "", 28.0f, "textDim");
    }
    // The bottom native banner, for a layout that uses it in place of the small banner.
    // (The controller finds it when it starts.)
    if (nativeBanner)
        AdmobNativeUI::Build(b, popups, NativeUIName::Native_Banner, NativeName::Native_Banner);
}

} // namespace

// When ads are off this returns before touching anything, which leaves the services and seams as
// they were. Otherwise the network and consent provider are configured before anything that may
// use them is registered.
void RegisterAds(World& world, const AdsDef& def) {
    if (!def.enabled)
        return;
    // The network's behaviour.
    adsdk::Network& net = adsdk::Network::Of(world);
    if (def.network) {
        net.Configure(*def.network);
    } else {
        std::filesystem::path file =
            def.networkFile.empty() ? Resources::ContentRoot() / "ads" / "network.json" : def.networkFile;
        // The read is limited to 256 * 1024 = 262144 bytes. A read error and a parse error are
        // told apart in the log: the parser's reason is used only if the text could be read.
        auto text = ReadFileText(file, 256 * 1024);
        std::string why;
        std::optional<adsdk::NetworkConfig> config =
            text.Ok() ? adsdk::ParseNetworkConfig(text.value, &why) : std::nullopt;
        if (config)
            net.Configure(*config);
        else
            Log::Error("[Ads] " + file.string() + ": " + (text.Ok() ? why : ToString(text.result.error)) +
                       "; the test network keeps its defaults");
    }
    consent::ConsentSdk& consentSdk = consent::ConsentSdk::Of(world);
    if (def.consent)
        consentSdk.Configure(*def.consent);
    consentSdk.SetStorage(def.settings);

    // A failed load keeps this default value: its unit lists are empty, but its switches hold
    // their defaults.
    AdsLayout layout;
    if (def.layout) {
        layout = *def.layout;
    } else {
        std::filesystem::path file =
            def.layoutFile.empty() ? Resources::ContentRoot() / "ads" / "ads.json" : def.layoutFile;
        std::string why;
        if (auto loaded = LoadAdsLayout(file, &why))
            layout = *loaded;
        else
            Log::Error("[Ads] " + why + "; no ad units this run");
    }
    // Only a value that is set overrides the layout, so an explicit false also silences a layout
    // that asks for logging.
    if (def.logDebug)
        layout.logDebug = *def.logDebug;

    sdk::Services& services = sdk::Services::Of(world);
    services.Use(std::unique_ptr<sdk::RewardedAds>(new ControllerRewardedAds()));
    services.Use(std::unique_ptr<sdk::BannerAds>(new ControllerBannerAds()));
    services.Use(std::unique_ptr<sdk::Consent>(new UmpConsent(world)));

    World* w = &world;
    std::function<double()> clock = def.clock;
    // The lambda runs later, when the scene content is built, so it holds its own copies of the
    // layout and the clock and does not depend on def still existing.
    Seams(world).AddSceneContent(scenes::Main, "ads-controller", [w, layout, clock](Scene&) {
        Object* o = w->CreateObject("AdsController");
        auto* ads = o->AddComponent<AdsController>();
        ads->layout = layout;
        ads->clock = clock;
        o->AddComponent<LoadingInter>();
        o->AddComponent<UMP>();
        o->AddComponent<ATTHelper>();
        o->AddComponent<AdsPlacements>();
    });
    // After a failed layout load useSmallBanner is still true, so the native banner is not built
    // then.
    const bool nativeBanner = !layout.useSmallBanner;
    AddScreens(world, "ads",
               [nativeBanner](UIBuilder& b, Object* popups) { BuildAdScreens(b, popups, nativeBanner); });

    // The opening offer is this subsystem's start-up screen; the others stay with whoever shows them.
    ShellSeams& seams = Seams(world);
    // The earlier handler is copied before the seam is overwritten, which forms a chain: any other
    // start-up screen is passed on to it. With no earlier handler the answer is false, meaning
    // nothing was shown.
    auto previous = seams.showStartupScreen;
    seams.showStartupScreen = [previous](StartupScreen screen, std::function<void()> closed) -> bool {
        if (screen != StartupScreen::RemoveAds)
            return previous && previous(screen, std::move(closed));
        UIRemoveAds* popup = UIManager::GetUI<UIRemoveAds>();
        if (!popup)
            return false;
        // Set before the popup is shown, so it is in place however soon the popup finishes. On the
        // false return above, closed has not been called and the caller has to continue by itself.
        popup->onDone = std::move(closed);
        UIManager::ShowPopup<UIRemoveAds>(true);
        return true;
    };
    seams.garage.openRemoveAds = [&world] {
        UIRemoveAds* popup = UIManager::GetUI<UIRemoveAds>();
        if (!popup)
            return;
        // Replaces whatever onDone the start-up path left behind, so leaving the offer leads back
        // to the garage this time. The seam is looked up when the popup is done, not now, so a
        // showGarage assigned later is still found.
        popup->onDone = [&world] {
            if (auto& show = Seams(world).showGarage)
                show();
        };
        UIManager::ShowPopup<UIRemoveAds>(true);
    };

    // The autopilot: a full-screen ad holds every other row until its close can be used; the
    // consent dialog is answered; the opening offer is taken; now and then a rewarded offer is.
    AutopilotTable& table = Autopilot(world);
    // Rows put in front, so the last one added here is tried first.
    struct Offers {
        bool completeUp = false, take = false;
        int completions = 0;
    };
    // Shared by the two completion rows, whose lambdas outlive this function.
    auto offers = std::make_shared<Offers>();
    table.AddFront(TapOn<UIComplete>("complete x3 ad", [offers](UIComplete& p) -> Button* {
        // Every third completion takes the tripled reward for an ad.
        AdsController* ads = AdsController::Instance();
        // Taken once: the rewarded ad is up.
        if (ads && ads->FindReward(RewardName::Reward_Default) &&
            ads->FindReward(RewardName::Reward_Default)->onScreen)
            offers->take = false;
        // The wish to take the offer stays set while the ad is not ready or the button cannot be
        // pressed, so the row tries again later. Only an ad that is really on screen clears it.
        if (!ads || !offers->take || !ads->IsRewardReady() || !p.AdsButton ||
            !p.AdsButton->GetObject().ActiveInHierarchy() || !p.AdsButton->IsInteractable())
            return nullptr;
        return p.AdsButton;
    }));
    // Never presses anything; it only counts. A completion is counted when the screen goes from
    // hidden to shown, so one that stays up for many checks counts once. Counts 1 and 2 give take
    // = false, 3 gives true, 4 false again. As it is added after the row above, it is tried first
    // and that row sees the fresh value.
    table.AddFront({"complete watcher", [offers]() -> Button* {
                        UIComplete* p = UIManager::GetUI<UIComplete>();
                        bool up = p && p->IsShow();
                        if (up && !offers->completeUp)
                            offers->take = ++offers->completions % 3 == 0;
                        offers->completeUp = up;
                        return nullptr;
                    }});
    table.AddFront(TapOn<UIRemoveAds>("remove ads watch", [](UIRemoveAds& p) -> Button* {
        return p.rewardWait || !p.waitClose ? nullptr : p.btnWatch;
    }));
    // The video was watched and closed without its reward, or never came: on to the game, as a
    // player would with the done button.
    table.AddFront(TapOn<UIRemoveAds>("remove ads done", [w](UIRemoveAds& p) -> Button* {
        // Waits while the offer is still open, while a reward is pending, and while a full-screen
        // ad is showing, so the done button is not pressed underneath an ad.
        if (p.waitClose || p.rewardWait || p.Done() || adsdk::Network::Of(*w).Inspect().fullScreenFormat)
            return nullptr;
        return p.btnDone && p.btnDone->GetObject().ActiveInHierarchy() ? p.btnDone : nullptr;
    }));
    table.AddFront({"consent", [w]() -> Button* {
                        return consent::ConsentSdk::Of(*w).AnswerButton(consent::Answer::Consent);
                    }});
    // Added last and therefore tried before all the rows above.
    table.AddFront({"ad close", [w]() -> Button* { return adsdk::Network::Of(*w).CloseButton(); }});
}

} // namespace game
