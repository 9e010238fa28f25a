/*
 * Settles garage purchases against the shared catalogue records and the player's profile. Each
 * paid route checks its entry, takes gold, cards or an ad count in memory and, once paid in full,
 * ends in Grant, which unlocks, selects and saves, so payment and unlock go out in one Save. A
 * refused purchase changes nothing. Select works on owned entries only and leaves saving to its
 * caller.
 */
#include "ui/garage/ItemPurchase.h"

#include "data/DataManager.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace game {

const std::string& ShopEntry::Name() const {
    static const std::string none;
    return car ? car->Name : item ? item->Name : none;
}

CUSTOMIZE_SELECT ShopEntry::Tab() const {
    if (car)
        return CUSTOMIZE_SELECT::Car;
    if (!item)
        return CUSTOMIZE_SELECT::None;
    switch (item->Type) {
    case CUSTOM_TYPE::CHARACTER:
        return CUSTOMIZE_SELECT::Char;
    case CUSTOM_TYPE::HELMET:
        return CUSTOMIZE_SELECT::Helmet;
    case CUSTOM_TYPE::WHEEL:
        return CUSTOMIZE_SELECT::Wheel;
    default:
        return CUSTOMIZE_SELECT::None;
    }
}

namespace ItemPurchase {

namespace {

void Unlock(const ShopEntry& entry) {
    if (entry.car)
        entry.car->Unlock = true;
    else if (entry.item)
        entry.item->Unlock = true;
}

void Log(const ShopEntry& entry, const char* how) {
    engine::Log::Info(std::string("[Garage] ") + (entry.car ? "bike " : "item ") +
                      std::to_string(entry.Id()) + " unlocked by " + how);
}

} // namespace

void Select(DataManager& dm, const ShopEntry& entry) {
    // An empty entry counts as not owned, so past this check a missing car means that item is set.
    if (!entry.Owned())
        return;
    PlayerModel& p = dm._player;
    if (entry.car) {
        p.currentCar = entry.car->ID;
        return;
    }
    switch (entry.item->Type) {
    case CUSTOM_TYPE::COLOR:
        p.currentColor = entry.item->ID;
        break;
    case CUSTOM_TYPE::WHEEL:
        p.currentWheel = entry.item->ID;
        break;
    case CUSTOM_TYPE::CHARACTER:
        p.currentChar = entry.item->ID;
        break;
    case CUSTOM_TYPE::HELMET:
        p.currentHelmet = entry.item->ID;
        break;
    default:
        break;
    }
}

void Grant(DataManager& dm, const ShopEntry& entry) {
    if (!entry.Valid())
        return;
    // The order matters: Select ignores an entry that is not unlocked yet.
    Unlock(entry);
    Select(dm, entry);
    dm.Save();
}

PurchaseResult BuyWithGold(DataManager& dm, const ShopEntry& entry) {
    if (!entry.Valid())
        return PurchaseResult::Short;
    if (entry.Owned())
        return PurchaseResult::Owned;
    std::int32_t& gold = dm._player.currentGold;
    const std::int32_t price = entry.Price();
    // A negative price is refused, since subtracting it would add gold: 100 - (-50) is 150.
    if (entry.PriceType() != PRICE_TYPE::GOLD || price < 0 || gold < price)
        return PurchaseResult::Short;
    gold -= price;
    Log(entry, "gold");
    Grant(dm, entry);
    return PurchaseResult::Done;
}

PurchaseResult BuildFromCards(DataManager& dm, const ShopEntry& entry) {
    if (!entry.Valid())
        return PurchaseResult::Short;
    if (entry.Owned())
        return PurchaseResult::Owned;
    if (!entry.ByCard() || entry.CurrentCard() < entry.PriceCard())
        return PurchaseResult::Short;
    entry.CurrentCard() = 0;
    Log(entry, "blueprints");
    Grant(dm, entry);
    return PurchaseResult::Done;
}

std::int32_t AdsNeeded(const ShopEntry& entry, AdRoute route) {
    if (!entry.Valid())
        return 0;
    if (entry.PriceType() == PRICE_TYPE::ADS)
        return std::max(entry.Price(), 1);
    if (route == AdRoute::Buy || entry.PriceType() == PRICE_TYPE::CARD)
        return 0;
    return std::max(entry.car ? entry.car->PriceAds : entry.item->PriceAds, 1);
}

AdResult CountAd(DataManager& dm, const ShopEntry& entry, AdRoute route) {
    AdResult result;
    result.needed = AdsNeeded(entry, route);
    // Also keeps an empty entry away from CurrentAds, which would read through a null item.
    if (result.needed == 0 || entry.Owned())
        return result;
    std::int32_t& watched = entry.CurrentAds();
    // The stored count is brought into range before this ad is added. With 3 needed, a stored 1
    // gives 2, while a stored 7 is cut to 2 and gives 3, which unlocks.
    watched = std::clamp(watched, 0, result.needed - 1) + 1;
    result.counted = true;
    result.watched = watched;
    if (watched >= result.needed) {
        // watched refers to the record, so this clears the stored count, while result.watched
        // keeps the full one, such as 3 of 3.
        watched = 0;
        result.unlocked = true;
        Log(entry, "ads");
        Grant(dm, entry);
    } else {
        dm.Save();
    }
    return result;
}

} // namespace ItemPurchase

} // namespace game
