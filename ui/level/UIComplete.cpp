/*
 * Shows the result of a finished run and pays its gold. ShowStart clears the flags of the last
 * showing and lets SetData reckon the reward, fill the texts and pick the free or the ad offer.
 * ShowCompleted then starts StarRoutine, which lights the stars, awaits GoldRoutine for the
 * counters and at last reveals Next. Gold is credited in two places, the multiplied reward in
 * OnX3Reward and the plain total in OnNext, and rewardTaken and nextTaken keep each to one payment
 * per showing. The reward can arrive while the counters still run, so the totals are worked out
 * from these flags at the moment they are needed.
 */
#include "ui/level/UIComplete.h"

#include "analytics/FirebaseLogger.h"
#include "data/DataManager.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/TextFormat.h"
#include "engine/tween/ObjectTweens.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UITweens.h"
#include "level/LevelController.h"
#include "level/ScoreText.h"
#include "sdk/Services.h"
#include "shell/AudioController.h"
#include "shell/RouteController.h"
#include "ui/level/LevelScreens.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace game {

using namespace engine;

void UIComplete::Awake() {
    PopupBase::Awake();
    if (nextButton)
        Listen(nextButton->onClick, [this] { OnNext(); });
    if (AdsButton)
        Listen(AdsButton->onClick, [this] { OnClickX3(); });
    if (AdsFree)
        Listen(AdsFree->onClick, [this] { OnClickFree(); });
    // Keys land on Next once it shows; until then on the reward button.
    FocusArea().defaultFocus = nextButton;
}

// Null for a missing container, an index out of range or a child without a ScoreText, so a layout
// with fewer counters works as long as callers check.
ScoreText* UIComplete::Counter(int index) const {
    if (!Golds || index < 0 || static_cast<size_t>(index) >= Golds->ChildCount())
        return nullptr;
    return Golds->Child(static_cast<size_t>(index))->GetComponent<ScoreText>();
}

// Null when the slot does not exist or has no child to light.
Object* UIComplete::LitStar(int slot) const {
    if (!Stars || slot < 0 || static_cast<size_t>(slot) >= Stars->ChildCount())
        return nullptr;
    Object* s = Stars->Child(static_cast<size_t>(slot));
    return s->ChildCount() > 0 ? s->Child(0) : nullptr;
}

// The flags must be cleared before SetData, because its ShowInAll reads rewardTaken and
// creditedReward and would otherwise show the last showing's payment.
void UIComplete::ShowStart() {
    rewardTaken = false;
    nextTaken = false;
    creditedNext = 0;
    creditedReward = 0;
    lastRoute = "";
    if (AdsButton)
        AdsButton->SetInteractable(true);
    if (nextButton)
        nextButton->SetInteractable(true);
    SetData();
}

// Puts the screen back to its uncounted state first, then fills the reward fields that the texts,
// the counters and both payments read.
void UIComplete::SetData() {
    if (btnNext)
        btnNext->SetActive(false);
    if (AdsButton)
        AdsButton->SetAttention(false);
    if (AdsFree)
        AdsFree->SetAttention(false);
    for (int i = 0; i < 4; ++i)
        if (ScoreText* counter = Counter(i))
            counter->SetValue(0);
    if (Stars)
        for (size_t i = 0; i < Stars->ChildCount(); ++i)
            if (Object* lit = LitStar(static_cast<int>(i)))
                lit->SetActive(false);

    LevelController* controller = LevelController::instance();
    DataManager* dm = DataManager::Instance();
    CurrentLevel = dm ? dm->CurrentLevel() : nullptr;
    if (winParticle)
        winParticle->SetActive(true);

    const int flips = controller ? controller->FlipCount : 0;
    const int coins = controller ? controller->CoinCollected : 0;
    const int completeCount = _player ? _player->completeCount : 0;
    const int baseGold = CurrentLevel ? CurrentLevel->BaseGold : static_cast<int>(levelReward);
    // This run's stars: the record keeps the best over every run, for the level select.
    star = controller ? controller->Star : (CurrentLevel ? CurrentLevel->Star : 0);
    // Three is the most StarRoutine can light, whatever the controller or the record holds.
    star = std::clamp(star, 0, 3);

    // Works from this run's flips, coins and stars, the level's base gold and how many completions
    // the player has. The fields copied from it stay fixed for the rest of the showing.
    const RunReward reward = ReckonReward(flips, coins, baseGold, star, completeCount);
    goldInLevel = reward.goldInLevel;
    levelReward = reward.levelReward;
    timeReward = reward.timeReward;
    totalReward = reward.totalReward;
    multiplyAds = reward.multiplyAds;
    adsFree = reward.adsFree;

    const float finish = controller ? controller->Time : 0.0f;
    const RunIds run = CurrentRunIds();
    FirebaseLogger::LevelSuccess(GetWorld(), run.mode, run.level, run.car, star, finish);
    if (txtFinishTime)
        txtFinishTime->SetText(FormatClock(finish));
    const StarTimes times = controller ? controller->RunStarTimes() : StarTimesFor(0);
    if (txtTime3Star)
        txtTime3Star->SetText(FormatClock(times.three));
    if (txtTime2Star)
        txtTime2Star->SetText(FormatClock(times.two));

    // A reward below zero (two stars on a cheap level) shows and pays as nothing.
    const double adsAmount = std::max(0.0, static_cast<double>(totalReward) * multiplyAds);
    const double freeAmount = std::max(0.0, static_cast<double>(totalReward) * 3.0);
    if (txtRewardTitle)
        txtRewardTitle->SetTextKey("level.complete.x_reward", {{"times", std::to_string(multiplyAds)}});
    if (txtRewardAds)
        txtRewardAds->SetText(FormatAmount(adsAmount));
    if (txtRewardAdsFree)
        txtRewardAdsFree->SetText(FormatAmount(freeAmount));
    // The free triple is for the first completion ever, once; otherwise only the ad offers it.
    if (AdsFree) {
        // The two offers exclude each other: adsFree shows this button and hides the ad one, or
        // the reverse.
        AdsFree->GetObject().SetActive(adsFree);
        AdsFree->SetInteractable(adsFree);
    }
    if (AdsButton)
        AdsButton->GetObject().SetActive(!adsFree);
    // Has to come after totalReward, multiplyAds and adsFree are set, as the line is built from
    // all three.
    ShowInAll();

    if (dm)
        dm->SetLevelData();
}

// Adds the two payments as they are credited, each through CreditedGold on its own. With
// totalReward 200 and multiplyAds 3 that is the credit for 600 plus the credit for 200. Once the
// reward is taken, the amount really paid stands in for the estimate.
std::int32_t UIComplete::InAllWithReward() const {
    const std::int32_t reward =
        rewardTaken ? creditedReward : CreditedGold(static_cast<double>(totalReward) * multiplyAds);
    return AddGold(reward, CreditedGold(totalReward));
}

// Called once for the offer and again when the reward is taken, when the wording and the colour
// change from a promise to a result. A total that credits nothing hides the line.
void UIComplete::ShowInAll() {
    if (!txtInAll)
        return;
    const bool worth = CreditedGold(totalReward) > 0;
    txtInAll->GetObject().SetActive(worth);
    if (!worth)
        return;
    const std::string amount = FormatN0(InAllWithReward());
    if (rewardTaken) {
        txtInAll->SetTextKey("level.complete.in_all", {{"gold", amount}});
        txtInAll->color = Vec4(1.0f, 0.83f, 0.36f, 1.0f);
    } else {
        if (adsFree)
            txtInAll->SetTextKey("level.complete.in_all_free", {{"gold", amount}});
        else
            txtInAll->SetTextKey("level.complete.in_all_with",
                                 {{"times", std::to_string(multiplyAds)}, {"gold", amount}});
        txtInAll->color = Vec4(0.6f, 0.65f, 0.74f, 1.0f);
    }
}

// Stops a sequence left from an earlier showing, so that two never light stars and count at once.
void UIComplete::ShowCompleted() {
    StopRoutine(starRoutine);
    starRoutine = StartRoutine(StarRoutine());
}

// Runs the whole sequence, and counting stays true until Next appears. With the default times and
// two stars, the gold starts after 0.5 + 2 * 0.4 = 1.3 seconds.
Routine UIComplete::StarRoutine() {
    counting = true;
    if (completeSound)
        completeSound->Play();
    co_await WaitSeconds(timeWaitStar);
    const int slots = Stars ? static_cast<int>(Stars->ChildCount()) : 0;
    for (int i = 0; i < slots; ++i) {
        // Unearned slots are passed over without a wait, so fewer stars bring the gold sooner.
        if (i >= star)
            continue;
        Object* lit = LitStar(i);
        if (!lit)
            continue;
        if (starSound)
            starSound->Play();
        lit->SetActive(true);
        // Scale and position are set to their starting values before the tweens begin, so the star
        // grows from nothing while it rises from 100 below its slot.
        lit->SetLocalScale(Vec3(0.0f));
        DOScale(*lit, 1.0f, timeAnim).SetEase(Ease::OutBack);
        if (auto* rect = lit->GetComponent<RectTransform>()) {
            rect->anchoredPosition = Vec2(0.0f, -100.0f);
            DOAnchorPos(*rect, Vec2(0.0f), timeAnim).SetEase(Ease::OutBack);
        }
        co_await WaitSeconds(timeAnim);
    }
    // Awaited to its end, so the offers draw attention only after the last counter has stopped.
    Routine gold = GoldRoutine();
    co_await gold;
    if (AdsButton)
        AdsButton->SetAttention(!adsFree);
    if (AdsFree)
        AdsFree->SetAttention(adsFree);
    co_await WaitSeconds(timeWaitNext);
    counting = false;
    if (btnNext)
        btnNext->SetActive(true);
    // A player on keys or a controller lands on Next as it appears.
    if (auto* ui = GetWorld().GetSystem<UISystem>(); ui && ui->Navigation().Focused() && nextButton)
        ui->Navigation().SetFocus(nextButton);
}

// Counts one counter after another. Each target is read when its turn comes, so a reward taken
// during the first three is already in the total when the fourth starts.
Routine UIComplete::GoldRoutine() {
    for (int i = 0; i < 4; ++i) {
        ScoreText* counter = Counter(i);
        if (!counter)
            continue;
        int target = 0;
        switch (i) {
        case 0:
            target = static_cast<int>(goldInLevel);
            break;
        case 1:
            target = static_cast<int>(levelReward);
            break;
        case 2:
            target = static_cast<int>(timeReward);
            break;
        // Once the multiplied reward is taken, the total shows everything the player receives.
        default:
            target = rewardTaken ? InAllWithReward() : CreditedGold(totalReward);
            break;
        }
        Routine count = counter->StartAnim(target, true);
        co_await count;
    }
}

// Pays nothing itself: the gold comes through the callback, which may run later, so OnX3Reward
// checks the flags again.
void UIComplete::OnClickX3() {
    if (rewardTaken || nextTaken)
        return;
    RequestReward(GetWorld(), RewardReason::CLAIM_X3, [this] { OnX3Reward(); });
}

// Goes straight to the reward without a request, which is why adsFree is tested here.
void UIComplete::OnClickFree() {
    if (!adsFree || rewardTaken || nextTaken)
        return;
    OnX3Reward();
}

void UIComplete::OnX3Reward() {
    // One multiplied reward per showing, and none once the player has moved on.
    if (rewardTaken || nextTaken || !IsShow())
        return;
    // Set before the crediting and the texts below, since InAllWithReward switches to
    // creditedReward on this flag.
    rewardTaken = true;
    creditedReward = CreditedGold(static_cast<double>(totalReward) * multiplyAds);
    // The same amount goes to the route's win total and to the player's balance; OnNext does
    // likewise, so the two sums keep in step.
    if (RouteController* route = RouteController::Instance())
        route->goldWinLevel = AddGold(route->goldWinLevel, creditedReward);
    if (_player)
        _player->currentGold = AddGold(_player->currentGold, creditedReward);
    if (DataManager* dm = DataManager::Instance())
        dm->Save();
    if (AdsButton) {
        AdsButton->SetInteractable(false);
        AdsButton->SetAttention(false);
    }
    if (AdsFree) {
        AdsFree->SetInteractable(false);
        AdsFree->SetAttention(false);
    }
    // The total shows what the player receives in all, Next's gold included; a count still
    // running on it is replaced.
    ShowInAll();
    // Counts to the full amount although Next's share is not credited until OnNext runs.
    if (ScoreText* total = Counter(3))
        total->StartRoutine(total->StartAnim(InAllWithReward(), true));
}

void UIComplete::OnNext() {
    // One tap pays: a second one during the exit must not credit the run again.
    if (nextTaken)
        return;
    nextTaken = true;
    if (nextButton)
        nextButton->SetInteractable(false);
    DataManager* dm = DataManager::Instance();
    const int currentLevel = _player ? _player->currentLevel : 0;
    FirebaseLogger::ClickButton(GetWorld(), "Complete_Next", currentLevel);
    // Just the plain total; a multiplied reward was credited separately and is not touched here.
    creditedNext = CreditedGold(totalReward);
    if (RouteController* route = RouteController::Instance())
        route->goldWinLevel = AddGold(route->goldWinLevel, creditedNext);
    if (_player)
        _player->currentGold = AddGold(_player->currentGold, creditedNext);
    if (dm)
        dm->Save();

    // Without a player this counts as already shown, so the rate route is not chosen.
    const bool showRate = _player ? _player->showRate : true;
    lastRoute = "garage";
    // With levelRate 5 and showRate false, level 6 goes to "rate". Otherwise odd levels such as 7
    // go to "luckybox" and even ones such as 8 to "garage".
    if (!showRate && currentLevel == levelRate + 1)
        lastRoute = "rate";
    else if (currentLevel % 2 == 1)
        lastRoute = "luckybox";
    // The string_view makes this compare text; two plain char pointers would compare addresses. A
    // seam that returns true has taken over, and one that is unset or returns false leads on to
    // the garage.
    if (lastRoute == std::string_view("rate") && LevelSeams(GetWorld()).showRate &&
        LevelSeams(GetWorld()).showRate())
        return;
    if (lastRoute == std::string_view("luckybox") && LevelSeams(GetWorld()).showLuckyBox &&
        LevelSeams(GetWorld()).showLuckyBox())
        return;
    // The rate popup and the lucky box open here once they exist; until then the garage comes back.
    BackToGarage();
}

void UIComplete::HideStart() {
    if (DataManager* dm = DataManager::Instance())
        dm->Save();
}

void UIComplete::OnDisable() {
    PopupBase::OnDisable();
    // Only this screen's own tweens jump to their ends; other popups and the camera keep going.
    for (int i = 0; Stars && i < static_cast<int>(Stars->ChildCount()); ++i)
        if (Object* lit = LitStar(i)) {
            // The scale tween was started on the object and the position tween on its rect, so
            // each is completed through its own target.
            DOComplete(*lit);
            if (auto* rect = lit->GetComponent<RectTransform>())
                if (auto* tweens = GetWorld().GetSystem<TweenSystem>())
                    tweens->Manager().Complete(rect);
        }
    // StarRoutine clears this only near its end, so a hide in mid-count has to do it here.
    counting = false;
    if (winParticle)
        winParticle->SetActive(false);
}

} // namespace game
