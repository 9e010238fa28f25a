#pragma once

#include "data/Model.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "shell/PopupBase.h"
#include "ui/garage/ItemPurchase.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class Button;
class Label;
class Object;
class ScrollView;
class UIImage;
} // namespace engine

namespace game {

class DataManager;
class SoundFx;

// One entry of a customize list: the thumbnail, the lock while not owned, the blueprint badge
// "n/m" while it is being built from cards, and the highlighted background while it is the one
// shown on the garage bike.
class UIListItem : public engine::Behaviour {
public:
    engine::Button* button = nullptr;
    engine::UIImage* BG = nullptr;
    engine::UIImage* Thumb = nullptr;
    engine::Label* ThumbIcon = nullptr; // the kind's icon where no picture exists
    engine::Label* Name = nullptr;
    engine::Object* Lock = nullptr;
    engine::Object* Card = nullptr;
    engine::Label* NumCard = nullptr;

    ShopEntry entry;
    bool selected = false;

    void Awake() override;
    // Ties the button to the entry once its parts are set (an entry made at run time wakes first).
    void Hook();
    void SetCarData(CarModel* car);
    void SetCustomData(CustomModel* item, std::int32_t currentId);
    void SetActiveCar(std::int32_t carId);
    void SetActiveItem(std::int32_t itemId);
    void OnClickCar();
    void OnClickCustom();

private:
    void ShowState(bool isShown);
    void ShowThumb();

    bool hooked = false;
};

// The bar under the lists: Play while the shown bike (and, on an item tab, the item) is owned,
// otherwise the one purchase button its price kind offers: gold, ads watched "n/m", or blueprints
// collected "n/m".
class UIGarageButton : public engine::Behaviour {
public:
    engine::Button* btnPlay = nullptr;
    engine::Button* btnBuy = nullptr;
    engine::Button* btnBuyAds = nullptr;
    engine::Button* btnBuyCard = nullptr;
    engine::Label* txtPrice = nullptr;
    engine::Label* txtAds = nullptr;
    engine::Label* txtCard = nullptr;
    SoundFx* unlockSound = nullptr;
    SoundFx* unlockAdsSound = nullptr;

    CarModel* currentCar = nullptr;
    CustomModel* currentCustom = nullptr;
    CUSTOMIZE_SELECT currentState = CUSTOMIZE_SELECT::None;
    std::int32_t currentAds = 0;
    std::int32_t totalAds = 0;

    // Raised after every unlock made here, with the entry.
    engine::Event<const ShopEntry&> OnUnlocked;

    void Awake() override;

    void OnChangeState(CUSTOMIZE_SELECT tab, bool force);
    void OnCarLoaded(std::int32_t carId);
    void OnCustomLoaded(const CustomModel& item);
    void UpdateCarButton(CarModel* car);
    void UpdateCustomizeItemButton(CustomModel* item);

    void OnBuyGold();
    void OnBuyCard();
    void OnBuyAds();
    void OnRewardAds(const std::string& reason);
    // The entry the bar acts on for the open tab.
    ShopEntry Shown() const;

private:
    // A gold or card purchase of the shown entry: unlocked, or the claim popup when it falls short.
    void Buy(PurchaseResult (*purchase)(DataManager&, const ShopEntry&), const char* bikeClick);
    void ShowBuy(const ShopEntry& entry);
    void Unlocked(const ShopEntry& entry);
    void OpenClaim();
};

// The customize screen over the garage: four tabs (bikes, riders, helmets, wheels), each a
// scrolling row of entries that pop in; tapping one shows it on the bike, and an owned one becomes
// the player's choice at once. Q/E or the shoulder buttons change the tab.
class UIGarageCustomize : public PopupBase {
public:
    static constexpr float duration = 0.3f;
    static constexpr float popStagger = 0.1f;
    static constexpr float focusSpeed = 5.0f;

    std::array<engine::Button*, 4> tabButtons{};
    std::array<engine::Object*, 4> tabMarkers{};
    std::array<engine::ScrollView*, 4> lists{};
    std::array<engine::Object*, 4> contents{};
    engine::Button* closeButton = nullptr;
    engine::Label* goldText = nullptr;
    engine::Label* entryName = nullptr;
    UIGarageButton* bar = nullptr;

    CUSTOMIZE_SELECT currentState = CUSTOMIZE_SELECT::None;
    std::int32_t currentCarId = 0;
    std::int32_t currentItemId = 0;

    void Awake() override;
    void Update() override;

    void OnChangeState(CUSTOMIZE_SELECT tab, bool force);
    void OnCarLoaded(std::int32_t carId);
    void OnCustomLoaded(const CustomModel& item);
    void ChangeGarageState(int tab);
    void SelectCustomize(CUSTOMIZE_SELECT tab);
    // Scrolls list `list` so entry itemId sits in the middle; nothing for an id the list lacks.
    void FocusOnItem(int list, std::int32_t itemId);
    // The entries of a tab's list, in order.
    std::vector<UIListItem*> Entries(CUSTOMIZE_SELECT tab) const;
    void RefreshGold();
    void OnClose();

protected:
    void ShowStart() override;
    void HideStart() override;

private:
    void Subscribe();
    engine::Object* NewEntry(int list);

    std::vector<engine::Subscription> subscriptions;
    std::array<bool, 4> built{};
    const void* focusedEntry = nullptr;
};

// The tab of a list index (0 to 3) and back.
inline CUSTOMIZE_SELECT TabOf(int list) {
    return static_cast<CUSTOMIZE_SELECT>(list + 1);
}
inline int ListOf(CUSTOMIZE_SELECT tab) {
    return static_cast<int>(tab) - 1;
}

} // namespace game
