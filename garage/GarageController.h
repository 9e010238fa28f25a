#pragma once

#include "data/Model.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

#include <functional>

namespace engine {
class Object;
}

namespace game {

// What the garage shows: which bike stands on the holder and which rider, helmet and wheels are
// being looked at (locked ones too), and which tab is open. Lives only while the garage scene is
// loaded; Instance() is null before and after.
class GarageController : public engine::Behaviour, public engine::Singleton<GarageController> {
public:
    // Builds the bike for a catalogue record under the holder and returns its root (null when it
    // cannot be built).
    using BikeSpawner = std::function<engine::Object*(engine::Object& holder, const CarModel& car)>;

    engine::Object* carHolder = nullptr;
    BikeSpawner spawnBike;

    // Raised when the tab changes (the bike and item loads go out as the world's GarageEvents).
    engine::Event<CUSTOMIZE_SELECT, bool> OnStateChange;

    CarModel* CurrentCar = nullptr;
    CustomModel* CurrentChar = nullptr;
    CustomModel* CurrentHelmet = nullptr;
    CustomModel* CurrentWheels = nullptr;
    engine::Object* CarObject = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Takes the profile's selections and shows the selected bike on the Car tab.
    void InitGarage();
    void LoadCar(CarModel* carModel);
    void LoadCustom(CustomModel* customModel);
    void ChangeState(CUSTOMIZE_SELECT newState, bool force);
    void NextCar() { Step(1); }
    void PreCar() { Step(-1); }
    // The catalogue record of the bike being shown.
    CarModel* GetCarActive();

    CUSTOMIZE_SELECT State() const { return currentState; }
    // The item being looked at on the open tab, or null on the Car and None tabs.
    CustomModel* ShownCustom() const;
    // The welcome popups of this visit are still to come.
    bool IsSpamPopup() const { return _isSpamPopup; }
    void IsSpamPopup(bool value) { _isSpamPopup = value; }
    // How often a bike was built on the holder (a bike already shown is not built again).
    int Spawns() const { return spawns; }

private:
    void Step(int offset);

    CUSTOMIZE_SELECT currentState = CUSTOMIZE_SELECT::None;
    bool _isSpamPopup = false;
    int spawns = 0;
};

} // namespace game
