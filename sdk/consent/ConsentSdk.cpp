/*
 * Runs a consent dialog as a world system and keeps the player's answer in the settings. Update
 * works out the status, the two form calls go through OpenForm to AnswerForm, and CanRequestAds
 * and Personalised read the result. Completions wait in a queue with a due time and run from
 * OnFrame, so nothing finishes unless the world steps this system. A form request made before the
 * first Update has completed sees only the status loaded from the settings.
 */
#include "sdk/consent/ConsentSdk.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/platform/Settings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIBuilder.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISystem.h"

#include <algorithm>

namespace consent {

using namespace engine;

const char* StatusName(Status status) {
    switch (status) {
    case Status::Unknown:
        return "Unknown";
    case Status::NotRequired:
        return "NotRequired";
    case Status::Required:
        return "Required";
    case Status::Obtained:
        return "Obtained";
    }
    return "Unknown";
}

namespace {
const char* AnswerName(Answer a) {
    switch (a) {
    case Answer::Consent:
        return "consent";
    case Answer::Refuse:
        return "refuse";
    case Answer::Custom:
        return "custom";
    case Answer::None:
        break;
    }
    return "";
}
// Text other than these three words gives None, which Update treats as unanswered. The words must
// stay in step with AnswerName, or saved answers are no longer recognised.
Answer AnswerFrom(const std::string& s) {
    if (s == "consent")
        return Answer::Consent;
    if (s == "refuse")
        return Answer::Refuse;
    if (s == "custom")
        return Answer::Custom;
    return Answer::None;
}
} // namespace

// The dialog's objects, built once and then shown or hidden. A non-null form also tells BuildForm
// that there is nothing left to build.
struct ConsentSdk::Form {
    Object* root = nullptr;
    Object* mainPage = nullptr;
    Object* optionsPage = nullptr;
    Toggle* personalised = nullptr;
    Toggle* measure = nullptr;
    Button* consent = nullptr;
    Button* refuse = nullptr;
    std::vector<Subscription> subs;
};

// Constructor and destructor are defined here, after Form is complete, because destroying a
// unique_ptr<Form> needs the full type and the header only declares it.
ConsentSdk::ConsentSdk() = default;
ConsentSdk::~ConsentSdk() = default;

ConsentSdk& ConsentSdk::Of(World& world) {
    if (ConsentSdk* c = world.GetSystem<ConsentSdk>())
        return *c;
    return *world.AddSystem<ConsentSdk>();
}

Settings& ConsentSdk::Store() const {
    return storage ? *storage : Settings::Shared();
}

Answer ConsentSdk::StoredAnswer() const {
    return AnswerFrom(Store().GetString(AnswerKey));
}

// Reads the saved status once, on first need; later calls return at once, so changes made to the
// key behind this object's back are not seen.
void ConsentSdk::LoadStored() {
    if (stateLoaded)
        return;
    stateLoaded = true;
    int stored = Store().GetInt(StatusKey, 0);
    // The number is the position in the Status enum, so reordering the enum would change the
    // meaning of saved data. The range test keeps the cast valid: 3 loads as Obtained, while 7 or
    // -1 falls back to Unknown.
    status = (stored >= 0 && stored <= 3) ? static_cast<Status>(stored) : Status::Unknown;
}

Status ConsentSdk::Region() const {
    return geographyEEA ? Status::Required : Status::NotRequired;
}

void ConsentSdk::Update(const RequestParameters& params, Done done) {
    LoadStored();
    ++updateCalls;
    // The region is set at once, while the status follows only when the queued step runs. A debug
    // geography other than Disabled wins over the configuration: EEA configured with NotEEA in
    // debug gives false.
    geographyEEA = config.geography == ConsentConfig::Geography::EEA;
    if (params.debug && params.debug->geography != DebugGeography::Disabled)
        geographyEEA = params.debug->geography == DebugGeography::EEA;
    if (params.debug)
        for (const std::string& id : params.debug->testDeviceHashedIds)
            Log::Info("[TestConsent] test device: " + id);
    // With the default latency of 0.3, a call made at 10.0 runs on the first frame whose clock has
    // reached 10.3. The configuration is read inside the step, so networkDown counts as it stands
    // then, not at the time of the call.
    pending.push_back({now + config.updateLatency, [this, done = std::move(done)] {
                           if (config.networkDown) {
                               // A failed update leaves both the status and the stored value as
                               // they were, so an earlier result stays usable.
                               if (done)
                                   done(FormError{2, "Network error"});
                               return;
                           }
                           // A stored answer outranks the region: the status becomes Obtained even
                           // where consent is not required.
                           if (StoredAnswer() != Answer::None)
                               status = Status::Obtained;
                           else
                               status = Region();
                           Store().SetInt(StatusKey, static_cast<int>(status));
                           if (done)
                               done(std::nullopt);
                       }});
}

bool ConsentSdk::CanRequestAds() const {
    // The lazy load writes to members, hence the cast in a const method. Without it a query made
    // before Update would see Unknown instead of the saved status.
    const_cast<ConsentSdk*>(this)->LoadStored();
    switch (status) {
    case Status::NotRequired:
        return true;
    case Status::Obtained:
        // Having an answer is not the same as having agreed. Consent and Custom allow requests,
        // Custom even with personalisation off; after Refuse the configuration decides.
        return StoredAnswer() == Answer::Refuse ? config.refusedCanRequestAds : true;
    case Status::Unknown:
    case Status::Required:
        break;
    }
    return false;
}

bool ConsentSdk::Personalised() const {
    const_cast<ConsentSdk*>(this)->LoadStored();
    if (status == Status::NotRequired)
        return true;
    // This goes by the stored answer, not by Obtained, which a refusal also sets. Custom with a
    // stored 1 gives true, Custom with 0 gives false, and no answer gives false.
    Answer a = StoredAnswer();
    return a == Answer::Consent || (a == Answer::Custom && Store().GetInt(PersonalisedKey, 0) != 0);
}

PrivacyOptionsRequirement ConsentSdk::GetPrivacyOptionsRequirementStatus() const {
    return geographyEEA ? PrivacyOptionsRequirement::Required : PrivacyOptionsRequirement::NotRequired;
}

void ConsentSdk::LoadAndShowConsentFormIfRequired(Done done) {
    LoadStored();
    // A configured load error comes before the status check, so it is reported even when no form
    // would have been needed. The error is copied so that a later Configure cannot alter what gets
    // delivered.
    if (config.formLoadError) {
        FormError e = *config.formLoadError;
        pending.push_back({now, [done = std::move(done), e] {
                               if (done)
                                   done(e);
                           }});
        return;
    }
    // Unknown also ends here without a form or an error, so callers need the status settled by
    // Update first.
    if (status != Status::Required) {
        pending.push_back({now, [done = std::move(done)] {
                               if (done)
                                   done(std::nullopt);
                           }});
        return;
    }
    OpenForm(std::move(done), false);
}

// Opens whatever the status is, so a player who has already answered can change the choice.
void ConsentSdk::ShowPrivacyOptionsForm(Done done) {
    LoadStored();
    // Opening again would overwrite formDone and lose the completion of the form already showing,
    // so the second caller gets an error instead.
    if (formOpen) {
        pending.push_back({now, [done = std::move(done)] {
                               if (done)
                                   done(FormError{5, "The form is already showing"});
                           }});
        return;
    }
    OpenForm(std::move(done), true);
}

void ConsentSdk::Reset() {
    Store().DeleteKey(StatusKey);
    Store().DeleteKey(AnswerKey);
    Store().DeleteKey(PersonalisedKey);
    Store().Save();
    status = Status::Unknown;
    // Marked as loaded because Unknown is now the current state; it holds until the next Update or
    // answer sets another.
    stateLoaded = true;
    Log::Info("[TestConsent] consent reset");
}

void ConsentSdk::OpenForm(Done done, bool options) {
    // Must be set before an automatic answer is queued, because AnswerForm ignores answers while
    // no form is open.
    formOpen = true;
    formDone = std::move(done);
    if (config.autoAnswer != ConsentConfig::AutoAnswer::Interactive) {
        Answer a = config.autoAnswer == ConsentConfig::AutoAnswer::Consent ? Answer::Consent : Answer::Refuse;
        // An automatic answer takes two steps: one frame runs AnswerForm, which queues the
        // completion, and the following frame delivers it.
        pending.push_back({now, [this, a] { AnswerForm(a); }});
        return;
    }
    BuildForm();
    if (form) {
        form->root->SetActive(true);
        form->mainPage->SetActive(!options);
        form->optionsPage->SetActive(options);
        // The form is reused, so the switch is set from the stored choice at each opening;
        // otherwise it would show whatever was left from last time.
        if (form->personalised)
            form->personalised->SetIsOn(Personalised(), false);
    }
    Log::Info(std::string("[TestConsent] form shown") + (options ? " (privacy options)" : ""));
}

// Gives a button only while the main page is active, so it returns null once the player has moved
// to the options page. Custom and None give null as well.
Button* ConsentSdk::AnswerButton(Answer answer) const {
    if (!formOpen || !form || !form->mainPage->ActiveSelf())
        return nullptr;
    return answer == Answer::Consent ? form->consent : answer == Answer::Refuse ? form->refuse : nullptr;
}

bool ConsentSdk::OptionsPageShowing() const {
    return formOpen && form && form->optionsPage->ActiveSelf();
}

void ConsentSdk::AnswerForm(Answer answer, bool personalised) {
    // Drops a second answer, such as another click after the form has closed, so one opening gives
    // one completion.
    if (!formOpen)
        return;
    Store().SetString(AnswerKey, AnswerName(answer));
    // The personalised argument counts only for Custom. Consent stores 1 and Refuse stores 0, even
    // though the argument defaults to true.
    Store().SetInt(PersonalisedKey,
                   answer == Answer::Consent || (answer == Answer::Custom && personalised) ? 1 : 0);
    status = Status::Obtained;
    Store().SetInt(StatusKey, static_cast<int>(status));
    Store().Save();
    Log::Info(std::string("[TestConsent] answer: ") + AnswerName(answer));
    CloseForm();
    Done done = std::move(formDone);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly before
    // another form can use it.
    formDone = {};
    // The completion comes on the next frame, never from inside the button's click.
    pending.push_back({now, [done = std::move(done)] {
                           if (done)
                               done(std::nullopt);
                       }});
}

void ConsentSdk::CloseForm() {
    formOpen = false;
    if (form)
        form->root->SetActive(false);
}

void ConsentSdk::OnFrame(float, float realDt) {
    // The clock runs on realDt and ignores the first argument. Negative steps count as zero, so
    // time cannot run backwards.
    now += std::max(0.0f, realDt);
    // Due entries are moved out before any of them runs, because a callback may add to pending and
    // invalidate the iterator. Whatever it adds waits for the next frame, even if already due.
    // Entries due together run in the order they were queued.
    std::vector<Pending> due;
    for (auto it = pending.begin(); it != pending.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : due)
        p.fn();
}

void ConsentSdk::BuildForm() {
    if (form)
        return;
    UISystem* ui = GetWorld().GetSystem<UISystem>();
    // Without a UISystem the form stays null, so users of form have to check it.
    if (!ui)
        return;
    World& world = GetWorld();
    UIBuilder b(world, ui->GetSkin());
    // The form must exist before the first button is made, because the button helper stores its
    // subscription in it.
    form = std::make_unique<Form>();
    Object* root = world.CreateObject("ConsentForm");
    // The object has to survive scene loads, since the form keeps raw pointers to it and its
    // children and is not built again.
    world.DontDestroyOnLoad(root);
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>()->sortOrder = 10001; // over the game and its ads
    form->root = root;
    Object* veil = b.Node(root, "Veil");
    veil->GetComponent<RectTransform>()->Stretch();
    UIImage* dim = veil->AddComponent<UIImage>();
    dim->color = {0.01f, 0.02f, 0.05f, 0.8f};
    // The veil takes raycasts itself, so that taps beside the card land on it and not on the game
    // below.
    dim->raycastTarget = true;

    auto card = [&](const std::string& name, Vec2 size) {
        Object* c = b.Node(root, name, {0.5f, 0.5f}, size);
        UIImage* back = c->AddComponent<UIImage>();
        back->color = {0.97f, 0.97f, 0.99f, 1.0f};
        back->style.gradientBottom = {0.9f, 0.92f, 0.96f, 1.0f};
        back->style.radius = 28.0f;
        back->style.shadowBlur = 40.0f;
        back->style.shadowColor = {0.0f, 0.0f, 0.0f, 0.5f};
        back->raycastTarget = true;
        return c;
    };
    auto text = [&](Object* parent, const std::string& t, Vec2 anchor, Vec2 size, Vec2 pos, float fontSize,
                    Vec4 color, const std::string& font = "regular") {
        Object* n = b.Node(parent, "Text", anchor, size, pos);
        Label* l = b.Text(n, t, fontSize, "text", font);
        l->color = color;
        l->wrap = true;
        return l;
    };
    auto button = [&](Object* parent, const std::string& name, const std::string& caption, Vec2 pos,
                      Vec2 size, bool primary, std::function<void()> click) {
        Object* n = b.Node(parent, name, {0.5f, 0.0f}, size, pos);
        UIImage* face = n->AddComponent<UIImage>();
        face->color = primary ? Vec4(0.16f, 0.42f, 0.92f, 1.0f) : Vec4(1.0f, 1.0f, 1.0f, 1.0f);
        // Half the height as radius gives fully rounded ends: a button 96 high gets 48.
        face->style.radius = size.y * 0.5f;
        face->style.outlineWidth = primary ? 0.0f : 2.0f;
        face->style.outlineColor = {0.16f, 0.42f, 0.92f, 1.0f};
        auto* btn = n->AddComponent<Button>();
        Label* l = b.Text(n, caption, 34.0f, "text", "bold");
        l->color = primary ? Vec4(1.0f) : Vec4(0.16f, 0.42f, 0.92f, 1.0f);
        form->subs.push_back(btn->onClick.Subscribe(std::move(click)));
        return btn;
    };
    const Vec4 ink{0.1f, 0.12f, 0.18f, 1.0f}, dimInk{0.3f, 0.33f, 0.4f, 1.0f};

    Object* main = card("ConsentMain", {1180.0f, 880.0f});
    form->mainPage = main;
    Object* badge = b.Node(main, "Shield", {0.5f, 1.0f}, {96.0f, 96.0f}, {0.0f, -84.0f});
    b.IconText(badge, Icon::Shield, 72.0f)->color = {0.16f, 0.42f, 0.92f, 1.0f};
    text(main, "Crestline asks for your consent to use your personal data to:", {0.5f, 1.0f},
         {1000.0f, 110.0f}, {0.0f, -200.0f}, 40.0f, ink, "bold");
    text(main,
         "\xE2\x80\xA2  Personalised advertising and content, ad and content measurement\n"
         "\xE2\x80\xA2  Store and/or access information on this device",
         {0.5f, 1.0f}, {1000.0f, 120.0f}, {0.0f, -335.0f}, 30.0f, dimInk);
    text(main,
         "Your personal data will be processed and information from your device (cookies, unique "
         "identifiers and other device data) may be stored by, accessed by and shared with our test ad "
         "partner. You can change your choice at any time in Settings.",
         {0.5f, 1.0f}, {1000.0f, 130.0f}, {0.0f, -475.0f}, 25.0f, dimInk);
    form->consent = button(main, "Consent", "Consent", {250.0f, 150.0f}, {420.0f, 96.0f}, true,
                           [this] { AnswerForm(Answer::Consent); });
    form->refuse = button(main, "DoNotConsent", "Do not consent", {-250.0f, 150.0f}, {420.0f, 96.0f}, false,
                          [this] { AnswerForm(Answer::Refuse); });
    // Only swaps the pages. The form stays open and no answer is recorded until one of the options
    // page's buttons is pressed.
    button(main, "ManageOptions", "Manage options", {0.0f, 40.0f}, {420.0f, 80.0f}, false, [this] {
        form->mainPage->SetActive(false);
        form->optionsPage->SetActive(true);
    });

    Object* options = card("ConsentOptions", {1180.0f, 880.0f});
    form->optionsPage = options;
    text(options, "Manage your data choices", {0.5f, 1.0f}, {1000.0f, 80.0f}, {0.0f, -80.0f}, 46.0f, ink,
         "bold");
    // Writes the new switch through out, so the matching form field is filled as the row is made.
    auto row = [&](const std::string& caption, const std::string& detail, float y, Toggle** out) {
        Object* r = b.Node(options, caption, {0.5f, 1.0f}, {1000.0f, 130.0f}, {0.0f, y});
        Label* c = text(r, caption, {0.0f, 0.5f}, {760.0f, 50.0f}, {380.0f, 26.0f}, 34.0f, ink, "bold");
        c->align = HAlign::Left;
        Label* d = text(r, detail, {0.0f, 0.5f}, {760.0f, 60.0f}, {380.0f, -30.0f}, 26.0f, dimInk);
        d->align = HAlign::Left;
        Object* sw = b.Node(r, "Switch", {1.0f, 0.5f}, {130.0f, 64.0f}, {-80.0f, 0.0f});
        *out = b.Switch(sw, true);
    };
    row("Personalised ads", "Ads chosen from what you like and do in the game", -200.0f, &form->personalised);
    row("Measure ad performance", "Count how often ads are seen, for the ad partner", -340.0f,
        &form->measure);
    // The switch is read when the button is clicked, not when it is built, so the player's latest
    // setting is stored.
    button(options, "SaveChoices", "Save choices", {250.0f, 60.0f}, {420.0f, 96.0f}, true,
           [this] { AnswerForm(Answer::Custom, form->personalised && form->personalised->IsOn()); });
    button(options, "AcceptAll", "Accept all", {-250.0f, 60.0f}, {420.0f, 96.0f}, false,
           [this] { AnswerForm(Answer::Consent); });
    // Both start hidden; OpenForm activates the root and picks the page.
    options->SetActive(false);
    root->SetActive(false);
}

} // namespace consent
