/*
 * Brings up the analytics service, fetches remote configuration and copies the fetched values into
 * the data manager's settings. InitFirebase starts the chain: dependency check, defaults, fetch,
 * activation, ApplyKeys, then a report event and the caller's callback. Each step starts the next
 * from a callback, and the fetch and activation results are passed through the main-thread
 * dispatcher before members are touched. Callbacks carry a weak token next to the raw this
 * pointer, so they can tell when the manager is gone. AnalyticStatus and RemoteStatus record
 * progress, and the first also decides whether FirebaseLogger sends events.
 */
#include "analytics/FirebaseManager.h"

#include "analytics/FirebaseLogger.h"
#include "data/DataManager.h"
#include "data/RemoteConfigKeys.h"
#include "engine/core/Dispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "sdk/FileAnalytics.h"

namespace game {

const char* ToString(FirebaseStatus status) {
    // There is no default branch, so a compiler can warn when a new status lacks a name; a value
    // outside the enumerators falls through to the last return.
    switch (status) {
    case FirebaseStatus::UnAvailable:
        return "UnAvailable";
    case FirebaseStatus::Checking:
        return "Checking";
    case FirebaseStatus::Available:
        return "Available";
    case FirebaseStatus::Initialing:
        return "Initialing";
    case FirebaseStatus::Initialized:
        return "Initialized";
    case FirebaseStatus::Getting:
        return "Getting";
    case FirebaseStatus::Completed:
        return "Completed";
    case FirebaseStatus::Faulted:
        return "Faulted";
    case FirebaseStatus::Canceled:
        return "Canceled";
    case FirebaseStatus::TimeOut:
        return "TimeOut";
    case FirebaseStatus::NoInternet:
        return "NoInternet";
    case FirebaseStatus::UnkownError:
        return "UnkownError";
    case FirebaseStatus::Success:
        return "Success";
    case FirebaseStatus::Fetching:
        return "Fetching";
    case FirebaseStatus::Pending:
        return "Pending";
    }
    return "UnkownError";
}

// The switches are copied into members of their own, while the whole record stays in def, from
// which InitFirebase later takes the service settings.
FirebaseManager::FirebaseManager(FirebaseManagerDef d)
    : PushAdmobRev(d.PushAdmobRev), PushAdmobAndroid(d.PushAdmobAndroid), PushAFCustom(d.PushAFCustom),
      logDebug(d.logDebug), logAdUnit(d.logAdUnit), def(std::move(d)) {}

FirebaseManager::~FirebaseManager() = default;

// OnDestroy leaves both statuses as they were, so without this reset a new run could start with
// Initialized from the previous one and FetchFireBase or the logger would take the service as
// ready.
void FirebaseManager::ResetStatics() {
    AnalyticStatus = FirebaseStatus::Initialing;
    RemoteStatus = FirebaseStatus::Initialing;
}

void FirebaseManager::Awake() {
    ClaimInstance(engine::SingletonRule::LastWins);
    GetWorld().DontDestroyOnLoad(&GetObject());
}

void FirebaseManager::OnDestroy() {
    // Joins the worker: a fetch in flight is stopped, never left running past the manager.
    service.reset();
    ReleaseInstance();
}

// Covers the dependency-check messages; fetch results and rejected values go straight to the
// engine log, whatever logDebug says.
void FirebaseManager::Debug(std::string_view line) const {
    if (logDebug)
        engine::Log::Debug(line);
}

std::vector<std::pair<std::string, sdk::DefaultValue>> FirebaseManager::RegisteredDefaults() {
    // A fresh record's values: the data manager holds no settings of its own before the fetch.
    const RemoteConfig fresh;
    std::vector<std::pair<std::string, sdk::DefaultValue>> out;
    for (const char* name : RemoteKeyRegistrationOrder()) {
        // A name in the registration order that has no key record is skipped, so the list can be
        // shorter than the order.
        const RemoteKey* key = FindRemoteKey(name);
        if (!key)
            continue;
        sdk::DefaultValue value = std::visit(
            [&fresh](auto member) -> sdk::DefaultValue {
                const auto& v = fresh.*member;
                using V = std::decay_t<decltype(v)>;
                // Booleans and strings pass through unchanged, 32-bit integers widen to 64 bits,
                // and the remaining field types become double.
                if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, std::string>)
                    return v;
                else if constexpr (std::is_same_v<V, std::int32_t>)
                    return static_cast<std::int64_t>(v);
                else
                    return static_cast<double>(v);
            },
            key->field);
        out.emplace_back(name, std::move(value));
    }
    return out;
}

// Returns how many keys had a usable value. Keys marked NotRead are neither changed nor counted,
// and one bad value does not stop the rest.
int FirebaseManager::ApplyKeys(const sdk::RemoteValues& service, RemoteConfig& config) {
    const RemoteConfig fresh;
    int applied = 0;
    for (const RemoteKey& key : RemoteKeys()) {
        if (key.read == RemoteRead::NotRead)
            continue;
        const sdk::RemoteValue value = service.GetValue(key.name);
        bool ok = false;
        std::visit(
            [&](auto member) {
                auto& field = config.*member;
                using V = std::decay_t<decltype(field)>;
                if constexpr (std::is_same_v<V, bool>) {
                    if (auto b = value.Bool()) {
                        field = *b;
                        ok = true;
                    }
                } else if constexpr (std::is_same_v<V, std::string>) {
                    if (RemoteVersionUsable(value.String())) {
                        field = value.String();
                        ok = true;
                    }
                } else {
                    // Whole-number keys are read as numbers and fitted to the field: a float keeps
                    // a fraction (0.5 s stays 0.5 s), an int drops it; nothing aborts the others.
                    if (auto d = value.Double()) {
                        double number = *d;
                        // The fit may change number in place, which is why the original is
                        // compared afterwards and a warning shows both. The cast below needs a
                        // number within the field type's range, since converting an out-of-range
                        // double to an integer is undefined. A 2.7 that passes unchanged is stored
                        // as 2 in an integer field.
                        if (FitRemoteNumber(key, number)) {
                            if (number != *d)
                                engine::Log::Warning("[Firebase Remote] " + std::string(key.name) + " " +
                                                     engine::EscapeForLog(value.String()) + " brought to " +
                                                     sdk::EventValueText(number));
                            field = static_cast<V>(number);
                            ok = true;
                        }
                    }
                }
                if (!ok) {
                    // The field goes back to its built-in default, not to what it held before: a
                    // good value from an earlier fetch is lost if the next one is unreadable.
                    field = fresh.*member;
                    engine::Log::Warning("[Firebase Remote] " + std::string(key.name) + " value " +
                                         engine::EscapeForLog(value.String()) +
                                         " is unusable; the default is kept");
                }
            },
            key.field);
        if (ok)
            ++applied;
    }
    return applied;
}

int FirebaseManager::SecondsPart(std::chrono::system_clock::duration elapsed) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
    // The remainder is negative if the wall clock was set back during the wait; adding 60 and
    // reducing again keeps the result in 0 to 59. For -5 seconds: -5 + 60 = 55; for 125: 5 + 60 =
    // 65, then 5.
    return static_cast<int>(((seconds % 60) + 60) % 60);
}

// A repeated call replaces the callback and restarts the timing but keeps the existing service.
void FirebaseManager::InitFirebase(std::function<void()> success) {
    OnRemoteSuccess = std::move(success);
    timeStartStep = std::chrono::system_clock::now();
    if (!service)
        service = std::make_unique<sdk::RemoteValues>(def.service);
    std::weak_ptr<int> token = alive;
    service->CheckAndFixDependencies([this, token](sdk::DependencyStatus status) {
        if (token.expired())
            return;
        AnalyticStatus = FirebaseStatus::Initialing;
        if (status == sdk::DependencyStatus::Available) {
            // Set before the remote fetch begins, so analytics events can go out while
            // configuration is still loading, or if it fails.
            AnalyticStatus = FirebaseStatus::Initialized;
            Debug("[Firebase] Init firebase successful");
            InitRemoteConfig();
        } else {
            AnalyticStatus = FirebaseStatus::UnkownError;
            Debug(std::string("[Firebase] Could not resolve all Firebase dependencies: ") +
                  sdk::ToString(status));
        }
    });
}

// Fetches again without restarting the timer, so the reported seconds still count from
// InitFirebase: applied 125 s after it, the event says 5.
void FirebaseManager::FetchFireBase() {
    if (!service || AnalyticStatus != FirebaseStatus::Initialized)
        return;
    InitRemoteConfig();
}

void FirebaseManager::InitRemoteConfig() {
    RemoteStatus = FirebaseStatus::Initialing;
    service->SetDefaults(RegisteredDefaults());
    std::weak_ptr<int> token = alive;
    // The fetch ends on the service's worker thread: what it says is looked at on the main loop.
    service->Fetch([this, token] {
        // The token is tested inside the queued task, because the manager may be destroyed while
        // the task waits its turn.
        engine::MainThreadDispatcher::Enqueue([this, token] {
            if (!token.expired())
                OnFetchEnded();
        });
    });
}

void FirebaseManager::OnFetchEnded() {
    const sdk::FetchInfo info = service->LastFetchInfo();
    std::weak_ptr<int> token = alive;
    switch (info.status) {
    case sdk::FetchStatus::Success:
        // RemoteStatus stays Initialing here until the values have been applied. The activation
        // flag is not examined, so the values are read either way.
        service->Activate([this, token](bool) {
            engine::MainThreadDispatcher::Enqueue([this, token] {
                if (!token.expired())
                    ApplyOnMainThread();
            });
        });
        return;
    case sdk::FetchStatus::Pending:
        RemoteStatus = FirebaseStatus::Pending;
        engine::Log::Info("[Firebase Remote] Latest Fetch call still pending.");
        return;
    case sdk::FetchStatus::Failure:
        RemoteStatus = FirebaseStatus::UnkownError;
        if (info.reason == sdk::FetchFailureReason::Throttled)
            engine::Log::Info("[Firebase Remote] Fetch throttled until " +
                              sdk::FileAnalytics::UtcText(info.throttledEndTime));
        else if (info.reason == sdk::FetchFailureReason::Error)
            engine::Log::Info("[Firebase Remote] Fetch failed for unknown reason");
        return;
    }
    RemoteStatus = FirebaseStatus::UnkownError;
}

void FirebaseManager::ApplyOnMainThread() {
    // With no data manager there is nowhere to write: the status stays Initialing and neither the
    // event nor the callback follows.
    DataManager* dm = DataManager::Instance();
    if (!dm)
        return;
    ApplyKeys(*service, dm->Remote());
    RemoteStatus = FirebaseStatus::Initialized;
    std::weak_ptr<int> token = alive;
    engine::MainThreadDispatcher::Enqueue([this, token] {
        if (token.expired())
            return;
        // Only the seconds part of the wait is reported (a 61 s fetch says 1), as the dashboards expect.
        FirebaseLogger::RegularEvent(GetWorld(), "Fetch_remote_success",
                                     SecondsPart(std::chrono::system_clock::now() - timeStartStep));
        // The callback is kept after the call, so a later successful FetchFireBase runs it again;
        // by then the new values are in the data manager.
        if (OnRemoteSuccess)
            OnRemoteSuccess();
    });
}

} // namespace game
