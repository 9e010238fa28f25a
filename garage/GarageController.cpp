/*
 * Tracks what the garage shows and announces it through events, taking the selections from
 * DataManager. Step and ChangeState choose a record and hand it to LoadCar or LoadCustom, which
 * both ignore null, so a lookup that finds nothing leaves the display as it is. LoadCar builds the
 * bike itself, while items are only announced and the subscribers do the swap.
 */
#include "garage/GarageController.h"

#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "garage/GarageEvents.h"

namespace game {

using namespace engine;

void GarageController::Awake() {
    // A new visit's controller takes over; the old one's slot is cleared when it is destroyed.
    ClaimInstance(SingletonRule::LastWins);
}

void GarageController::OnDestroy() {
    ReleaseInstance();
}

void GarageController::Start() {
    _isSpamPopup = true;
    InitGarage();
}

void GarageController::InitGarage() {
    DataManager* dm = DataManager::Instance();
    if (!dm)
        return;
    CurrentCar = dm->CurrentCar();
    CurrentChar = dm->CurrentChar();
    CurrentHelmet = dm->CurrentHelmet();
    CurrentWheels = dm->CurrentWheel();
    LoadCar(CurrentCar);
    // On the first call currentState is still None, so this passes the early return without force.
    // It runs LoadCar a second time, which raises OnCarLoaded again but builds nothing while the
    // bike stands.
    ChangeState(CUSTOMIZE_SELECT::Car, false);
}

void GarageController::LoadCar(CarModel* carModel) {
    // A missing record changes nothing; any other is adopted, with or without a bike on the holder.
    if (!carModel)
        return;
    // Bikes are compared by ID, so another record with the same ID keeps the object. Clearing the
    // pointer is what lets the build below run.
    if (CarObject && CurrentCar && CurrentCar->ID != carModel->ID) {
        World::Destroy(CarObject);
        CarObject = nullptr;
    }
    CurrentCar = carModel;
    if (!CarObject && carHolder && spawnBike) {
        CarObject = spawnBike(*carHolder, *carModel);
        if (CarObject) {
            CarObject->SetLocalPosition(Vec3(0.0f));
            CarObject->SetLocalEulerAngles(Vec3(0.0f));
            ++spawns;
        } else {
            Log::Warning("[GarageController] bike " + std::to_string(carModel->ID) + " could not be built");
        }
    }
    GarageEvents::Of(GetWorld()).OnCarLoaded.Raise(CurrentCar->ID);
}

void GarageController::LoadCustom(CustomModel* customModel) {
    if (!customModel)
        return;
    // Raised before the field below is set, so a subscriber that calls ShownCustom still gets the
    // previous item. The open tab, not the model's type, picks the field.
    GarageEvents::Of(GetWorld()).OnCustomLoaded.Raise(*customModel);
    switch (currentState) {
    case CUSTOMIZE_SELECT::Wheel:
        CurrentWheels = customModel;
        break;
    case CUSTOMIZE_SELECT::Helmet:
        CurrentHelmet = customModel;
        break;
    case CUSTOMIZE_SELECT::Char:
        CurrentChar = customModel;
        break;
    default:
        break;
    }
}

void GarageController::ChangeState(CUSTOMIZE_SELECT newState, bool force) {
    if (!force && newState == currentState)
        return;
    // Set before the event, so subscribers already read the new tab from State(); the loads come
    // after it.
    currentState = newState;
    OnStateChange.Raise(newState, force);
    DataManager* dm = DataManager::Instance();
    if (!dm)
        return;
    // A locked bike that was only being looked at goes back to the one the player rides.
    if (CurrentCar && !CurrentCar->Unlock)
        LoadCar(dm->CurrentCar());
    switch (newState) {
    case CUSTOMIZE_SELECT::Car:
        LoadCar(dm->CurrentCar());
        break;
    case CUSTOMIZE_SELECT::Char:
        LoadCustom(dm->CurrentChar());
        break;
    case CUSTOMIZE_SELECT::Helmet:
        LoadCustom(dm->CurrentHelmet());
        break;
    case CUSTOMIZE_SELECT::Wheel:
        LoadCustom(dm->CurrentWheel());
        break;
    case CUSTOMIZE_SELECT::None:
        break;
    }
}

CarModel* GarageController::GetCarActive() {
    DataManager* dm = DataManager::Instance();
    // Offset 0 asks for the record of the shown ID itself, where Step passes 1 or -1 to move on.
    return dm && CurrentCar ? dm->GetCar(CurrentCar->ID, 0) : nullptr;
}

CustomModel* GarageController::ShownCustom() const {
    switch (currentState) {
    case CUSTOMIZE_SELECT::Char:
        return CurrentChar;
    case CUSTOMIZE_SELECT::Helmet:
        return CurrentHelmet;
    case CUSTOMIZE_SELECT::Wheel:
        return CurrentWheels;
    default:
        return nullptr;
    }
}

void GarageController::Step(int offset) {
    DataManager* dm = DataManager::Instance();
    if (!dm)
        return;
    // With nothing shown yet, the search starts from ID 0.
    auto id = [](const auto* model) { return model ? model->ID : 0; };
    switch (currentState) {
    case CUSTOMIZE_SELECT::Car:
        LoadCar(dm->GetCar(id(CurrentCar), offset));
        break;
    case CUSTOMIZE_SELECT::Char:
        LoadCustom(dm->GetCharItem(id(CurrentChar), offset));
        break;
    case CUSTOMIZE_SELECT::Helmet:
        LoadCustom(dm->GetHelmetItem(id(CurrentHelmet), offset));
        break;
    case CUSTOMIZE_SELECT::Wheel:
        LoadCustom(dm->GetWheelItem(id(CurrentWheels), offset));
        break;
    case CUSTOMIZE_SELECT::None:
        break;
    }
}

} // namespace game
