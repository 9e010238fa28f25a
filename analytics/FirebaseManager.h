#pragma once

// Brings up the analytics and remote-configuration service at start and puts the fetched tunable
// values into the player's remote settings (the profile's RemoteConfig). Its success callback is
// how the boot learns that fresh settings are in place. AnalyticStatus decides whether analytics
// events may be sent at all (FirebaseLogger).

#include "engine/core/Behaviour.h"
#include "sdk/RemoteValues.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace game {

struct RemoteConfig;

enum class FirebaseStatus {
    UnAvailable = 0,
    Checking = 1,
    Available = 2,
    Initialing = 3,
    Initialized = 4,
    Getting = 5,
    Completed = 6,
    Faulted = 7,
    Canceled = 8,
    TimeOut = 9,
    NoInternet = 10,
    UnkownError = 11,
    Success = 12,
    Fetching = 13,
    Pending = 14,
};
const char* ToString(FirebaseStatus status);

struct FirebaseManagerDef {
    bool PushAdmobRev = true;
    bool PushAdmobAndroid = false;
    bool PushAFCustom = true;
    bool logDebug = false;
    bool logAdUnit = false;
    // The remote side: address, local file, the kept last good answer.
    sdk::RemoteValuesDef service;
};

class FirebaseManager : public engine::Behaviour, public engine::Singleton<FirebaseManager> {
public:
    explicit FirebaseManager(FirebaseManagerDef def = {});
    ~FirebaseManager() override;

    bool PushAdmobRev = true;
    bool PushAdmobAndroid = false;
    bool PushAFCustom = true;
    bool logDebug = false;
    bool logAdUnit = false;

    // Set once per launch; events are sent only while AnalyticStatus is Initialized.
    static inline FirebaseStatus AnalyticStatus = FirebaseStatus::Initialing;
    static inline FirebaseStatus RemoteStatus = FirebaseStatus::Initialing;
    static void ResetStatics();

    std::function<void()> OnRemoteSuccess;
    std::chrono::system_clock::time_point timeStartStep;

    void Awake() override;
    void OnDestroy() override;

    // Starts the service and the fetch; success runs on the main loop after the fetched values are
    // applied, never on failure.
    void InitFirebase(std::function<void()> success);
    // Fetches again, the same way as the first fetch.
    void FetchFireBase();

    // The 25 keys with the values a fresh RemoteConfig holds, in registration order.
    static std::vector<std::pair<std::string, sdk::DefaultValue>> RegisteredDefaults();
    // Reads every key of the table into the record, each on its own: a value that does not read or
    // lies outside the key's range keeps the registered default (logged). Returns the keys applied.
    static int ApplyKeys(const sdk::RemoteValues& service, RemoteConfig& config);
    // Whole seconds part (0..59) of the time since start, as the fetch event reports it.
    static int SecondsPart(std::chrono::system_clock::duration elapsed);

    sdk::RemoteValues& Service() { return *service; }

private:
    void InitRemoteConfig();
    void OnFetchEnded();
    void ApplyOnMainThread();
    void Debug(std::string_view line) const;

    FirebaseManagerDef def;
    std::unique_ptr<sdk::RemoteValues> service;
    // Completions queued to the main loop check this before touching the manager.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

} // namespace game
