/*
 * Works out the numbers behind the reward popups: spin angles and easing, what a draw offers,
 * which slot wins and how a calendar day looks. Card rules go through a CardTarget, which points
 * into the data manager's own bike or item, so adding cards there changes that data at once. The
 * fill functions return slot lists and the draw functions return an index into such a list, so the
 * list must keep its order between the draw and the payout. Randomness comes from the generator
 * passed in, which makes a seeded draw repeatable.
 */
#include "ui/rewards/RewardRules.h"

#include "data/Catalogues.h"
#include "data/DataManager.h"
#include "engine/platform/Random.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace game::rewards {

float SlotAngle(int index, int count, float offset) {
    if (count <= 0)
        return offset;
    // Slot 3 of 12 with no offset sits at 3 * 360 / 12 = 90 degrees.
    return static_cast<float>(index) * 360.0f / static_cast<float>(count) + offset;
}

float FinalAngle(float targetAngle, int fullCircles) {
    // A target of 90 with 11 turns gives -(90 + 3960) = -4050.
    return -(targetAngle + static_cast<float>(fullCircles) * 360.0f);
}

float SpinEase(float t) {
    // The negated comparison sends NaN here too.
    if (!(t > 0.0f))
        return 0.0f;
    t = std::min(t, 1.0f);
    // At t = 0.5 this is 0.125 * (0.5 * -12 + 10) = 0.5, so half the time covers half the way.
    const float f = t * t * t * (t * (6.0f * t - 15.0f) + 10.0f);
    return std::clamp(f, 0.0f, 1.0f);
}

float SpinAngle(float start, float final, float elapsed, float duration) {
    // Catches a zero, negative or NaN duration before the division; returning final itself leaves
    // no rounding error at the stop.
    if (!(duration > 0.0f) || elapsed >= duration)
        return final;
    return start + (final - start) * SpinEase(elapsed / duration);
}

float NextStartAngle(float finalAngle) {
    // fmod keeps the sign: -4050 becomes -90, the same position on screen, so the wheel does not
    // jump and the angle does not grow from spin to spin.
    return std::fmod(finalAngle, 360.0f);
}

std::optional<int> TickIndex(float angle, const std::vector<float>& slotAngles) {
    if (slotAngles.size() < 2)
        return std::nullopt;
    // Slot 1's angle equals one slot width only when the angles were made with a zero offset.
    const float width = slotAngles[1];
    // A tiny width could push the quotient outside int, and converting such a value, or NaN, to
    // int is undefined.
    if (!std::isfinite(width) || std::fabs(width) < 1e-4f || !std::isfinite(angle))
        return std::nullopt;
    // With 11 slots the width is about 32.7, so -100 degrees gives trunc(-3.06) = -3.
    return static_cast<int>(std::trunc(angle / width));
}

std::optional<CUSTOM_TYPE> CustomTypeOf(REWARD_TYPE target) {
    switch (target) {
    case REWARD_TYPE::HELMET:
        return CUSTOM_TYPE::HELMET;
    case REWARD_TYPE::CHARACTER:
        return CUSTOM_TYPE::CHARACTER;
    case REWARD_TYPE::WHEEL:
        return CUSTOM_TYPE::WHEEL;
    case REWARD_TYPE::COLOR:
        return CUSTOM_TYPE::COLOR;
    case REWARD_TYPE::DECAL:
        return CUSTOM_TYPE::DECAL;
    default:
        return std::nullopt;
    }
}

// In these accessors car goes before custom, and an empty target reads as not owned, with no cards
// and an empty name.
bool CardTarget::Owned() const {
    return car ? car->Unlock : custom && custom->Unlock;
}
bool CardTarget::UnlockByCard() const {
    return car ? car->UnlockByCard : custom && custom->UnlockByCard;
}
std::int32_t CardTarget::CurrentCard() const {
    return car ? car->CurrentCard : custom ? custom->CurrentCard : 0;
}
std::int32_t CardTarget::PriceCard() const {
    return car ? car->PriceCard : custom ? custom->PriceCard : 0;
}
void CardTarget::AddCards(std::int32_t count) {
    std::int32_t* cards = car ? &car->CurrentCard : custom ? &custom->CurrentCard : nullptr;
    // Zero and negative counts are ignored, so this cannot take cards away.
    if (!cards || count <= 0)
        return;
    // Summed in 64 bits so that it cannot overflow before the cap is applied.
    const std::int64_t sum = static_cast<std::int64_t>(*cards) + count;
    *cards = static_cast<std::int32_t>(std::min<std::int64_t>(sum, MaxProfileCount));
}
const std::string& CardTarget::Name() const {
    // A static gives the returned reference something that outlives the call.
    static const std::string none;
    return car ? car->Name : custom ? custom->Name : none;
}
std::int32_t CardTarget::ID() const {
    return car ? car->ID : custom ? custom->ID : 0;
}

CardTarget FindCardTarget(DataManager& data, REWARD_TYPE targetType, std::int32_t targetId) {
    CardTarget target;
    if (targetType == REWARD_TYPE::CAR) {
        // A direct look-up: the ring step of GetCar would turn a missing ID into another bike.
        target.car = data.cars.Get(targetId);
    } else if (std::optional<CUSTOM_TYPE> kind = CustomTypeOf(targetType)) {
        // A kind without a catalogue, such as GOLD, skips this and leaves the target empty, which
        // Exists reports.
        target.custom = data.GetCustom(*kind, targetId);
    }
    return target;
}

bool CardStillUseful(DataManager& data, const RewardModel& reward) {
    if (reward.Type != REWARD_TYPE::CARD)
        return false;
    const CardTarget target = FindCardTarget(data, reward.TargetType, reward.TargetID);
    // A target at 9 of 10 cards passes; at 10 of 10 it fails even while it is still locked.
    return target.Exists() && !target.Owned() && target.UnlockByCard() &&
           target.CurrentCard() < target.PriceCard();
}

bool GrantGachaCard(DataManager& data, CustomData* cardData, const RewardModel& reward) {
    if (reward.Type != REWARD_TYPE::CARD)
        return false;
    CardTarget target = FindCardTarget(data, reward.TargetType, reward.TargetID);
    if (!target.Exists() || !target.UnlockByCard())
        return false;
    target.AddCards(reward.Value);
    // AddCards does not unlock anything, so this sees an unlock made elsewhere. A null cardData
    // just skips the marking.
    if (target.Owned() && cardData) {
        for (CustomModel& entry : cardData->listItems) {
            if (entry.TargetType == reward.TargetType && entry.TargetID == reward.TargetID) {
                entry.Unlock = true;
                break;
            }
        }
    }
    return true;
}

void Shuffle(std::vector<RewardModel>& list, engine::Random& random) {
    // The upper bound of Range is exclusive, so i + 1 lets an element stay in place. The signed
    // index makes an empty list skip the loop.
    for (int i = static_cast<int>(list.size()) - 1; i > 0; --i)
        std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(random.Range(0, i + 1))]);
}

std::vector<RewardModel> FillNormalWheel(DataManager& data, const std::vector<RewardModel>& table,
                                         engine::Random& random, int fullCircles) {
    std::vector<RewardModel> slots;
    for (const RewardModel& entry : table)
        if (CardStillUseful(data, entry))
            slots.push_back(entry);
    // Four useful cards on an 11-slot wheel leave 7 places; with 11 or more cards none are left
    // and the wheel keeps all the cards.
    const int rest = std::max(0, fullCircles - static_cast<int>(slots.size()));
    // Taken from the top of the whole table, so a useful card there can appear twice. A short
    // table gives a shorter wheel.
    std::vector<RewardModel> others(table.begin(), table.begin() + std::min<std::size_t>(table.size(), rest));
    Shuffle(others, random);
    slots.insert(slots.end(), others.begin(), others.end());
    return slots;
}

RewardModel ItemCard(REWARD_TYPE targetType, std::int32_t id, const std::string& name,
                     const std::string& thumb, const std::string& icon) {
    RewardModel card;
    card.Type = REWARD_TYPE::CARD;
    card.Value = 1;
    card.TargetID = id;
    card.TargetType = targetType;
    card.Name = name;
    card.Thumb = thumb;
    card.Icon = icon;
    card.IsFree = false;
    card.Color = RGBA{};
    return card;
}

std::vector<RewardModel> FillItemWheel(const RewardModel& card, const std::vector<RewardModel>& itemTable,
                                       int fullCircles) {
    std::vector<RewardModel> shuffled(ItemSpinCards, card);
    // With 11 slots this is 5 table entries.
    const int rest = std::max(0, fullCircles - ItemSpinCards);
    shuffled.insert(shuffled.end(), itemTable.begin(),
                    itemTable.begin() + std::min<std::size_t>(itemTable.size(), rest));
    std::vector<RewardModel> cards, golds;
    for (const RewardModel& r : shuffled) {
        if (r.Type == REWARD_TYPE::CARD)
            cards.push_back(r);
        else if (r.Type == REWARD_TYPE::GOLD)
            golds.push_back(r);
    }
    std::vector<RewardModel> slots;
    // Six cards and five golds alternate into 11 slots, starting and ending with a card. When one
    // kind runs out, the rest of the other follows without gaps.
    for (std::size_t i = 0; i < std::max(cards.size(), golds.size()); ++i) {
        if (i < cards.size())
            slots.push_back(cards[i]);
        if (i < golds.size())
            slots.push_back(golds[i]);
    }
    return slots;
}

int DrawAnySlot(const std::vector<RewardModel>& slots, engine::Random& random) {
    if (slots.empty())
        return -1;
    return random.Range(0, static_cast<int>(slots.size()));
}

int DrawGoldSlot(const std::vector<RewardModel>& slots, engine::Random& random) {
    // Holds positions in slots, not positions among the golds: with gold at 1, 3 and 5, drawing 1
    // returns slot 3.
    std::vector<int> golds;
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].Type == REWARD_TYPE::GOLD)
            golds.push_back(static_cast<int>(i));
    if (golds.empty())
        return DrawAnySlot(slots, random);
    return golds[static_cast<std::size_t>(random.Range(0, static_cast<int>(golds.size())))];
}

int FirstCardSlot(const std::vector<RewardModel>& slots) {
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].Type == REWARD_TYPE::CARD)
            return static_cast<int>(i);
    return -1;
}

LuckyCardFill FillLuckyCards(DataManager& data, const CustomData& cardData,
                             const std::vector<RewardModel>& normal, std::int32_t gachaCount, bool& allOwned,
                             engine::Random& random) {
    LuckyCardFill fill;
    std::vector<RewardModel> pool;
    for (const CustomModel& entry : cardData.listItems) {
        // Owned bikes count towards this limit too; entries of other kinds do not.
        if (fill.listed == LuckyCardBikes)
            break;
        if (entry.TargetType != REWARD_TYPE::CAR)
            continue;
        ++fill.listed;
        const CarModel* bike = data.cars.Get(entry.TargetID);
        if (!bike || bike->Unlock) {
            // Owned (or gone from the catalogue): no blueprint for it.
            ++fill.owned;
            continue;
        }
        RewardModel card;
        card.Type = REWARD_TYPE::CARD;
        card.TargetType = REWARD_TYPE::CAR;
        card.TargetID = entry.TargetID;
        card.Thumb = entry.Thumb;
        card.Icon = entry.Thumb;
        card.Name = bike->Name;
        card.Value = 1;
        pool.push_back(std::move(card));
    }
    // Without the first test an empty catalogue would count as all owned, since 0 == 0.
    if (fill.listed > 0 && fill.owned == fill.listed)
        allOwned = true;
    if (gachaCount > LuckyCardNormalAfter)
        pool.insert(pool.end(), normal.begin(), normal.end());
    // Replaces the pool instead of adding to it, so the normal table is not in twice when the
    // count above has already added it.
    if (allOwned)
        pool = normal;
    // Shuffling before the cut gives the whole pool a chance at the places. A small pool simply
    // offers fewer cards.
    Shuffle(pool, random);
    if (pool.size() > static_cast<std::size_t>(LuckyCardRewards))
        pool.resize(LuckyCardRewards);
    fill.offered = std::move(pool);
    return fill;
}

bool CountLuckyCard(DataManager& data, const RewardModel& reward) {
    if (reward.Type != REWARD_TYPE::CARD)
        return false;
    CardTarget target = FindCardTarget(data, reward.TargetType, reward.TargetID);
    if (!target.Exists())
        return false;
    // Unlike GrantGachaCard, this ignores reward.Value and does not ask UnlockByCard.
    target.AddCards(1);
    return true;
}

engine::Vec2 BoardTilePosition(int k, int perRow, engine::Vec2 tile, float space) {
    const float s = tile.x + space;
    const float h = tile.y + space;
    // The layout needs an even perRow, or the side tiles would not line up with the row ends. With
    // perRow 4, tiles of 180 by 150 and space 20, tile 0 is at (-300, 170), tile 4 at (300, 0),
    // tile 5 at (300, -170) and tile 9 at (-300, 0).
    const int half = perRow / 2;
    const float H = static_cast<float>(half);
    if (k < perRow)
        return {s * (static_cast<float>(k) + 0.5f - H), h};
    if (k == perRow)
        return {s * (H - 0.5f), 0.0f};
    if (k <= 2 * perRow) {
        const int i = k - perRow; // 1 … perRow, right to left
        return {s * (H - 0.5f - static_cast<float>(i - 1)), -h};
    }
    return {s * (0.5f - H), 0.0f};
}

int BoardSteps(int tiles, int laps, int result) {
    if (tiles <= 0)
        return 0;
    // An unreachable result would keep the loop below from ending.
    result = std::clamp(result, 0, tiles - 1);
    int p = 0, lap = 0, steps = 0;
    // A lap is counted on leaving tile 0, the start included. With 10 tiles and 3 laps, result 4
    // takes 24 steps and result 0 takes 30.
    while (lap < laps || p != result) {
        if (p == 0)
            ++lap;
        ++steps;
        p = (p + 1) % tiles;
    }
    return steps;
}

DailyLook LookOf(const RewardModel& day, const PlayerModel& player) {
    // With dayLogin 3, days 1 and 2 are Claimed; day 3 is Today while dailyReward is false and
    // Locked once it is true.
    if (day.ID < player.dayLogin)
        return DailyLook::Claimed;
    if (day.ID == player.dayLogin && !player.dailyReward)
        return DailyLook::Today;
    return DailyLook::Locked;
}

const RewardModel* TodaysReward(const std::vector<RewardModel>& table, std::int32_t dayLogin) {
    for (const RewardModel& r : table)
        if (r.ID == dayLogin)
            return &r;
    // A found entry is returned as a pointer into the table, so it is valid only while the table
    // is unchanged.
    return nullptr;
}

} // namespace game::rewards
