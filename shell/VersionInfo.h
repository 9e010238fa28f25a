#pragma once

#include "engine/core/Behaviour.h"

#include <string>

namespace game {

// The version line on the label of this object: "VERSION 0.1.0 [3]", the app version and the
// catalogue version the data manager runs with. Refreshed whenever a scene has loaded.
class VersionInfo : public engine::Behaviour {
public:
    void Awake() override;
    void Start() override;

    static std::string Text();

private:
    void Refresh();
};

} // namespace game
