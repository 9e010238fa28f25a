#pragma once

// The numbers and rules of the reward popups, apart from any screen: the wheel's angles and ease,
// how the wheel, the lucky cards and the board are filled, which slot wins, what a won card adds
// to, and how a calendar day looks. Everything here runs without a World.

#include "data/Model.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {
class Random;
}

namespace game {

class DataManager;
struct CustomData;

namespace rewards {

// ---- The wheel.

// Slots on a full wheel, and full turns of every spin.
inline constexpr int FullCircles = 11;
// Card copies on the wheel of an item spin.
inline constexpr int ItemSpinCards = 6;
inline constexpr float SpinSeconds = 4.0f;

// Angle of slot i of n: i * 360 / n + offset (degrees).
float SlotAngle(int index, int count, float offset = 0.0f);
// Where a spin ends: the target slot under the pointer after fullCircles turns in the negative
// direction, -(target + fullCircles * 360).
float FinalAngle(float targetAngle, int fullCircles = FullCircles);
// The quintic smoother-step t^3 (t (6t - 15) + 10), t clamped to 0..1.
float SpinEase(float t);
// The wheel's angle at `elapsed` seconds of a spin from start to final; exactly final at the end.
float SpinAngle(float start, float final, float elapsed, float duration = SpinSeconds);
// The angle the next spin starts from: the remainder of final by 360 with final's sign (-360, 0].
float NextStartAngle(float finalAngle);
// The pointer's tick index at an angle: the whole number of slot widths (toward zero), the width
// being the second slot's angle. Nothing with fewer than two slots or a zero width: no ticks.
std::optional<int> TickIndex(float angle, const std::vector<float>& slotAngles);

// ---- Card targets.

// What a card of that reward kind builds, in the customization catalogues' kinds (a bike card has
// no custom kind: nothing).
std::optional<CUSTOM_TYPE> CustomTypeOf(REWARD_TYPE target);

// The bike or item a card builds, found in the data manager's working copies.
struct CardTarget {
    CarModel* car = nullptr;
    CustomModel* custom = nullptr;

    bool Exists() const { return car || custom; }
    bool Owned() const;
    bool UnlockByCard() const;
    std::int32_t CurrentCard() const;
    std::int32_t PriceCard() const;
    // Adds cards, never past the counter's limit.
    void AddCards(std::int32_t count);
    const std::string& Name() const;
    std::int32_t ID() const;
};
CardTarget FindCardTarget(DataManager& data, REWARD_TYPE targetType, std::int32_t targetId);

// A normal-wheel card still of use: its target exists, is locked, is built by cards and is short
// of cards.
bool CardStillUseful(DataManager& data, const RewardModel& reward);

// A won gacha card: adds Value cards to a card-built target; when the target is already owned the
// first card catalogue entry of that target is marked unlocked. False when it added nothing (no
// such target, or one not built by cards).
bool GrantGachaCard(DataManager& data, CustomData* cardData, const RewardModel& reward);

// Shuffles in place with the given generator (Fisher-Yates).
void Shuffle(std::vector<RewardModel>& list, engine::Random& random);

// The normal wheel: every useful card entry of the table in table order, then the first
// fullCircles - k entries of the whole table in random order (none when k >= fullCircles).
std::vector<RewardModel> FillNormalWheel(DataManager& data, const std::vector<RewardModel>& table,
                                         engine::Random& random, int fullCircles = FullCircles);
// The item card put on an item spin's wheel.
RewardModel ItemCard(REWARD_TYPE targetType, std::int32_t id, const std::string& name,
                     const std::string& thumb, const std::string& icon);
// The item-spin wheel: six copies of card and the first fullCircles - 6 entries of the item table,
// cards and gold interleaved (card first); other kinds are dropped.
std::vector<RewardModel> FillItemWheel(const RewardModel& card, const std::vector<RewardModel>& itemTable,
                                       int fullCircles = FullCircles);

// Winners. Each returns a slot index, or -1 for an empty wheel.
// Uniform over all slots.
int DrawAnySlot(const std::vector<RewardModel>& slots, engine::Random& random);
// Uniform over the gold slots; over all slots when there is none.
int DrawGoldSlot(const std::vector<RewardModel>& slots, engine::Random& random);
// The first card slot, or -1.
int FirstCardSlot(const std::vector<RewardModel>& slots);

// ---- Lucky cards.

// Card catalogue entries whose bikes the lucky cards deal blueprints for.
inline constexpr int LuckyCardBikes = 6;
// Rewarded cards in one box.
inline constexpr int LuckyCardRewards = 3;
// Boxes opened before the normal table joins the blueprints.
inline constexpr int LuckyCardNormalAfter = 6;

struct LuckyCardFill {
    std::vector<RewardModel> offered; // the rewarded cards, at most LuckyCardRewards
    int listed = 0;                   // bike entries taken from the card catalogue
    int owned = 0;                    // of those, bikes already owned
};
// The draw of one box. allOwned becomes true (and stays) once every listed bike is owned; the pool
// is then the normal table alone.
LuckyCardFill FillLuckyCards(DataManager& data, const CustomData& cardData,
                             const std::vector<RewardModel>& normal, std::int32_t gachaCount, bool& allOwned,
                             engine::Random& random);
// Turning a lucky card: adds one card to its target (by its kind). False when it has no target.
bool CountLuckyCard(DataManager& data, const RewardModel& reward);

// ---- The lucky board.

// Tiles of a board with perRow tiles in the top and bottom rows: 2 perRow + 2.
inline int BoardTileCount(int perRow) {
    return perRow > 0 ? 2 * perRow + 2 : 0;
}
// Where tile k sits (clockwise from the top-left), for tiles of `tile` size `space` apart.
engine::Vec2 BoardTilePosition(int k, int perRow, engine::Vec2 tile, float space);
// Steps the highlight takes over `laps` laps to stop on `result` (the last step lands on it).
int BoardSteps(int tiles, int laps, int result);

// ---- The daily calendar.

enum class DailyLook { Claimed, Today, Locked };
DailyLook LookOf(const RewardModel& day, const PlayerModel& player);
// The first table entry for the player's day, or null.
const RewardModel* TodaysReward(const std::vector<RewardModel>& table, std::int32_t dayLogin);

} // namespace rewards
} // namespace game
