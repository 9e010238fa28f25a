#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"

#include <cstdint>
#include <vector>

namespace engine {
class Label;
class Object;
class RectTransform;
} // namespace engine

namespace game {

class SoundFx;

// A gold amount that counts up: the icon swells, the number runs to its target with a tick, the
// icon settles again. The garage's counter can first fly a burst of coins into itself.
class ScoreText : public engine::Behaviour {
public:
    // Raised whenever any counter finishes a count.
    static inline engine::Event<> OnEmitComplete;

    // Coins flying in (a small burst of coin images in the UI); optional.
    engine::Object* currencyParticle = nullptr;
    engine::Object* hardFXPos = nullptr;
    engine::Object* startDefault = nullptr;
    SoundFx* soundFx = nullptr;
    float ScaleDuration = 0.15f;
    float CountDuration = 0.5f;
    float IconScale = 1.5f;
    // The tick follows the count, but not more often than this: one per frame is a buzz.
    float TickInterval = 0.05f;
    engine::Object* Icon = nullptr;
    engine::Label* txtValue = nullptr;
    bool ResetValue = true;
    // The garage's balance counter: its fly-in ends at the profile's real balance, and only its
    // end tells the shell the pending gold of the last level has landed.
    bool garageCounter = false;

    int Value() const { return _value; }
    // Shows the amount with thousands separators (12,500).
    void SetValue(int value);

    void OnDisable() override;
    void OnDestroy() override;

    // Counts to targetValue; sound ticks along. Start it on a behaviour and co_await it.
    engine::Routine StartAnim(int targetValue, bool sound);
    // Coins fly in, then the count grows by targetValue.
    engine::Routine AddCurrency(int targetValue);
    // Coins from start (or startDefault) to end (or hardFXPos), when moneyValue > 0.
    void Emit(engine::Object* start, engine::Object* end, bool lookAtTarget, int moneyValue);

    // Ends this counter's own count at its target (nothing else's).
    void CompleteCount();
    bool Counting() const;
    int Ticks() const { return ticks; }
    int CoinsFlying() const { return static_cast<int>(flying.size()); }

private:
    void StartCount(int from, int to, bool withIcon, bool sound);
    void FinishCount();
    void Tick();
    void KillOwnTweens(bool complete);

    int _value = 0;
    int ticks = 0;
    std::vector<engine::RectTransform*> flying;
    double lastTick = -1.0;
    int countTarget = 0;
    engine::TweenHandle grow, count, shrink;
};

} // namespace game
