#pragma once

#include "data/Model.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/platform/Random.h"

#include <vector>

namespace game {

// The base of the reward draws (the wheel, the lucky cards, the board): what a draw offers, and
// the two events a host popup listens to.
class IGacha : public engine::Behaviour {
public:
    engine::Event<> OnSpinStart;
    engine::Event<const RewardModel&> OnSpinComplete;

    // The authored tables (the normal one and the one an item spin is filled from).
    RewardData gachaData;
    RewardData gachaCustomData;
    // Fill on the first frame instead of when the host popup starts showing.
    bool InitAtStart = false;
    // The winner is drawn uniformly over every slot instead of by the draw's own rule.
    bool RandomReward = false;

    // Working copies of the tables, taken when the draw wakes.
    RewardData rewards;
    RewardData rewardsGachaCustom;
    // What is on offer now, in slot order.
    std::vector<RewardModel> lstReward;

    // The draw's own generator; tests seed it.
    engine::Random random{0x5eedULL};

    void Awake() override;
    void Start() override;

    // Fills lstReward and builds what shows it.
    virtual void InitGacha() = 0;
    // Runs one draw and raises the events.
    virtual void StartSpin() = 0;
    // The index of the winning slot (-1 when there is none).
    virtual int FixedReward() = 0;
    // A draw left half-way (its popup closed mid-spin) starts clean on the next opening.
    virtual void ResetSpin() {}
};

} // namespace game
