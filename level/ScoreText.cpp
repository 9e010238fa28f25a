/*
 * Runs a number label through a chain of tweens: the icon grows, the value counts, the end is
 * announced, the icon shrinks. StartAnim and AddCurrency both feed StartCount, which first kills
 * whatever count is running; their waits are worked out from the same durations rather than tied
 * to the tweens. Coins from Emit fly on sequences of their own and are tracked in flying until
 * they land or the counter is destroyed. Without a tween system a count jumps to its target and no
 * coins appear.
 */
#include "level/ScoreText.h"

#include "data/DataManager.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/TextFormat.h"
#include "engine/tween/ObjectTweens.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UITweens.h"
#include "level/LevelRules.h"
#include "shell/AudioController.h"
#include "shell/ShellSeams.h"

#include <algorithm>

namespace game {

using namespace engine;

// Runs on each step of a count too, so _value is what the label shows at that moment, not the
// target. A count that is cut short and replaced carries on from there.
void ScoreText::SetValue(int value) {
    _value = value;
    if (txtValue)
        txtValue->SetText(FormatN0(value));
}

void ScoreText::OnDisable() {
    // Only this counter's own count jumps to its end: other screens' slides and the camera keep going.
    CompleteCount();
}

// The coin sequences call back into this object when they end, so they are killed along with the
// counter's own tweens.
void ScoreText::OnDestroy() {
    KillOwnTweens(false);
    if (auto* system = GetWorld().GetSystem<TweenSystem>())
        for (RectTransform* coin : flying)
            system->Manager().Kill(coin);
    flying.clear();
}

// The shrink is left out on purpose: by then the target is shown and FinishCount has run, so
// CompleteCount must not announce the end again.
bool ScoreText::Counting() const {
    return grow.IsActive() || count.IsActive();
}

void ScoreText::CompleteCount() {
    // Read before the kill, because Counting looks at the very handles that KillOwnTweens ends.
    const bool pending = Counting();
    KillOwnTweens(false);
    if (Icon)
        Icon->SetLocalScale(Vec3(1.0f));
    if (pending) {
        SetValue(countTarget);
        FinishCount();
    }
}

void ScoreText::KillOwnTweens(bool complete) {
    grow.Kill(complete);
    count.Kill(complete);
    shrink.Kill(complete);
}

Routine ScoreText::StartAnim(int targetValue, bool sound) {
    if (ResetValue)
        SetValue(0);
    const bool withIcon = Icon && targetValue > 0;
    // With ResetValue off, the count starts from the value already shown instead of zero.
    StartCount(_value, targetValue, withIcon, sound);
    // With the default durations this is 2 * 0.15 + 0.5 = 0.8 seconds, the whole grow, count and
    // shrink. Without the icon the routine ends after one frame while the silent count runs on.
    if (withIcon)
        co_await WaitSeconds(2.0f * ScaleDuration + CountDuration);
    else
        co_await NextFrame();
}

Routine ScoreText::AddCurrency(int targetValue) {
    co_await WaitSeconds(0.2f);
    Emit(nullptr, nullptr, true, targetValue);
    // Roughly the coins' flight time: the first lands 1.0 second after Emit, and the last of
    // twelve after 1.55.
    co_await WaitSeconds(1.5f);
    // The fly-in always grows from what is shown; the garage's own counter lands on the balance
    // the profile really holds, whatever the screens before it have counted.
    int target = AddGold(_value, targetValue);
    if (garageCounter)
        if (DataManager* dm = DataManager::Instance())
            target = dm->_player.currentGold;
    // A balance at or below the shown value is still counted to, but without the icon's swell or
    // the tick.
    const bool withIcon = Icon && target > _value;
    StartCount(_value, target, withIcon, true);
    if (withIcon)
        co_await WaitSeconds(2.0f * ScaleDuration + CountDuration);
    else
        co_await NextFrame();
}

void ScoreText::StartCount(int from, int to, bool withIcon, bool sound) {
    // A new count on this label replaces the one still running, without announcing its end.
    KillOwnTweens(false);
    if (Icon)
        Icon->SetLocalScale(Vec3(1.0f));
    // Kept so that CompleteCount can jump to the end after the tweens are gone. The negative
    // lastTick lets the first tick of this count through at once.
    countTarget = to;
    lastTick = -1.0;
    TweenManager* tweens = TweenSystem::Of(GetWorld());
    if (!tweens) {
        SetValue(to);
        FinishCount();
        return;
    }
    // Everything is captured by value, since with an icon this runs later, as the completion of
    // the grow tween.
    auto runCount = [this, tweens, from, to, withIcon, sound] {
        count = tweens->FromTo<int>(from, to, CountDuration, [this](int v) { SetValue(v); }).SetTarget(this);
        // The plain count (no icon, or nothing to count up to) runs silently.
        if (sound && withIcon)
            count.OnUpdate([this] { Tick(); });
        count.OnComplete([this, withIcon] {
            FinishCount();
            if (withIcon && Icon)
                shrink = DOScale(*Icon, 1.0f, ScaleDuration).SetEase(Ease::InOutSine);
        });
    };
    if (!withIcon) {
        runCount();
        return;
    }
    // Icon is used without a test here: withIcon may be true only when Icon is set, which both
    // callers see to.
    grow = DOScale(*Icon, IconScale, ScaleDuration).SetEase(Ease::InOutSine).OnComplete(runCount);
}

void ScoreText::FinishCount() {
    // The shared event comes first, for any counter; the shell's event follows for the garage
    // counter alone.
    OnEmitComplete.Raise();
    if (garageCounter)
        Seams(GetWorld()).OnScoreEmitComplete.Raise();
}

void ScoreText::Tick() {
    if (!soundFx)
        return;
    const double now = GetWorld().Time().TimeSinceStart();
    // At the defaults, a 0.5 second count with a 0.05 second gap gives about ten ticks, whatever
    // the frame rate above that.
    if (lastTick >= 0.0 && now - lastTick < TickInterval)
        return;
    lastTick = now;
    ++ticks;
    soundFx->Play();
}

// Does nothing unless there is a positive amount, a coin layer, a rect at both ends and a tween
// system. Callers get no sign of it, and AddCurrency goes on to count either way.
void ScoreText::Emit(Object* start, Object* end, bool lookAtTarget, int moneyValue) {
    if (moneyValue <= 0 || !currencyParticle)
        return;
    Object* from = start ? start : startDefault;
    Object* to = end ? end : hardFXPos;
    auto* layer = currencyParticle->GetComponent<RectTransform>();
    RectTransform* fromRect = from ? from->GetComponent<RectTransform>() : nullptr;
    RectTransform* toRect = to ? to->GetComponent<RectTransform>() : nullptr;
    TweenManager* tweens = TweenSystem::Of(GetWorld());
    if (!layer || !fromRect || !toRect || !tweens)
        return;
    // The layer is an unscaled overlay, so canvas offsets from its centre are its local positions.
    const Vec2 centre = layer->CanvasRect().Center();
    const Vec2 a = fromRect->CanvasRect().Center() - centre;
    const Vec2 b = toRect->CanvasRect().Center() - centre;
    // One coin for each full 250, held between 4 and 12: 500 gives 4, 2000 gives 8, 5000 gives 12.
    const int coins = std::clamp(moneyValue / 250, 4, 12);
    for (int i = 0; i < coins; ++i) {
        Object* coin = GetWorld().CreateObject("Coin", currencyParticle);
        auto* rect = coin->AddComponent<RectTransform>();
        // A fixed fan instead of random spread keeps runs repeatable.
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(coins);
        const Vec2 burst = a + Vec2(std::cos(angle), std::sin(angle)) * 70.0f;
        rect->Place(Vec2(0.5f), Vec2(44.0f), a);
        auto* image = coin->AddComponent<UIImage>();
        image->color = Vec4(1.0f, 0.82f, 0.25f, 1.0f);
        image->style.circle = true;
        image->style.gradientBottom = Vec4(0.93f, 0.55f, 0.1f, 1.0f);
        image->style.outlineWidth = 2.0f;
        image->style.outlineColor = Vec4(1.0f, 0.95f, 0.7f, 0.9f);
        image->raycastTarget = false;
        if (lookAtTarget) {
            // The angle from start to end in degrees; a target straight above gives 90.
            const Vec2 d = b - a;
            coin->SetLocalEulerAngles(Vec3(0.0f, 0.0f, std::atan2(d.y, d.x) * 57.29578f));
        }
        flying.push_back(rect);
        Sequence fly = tweens->CreateSequence();
        fly.Append(DOAnchorPos(*rect, burst, 0.3f).SetEase(Ease::OutQuad));
        // Each coin hangs at its burst point 0.05 seconds longer than the one before, so they
        // arrive in a row rather than together.
        fly.AppendInterval(0.05f * static_cast<float>(i));
        fly.Append(DOAnchorPos(*rect, b, 0.7f).SetEase(Ease::InCubic));
        fly.SetTarget(rect);
        // The coin leaves flying before it is destroyed, so OnDestroy and CoinsFlying do not meet
        // a dead rect.
        fly.OnComplete([this, coin, rect] {
            std::erase(flying, rect);
            World::Destroy(coin);
        });
    }
}

} // namespace game
