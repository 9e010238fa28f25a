#pragma once

#include "data/Catalogues.h"
#include "data/Model.h"
#include "engine/core/Routine.h"
#include "ui/rewards/IGacha.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {
class Button;
class Label;
class Object;
} // namespace engine

namespace game {

class RewardBadge;
class UILuckyCard;

// One card of the lucky box: dealt face down, it turns over to show its reward. The first turn
// of a box is free; each further one costs a video.
class UICardItem : public engine::Behaviour {
public:
    engine::Object* CardShow = nullptr; // the back, as dealt
    engine::Object* CardHide = nullptr; // the face with the reward
    engine::Label* txtNumber = nullptr;
    // What the reward is: the bike's name, or "Gold".
    engine::Label* txtName = nullptr;
    RewardBadge* Thumb = nullptr;
    engine::Object* AdsButton = nullptr;
    engine::Button* button = nullptr;
    RewardModel currentReward;
    std::function<void()> OnCardShowComplete;
    float timeShowCard = 1.5f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void SetCardItem(const RewardModel& reward, UILuckyCard* dealer);
    void OnClickCard();
    void ShowCard(std::function<void()> callback);
    void ShowAdsButton();

    void SetDealScale(float scale) { dealScale = scale; }
    bool Shown() const { return cardShow; }
    bool Showing() const { return cardShowing; }

private:
    void Hook();
    engine::Routine IdleAfter(float seconds);
    engine::Routine Turn();

    bool cardShow = false;
    bool cardShowing = false;
    bool turning = false;
    bool idle = false;
    double idleSince = 0.0;
    // 0 face down .. 1 face up; the card narrows to an edge half-way and shows its face after.
    float flip = 0.0f;
    float dealScale = 1.0f;
    UILuckyCard* uiLuckyCard = nullptr;
    bool hooked = false;
    // Cleared when the card goes, so a video's reward arriving later finds it gone.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

// The lucky box's draw: up to three rewarded cards, blueprints for bikes not yet owned (and from
// the eighth box on the normal table's entries), one turn free, the rest a video each.
// States: filled -> dealt -> first turn -> claim and close shown -> closed (paid out, saved).
class UILuckyCard : public IGacha {
public:
    std::function<UICardItem*(engine::Object* content)> CardTemplate;
    engine::Object* content = nullptr;
    // Only rewarded cards are dealt: a card with nothing on it would be a dead tap.
    int numCard = 3;
    // Centre to centre of dealt cards, side by side.
    float spacing = 330.0f;
    engine::Button* btnClose = nullptr;
    engine::Button* btnClaim = nullptr;
    CustomData cardData;
    std::vector<RewardModel> lstBlueprint;
    std::int32_t totalGold = 0;
    std::int32_t totalBlueprint = 0;
    int freeSpin = 0;
    int maxFreeSpin = 1;
    int countBlueprint = 0;
    bool checkEnoughBlueprint = false;

    void InitGacha() override;
    void StartSpin() override;
    int FixedReward() override { return 0; }

    void OnShowCardComplete();
    // Pays the box out once: gold onto the balance and the garage's fly-in, the toast, a save.
    void OnClose();

    const std::vector<UICardItem*>& Cards() const { return cards; }
    bool Closed() const { return closed; }
    bool ButtonsShown() const;

private:
    engine::Routine Deal();
    engine::Routine ShowButtons();
    std::vector<UICardItem*> cards;
    bool closed = false;
};

} // namespace game
