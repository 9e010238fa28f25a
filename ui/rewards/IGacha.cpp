/*
 * Copies the authored tables at wake and can fill itself at start.
 */
#include "ui/rewards/IGacha.h"

namespace game {

void IGacha::Awake() {
    rewards = gachaData;
    rewardsGachaCustom = gachaCustomData;
    lstReward.clear();
}

void IGacha::Start() {
    if (InitAtStart)
        InitGacha();
}

} // namespace game
