#pragma once

#include "data/Model.h"

#include <cstdint>
#include <string>

namespace game {

class DataManager;

// One entry of the garage's shop: a bike or an item (rider, helmet, wheel). The catalogue record is
// shared with the data manager, so a purchase made here is seen everywhere at once.
struct ShopEntry {
    CarModel* car = nullptr;
    CustomModel* item = nullptr;

    static ShopEntry Of(CarModel* c) { return {c, nullptr}; }
    static ShopEntry Of(CustomModel* i) { return {nullptr, i}; }
    bool Valid() const { return car || item; }
    std::int32_t Id() const { return car ? car->ID : item ? item->ID : 0; }
    const std::string& Name() const;
    bool Owned() const { return car ? car->Unlock : item ? item->Unlock : false; }
    PRICE_TYPE PriceType() const {
        return car ? car->UnlockType : item ? item->UnlockType : PRICE_TYPE::FREE;
    }
    std::int32_t Price() const { return car ? car->Price : item ? item->Price : 0; }
    bool ByCard() const { return car ? car->UnlockByCard : item ? item->UnlockByCard : false; }
    std::int32_t PriceCard() const { return car ? car->PriceCard : item ? item->PriceCard : 0; }
    std::int32_t& CurrentCard() const { return car ? car->CurrentCard : item->CurrentCard; }
    std::int32_t& CurrentAds() const { return car ? car->CurrentAds : item->CurrentAds; }
    // The garage tab this entry is browsed on (None for a colour or another kind).
    CUSTOMIZE_SELECT Tab() const;
};

// The two ways ads unlock an entry: the buy-with-ads button of an ad-priced entry, and the claim
// popup's free route after a failed gold or card purchase.
enum class AdRoute { Buy, Claim };

enum class PurchaseResult {
    Done,  // unlocked, selected and saved
    Owned, // nothing to buy (a second tap on an entry bought by the first)
    Short, // not enough gold or cards, or not sold this way: the claim popup's case
};

struct AdResult {
    bool counted = false;  // the ad counted towards the entry
    bool unlocked = false; // and it was the last one needed
    std::int32_t watched = 0;
    std::int32_t needed = 0;
};

// The purchase rules of the garage. Each reads the price kind and counts from the record itself,
// whatever a screen showed before, and saves the profile the moment gold, cards or an ad count
// change, so a crash right after never loses what the player paid or watched.
namespace ItemPurchase {

// Makes an owned entry the profile's choice of its kind (bike, rider, helmet, wheel, colour).
void Select(DataManager& dm, const ShopEntry& entry);
// Gold: only a GOLD-priced entry, and only while the gold covers the price.
PurchaseResult BuyWithGold(DataManager& dm, const ShopEntry& entry);
// Blueprints: only an entry built from cards with enough collected; the cards beyond the price
// are used up with it.
PurchaseResult BuildFromCards(DataManager& dm, const ShopEntry& entry);
// Ads needed on a route. An ad-priced entry needs its Price on both routes, so one count serves
// both; others need PriceAds on the claim route and cannot be bought with ads on the buy route
// (0). At least 1 where ads are allowed.
std::int32_t AdsNeeded(const ShopEntry& entry, AdRoute route);
// One watched ad on a route: counted, and the entry unlocked and selected when it was the last.
AdResult CountAd(DataManager& dm, const ShopEntry& entry, AdRoute route);
// An unlock from any other source (the free item): unlocked, selected, saved.
void Grant(DataManager& dm, const ShopEntry& entry);

} // namespace ItemPurchase

} // namespace game
