// The network's delivery: timers on real time, the main-loop executor, loads, shows and paid
// impressions. The drawing is in AdOverlay.cpp.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"
#include "sdk/ads/AdNetwork.h"

#include <algorithm>
#include <cstdio>

namespace adsdk {

using namespace engine;

// Plays the part of an ad network inside the game. A load becomes a timer, and when it is due the
// outcome comes from a script queued for that id or, without one, from the config and a seeded
// random generator. StartShow only fills `showing`; Pump, run once per frame, then opens that ad,
// times it, grants the reward and closes it. Pump also runs posted work, pays for displayed
// banners and native ads, and refreshes the overlay last. Banners and natives are listed by weak
// reference, so they live only as long as the caller holds them, and each object gets `token` as
// its `life`.
Network& Network::Of(World& world) {
    if (Network* n = world.GetSystem<Network>())
        return *n;
    // Created on first use, so later callers in the same world share one clock, one random
    // sequence and one set of counters.
    return *world.AddSystem<Network>();
}

void Network::Configure(NetworkConfig value) {
    config = std::move(value);
    // Reseeding restarts the random sequence, so the same seed and the same order of draws give
    // the same latencies, fills and values again.
    random.Seed(config.seed);
}

float Network::DeviceSafeWidthDp() const {
    // A scale of zero or less counts as 1, which avoids dividing by zero. screenPx is refreshed by
    // Pump, so the result follows the window size of the last frame.
    float scale = config.deviceScale > 0.0f ? config.deviceScale : 1.0f;
    return screenPx.x / scale;
}

AdSize Network::AnchoredAdaptiveFullWidth() const {
    float scale = config.deviceScale > 0.0f ? config.deviceScale : 1.0f;
    float heightDp = screenPx.y / scale;
    // A tenth of the screen height, held between 50 and 90 dp. A 2400 px high screen at scale 3 is
    // 800 dp and gives 80; one of 400 dp would give 40 and is raised to 50.
    int h = static_cast<int>(std::clamp(0.1f * heightDp, 50.0f, 90.0f));
    return {static_cast<int>(DeviceSafeWidthDp()), h, true};
}

void Network::After(double seconds, std::function<void()> fn) {
    // Negative delays become zero. timerOrder records the order of scheduling, which Pump uses to
    // settle equal due times. A zero delay asked for by posted work is still due in the same Pump;
    // one asked for by a timer callback waits for the next.
    timers.push_back({now + std::max(0.0, seconds), timerOrder++, std::move(fn)});
}

void Network::RunOnMainLoop(std::function<void()> fn) {
    // Empty functions are dropped here because Pump calls each entry without checking it.
    if (fn)
        mainLoop.push_back(std::move(fn));
}

void Network::Initialize(std::function<void(const InitStatus&)> onComplete) {
    // Repeated calls are counted too, although only the first one starts anything and a later
    // onComplete is never called.
    ++initializeCalls;
    if (initStarted) {
        Log::Warning("[TestAds] Initialize called again; ignored");
        return;
    }
    initStarted = true;
    Log::Info(std::string("[TestAds] initializing") + (mediationAdapters ? "" : " (no mediation adapters)"));
    // `initialized` turns true only when this timer fires. Until then an unscripted load that
    // completes gets the not-initialized error, or the network error if the rule says the network
    // is down.
    After(config.initLatency, [this, onComplete = std::move(onComplete)] {
        initialized = true;
        Log::Info("[TestAds] initialized");
        if (onComplete)
            onComplete(InitStatus{true});
    });
}

double Network::Latency(const ResolvedRule& rule) {
    // A fixed latency returns before drawing a random number, so it does not shift the sequence
    // for later draws. With 0.5 to 1.5 and a draw of 0.25 the result is 0.75 seconds.
    if (rule.latencyMax <= rule.latencyMin)
        return rule.latencyMin;
    return rule.latencyMin + (rule.latencyMax - rule.latencyMin) * static_cast<double>(random.Value());
}

std::optional<AdError> Network::LoadOutcome(const std::string& id, Format format) {
    // Runs when a load completes, not when it is requested, so loads whose target has gone by then
    // are neither counted nor use up a script.
    ++loads[id];
    // A queued script decides alone: it is taken before the network, initialization and fill
    // checks, and each entry serves one load. An id whose queue has run empty falls back to the
    // rule.
    if (auto it = loadScripts.find(id); it != loadScripts.end() && !it->second.empty()) {
        LoadScript s = it->second.front();
        it->second.pop_front();
        if (s.fill)
            return std::nullopt;
        return s.error;
    }
    ResolvedRule rule = config.Rule(id, format);
    if (rule.networkDown)
        return AdError{2, "Network error."};
    if (!initialized)
        return AdError{0, "The ads SDK is not initialized."};
    // With a fillRate of 0.8, a draw of 0.3 fills and a draw of 0.85 returns the rule's noFill
    // error.
    if (static_cast<double>(random.Value()) >= rule.fillRate)
        return rule.noFill;
    return std::nullopt;
}

template <class T>
void Network::LoadFullScreen(const std::string& id, const AdRequest& request, Format format, LoadCb<T> cb) {
    // Recorded at the time of the request as "key=value" pairs joined by commas, so Inspect shows
    // what was sent even if the load fails later. A new request for the same id replaces it.
    lastExtras[id] = [&] {
        std::string s;
        for (const auto& [k, v] : request.extras)
            s += (s.empty() ? "" : ",") + k + "=" + v;
        return s;
    }();
    ResolvedRule rule = config.Rule(id, format);
    // The presence of the "npa" key is what counts; its value is not read.
    bool personalised = request.extras.count("npa") == 0;
    // The latency is fixed now, but LoadOutcome looks the rule up again when the timer fires, so a
    // config change made in between still affects the result.
    After(Latency(rule), [this, id, format, personalised, cb = std::move(cb)] {
        std::optional<AdError> error = LoadOutcome(id, format);
        if (error) {
            // The callback gets either a null ad with an error or an ad with no error, never both.
            if (cb)
                cb(nullptr, error);
            return;
        }
        auto ad = std::make_shared<T>();
        ad->network = this;
        ad->life = token;
        ad->id = id;
        ad->format = format;
        ad->loadedAt = now;
        ad->personalised = personalised;
        if (cb)
            cb(std::move(ad), std::nullopt);
    });
}

void Network::LoadInterstitial(const std::string& id, const AdRequest& request, LoadCb<InterstitialAd> cb) {
    LoadFullScreen<InterstitialAd>(id, request, Format::Interstitial, std::move(cb));
}
void Network::LoadRewarded(const std::string& id, const AdRequest& request, LoadCb<RewardedAd> cb) {
    LoadFullScreen<RewardedAd>(id, request, Format::Rewarded, std::move(cb));
}
void Network::LoadAppOpen(const std::string& id, const AdRequest& request, LoadCb<AppOpenAd> cb) {
    LoadFullScreen<AppOpenAd>(id, request, Format::AppOpen, std::move(cb));
}

std::shared_ptr<BannerView> Network::CreateBanner(const std::string& id, AdSize size, AdPosition position) {
    auto view = std::make_shared<BannerView>();
    view->network = this;
    view->life = token;
    view->id = id;
    view->size = size;
    view->anchor = position;
    // Exactly 300 by 250 dp makes a medium rectangle; every other size is a banner. The format
    // selects the rule used for loads and the layout drawn by the overlay.
    view->format = (size.widthDp == 300 && size.heightDp == 250) ? Format::Mrec : Format::Banner;
    // Entries of views that have gone are dropped here, which keeps the list from growing as
    // banners are made and released.
    banners.erase(std::remove_if(banners.begin(), banners.end(), [](auto& w) { return w.expired(); }),
                  banners.end());
    banners.push_back(view);
    return view;
}

std::shared_ptr<NativeAdLoader> Network::CreateNativeLoader(const std::string& id) {
    auto loader = std::make_shared<NativeAdLoader>();
    loader->network = this;
    loader->life = token;
    loader->self = loader;
    loader->id = id;
    return loader;
}

void Network::LoadBanner(const std::shared_ptr<BannerView>& view, const AdRequest& request) {
    view->loading = true;
    view->collapsible = request.extras.count("collapsible") > 0;
    view->personalised = request.extras.count("npa") == 0;
    std::string extras;
    for (const auto& [k, v] : request.extras)
        extras += (extras.empty() ? "" : ",") + k + "=" + v;
    lastExtras[view->id] = extras;
    // The timer must not keep the view alive: a caller who drops it during the load gets no event
    // and no load is counted.
    std::weak_ptr<BannerView> weak = view;
    After(Latency(config.Rule(view->id, view->format)), [this, weak] {
        auto v = weak.lock();
        if (!v || v->destroyed)
            return; // destroyed during its load: no events
        v->loading = false;
        std::optional<AdError> error = LoadOutcome(v->id, v->format);
        if (error) {
            // `loaded`, `paid` and `collapsed` are left as they were, so a failed refresh does not
            // take down a banner that had loaded before.
            v->OnLoadFailed.Raise(*error);
            return;
        }
        v->loaded = true;
        // Clearing `paid` lets Pump pay once more, for the first display after this load.
        v->paid = false;
        v->collapsed = false;
        v->OnLoaded.Raise();
    });
}

void Network::LoadNative(const std::shared_ptr<NativeAdLoader>& loader, const AdRequest& request) {
    // As with banners, a loader released before the timer fires ends the load without an event.
    std::weak_ptr<NativeAdLoader> weak = loader;
    bool personalised = request.extras.count("npa") == 0;
    (void)personalised;
    After(Latency(config.Rule(loader->id, Format::Native)), [this, weak] {
        auto l = weak.lock();
        if (!l)
            return;
        std::optional<AdError> error = LoadOutcome(l->id, Format::Native);
        if (error) {
            l->OnAdFailedToLoad.Raise(error->message);
            return;
        }
        auto ad = std::make_shared<NativeAd>();
        ad->network = this;
        ad->life = token;
        ad->id = l->id;
        ad->assets = config.native;
        ad->icon = {config.native.iconWidth, config.native.iconHeight};
        ad->image = {config.native.imageWidth, config.native.imageHeight};
        ad->adChoices = {config.native.adChoicesSize, config.native.adChoicesSize};
        ad->loader = l;
        natives.erase(std::remove_if(natives.begin(), natives.end(), [](auto& w) { return w.expired(); }),
                      natives.end());
        // Listed before the event goes out, though only weakly: a handler must keep the shared
        // pointer, or the ad ends with this callback and can never earn an impression.
        natives.push_back(ad);
        l->OnNativeAdLoaded.Raise(ad);
    });
}

bool NativeAd::Register(Object* view) {
    // Refuses a null view, and any view once the network's token has expired.
    if (!view || life.expired())
        return false;
    // Registering the same view twice still returns true but adds no second click subscription, so
    // one tap is not reported twice.
    if (std::find(views.begin(), views.end(), view) == views.end()) {
        views.push_back(view);
        // A part with a button behind it is clickable, as a tap on the real view would be.
        if (auto* button = view->GetComponent<Button>()) {
            // The handler copies the id and a weak token instead of holding the ad. A button may
            // outlive the network, and the token check then stops the call through the raw
            // pointer.
            std::weak_ptr<int> alive = life;
            Network* net = network;
            std::string adId = id;
            clicks.push_back(button->onClick.Subscribe([alive, net, adId] {
                if (!alive.expired())
                    net->ClickNative(adId);
            }));
        }
    }
    return true;
}

void Network::CheckNativeImpressions() {
    for (auto& weak : natives) {
        auto ad = weak.lock();
        // An ad pays at most once in its life, since `impressed` is set here and not cleared again
        // by a load.
        if (!ad || ad->impressed)
            continue;
        // One active registered view is enough. An ad with no registered views is never visible
        // and so never pays.
        bool visible = std::any_of(ad->views.begin(), ad->views.end(),
                                   [](Object* o) { return o && o->ActiveInHierarchy(); });
        if (!visible)
            continue;
        ad->impressed = true;
        // The loader may be gone; the impression then only pays.
        if (auto loader = ad->loader.lock())
            loader->OnNativeAdImpression.Raise();
        AdValue value = DrawValue();
        Paid(Format::Native, ad->id, value);
        ad->OnPaid.Raise(value);
    }
}

bool Network::ClickNative(const std::string& id) {
    for (auto& weak : natives) {
        auto ad = weak.lock();
        // Ads whose loader has gone are passed over, because the click event belongs to the
        // loader. The first live ad with this id takes the click and the search ends.
        auto loader = ad ? ad->loader.lock() : nullptr;
        if (loader && ad->id == id) {
            Log::Info("[TestAds] native ad clicked: " + id);
            loader->OnNativeAdClicked.Raise();
            return true;
        }
    }
    return false;
}

AdValue Network::DrawValue() {
    AdValue v;
    std::int64_t span = config.valueMicrosMax - config.valueMicrosMin;
    // With bounds of 1000 and 5000 and a draw of 0.25 this gives 1000 + 1000 = 2000 micros. If the
    // maximum is not above the minimum, the minimum is returned and no random number is used.
    v.valueMicros =
        config.valueMicrosMin +
        (span > 0 ? static_cast<std::int64_t>(static_cast<double>(random.Value()) * static_cast<double>(span))
                  : 0);
    v.currencyCode = config.currency;
    v.precision = AdValue::Precision::Estimated;
    return v;
}

void Network::Paid(Format format, const std::string& id, const AdValue& value) {
    ++paidImpressions;
    paidMicros += value.valueMicros;
    // snprintf cuts the text at the buffer's size, so a long id shortens the log line but cannot
    // overrun it. A million micros print as 1.000000.
    char line[256];
    std::snprintf(line, sizeof line, "[TestAds] paid impression: %s %s %.6f %s (%d so far, %.6f %s)",
                  FormatName(format), id.c_str(), static_cast<double>(value.valueMicros) / 1e6,
                  value.currencyCode.c_str(), paidImpressions, static_cast<double>(paidMicros) / 1e6,
                  value.currencyCode.c_str());
    Log::Info(line);
}

// ---- Full-screen shows.

void Network::StartShow(std::shared_ptr<FullScreenAd> ad, std::function<void(const Reward&)> onEarned) {
    // Attempts are counted, including those that fail below.
    ++shows[ad->id];
    std::optional<ShowScript> script;
    if (auto it = showScripts.find(ad->id); it != showScripts.end() && !it->second.empty()) {
        // The script is taken before the checks, so an attempt that fails for another reason still
        // uses it up.
        script = it->second.front();
        it->second.pop_front();
    }
    ResolvedRule rule = config.Rule(ad->id, ad->format);
    std::optional<AdError> fail;
    // The first matching case wins: the ad's own state, then another ad on screen, then a scripted
    // failure, then the random failure rate. The rate is not consulted when a script was taken.
    if (!ad->CanShowAd())
        fail = AdError{1, ad->shown ? "The ad was already shown." : "The ad has expired or was destroyed."};
    else if (showing)
        fail = AdError{1, "Another full-screen ad is showing."};
    else if (script && script->kind == ShowScript::Kind::FailToShow)
        fail = script->error;
    else if (!script && rule.showFailRate > 0.0 && static_cast<double>(random.Value()) < rule.showFailRate)
        fail = rule.showError;
    if (fail) {
        // Held weakly so that the pending event does not extend the ad's life. An ad that fails
        // here is not marked shown.
        std::weak_ptr<FullScreenAd> weak = ad;
        // Next frame, never from inside Show.
        After(0.0, [weak, error = *fail] {
            if (auto a = weak.lock())
                a->OnFailedToShow.Raise(error);
        });
        return;
    }
    // Marked now, before the ad opens. The opening itself, with its events and payment, is left to
    // the next run of Pump's full-screen step.
    ad->shown = true;
    Showing s;
    s.ad = std::move(ad);
    s.onEarned = std::move(onEarned);
    if (script) {
        s.scripted = true;
        s.script = script->kind;
    }
    showing = std::move(s);
}

bool Network::CloseFullScreen() {
    // Refused before the opening and after a close has begun. The delay check below applies to
    // every caller, not just to the button.
    if (!showing || !showing->opened || showing->closing)
        return false;
    if (showing->shownFor < config.closeButtonDelay)
        return false;
    Close(true);
    return true;
}

void Network::Close(bool byUser) {
    if (!showing || showing->closing)
        return;
    // Only marks the ad; the next time Pump reaches its full-screen step it clears `showing` and
    // raises OnClosed. The check above makes a second close harmless, so OnClosed comes once.
    showing->closing = true;
    Log::Info(std::string("[TestAds] ") + FormatName(showing->ad->format) + " closed" +
              (byUser ? "" : " by itself") + (showing->earned ? " (reward earned)" : ""));
}

void Network::TriggerAppState(AppState state) {
    Log::Info(std::string("[TestAds] app state: ") +
              (state == AppState::Foreground ? "foreground" : "background"));
    After(0.0, [this, state] { AppStateChanged.Raise(state); });
}

void Network::CollapseBanner() {
    // Affects every live banner that was requested as collapsible. The next successful load opens
    // it again.
    for (auto& weak : banners)
        if (auto v = weak.lock(); v && v->collapsible)
            v->collapsed = true;
}

void Network::OnFrame(float, float realDt) {
    Pump(realDt);
}

void Network::Pump(double realDt) {
    now += std::max(0.0, realDt);
    if (UISystem* ui = GetWorld().GetSystem<UISystem>())
        screenPx = ui->WindowSize();

    // 1. The executor: what was posted before this frame.
    std::deque<std::function<void()>> work;
    // Swapping empties the queue first, so work posted by these functions waits for the next Pump
    // instead of extending this loop.
    work.swap(mainLoop);
    for (auto& fn : work)
        fn();

    // 2. Completions that are due, in the order they were scheduled.
    std::vector<Timer> due;
    // Due timers are moved out before any of them runs, because callbacks may call After, which
    // adds to `timers` and could invalidate the iterator.
    for (auto it = timers.begin(); it != timers.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = timers.erase(it);
        } else {
            ++it;
        }
    }
    // After a long frame several timers can be due together. One due at 0.2 runs before one due at
    // 0.4 whichever was added first, and equal times run in the order they were added.
    std::sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (auto& t : due)
        t.fn();

    // 3. The full-screen ad on screen.
    if (showing) {
        // This copy keeps the ad alive through the reset and the events below.
        std::shared_ptr<FullScreenAd> ad = showing->ad;
        if (showing->closing) {
            bool earned = showing->earned;
            (void)earned;
            // Cleared before the event so that an OnClosed handler can show another ad at once
            // without being told that one is already showing.
            showing.reset();
            ad->OnClosed.Raise();
        } else if (!showing->opened) {
            // The opening frame adds nothing to shownFor, so the countdown starts with the
            // following Pump.
            showing->opened = true;
            Log::Info(std::string("[TestAds] ") + FormatName(ad->format) + " opened: " + ad->id);
            ad->OnOpened.Raise();
            AdValue value = DrawValue();
            Paid(ad->format, ad->id, value);
            ad->OnPaid.Raise(value);
        } else {
            showing->shownFor += std::max(0.0, realDt);
            if (ad->format == Format::Rewarded && !showing->earned &&
                showing->shownFor >= config.rewardAfter &&
                !(showing->scripted && showing->script == ShowScript::Kind::CloseEarly)) {
                // Set before the callback so that the reward is given once. The callback is copied
                // because it runs code that may act on `showing`.
                showing->earned = true;
                auto onEarned = showing->onEarned;
                if (onEarned)
                    onEarned(Reward{});
            }
            // Checked again because the reward callback may itself have closed the ad.
            if (showing && !showing->closing) {
                if (showing->scripted) {
                    // A script replaces autoCloseAfter. CloseEarly ends before the reward is due:
                    // with a close delay of 5 and rewardAfter of 6 it closes at 3. EarnThenClose
                    // waits for the delay and, for a rewarded ad, for the reward as well.
                    if (showing->script == ShowScript::Kind::CloseEarly &&
                        showing->shownFor >= std::min(config.closeButtonDelay, config.rewardAfter * 0.5))
                        Close(true);
                    else if (showing->script == ShowScript::Kind::EarnThenClose &&
                             (ad->format != Format::Rewarded || showing->earned) &&
                             showing->shownFor >= config.closeButtonDelay)
                        Close(true);
                } else if (config.autoCloseAfter && showing->shownFor >= *config.autoCloseAfter &&
                           showing->shownFor >= config.closeButtonDelay) {
                    // Automatic closing also respects the button delay: set to 3 with a delay of
                    // 5, it closes at 5.
                    Close(false);
                }
            }
        }
    }

    // 4. Views: paid on the first display after each load; native impressions.
    for (auto& weak : banners) {
        auto v = weak.lock();
        if (!v || !v->Visible() || v->paid)
            continue;
        // Set before OnPaid is raised; a hidden view stays unpaid until the first Pump that finds
        // it visible.
        v->paid = true;
        AdValue value = DrawValue();
        Paid(v->format, v->id, value);
        v->OnPaid.Raise(value);
    }
    CheckNativeImpressions();

    // Comes last so that the drawing reflects everything this frame has changed.
    UpdateOverlay();
}

Inspection Network::Inspect() const {
    Inspection i;
    // The full-screen fields keep their defaults until the ad has opened, and stay filled while it
    // is closing, until Pump clears `showing`.
    if (showing && showing->opened) {
        i.fullScreenFormat = showing->ad->format;
        i.fullScreenId = showing->ad->id;
        i.closeEnabled = showing->shownFor >= config.closeButtonDelay;
        i.fullScreenShownFor = showing->shownFor;
    }
    for (auto& weak : banners)
        if (auto v = weak.lock(); v && v->Visible())
            i.visibleBanners.emplace_back(v->id, v->ScreenRect());
    i.loads = loads;
    i.shows = shows;
    i.lastExtras = lastExtras;
    i.paidImpressions = paidImpressions;
    i.paidMicros = paidMicros;
    return i;
}

} // namespace adsdk
