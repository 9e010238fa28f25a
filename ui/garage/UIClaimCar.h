#pragma once

#include "data/Model.h"
#include "engine/core/Routine.h"
#include "shell/PopupBase.h"
#include "ui/garage/ItemPurchase.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
class Label;
class Object;
class UIImage;
} // namespace engine

namespace game {

class SoundFx;

// The free route after a failed purchase: a gold-priced entry is unlocked by a number of rewarded
// ads, counted across openings; a blueprint-priced one sends the player to the item spin.
class UIClaimCar : public PopupBase {
public:
    engine::UIImage* imgCar = nullptr;
    engine::Label* imgIcon = nullptr;
    engine::Label* txtNotEnough = nullptr;
    engine::Label* txtClaim = nullptr;
    engine::Button* btnDrive = nullptr;
    engine::Button* btnAdsClaim = nullptr;
    engine::Button* btnGetBluePrint = nullptr;
    engine::Button* btnClose = nullptr;
    engine::Label* titlePopup = nullptr;
    engine::Label* txtNameButton = nullptr;
    engine::Label* txtAdsCount = nullptr;
    SoundFx* claimSound = nullptr;
    SoundFx* claimAdsSound = nullptr;

    ShopEntry current;
    std::int32_t currentAds = 0;

    void Awake() override;
    // Fills the popup for the entry the garage shows on its open tab.
    void SetCurrentCar();
    void SetCarData(CarModel* car);
    void SetCustomModel(CustomModel* item);
    void OnWatchAds();
    void OnRewardAds(const std::string& reason);
    void OnDrive();
    void OnClose();
    void OpenLuckySpinCustom();
    void SetButton(const std::string& wordKey);

protected:
    void ShowStart() override;
    void HideStart() override;

private:
    void Blueprints();
    void Picture();
};

// The welcome gift: one random locked bike, wheel, helmet or rider for one rewarded ad. The close
// button comes 2 s after the popup has appeared; Drive after the claim.
class UIFreeItem : public PopupBase {
public:
    static constexpr float closeDelay = 2.0f;

    engine::Button* btnAds = nullptr;
    engine::Button* btnDrive = nullptr;
    engine::Button* btnClose = nullptr;
    engine::UIImage* imgThumb = nullptr;
    engine::Label* imgIcon = nullptr;
    engine::Label* itemName = nullptr;
    engine::Label* txtClaimed = nullptr;
    SoundFx* claimAdsSound = nullptr;

    CUSTOM_TYPE itemType = CUSTOM_TYPE::NONE;
    // Kinds to draw from: NONE is a bike.
    std::vector<CUSTOM_TYPE> customTypes{CUSTOM_TYPE::NONE, CUSTOM_TYPE::WHEEL, CUSTOM_TYPE::HELMET,
                                         CUSTOM_TYPE::CHARACTER};
    ShopEntry offer;
    // A draw in [0, n); the shared random source when empty.
    std::function<int(int n)> draw;

    void Awake() override;
    // Draws the offer among the kinds that still have a locked entry; false when none has one.
    bool DrawOffer();
    void ShowCloseButton();
    void OnWatchAds();
    void OnClaimed();
    void OnDrive();
    void OnClose();

protected:
    void ShowStart() override;
    void ShowCompleted() override;
    void HideStart() override;

private:
    engine::Routine CloseLater();
    engine::RoutineHandle closeTimer;
};

} // namespace game
