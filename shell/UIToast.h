#pragma once

#include "engine/render/Batch2D.h"
#include "shell/PopupBase.h"

#include <optional>
#include <string>

namespace engine {
class Label;
class UIImage;
} // namespace engine

namespace game {

// A short message sliding in over everything, hidden again after a few seconds of game time
// (so a toast raised under a full-screen ad stays until the ad has closed). A new message while
// one is up replaces it and restarts the wait; a message asked for while the toast is leaving
// waits for the exit to end and then comes in on its own.
class UIToast : public PopupBase {
public:
    static constexpr float DefaultDuration = 3.0f;

    engine::Label* text = nullptr;
    engine::UIImage* icon = nullptr;
    std::string sound = "sfx/claim";

    void Show(const std::string& message, float duration = DefaultDuration,
              const engine::Sprite* iconSprite = nullptr);
    // Through the live popup registry; nothing when no toast exists.
    static void Toast(const std::string& message, float duration = DefaultDuration);

    const std::string& Message() const { return message; }
    bool HasQueued() const { return queued.has_value(); }

protected:
    void HideFinished() override;

private:
    struct Request {
        std::string message;
        float duration;
        std::optional<engine::Sprite> icon;
    };
    engine::Routine AutoHide(float duration);
    void Apply(const Request& request);

    std::string message;
    engine::RoutineHandle autoHide;
    std::optional<Request> queued;
};

} // namespace game
