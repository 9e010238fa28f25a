#pragma once

// The game's own consent provider: asks the player in the game window whether ads may be
// personalised, keeps the answer in the stored settings and tells the ads side what it may do.
// Like an outside consent SDK it never calls back from inside a call: every completion comes on a
// later frame (the provider is a world System and steps itself), and every call completes.

#include "engine/core/System.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Button;
class Object;
class Settings;
class World;
} // namespace engine

namespace consent {

enum class Status { Unknown, NotRequired, Required, Obtained }; // logged upper-case, events as spelled
const char* StatusName(Status status);                          // "Obtained"
enum class DebugGeography { Disabled, EEA, NotEEA };
enum class PrivacyOptionsRequirement { Unknown, NotRequired, Required };
struct FormError {
    int code = 0;
    std::string message;
};
struct DebugSettings {
    DebugGeography geography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};
struct RequestParameters {
    bool tagForUnderAgeOfConsent = false;
    std::optional<DebugSettings> debug;
};
using Done = std::function<void(std::optional<FormError>)>;

// The player's answer as stored.
enum class Answer { None, Consent, Refuse, Custom };

struct ConsentConfig {
    enum class Geography { EEA, NotEEA };
    enum class AutoAnswer { Interactive, Consent, Refuse };
    Geography geography = Geography::EEA;
    double updateLatency = 0.3;
    bool networkDown = false;
    std::optional<FormError> formLoadError;
    AutoAnswer autoAnswer = AutoAnswer::Interactive;
    // After a refusal: may ads be requested (not personalised) all the same?
    bool refusedCanRequestAds = false;
};

class ConsentSdk : public engine::System {
public:
    // Stored settings keys.
    static constexpr const char* StatusKey = "consent.status";
    static constexpr const char* AnswerKey = "consent.answer";
    static constexpr const char* PersonalisedKey = "consent.personalised";

    ConsentSdk();
    ~ConsentSdk() override;
    static ConsentSdk& Of(engine::World& world);
    void Configure(ConsentConfig value) { config = std::move(value); }
    const ConsentConfig& Config() const { return config; }
    // Where the answer is kept (null: the game-wide settings).
    void SetStorage(engine::Settings* settings) { storage = settings; }

    void Update(const RequestParameters& params, Done done);
    Status GetConsentStatus() const { return status; }
    bool CanRequestAds() const;
    // Ads may use the player's data: consent given, or no consent needed here.
    bool Personalised() const;
    PrivacyOptionsRequirement GetPrivacyOptionsRequirementStatus() const;
    void LoadAndShowConsentFormIfRequired(Done done);
    void ShowPrivacyOptionsForm(Done done);
    void Reset();

    // The dialog on screen (tests answer it with these, as the player would with its buttons).
    bool FormShowing() const { return formOpen; }
    bool OptionsPageShowing() const;
    void AnswerForm(Answer answer, bool personalised = true);
    Answer StoredAnswer() const;
    // The dialog's button for an answer while the dialog is up (Consent, Refuse), else null.
    engine::Button* AnswerButton(Answer answer) const;
    int UpdateCalls() const { return updateCalls; }

    void OnFrame(float dt, float realDt) override;

private:
    struct Pending {
        double due;
        std::function<void()> fn;
    };
    engine::Settings& Store() const;
    void LoadStored();
    void OpenForm(Done done, bool options);
    void CloseForm();
    void BuildForm();
    Status Region() const;

    ConsentConfig config;
    engine::Settings* storage = nullptr;
    Status status = Status::Unknown;
    bool stateLoaded = false;
    bool geographyEEA = true;
    double now = 0.0;
    std::vector<Pending> pending;
    int updateCalls = 0;
    bool formOpen = false;
    Done formDone;

    struct Form;
    std::unique_ptr<Form> form;
};

} // namespace consent
