#pragma once

// A native ad laid out by the game: icon, picture, headline, advertiser, body, rating, price,
// store, the call to action and the AdChoices mark, each registered with the ad network so that
// taps and the impression count. Three roles: a panel on a start-up popup, the bottom native
// banner, and a full-screen native ad with a spinner and a close countdown.

#include "ads/AdsController.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace engine {
class Button;
class Label;
class Object;
class UIBuilder;
class UIImage;
} // namespace engine

namespace game {

enum class NativeUIName { Default = 0, Native_Banner = 1, Native_Inter = 2 };

class AdmobNativeUI : public engine::Behaviour {
public:
    static constexpr int IconSizeW = 140;
    // The icon's size once resampled: sides above limit bring the height to limit, the width
    // following its aspect (rounded down).
    static std::pair<int, int> IconSize(int width, int height, int limit = IconSizeW);

    NativeUIName nativeName = NativeUIName::Default;
    engine::Object* panel = nullptr; // the visible card
    engine::Object* adIcon = nullptr;
    engine::Label* adIconGlyph = nullptr;
    engine::Object* adChoices = nullptr;
    engine::Object* adLabel = nullptr;
    engine::Label* adHeadline = nullptr;
    engine::Object* adCTA = nullptr;
    engine::Label* adCallToAction = nullptr;
    engine::Label* adAdvertiser = nullptr;
    engine::Object* adImage = nullptr;
    engine::UIImage* adRating = nullptr;
    engine::Label* adBody = nullptr;
    engine::Label* adPrice = nullptr;
    engine::Label* adStore = nullptr;
    engine::Label* adMessage = nullptr;
    engine::Object* clickArea = nullptr; // the banner's tap area: exactly the visible panel
    engine::Object* adLoading = nullptr;
    engine::Button* btnClose = nullptr;
    engine::Label* txtClose = nullptr;
    int totalCountDown = 5;
    float rotateSpeed = 100.0f;
    bool loadingNativeInter = false;
    bool headlineTouch = false;
    std::function<void()> OnInterSuccess;
    // The slot this panel shows.
    NativeName slot = NativeName::Native_Language;
    // Filled at least once.
    bool Filled() const { return filled; }
    engine::Vec2 IconShown() const { return iconShown; }
    float ClickHeight() const { return clickHeight; }
    bool CloseUsable() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override { alive.reset(); }

    void Fill(AdsController& ads, AdsController::NativeUnit& unit);
    void SetMessage(const std::string& text);
    void ShowPanel();
    void HidePanel();
    void OnNativeClose();
    void OnClickBanner();
    std::weak_ptr<int> Alive() const { return alive; }

    // Builds a panel under parent (inactive until filled), sized for its role.
    static AdmobNativeUI* Build(engine::UIBuilder& b, engine::Object* parent, NativeUIName role,
                                NativeName slot);

private:
    engine::Routine CloseCountdown();
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    std::vector<engine::Subscription> subs;
    bool filled = false;
    engine::Vec2 iconShown{0.0f};
    float clickHeight = 0.0f;
    float spin = 0.0f;
};

} // namespace game
